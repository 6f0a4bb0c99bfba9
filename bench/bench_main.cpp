// Runs one tool's algorithm on a file, for the benchmark script to time beside a plain copy.
//
//   trevmar_bench make FILE MEGABYTES [SAMPLES]   write a SEG-Y file of about that size
//   trevmar_bench read-traces FILE                read every trace with SegyFile::ReadTrace
//   trevmar_bench make-variable FILE MEGABYTES    traces of 1500 and 1600 samples in turn,
//                                                 the binary header saying 1500
//   trevmar_bench cut-xy FILE OUTPUT_FOLDER       batch cut by an XY polygon holding every trace
//   trevmar_bench report FILE REPORT              trace-header report of bytes 1, 73 and 77
//   trevmar_bench fix-variable FILE               copy FILE aside, then time the repair of
//                                                 variable trace length on the copy; prints
//                                                 the repair's seconds
//   trevmar_bench cut INPUT OUTPUT                cut every trace and every sample (the Cut tool)
//   trevmar_bench concatenate HEAD TAIL OUTPUT    all traces of HEAD, then all of TAIL
//   trevmar_bench concatenate-many OUTPUT FILE... every trace of every FILE, in turn
//   trevmar_bench copy-files FOLDER FILE...       "Copy Files" of the validation tool
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/file_list.h"
#include "core/interaction.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "core/trace_copy.h"
#include "tools/edit/concatenate_many.h"
#include "tools/edit/concatenate_two.h"
#include "tools/edit/cut_batch.h"
#include "tools/edit/cut_one.h"
#include "tools/edit/header_reports.h"
#include "tools/headers/validation.h"

namespace {

int Make(const std::string& path, long megabytes, int samples) {
    SilentInteraction ui;
    auto file = SegyFile::Create(path, samples, 1, 2000, ui);
    if (!file) return 1;
    file->WriteTextHeader();
    file->WriteBinaryHeader();
    std::vector<uint8_t> trace(std::size_t(file->traceSize), 0);
    const long traces = megabytes * 1024 * 1024 / file->traceSize;
    for (long t = 1; t <= traces; ++t) {
        WriteInt32BE(int32_t(t), 0, trace.data());
        // A 3D-like grid of positions, for the polygon cut: 1000 traces a line, 25 m apart.
        WriteInt32BE(int32_t(450000 + (t % 1000) * 25), 72, trace.data());
        WriteInt32BE(int32_t(6700000 + (t / 1000) * 25), 76, trace.data());
        for (int k = 1; k <= samples; ++k)
            file->SetSample(trace.data(), {k, double((t * 7 + k * 13) % 2001 - 1000)});
        file->AppendTrace(trace.data());
    }
    return 0;
}

int ReadTraces(const std::string& path) {
    SilentInteraction ui;
    auto file = SegyFile::Open(path, ui);
    if (!file) return 1;
    std::vector<uint8_t> trace(std::size_t(file->traceSize));
    unsigned checksum = 0;
    for (int t = 1; t <= file->traceCount; ++t) {
        file->ReadTrace(t, trace.data());
        checksum += trace[240];
    }
    std::printf("%d traces, checksum %u\n", file->traceCount, checksum);
    return 0;
}

int MakeVariable(const std::string& path, long megabytes) {
    SilentInteraction ui;
    auto file = SegyFile::Create(path, 1500, 1, 2000, ui);
    if (!file) return 1;
    file->WriteTextHeader();
    file->WriteBinaryHeader();
    file->Flush();
    std::FILE* out = std::fopen(path.c_str(), "ab");
    if (!out) return 1;
    std::vector<uint8_t> trace(240 + 1600 * 4, 0);
    long written = 3600;
    for (long t = 1; written < megabytes * 1024 * 1024; ++t) {
        const int samples = t % 2 ? 1500 : 1600;
        WriteInt32BE(int32_t(t), 0, trace.data());
        WriteInt16BE(samples, 114, trace.data());
        for (int k = 0; k < samples; ++k)
            FloatToIbm(float((t * 7 + k) % 2001 - 1000), 240 + 4 * k, trace.data());
        const std::size_t size = 240 + std::size_t(samples) * 4;
        if (std::fwrite(trace.data(), 1, size, out) != size) return 1;
        written += long(size);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}

int CutXY(const std::string& path, const std::string& folder) {
    SilentInteraction ui;
    CutBatchSettings settings;
    settings.mode = CutMode::ByXY;
    settings.polygon.x = {0, 1.0e7f, 1.0e7f, 0};
    settings.polygon.y = {0, 0, 1.0e8f, 1.0e8f};
    settings.outputFolder = folder;
    return CutBatch({path}, {path}, settings, ui).written.size() == 1 ? 0 : 1;
}

int Report(const std::string& path, const std::string& report) {
    SilentInteraction ui;
    const ReportColumn columns[4] = {{1, HeaderValueFormat::Int32},
                                     {73, HeaderValueFormat::Int32},
                                     {77, HeaderValueFormat::Int32},
                                     {0, HeaderValueFormat::Int32}};
    return WriteTraceHeaderReport({path}, columns, TraceReportFilter::All, report, ui) == 1 ? 0 : 1;
}

int FixVariable(const std::string& path) {
    const std::string work = path + ".work";
    std::filesystem::copy_file(path, work, std::filesystem::copy_options::overwrite_existing);
    SilentInteraction ui;
    const auto start = std::chrono::steady_clock::now();
    const RepairOutcome outcome = FixVariableTraceLength({work}, ui);
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("%.6f\n", seconds.count());
    return outcome.repaired.size() == 1 ? 0 : 1;
}

// Answers the save dialog with a fixed path and prints errors, so a failed run cannot pass for a
// fast one.
class BenchInteraction : public SilentInteraction {
public:
    explicit BenchInteraction(std::string output = std::string()) : output_(std::move(output)) {}
    Answer message(MessageKind kind, const std::string& text, const std::string& title,
                   MessageButtons buttons) override {
        if (kind == MessageKind::Error || kind == MessageKind::Warning) {
            std::fprintf(stderr, "%s\n", text.c_str());
            failed = true;
        }
        return SilentInteraction::message(kind, text, title, buttons);
    }
    std::optional<std::string> saveFile(const FileDialogOptions&) override { return output_; }
    bool failed = false;

private:
    std::string output_;
};

int Cut(const std::string& input, const std::string& output) {
    SilentInteraction quiet;
    auto file = SegyFile::Open(input, quiet);
    if (!file) return 1;
    CutSettings settings;
    settings.inputPath = input;
    settings.outputPath = output;
    settings.window.lastTrace = file->traceCount;
    settings.window.lastSample = file->samplesPerTrace;
    file.reset();
    BenchInteraction ui;
    const CutResult result = CutOneFile(settings, ui);
    return result.outcome == RunOutcome::Finished && !ui.failed ? 0 : 1;
}

int Concatenate(const std::string& head, const std::string& tail, const std::string& output) {
    ConcatenateSettings settings;
    settings.headPath = head;
    settings.tailPath = tail;
    settings.lastTraceHead = settings.lastTraceTail = 2147483647;  // cut back to each file
    BenchInteraction ui(output);
    const ConcatenateResult result = ConcatenateTwo(settings, ui);
    return result.outcome == RunOutcome::Finished && !ui.failed ? 0 : 1;
}

int ConcatenateMany(const std::string& output, const std::vector<std::string>& inputs) {
    SegyFileList list(false);
    for (const std::string& path : inputs) list.Add(path, true);
    BenchInteraction ui;
    return ::ConcatenateMany(list, output, ui).written && !ui.failed ? 0 : 1;
}

int CopyFiles(const std::string& folder, const std::vector<std::string>& inputs) {
    const std::vector<std::string> notCopied = ::CopyFiles(inputs, folder);
    for (const std::string& line : notCopied) std::fprintf(stderr, "%s\n", line.c_str());
    return notCopied.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    // For comparing the ways of copying traces: TREVMAR_KERNEL_COPY=always or never (by default
    // the first chunks of each run time both).
    if (const char* use = std::getenv("TREVMAR_KERNEL_COPY")) {
        if (std::string(use) == "always") SetKernelCopy(KernelCopy::Always);
        if (std::string(use) == "never") SetKernelCopy(KernelCopy::Never);
    }
    // The way the runs of traces were copied, chosen by timing both (see core/trace_copy), for
    // the script to report beside the times.
    const auto copyWay = [](int status) {
        const CopyWay way = LastChosenCopyWay();
        if (way != CopyWay::Undecided)
            std::printf("copied by %s\n", way == CopyWay::Kernel ? "the kernel" : "a buffer");
        return status;
    };
    try {
        if (command == "make" && argc >= 4)
            return Make(argv[2], std::atol(argv[3]), argc > 4 ? std::atoi(argv[4]) : 1500);
        if (command == "read-traces" && argc == 3) return ReadTraces(argv[2]);
        if (command == "make-variable" && argc == 4)
            return MakeVariable(argv[2], std::atol(argv[3]));
        if (command == "fix-variable" && argc == 3) return FixVariable(argv[2]);
        if (command == "cut-xy" && argc == 4) return copyWay(CutXY(argv[2], argv[3]));
        if (command == "report" && argc == 4) return Report(argv[2], argv[3]);
        if (command == "cut" && argc == 4) return copyWay(Cut(argv[2], argv[3]));
        if (command == "concatenate" && argc == 5) return copyWay(Concatenate(argv[2], argv[3], argv[4]));
        if (command == "concatenate-many" && argc >= 4)
            return copyWay(
                ConcatenateMany(argv[2], std::vector<std::string>(argv + 3, argv + argc)));
        if (command == "copy-files" && argc >= 4)
            return copyWay(
                CopyFiles(argv[2], std::vector<std::string>(argv + 3, argv + argc)));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr,
                 "usage: trevmar_bench make FILE MEGABYTES [SAMPLES] | read-traces FILE |\n"
                 "       make-variable FILE MEGABYTES | fix-variable FILE |\n"
                 "       cut-xy FILE OUTPUT_FOLDER | report FILE REPORT |\n"
                 "       cut INPUT OUTPUT | concatenate HEAD TAIL OUTPUT |\n"
                 "       concatenate-many OUTPUT FILE... | copy-files FOLDER FILE...\n");
    return 2;
}
