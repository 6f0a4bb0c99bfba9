// Times the section view's reading and drawing, the path its reading thread takes for each
// picture, on large files.
//
//   trevmar_section_bench make FILE MEGABYTES [SAMPLES [REAL_MEGABYTES]]
//        a file of IBM float traces (default 1000 samples at 2 ms); with REAL_MEGABYTES, only
//        that much is written and the rest of the file is left sparse
//   trevmar_section_bench first FILE [WIDTH HEIGHT]
//        from opening the file (the checks the window makes) to the first picture: the whole
//        file on WIDTH x HEIGHT pixels (default 1600 x 900)
//   trevmar_section_bench pan FILE [WIDTH HEIGHT [PANS]]
//        a view of one trace a pixel column in the middle of the file, then PANS pans by half a
//        screen (default 20); prints the median and the slowest pan
// Each command prints its seconds and the largest resident memory of the process.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/file_checks.h"
#include "core/interaction.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "tools/view/section_loader.h"

namespace {

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

long PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

int Make(const std::string& path, long megabytes, int samples, long realMegabytes) {
    SilentInteraction ui;
    auto file = SegyFile::Create(path, samples, 1, 2000, ui);
    if (!file) return 1;
    file->WriteTextHeader();
    file->WriteBinaryHeader();
    file->Flush();
    const int64_t traceSize = file->traceSize;
    const int64_t traces = int64_t(megabytes) * 1048576 / traceSize;
    const int64_t real = realMegabytes > 0 ? int64_t(realMegabytes) * 1048576 / traceSize : traces;
    // 64 traces of reflections at moving times, cycled: data with structure, quick to write.
    constexpr int kPatterns = 64;
    std::vector<uint8_t> patterns(std::size_t(traceSize) * kPatterns, 0);
    for (int p = 0; p < kPatterns; ++p) {
        uint8_t* trace = patterns.data() + std::size_t(p) * traceSize;
        for (int k = 0; k < samples; ++k) {
            double v = 0;
            for (int event = 1; event <= 4; ++event) {
                const double t = k - (event * samples / 5.0 + 10 * std::sin((p + event) * 0.1));
                v += std::exp(-t * t / 20) * std::cos(t * 0.6) * (event % 2 ? 1 : -1);
            }
            v += 0.05 * std::sin(k * 1.7 + p * 0.3);
            FloatToIbm(float(v), std::size_t(240 + 4 * k), trace);
        }
    }
    std::FILE* out = std::fopen(path.c_str(), "ab");
    if (!out) return 1;
    std::vector<uint8_t> block;
    for (int64_t t = 1; t <= real;) {
        block.clear();
        for (int i = 0; i < 256 && t <= real; ++i, ++t) {
            const uint8_t* pattern = patterns.data() + std::size_t(t % kPatterns) * traceSize;
            const std::size_t at = block.size();
            block.insert(block.end(), pattern, pattern + traceSize);
            WriteInt32BE(int32_t(t), at, block.data());
            WriteInt32BE(int32_t(t), at + 20, block.data());              // CDP
            WriteInt32BE(int32_t(450000 + t * 12), at + 180, block.data());  // CDP X
        }
        if (std::fwrite(block.data(), 1, block.size(), out) != block.size()) return 1;
    }
    std::fclose(out);
    if (real < traces && ::truncate(path.c_str(), 3600 + traces * traceSize) != 0) return 1;
    std::printf("%s: %lld traces of %d samples, %lld written\n", path.c_str(),
                static_cast<long long>(traces), samples, static_cast<long long>(real));
    return 0;
}

std::shared_ptr<SegyFile> OpenAsTheWindowDoes(const std::string& path) {
    SilentInteraction ui;
    if (!CheckSegyFile(path, ui)) return nullptr;
    return std::shared_ptr<SegyFile>(SegyFile::Open(path, ui));
}

int First(const std::string& path, int width, int height) {
    const double start = Now();
    auto file = OpenAsTheWindowDoes(path);
    if (!file) return 1;
    const double opened = Now() - start;
    ViewRequest request;
    request.sources[0] = MakeLineSource(file);
    request.view = WholeSection(request.sources[0]->extent());
    request.width = width;
    request.height = height;
    ReadCache cache[2];
    const ViewResult result = RenderRequest(request, cache);
    const double seconds = Now() - start;
    std::printf("first picture: %.4f s (opening %.4f s), %lld of %d traces read (every %lld-th), "
                "%d x %d pixels, peak memory %ld MB%s\n",
                seconds, opened, static_cast<long long>(result.plan.columnCount()), file->traceCount,
                static_cast<long long>(result.plan.columnStep), width, height, PeakMegabytes(),
                result.panes[0].error.empty() ? "" : (" ERROR " + result.panes[0].error).c_str());
    return 0;
}

int Pan(const std::string& path, int width, int height, int pans) {
    auto file = OpenAsTheWindowDoes(path);
    if (!file) return 1;
    ViewRequest request;
    request.sources[0] = MakeLineSource(file);
    const SectionExtent extent = request.sources[0]->extent();
    const double left = double(extent.columns) / 2;
    request.view = Viewport{left, left + width, 0, double(extent.rows)};
    request.width = width;
    request.height = height;
    request.display.mode = DisplayMode::WiggleOverDensity;
    ReadCache cache[2];
    RenderRequest(request, cache);
    std::vector<double> times;
    for (int i = 0; i < pans; ++i) {
        request.view = PanBy(request.view, extent, i % 4 < 2 ? 0.5 : -0.5, 0);
        const double start = Now();
        const ViewResult result = RenderRequest(request, cache);
        times.push_back(Now() - start);
        if (!result.panes[0].error.empty()) return 1;
    }
    std::sort(times.begin(), times.end());
    std::printf("pan by half a screen at one trace a pixel: median %.4f s, slowest %.4f s, "
                "%d x %d pixels, wiggles over density, peak memory %ld MB\n",
                times[times.size() / 2], times.back(), width, height, PeakMegabytes());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    const auto number = [&](int i, long fallback) { return argc > i ? std::atol(argv[i]) : fallback; };
    if (command == "make" && argc >= 4)
        return Make(argv[2], number(3, 1024), int(number(4, 1000)), number(5, 0));
    if (command == "first" && argc >= 3)
        return First(argv[2], int(number(3, 1600)), int(number(4, 900)));
    if (command == "pan" && argc >= 3)
        return Pan(argv[2], int(number(3, 1600)), int(number(4, 900)), int(number(5, 20)));
    std::fprintf(stderr, "usage: %s make FILE MEGABYTES [SAMPLES [REAL_MEGABYTES]] | first FILE "
                         "[WIDTH HEIGHT] | pan FILE [WIDTH HEIGHT [PANS]]\n", argv[0]);
    return 2;
}
