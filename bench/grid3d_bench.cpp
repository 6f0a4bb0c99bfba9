// Runs the 3D tools on a cube, for bench/run3d.sh to time beside segyio and cp.
//
//   trevmar_3d_bench make-cube FILE INLINES XLINES SAMPLES [DROP]
//       a cube of inlines 1.. and xlines 1.. (inline at byte 189, xline at 193, X and Y at 181
//       and 185 as segyio expects them), leaving out one xline in DROP (never an inline's first
//       or last) when DROP is given
//   trevmar_3d_bench extract FILE OUTPUT FIRST LAST   Extract of inlines FIRST..LAST
//   trevmar_3d_bench pad FILE OUTPUT                  Pad to rectangle of the whole file
//   trevmar_3d_bench nav FILE                         Write navigation 3D over every trace
//   trevmar_3d_bench geometry FILE quick|full         the geometry scan: the quick answer, or
//                                                     the quick answer and the pass over every
//                                                     trace header
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/interaction.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "core/trace_copy.h"
#include "tools/3d/pad3d.h"
#include "tools/3d/subset3d.h"
#include "tools/3d/write_nav3d.h"
#include "tools/headers/geometry_grid.h"
#include "tools/headers/geometry_scan.h"

namespace {

// Answers the save dialog and the bin-size box, and prints errors so that a failed run cannot
// pass for a fast one.
class BenchInteraction : public SilentInteraction {
public:
    explicit BenchInteraction(std::string output = std::string()) : output_(std::move(output)) {}
    Answer message(MessageKind kind, const std::string& text, const std::string&,
                   MessageButtons buttons) override {
        if (kind == MessageKind::Error || kind == MessageKind::Warning) {
            std::fprintf(stderr, "%s\n", text.c_str());
            failed = true;
        }
        (void)buttons;  // OK to every box: the bin sizes are the ones the run expects
        return Answer::Ok;
    }
    std::optional<std::string> saveFile(const FileDialogOptions&) override { return output_; }
    bool failed = false;

private:
    std::string output_;
};

const HeaderWord kInline{189, HeaderValueFormat::Int32}, kXline{193, HeaderValueFormat::Int32};

int MakeCube(const std::string& path, int inlines, int xlines, int samples, int drop) {
    SilentInteraction ui;
    auto file = SegyFile::Create(path, samples, 1, 4000, ui);
    if (!file) return 1;
    file->WriteTextHeader();
    file->WriteBinaryHeader();
    std::vector<uint8_t> trace(std::size_t(file->traceSize), 0);
    for (int il = 1; il <= inlines; ++il)
        for (int xl = 1; xl <= xlines; ++xl) {
            if (drop > 0 && xl % drop == drop / 2) continue;  // never an inline's first or last
            WriteInt16BE(samples, 114, trace.data());
            WriteInt16BE(4000, 116, trace.data());
            WriteInt32BE(il, 188, trace.data());
            WriteInt32BE(xl, 192, trace.data());
            WriteInt32BE(450000 + 25 * xl, 180, trace.data());
            WriteInt32BE(6700000 + 25 * il, 184, trace.data());
            for (int k = 0; k < samples; k += 97)
                FloatToIbm(float((il * 7 + xl * 13 + k) % 2001 - 1000), 240 + 4 * k, trace.data());
            file->AppendTrace(trace.data());
        }
    file->Flush();
    return 0;
}

Grid3D GridOf(const std::string& path) {
    Grid3D grid;
    grid.path = path;
    grid.inlineWord = kInline;
    grid.xlineWord = kXline;
    return grid;
}

int Extract(const std::string& path, const std::string& output, int first, int last) {
    Subset3DSettings settings;
    settings.grid = GridOf(path);
    settings.grid.inlines = {true, first, last, 1};
    BenchInteraction ui(output);
    const auto result = Subset3D(settings, SubsetAction::Extract, ui);
    return result.outcome == RunOutcome::Finished && !ui.failed ? 0 : 1;
}

int Pad(const std::string& path, const std::string& output) {
    Pad3DSettings settings;
    settings.grid = GridOf(path);
    BenchInteraction ui(output);
    return Pad3D(settings, PadAction::Rectangle, ui).finished && !ui.failed ? 0 : 1;
}

int Nav(const std::string& path) {
    WriteNav3DSettings settings;
    settings.path = path;
    settings.inlineWord = kInline;
    settings.xlineWord = kXline;
    settings.points[0] = {1, 1, 450025, 6700025};
    settings.points[1] = {1, 11, 450275, 6700025};
    settings.points[2] = {11, 1, 450025, 6700275};
    BenchInteraction ui;
    return WriteNavigation3D(settings, ui).finished && !ui.failed ? 0 : 1;
}

// Prints what the scan found, so that a run that found nothing cannot pass for a fast one.
int Geometry(const std::string& path, bool full) {
    SilentInteraction ui;
    auto file = SegyFile::Open(path, ui);
    if (!file) return 1;
    std::optional<GeometryReport> report = QuickGeometry(*file);
    if (full) report = CompleteGeometry(*file, *report, nullptr);
    if (!report || !report->grid) return 1;
    std::printf("%lld of %lld traces read: inline %d, crossline %d, %lld positions\n",
                static_cast<long long>(report->tracesRead),
                static_cast<long long>(report->traceCount),
                report->lines->inlineWord.byteLocation,
                report->lines->xlineWord.byteLocation,
                static_cast<long long>(report->grid->positions));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    // For comparing the ways of copying traces: TREVMAR_KERNEL_COPY=always or never.
    if (const char* use = std::getenv("TREVMAR_KERNEL_COPY")) {
        if (std::string(use) == "always") SetKernelCopy(KernelCopy::Always);
        if (std::string(use) == "never") SetKernelCopy(KernelCopy::Never);
    }
    try {
        if (command == "make-cube" && argc >= 6)
            return MakeCube(argv[2],
                            std::atoi(argv[3]),
                            std::atoi(argv[4]),
                            std::atoi(argv[5]),
                            argc > 6 ? std::atoi(argv[6]) : 0);
        if (command == "extract" && argc == 6)
            return Extract(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]));
        if (command == "pad" && argc == 4) return Pad(argv[2], argv[3]);
        if (command == "nav" && argc == 3) return Nav(argv[2]);
        if (command == "geometry" && argc == 4)
            return Geometry(argv[2], std::string(argv[3]) == "full");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr,
                 "usage: trevmar_3d_bench make-cube FILE INLINES XLINES SAMPLES [DROP] |\n"
                 "       extract FILE OUTPUT FIRST LAST | pad FILE OUTPUT | nav FILE |\n"
                 "       geometry FILE quick|full\n");
    return 2;
}
