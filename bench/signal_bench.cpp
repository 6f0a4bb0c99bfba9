// The signal tools on a large file, for bench/signal.sh:
//   trevmar_signal_bench make PATH MEGABYTES    a 2 ms file of 2001 IBM samples per trace
//   trevmar_signal_bench filter PATH            zero-phase band-pass 5-10-60-90 Hz in place
//   trevmar_signal_bench resample PATH          2 ms -> 4 ms, the file replaced
//   trevmar_signal_bench design                 the two Butterworth stages, for the baseline
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/undo_journal.h"
#include "core/interaction.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "tools/signal/butterworth.h"
#include "tools/signal/filter_files.h"
#include "tools/signal/resample.h"

namespace {

constexpr int kSamples = 2001;
constexpr int kInterval = 2000;

int Make(const std::string& path, long megabytes) {
    SilentInteraction quiet;
    auto file = SegyFile::Create(path, kSamples, 1, kInterval, quiet);
    if (!file) return 1;
    file->WriteTextHeader();
    file->WriteBinaryHeader();
    const long traces = megabytes * 1048576L / file->traceSize;
    std::vector<uint8_t> trace(std::size_t(file->traceSize), 0);
    std::vector<float> wave(kSamples);
    for (long t = 1; t <= traces; ++t) {
        WriteInt32BE(int32_t(t), 0, trace.data());
        WriteInt16BE(kSamples, 114, trace.data());
        WriteInt16BE(kInterval, 116, trace.data());
        for (int k = 0; k < kSamples; ++k) {
            const double s = k * 0.002;
            const double value = 1000 * std::sin(2 * M_PI * 25 * s + t * 0.01) +
                                 300 * std::sin(2 * M_PI * 170 * s) + ((k * 7919 + t) % 101 - 50);
            FloatToIbm(float(value), std::size_t(240 + 4 * k), trace.data());
        }
        file->AppendTrace(trace.data());
    }
    file->Flush();
    std::printf("%ld traces\n", traces);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The baselines keep no copy of what they change: the runs here keep no undo journal
    // either (bench/limits.sh times a run with one beside).
    SetUndoEnabled(false);
    const std::string command = argc > 1 ? argv[1] : "";
    SilentInteraction quiet;
    if (command == "make" && argc == 4) return Make(argv[2], std::atol(argv[3]));
    if (command == "filter" && argc == 3) {
        const FilterRunResult result = FilterFiles({argv[2]}, FilterParameters{}, quiet);
        return result.filesProcessed == 1 ? 0 : 1;
    }
    if (command == "resample" && argc == 3) {
        ResampleSettings settings;
        settings.setSampleInterval = true;
        settings.newSampleInterval = 4000;
        return ResampleFiles({argv[2]}, settings, quiet).filesResampled == 1 ? 0 : 1;
    }
    if (command == "design") {
        const BandPassDesign d = DesignBandPass(kInterval, FilterParameters{}, kSamples);
        std::printf("%d %.9g %d %.9g\n",
                    d.lowCut.poles,
                    double(d.lowCut.f3db),
                    d.highCut.poles,
                    double(d.highCut.f3db));
        return 0;
    }
    std::fprintf(stderr,
                 "usage: trevmar_signal_bench make PATH MB | filter PATH | resample PATH "
                 "| design\n");
    return 2;
}
