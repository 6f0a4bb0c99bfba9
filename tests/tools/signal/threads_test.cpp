// The sample-changing tools on several threads write exactly the bytes they write on one, for a
// whole run and for a run stopped part-way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"
#include "tests/tools/signal/amplitude_test_support.h"
#include "tests/tools/signal/signal_test_support.h"
#include "tools/signal/filter_files.h"
#include "tools/signal/resample.h"
#include "tools/signal/scale_amp.h"

namespace {

// 5000 traces of 500 samples: about 11 MB, so a run has several blocks for its threads.
std::vector<std::vector<double>> Traces() {
    const std::vector<float> base = TestTrace(500);
    std::vector<std::vector<double>> traces(5000);
    for (std::size_t t = 0; t < traces.size(); ++t) {
        // The gain cycles every 97 traces, from 0.2 up to 0.2 + 96/13, about 7.58.
        const double gain = 0.2 + double(t % 97) / 13.0;
        for (std::size_t k = 0; k < base.size(); ++k)
            traces[t].push_back(double(base[k]) * gain + double((t * 7 + k * 3) % 11));
        // Traces 0, 501, ..., 4509 get a spike, ten in all, on sample t % 500.
        if (t % 501 == 0) traces[t][t % 500] = 1e6;  // spikes for the clip to cut
    }
    return traces;
}

// Sets TREVMAR_THREADS for the process while it lives; its destructor puts back the earlier value,
// or removes the variable if there was none.
class ScopedThreads {
public:
    explicit ScopedThreads(const char* count) {
        if (const char* before = std::getenv("TREVMAR_THREADS")) saved_ = before, had_ = true;
        setenv("TREVMAR_THREADS", count, 1);
    }
    ~ScopedThreads() {
        if (had_)
            setenv("TREVMAR_THREADS", saved_.c_str(), 1);
        else
            unsetenv("TREVMAR_THREADS");
    }

private:
    std::string saved_;
    bool had_ = false;
};

struct ToolCase {
    const char* name;
    int formatCode;
    // When true, a stopped run must leave the file byte for byte as it was; otherwise even a
    // stopped run must have changed it.
    bool replaces;  // a stopped run leaves the file as it was
    std::function<void(const std::string&, Interaction&)> run;
};

TEST(SignalThreadsTest, OneThreadAndManyWriteTheSameBytes) {
    const std::vector<ToolCase> tools = {
        {"filter", 1, false, [](const std::string& p, Interaction& ui) {
             FilterFiles({p}, FilterParameters{}, ui);
         }},
        {"AGC", 5, false, [](const std::string& p, Interaction& ui) { AgcFiles({p}, 0.1, ui); }},
        {"clip at the median maximum", 5, false, [](const std::string& p, Interaction& ui) {
             ClipFiles({p}, ClipSettings{ClipLevel::MedianMaximum, 150, 0, false}, ui);
         }},
        {"clip at a value", 1, false, [](const std::string& p, Interaction& ui) {
             ClipFiles({p}, ClipSettings{ClipLevel::SetValue, 0, 2500.0, false}, ui);
         }},
        {"scale by trace RMS", 5, true, [](const std::string& p, Interaction& ui) {
             ScaleFiles({p}, ScaleSettings{ScalerChoice::TraceRms, 1.0}, ui);
         }},
        {"resample", 5, true, [](const std::string& p, Interaction& ui) {
             ResampleSettings settings;
             settings.setSampleInterval = true;
             settings.newSampleInterval = 8000;
             ResampleFiles({p}, settings, ui);
         }},
    };
    TempDir dir;
    const auto traces = Traces();
    // Each input file is written once; every run below works on a fresh copy of it.
    for (const int format : {1, 5})
        WriteTraces(dir.file("in" + std::to_string(format) + ".sgy"), traces, format);
    for (const ToolCase& tool : tools) {
        const std::string input = dir.file("in" + std::to_string(tool.formatCode) + ".sgy");
        const std::vector<uint8_t> original = ReadBytes(input);
        // The whole run, then one whose window is closed 1000 repaints before its end: in the
        // last pass, which writes.
        int pumpsOfWholeRun = 0;
        // The whole pass must come first: its one-thread run sets pumpsOfWholeRun, from which the
        // stopped pass takes its stop point.
        for (const bool stopped : {false, true}) {
            // 0 for the whole pass; for the stopped pass, the number of pumps of the whole
            // one-thread run less 1000.
            const int stopAfter = stopped ? pumpsOfWholeRun - 1000 : 0;
            std::vector<uint8_t> written[2];
            const char* threads[2] = {"1", "3"};
            for (int k = 0; k < 2; ++k) {
                const std::string path = dir.file(std::string("run") + threads[k] + ".sgy");
                // Every run starts again from the original bytes, so both thread counts see the
                // same input.
                WriteBytes(path, original);
                ScriptedInteraction ui;
                ui.stopAfterPumps = stopAfter;
                // Declared after ui, so the previous thread setting comes back at the end of each
                // iteration.
                ScopedThreads scope(threads[k]);
                tool.run(path, ui);
                written[k] = ReadBytes(path);
                // Only the one-thread whole run sets the pump count that the stopped pass uses.
                if (!stopped && k == 0) pumpsOfWholeRun = ui.pumps;
            }
            if (stopped && tool.replaces)
                EXPECT_EQ(written[0], original) << tool.name << ", stopped";
            else
                EXPECT_NE(written[0], original) << tool.name << ", stop after " << stopAfter;
            // The main check: three threads must write exactly the bytes that one thread writes,
            // both whole and stopped.
            EXPECT_EQ(written[0], written[1]) << tool.name << ", stop after " << stopAfter;
        }
    }
}

}  // namespace
