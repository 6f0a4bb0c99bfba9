/*
 * Decides whether a file can be read as SEG-Y and, when it cannot, builds the text that says why.
 * ReadFileLayout gives the layout from the file's headers. IsSegyFile answers quietly with yes or
 * no, while SegyFileProblem runs its checks in order and returns the first failure as a message,
 * empty when the file passes, which CheckSegyFile shows in one error box. LayoutFailureReason adds
 * a second line naming a likely cause. CheckHasSamples and CheckSamplesCanBeDecoded refuse a file
 * already parsed, each showing its own error and returning false.
 */
#include "core/file_checks.h"

#include <cerrno>
#include <cstdint>
#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/interaction.h"
#include "core/layout_evidence.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "core/segy_layout.h"

namespace {

// The number of whole traces the size holds, or -1 when bytes are left over or none is there.
int64_t WholeTraces(int64_t fileSize, const FileLayout& layout) {
    // A size that leaves bytes after the last whole trace gives -1 even when whole traces come
    // before them, so a variable trace length is told apart from a file of equal traces.
    const int64_t traces = LayoutTraceCount(layout, fileSize);
    return traces >= 1 && LayoutLeftoverBytes(layout, fileSize) == 0 ? traces : -1;
}

}  // namespace

bool CheckHasSamples(const SegyFile& file, Interaction& ui) {
    if (file.samplesPerTrace >= 1) return true;
    ui.message(MessageKind::Error,
               file.fileName +
                   "\nThe traces of this file hold no samples (0 samples per trace); "
                   "the file was not changed.");
    return false;
}

bool CheckSamplesCanBeDecoded(const SegyFile& file, Interaction& ui) {
    // Format 4 is refused before any change begins, as no tool can decode its samples; every other
    // code passes this check.
    if (file.formatCode != 4) return true;
    ui.message(MessageKind::Error,
               file.fileName +
                   "\nThe samples of this file are in format 4 (fixed point with gain), which "
                   "this program cannot decode; the file was not changed.");
    return false;
}

std::string LayoutFailureReason(const FileHandle& file, int64_t size, const FileLayout& layout) {
    uint8_t start[kTraceHeaderBytes] = {};
    // A file shorter than a trace header is read only as far as it goes; the rest of the buffer
    // stays zero.
    file.readAt(0, start, std::size_t(std::min<int64_t>(size, kTraceHeaderBytes)));
    if (LooksLikeSeismicUnix(start, size))
        return "It looks like a Seismic Unix file: trace headers without a file header.";
    // Below the file header size the layout fields mean nothing, so only the Seismic Unix guess is
    // offered.
    if (size < kFileHeaderBytes) return std::string();
    const SampleFormatInfo* format = SampleFormatOf(layout.formatCode);
    // A code the format table knows but gives no sample size for: the message names the layout's
    // revision.
    if (layout.sampleSize() == 0 && format && format->size == 0)
        return "Format code " + std::to_string(layout.formatCode) + " (" + format->name +
               ") only exists from revision 2 on, and the file is of revision " +
               std::to_string(layout.revisionMajor) + "." + std::to_string(layout.revisionMinor) +
               ".";
    if (layout.sampleSize() == 0 || layout.sampleInterval == 0) return std::string();
    // Example: a 3700-byte file with traces from byte 3600 and no trailer records leaves 100
    // bytes, fewer than a trace of, say, 1240 bytes, so the no-whole-trace message is given.
    const int64_t traceBytes = size - layout.firstTraceOffset - int64_t(layout.trailerRecords) * 3200;
    if (traceBytes <= 0) return "The file holds no traces: it ends after its headers.";
    if (traceBytes < layout.traceSize())
        return "The file holds no whole trace: " + std::to_string(traceBytes) +
               " bytes follow its headers, and a trace is " + std::to_string(layout.traceSize()) +
               " bytes long.";
    return std::string();
}

namespace {

// The reader the layout checks use on an open file.
LayoutReader ReaderOf(const FileHandle& file) {
    // The lambda keeps a reference to the handle, so the reader must not outlive it; each caller
    // uses it within its own call.
    return [&file](int64_t offset, uint8_t* buffer, std::size_t count) {
        return file.readAt(offset, buffer, count);
    };
}

// "message" followed by the real reason on a line of its own, when there is one.
std::string WithReason(const std::string& message, const std::string& reason) {
    return reason.empty() ? message : message + "\n" + reason;
}

}  // namespace

bool IsSegyFile(const std::string& path) {
    if (!FileExists(path)) return false;
    FileHandle file(path, O_RDONLY);
    if (!file.isOpen()) return false;
    const int64_t size = file.size();
    if (size < kFileHeaderBytes) return false;
    const FileLayout layout = ReadFileLayout(file, size);
    // Intervals outside 1 to 10000 are rejected here, while SegyFileProblem rejects only a zero
    // interval, so this quiet test is the stricter of the two.
    if (layout.sampleInterval < 1 || layout.sampleInterval > 10000) return false;
    if (layout.sampleSize() == 0 || !layout.ambiguity.empty()) return false;
    const int64_t traces = WholeTraces(size, layout);
    if (traces < 1 || traces > kMaxTraceCount) return false;
    return TraceHeaderProblem(layout, ReaderOf(file), size).empty();
}

std::string SegyFileProblem(const std::string& path) {
    FileHandle file(path, O_RDONLY);
    if (!file.isOpen()) return OpenErrorText(path, file.error());
    const int64_t size = file.size();
    if (size < kFileHeaderBytes)
        return WithReason(path + "\nUnknown file format\nFile smaller than 3600 bytes",
                          LayoutFailureReason(file, size, FileLayout{}));
    const FileLayout layout = ReadFileLayout(file, size);
    if (layout.sampleInterval == 0)
        return WithReason(path + "\nUnusual sample interval = " +
                              std::to_string(layout.sampleInterval),
                          LayoutFailureReason(file, size, layout));
    if (layout.sampleSize() == 0)
        return WithReason(path + "\nUnknown sample code " + std::to_string(layout.formatCode),
                          LayoutFailureReason(file, size, layout));
    if (!layout.ambiguity.empty()) return path + "\nUnknown file format\n" + layout.ambiguity;
    const int64_t traces = WholeTraces(size, layout);
    // Checked before the trace headers are read, so a file with more traces than allowed is
    // refused without scanning them.
    if (traces > kMaxTraceCount) return TooManyTracesText(path, traces);
    if (traces >= 1) {
        const std::string problem = TraceHeaderProblem(layout, ReaderOf(file), size);
        return problem.empty() ? std::string() : path + "\nUnknown file format\n" + problem;
    }
    // Reached when WholeTraces gave -1: bytes are left over after the last whole trace, or no
    // whole trace fits.
    return WithReason(path + "\nUnknown file format\npossible: variable trace length",
                      LayoutFailureReason(file, size, layout));
}

bool CheckSegyFile(const std::string& path, Interaction& ui) {
    const std::string problem = SegyFileProblem(path);
    if (problem.empty()) return true;
    ui.message(MessageKind::Error, problem);
    return false;
}
