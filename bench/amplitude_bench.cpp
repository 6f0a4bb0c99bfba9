// Runs the amplitude tools on one file and prints the seconds the run took and the samples it
// went through per second, for bench/amplitude.sh to set beside a copy of the same bytes.
//
//   trevmar_amplitude_bench make FILE MEGABYTES      a file of 1500-sample IBM float traces
//   trevmar_amplitude_bench clip FILE PERCENT        clip at PERCENT of the median maximum
//   trevmar_amplitude_bench clip-check FILE PERCENT  count only
//   trevmar_amplitude_bench clip-value FILE LEVEL    clip at a set value
//   trevmar_amplitude_bench scale FILE               scale by the median RMS into IBM floats
//   trevmar_amplitude_bench agc FILE SECONDS         AGC with that window
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/undo_journal.h"
#include "core/interaction.h"
#include "core/segy_file.h"
#include "tools/signal/scale_amp.h"

namespace {

int Make(const std::string& path, long megabytes) {
    SilentInteraction ui;
    const int samples = 1500;
    auto file = SegyFile::Create(path, samples, 1, 2000, ui);
    if (!file) return 1;
    file->WriteTextHeader();
    file->WriteBinaryHeader();
    std::vector<uint8_t> trace(std::size_t(file->traceSize), 0);
    const long traces = megabytes * 1024 * 1024 / file->traceSize;
    for (long t = 1; t <= traces; ++t) {
        // A decaying wavelet train with a gain that varies from trace to trace, and a few loud
        // traces: something for the median clip to find and the AGC to balance.
        const double gain = 1.0 + (t % 17) * 0.1 + (t % 997 == 0 ? 50.0 : 0.0);
        for (int k = 1; k <= samples; ++k)
            file->SetSample(trace.data(),
                            {k, gain * std::exp(-k / 600.0) * std::sin(k * 0.31 + t * 0.01) * 1000});
        file->AppendTrace(trace.data());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The baselines keep no copy of what they change: the runs here keep no undo journal
    // either (bench/limits.sh times a run with one beside).
    SetUndoEnabled(false);
    if (argc < 3) {
        std::fprintf(stderr, "usage: see the header of bench/amplitude_bench.cpp\n");
        return 2;
    }
    const std::string mode = argv[1], path = argv[2];
    if (mode == "make") return Make(path, argc > 3 ? std::atol(argv[3]) : 1024);

    SilentInteraction ui;
    int64_t samples = 0;
    {
        auto file = SegyFile::Open(path, ui);
        if (!file) return 1;
        samples = int64_t(file->traceCount) * file->samplesPerTrace;
    }
    const auto start = std::chrono::steady_clock::now();
    if (mode == "clip" || mode == "clip-check" || mode == "clip-value") {
        ClipSettings settings;
        settings.checkOnly = mode == "clip-check";
        if (mode == "clip-value") {
            settings.use = ClipLevel::SetValue;
            settings.setValue = std::atof(argv[3]);
        } else {
            settings.medianPercentage = std::atoi(argv[3]);
        }
        ClipFiles({path}, settings, ui);
    } else if (mode == "scale") {
        if (ScaleFiles({path}, {ScalerChoice::MedianRms, 1}, ui).scaled.empty()) return 1;
    } else if (mode == "agc") {
        if (AgcFiles({path}, std::atof(argv[3]), ui).done.empty()) return 1;
    } else {
        return 2;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.3f %.1f\n", seconds, double(samples) / seconds / 1e6);
    return 0;
}
