/*
 * Shared steps used when running a tool on SEG-Y files. These include the wording of trace-count,
 * open and write errors, and the table of trace and sample window fields. Input and output files
 * are opened through HeldMessages, which gathers the messages SegyFile raises and answers each one
 * as a refusal, so a failure reaches the user as one error led by the tool's own sentence.
 * OutputWriteProblem probes an output path before any work starts. ReportIncompleteOutput handles
 * a write that fails midway. A file-wide counter of files already done is kept for whoever reads
 * it.
 */
#include "core/tool_runs.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/file_checks.h"
#include "core/interaction.h"
#include "core/segy_file.h"

// Exported so that every tool reports a missing selection in the same words.
const char* const kFileNotSelected = "File has not been selected";

namespace {
// Global to the program, with no locking; whoever processes several files sets it and reads it
// back.
int64_t filesDoneBefore = 0;
}  // namespace

int64_t FilesDoneBefore() { return filesDoneBefore; }

void SetFilesDoneBefore(int64_t files) { filesDoneBefore = files; }

std::string TracesChangedText(const std::string& participle, int64_t through, int64_t total) {
    // Worked cases for participle "reversed": through 0 gives "no trace was reversed"; through 3
    // of 10 gives "traces 1 to 3 of 10 are reversed, the others are as they were"; through 10 or
    // more gives "all 10 traces are reversed".
    if (through <= 0) return "no trace was " + participle;
    if (through >= total) return "all " + std::to_string(total) + " traces are " + participle;
    return "traces 1 to " + std::to_string(through) + " of " + std::to_string(total) + " are " +
           participle + ", the others are as they were";
}

std::string CannotOpenText(const std::string& path) {
    return "File " + path + " can not be opened";
}

ToolFields TraceSampleFields(TraceSampleWindow& w, int lowest, const TraceSampleHints& hints,
                             bool& lastTraceGiven, bool& lastSampleGiven) {
    // The lower bound is `lowest` for trace and sample numbers but 1 for the decimation steps,
    // since a step of 0 would never advance; the upper bound is INT32_MAX for all of them.
    const auto field = [lowest](const char* option,
                                const char* control,
                                int32_t& target,
                                bool decimation,
                                const char* caption,
                                const std::string& hint,
                                const char* help) {
        ToolField f = WholeField(option, target, decimation ? 1 : lowest, INT32_MAX, caption, hint)
                          .named(control);
        // Set directly, so --help shows the short text even where the window's hint is longer.
        f.commandHelp = help;
        return f;
    };
    ToolFields fields = {
        field("first-trace",
              "FirstTrace",
              w.firstTrace,
              false,
              "first trace",
              hints.firstTrace,
              "first trace"),
        field("last-trace",
              "LastTrace",
              w.lastTrace,
              false,
              "last trace",
              hints.lastTrace,
              "last trace"),
        field("trace-decimation",
              "TraceDecimation",
              w.traceDecimation,
              true,
              "every n-th trace",
              hints.traceDecimation,
              "take every n-th trace"),
        field("first-sample",
              "FirstSample",
              w.firstSample,
              false,
              "first sample",
              hints.firstSample,
              "first sample"),
        field("last-sample",
              "LastSample",
              w.lastSample,
              false,
              "last sample",
              hints.lastSample,
              "last sample"),
        field("sample-decimation",
              "SampleDecimation",
              w.sampleDecimation,
              true,
              "every n-th sample",
              hints.sampleDecimation,
              "take every n-th sample"),
    };
    // Indexes 1 and 4 are last-trace and last-sample by their position in the list above;
    // reordering that list must move these indexes with it.
    fields[1].marks(lastTraceGiven, "the file's last");
    fields[4].marks(lastSampleGiven, "the file's last");
    return fields;
}

TraceSampleWindow WholeFileWindow(const SegyShape& shape, TraceSampleWindow window) {
    // Only the trace and sample bounds are replaced; the decimation steps of the passed window are
    // kept.
    window.firstTrace = 1;
    window.lastTrace = shape.traceCount;
    window.firstSample = 1;
    window.lastSample = shape.samplesPerTrace;
    return window;
}

std::optional<SegyShape> InspectSegyFile(const std::string& path, Interaction& ui) {
    // The checks run before opening, and a failure in either yields no shape. The opened file is
    // closed again when `file` goes out of scope.
    if (!CheckSegyFile(path, ui)) return std::nullopt;
    auto file = SegyFile::Open(path, ui);
    if (!file) return std::nullopt;
    return SegyShape{file->traceCount, file->samplesPerTrace};
}

namespace {
std::string FolderOf(const std::string& path) {
    // "data/a.sgy" gives "data", "/a.sgy" gives "/", and a bare "a.sgy" gives ".".
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
}  // namespace

std::string OutputWriteProblem(const std::string& path) {
    // An empty path is reported with the text for a missing file.
    if (path.empty()) return CreateErrorText(path, std::strerror(ENOENT));
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        // Directories, devices and pipes are refused before any open is tried.
        if (!S_ISREG(info.st_mode)) return CreateErrorText(path, "It is not a regular file.");
        // The check passes when any write bit is set; open then reports a refusal the bits do not
        // reveal.
        if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return CreateErrorText(path, "The file is read-only.");
        // Opened without O_TRUNC: the file keeps its bytes and its time stamps.
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return CreateErrorText(path, std::strerror(errno));
        ::close(fd);
        return std::string();
    }
    // Any stat failure other than a missing file, such as a permission error on a folder, is
    // reported as it is.
    if (errno != ENOENT) return CreateErrorText(path, std::strerror(errno));
    // Only a real creation tells about a read-only file system or a full folder table; the probe
    // is created exclusively, so it can never be somebody else's file, and removed at once.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        // errno is saved before the other calls below, which may change it.
        const int error = errno;
        // ENOENT from creation means a folder on the way is missing, so the folder is named in the
        // message.
        if (error == ENOENT)
            return CreateErrorText(path, "The folder " + FolderOf(path) + " does not exist.");
        return CreateErrorText(path, std::strerror(error));
    }
    ::close(fd);
    ::unlink(path.c_str());
    return std::string();
}

bool CheckOutputWritable(const std::string& path, Interaction& ui) {
    const std::string problem = OutputWriteProblem(path);
    if (problem.empty()) return true;
    // The user sees "File P can not be opened" followed by the reason on the next line.
    ui.error(WithReason(CannotOpenText(path), problem));
    return false;
}

std::string WithReason(const std::string& ownText, const std::string& reason) {
    // An empty reason adds no blank line.
    return reason.empty() ? ownText : ownText + "\n" + reason;
}

Answer HeldMessages::message(MessageKind, const std::string& text, const std::string&,
                             MessageButtons buttons) {
    // Every text is kept in order so the caller can show them all at once.
    texts_.push_back(text);
    // Each kind of question gets the answer that declines it, so SegyFile stops instead of waiting
    // for the user.
    switch (buttons) {  // as if the user had turned the step down
        case MessageButtons::Ok: return Answer::Ok;
        case MessageButtons::YesNo: return Answer::No;
        case MessageButtons::AbortRetryIgnore:
        case MessageButtons::Abort: return Answer::Abort;
        default: return Answer::Cancel;
    }
}

std::string HeldMessages::text() const {
    std::string joined;
    // Texts are joined with newlines and without a trailing one; no messages give an empty string.
    for (const std::string& t : texts_) joined += (joined.empty() ? "" : "\n") + t;
    return joined;
}

std::unique_ptr<SegyFile> OpenInputFile(const std::string& path, const std::string& ownText,
                                        Interaction& ui) {
    HeldMessages held(ui);
    auto input = SegyFile::Open(path, held);
    // Only on failure are the held messages shown, as one error placed under `ownText`.
    if (!input) ui.error(WithReason(ownText, held.text()));
    return input;
}

std::unique_ptr<SegyFile> CreateOutputFile(const std::string& path, int samplesPerTrace,
                                           int formatCode, int sampleInterval,
                                           const std::string& ownText, Interaction& ui,
                                           const SegyFile* like) {
    HeldMessages held(ui);
    auto output = SegyFile::Create(path, samplesPerTrace, formatCode, sampleInterval, held, like);
    // As in OpenInputFile, Create's messages are shown only when it fails, under `ownText`.
    if (!output) ui.error(WithReason(ownText, held.text()));
    return output;
}

void ReportIncompleteOutput(SegyFile& output, const std::string& path, const IoError& failure,
                            Interaction& ui) {
    try {
        // Writes out whatever is still buffered, so the file on disk holds as much as was written
        // before the failure.
        output.Flush();
    } catch (const IoError&) {
        // The output is incomplete either way; that is what the message says.
    }
    // The progress status is cleared before the error is shown.
    ui.setStatus(std::string());
    // The failure's own text comes first, and then a line saying which file is incomplete.
    ui.error(std::string(failure.what()) + "\nFile " + path + " is incomplete.");
}
