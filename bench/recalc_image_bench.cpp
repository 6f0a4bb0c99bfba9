// Runs the header recalculation or the picture export on a file, for bench/recalc_image.sh to
// time beside segyio and cat.
//
//   trevmar_recalc_image_bench make FILE TRACES SAMPLES   IBM-float traces with header words
//   trevmar_recalc_image_bench recalc FILE                H3 (byte 21) = H1 (byte 1) * 2 + 1
//   trevmar_recalc_image_bench image FILE FOLDER          the picture of FILE, saved in FOLDER
//   trevmar_recalc_image_bench stats FILE                 the amplitude statistics alone, the
//                                                         picture's first pass
// Each command prints its own wall time in seconds.
#include <QGuiApplication>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/interaction.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "tools/expr/header_recalc.h"
#include "tools/image/section_export.h"
#include "tools/image/section_text.h"
#include "tools/signal/amplitude_stats.h"

namespace {

int Make(const std::string& path, long traces, int samples) {
    SilentInteraction ui;
    auto file = SegyFile::Create(path, samples, 1, 2000, ui);
    if (!file) return 1;
    file->WriteTextHeader();
    file->WriteBinaryHeader();
    std::vector<uint8_t> trace(std::size_t(file->traceSize), 0);
    for (long t = 1; t <= traces; ++t) {
        WriteInt32BE(int32_t(t), 0, trace.data());
        WriteInt32BE(int32_t(450000 + t * 12), 72, trace.data());
        WriteInt32BE(int32_t(6700000 + t * 5), 76, trace.data());
        FloatToIbm(float(1000 + t / 4), 16, trace.data());
        for (int k = 1; k <= samples; ++k) {
            // Reflections that dip across the line, with some noise.
            const double v = 1000 * std::sin(k * 0.35 + t * 0.01) * std::exp(-k / 900.0) +
                             200 * std::sin(k * 0.05 - t * 0.003) + double((t * 7 + k * 13) % 41) -
                             20;
            FloatToIbm(float(v), 240 + std::size_t(k - 1) * 4, trace.data());
        }
        file->AppendTrace(trace.data());
    }
    file->Flush();
    return 0;
}

class CountingInteraction : public SilentInteraction {
public:
    Answer message(MessageKind kind, const std::string& text, const std::string& title,
                   MessageButtons buttons) override {
        if (kind == MessageKind::Error) std::fprintf(stderr, "%s\n", text.c_str());
        return SilentInteraction::message(kind, text, title, buttons);
    }
};

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "make" && argc == 5) return Make(argv[2], std::atol(argv[3]), std::atoi(argv[4]));
    CountingInteraction ui;
    if (mode == "recalc" && argc == 3) {
        RecalcSettings s;
        s.h1Byte = 1;
        s.expression = "H1*2 + 1";
        s.h3Byte = 21;
        const auto start = std::chrono::steady_clock::now();
        const RecalcResult result = RecalculateHeaders({argv[2]}, s, ui);
        std::printf("%.4f %lld\n", Seconds(start), static_cast<long long>(result.tracesConverted));
        return 0;
    }
    if (mode == "image" && argc == 4) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        QGuiApplication application(argc, argv);
        SectionSettings s;
        s.outputFolder = argv[3];
        QtSectionTextPainter painter;
        const auto start = std::chrono::steady_clock::now();
        const ImageRunResult result = MakeImages({argv[2]}, s, &painter, ui);
        std::printf("%.4f %d\n", Seconds(start), result.imagesSaved);
        return result.imagesSaved == 1 ? 0 : 1;
    }
    if (mode == "stats" && argc == 3) {
        auto file = SegyFile::Open(argv[2], ui);
        if (!file) return 1;
        const auto start = std::chrono::steady_clock::now();
        const auto stats = ComputeFileStats(*file);
        std::printf("%.4f %g\n", Seconds(start), stats ? double(stats->medianRms) : 0.0);
        return 0;
    }
    std::fprintf(stderr, "usage: see the head of recalc_image_bench.cpp\n");
    return 2;
}
