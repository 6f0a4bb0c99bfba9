// What the tools share around a run: reading the shape of a chosen input, the checks made on an
// output path before anything is created, opening inputs and creating outputs with one message
// box for a failure, how a run ended, and the texts of their common messages.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/file_checks.h"
#include "core/interaction.h"
#include "core/tool_fields.h"

class IoError;
class SegyFile;

// Trace count and samples per trace of a file, as the range fields show them after browsing.
struct SegyShape {
    int32_t traceCount = 0;
    int32_t samplesPerTrace = 0;
};

// A window of traces and of samples, 1-based, each taken every n-th: what Cut copies and Null
// clears. Each tool says what a number outside the file means to it.
struct TraceSampleWindow {
    int32_t firstTrace = 1, lastTrace = 1, traceDecimation = 1;
    int32_t firstSample = 1, lastSample = 1, sampleDecimation = 1;
};

// The hints of the six range fields in one tool's window; empty for none.
struct TraceSampleHints {
    std::string firstTrace, lastTrace, traceDecimation;
    std::string firstSample, lastSample, sampleDecimation;
};
// The six fields of a trace and sample window: first-trace, last-trace, trace-decimation,
// first-sample, last-sample, sample-decimation. First and last take `lowest` and up, every n-th
// 1 and up. A last trace or sample the command line does not give is the file's last: it sets
// `lastTraceGiven` / `lastSampleGiven` when it does.
ToolFields TraceSampleFields(TraceSampleWindow& window, int lowest, const TraceSampleHints& hints,
                             bool& lastTraceGiven, bool& lastSampleGiven);
// The window choosing a file puts into the fields: all its traces and all its samples (every
// n-th as in `window`).
TraceSampleWindow WholeFileWindow(const SegyShape& shape, TraceSampleWindow window);

// Runs the reporting file check on `path`, opens it to read its shape and closes it again.
// Empty after a failure the user has been told about.
std::optional<SegyShape> InspectSegyFile(const std::string& path, Interaction& ui);

// Why `path` could not be created or overwritten, or empty when it can. Nothing on disk changes:
// an existing file is opened for writing without truncation and closed; for a new file a probe is
// created exclusively and removed again. A file without any write permission counts as read-only
// even for root, as everywhere in the program.
std::string OutputWriteProblem(const std::string& path);
// The same check as the tools report it, in one error box: the "can not be opened" line, then
// the reason. True when `path` can be written.
bool CheckOutputWritable(const std::string& path, Interaction& ui);

// A failure reported once: the tool's own text first, the reason on the next line (when there
// is one).
std::string WithReason(const std::string& ownText, const std::string& reason);

// Passes everything on to `ui` except message boxes, whose texts it keeps: for a step whose
// failure the tool reports in one box of its own together with the step's reason.
class HeldMessages : public Interaction {
public:
    explicit HeldMessages(Interaction& ui) : ui_(ui) {}
    std::string text() const;  // the kept texts, one per line

    Answer message(MessageKind kind, const std::string& text, const std::string& title,
                   MessageButtons buttons) override;
    std::optional<std::string> openFile(const FileDialogOptions& o) override {
        return ui_.openFile(o);
    }
    std::optional<std::vector<std::string>> openFiles(const FileDialogOptions& o) override {
        return ui_.openFiles(o);
    }
    std::optional<std::string> saveFile(const FileDialogOptions& o) override {
        return ui_.saveFile(o);
    }
    std::optional<std::string> chooseFolder(const std::string& start) override {
        return ui_.chooseFolder(start);
    }
    std::optional<std::string> inputText(const std::string& title, const std::string& prompt,
                                         const std::string& initial) override {
        return ui_.inputText(title, prompt, initial);
    }
    void setStatus(const std::string& text) override { ui_.setStatus(text); }
    void setProgressRange(int minimum, int maximum) override {
        ui_.setProgressRange(minimum, maximum);
    }
    void setProgress(int position) override { ui_.setProgress(position); }
    void pump() override { ui_.pump(); }
    bool stopRequested() override { return ui_.stopRequested(); }

private:
    Interaction& ui_;
    std::vector<std::string> texts_;
};

// Opens an input of a tool; when that fails, shows one box: `ownText`, then the reason.
std::unique_ptr<SegyFile> OpenInputFile(const std::string& path, const std::string& ownText,
                                        Interaction& ui);
// Creates the output of a tool, laid out like `like` (its byte order, revision, text encoding,
// extended headers and trailer; the standard layout when null); when that fails, shows one box:
// `ownText`, then the reason.
std::unique_ptr<SegyFile> CreateOutputFile(const std::string& path, int samplesPerTrace,
                                           int formatCode, int sampleInterval,
                                           const std::string& ownText, Interaction& ui,
                                           const SegyFile* like);
// After a write to `output` failed: flushes what it can, empties the status text and says that
// the file at `path` is incomplete, with the failure's own text.
void ReportIncompleteOutput(SegyFile& output, const std::string& path, const IoError& failure,
                            Interaction& ui);

// How a run ended: done, stopped by the user between traces, cancelled in a dialog before
// anything was written, or failed with a message.
enum class RunOutcome { Finished, Stopped, Cancelled, Failed };

// How a run ended and how many of its units (files, or traces where a run has one file) it
// processed and how many failed or were refused: the shape in which a run's end is judged.
struct RunTally {
    RunOutcome outcome = RunOutcome::Failed;
    int64_t done = 0;
    int64_t failed = 0;

    // A run over `total` units that ended (or stopped) after processing `processed` of them:
    // the rest failed.
    static RunTally Of(bool stopped, int64_t processed, int64_t total) {
        return {stopped ? RunOutcome::Stopped : RunOutcome::Finished,
                processed,
                total > processed ? total - processed : 0};
    }
    static RunTally Ended(RunOutcome outcome) { return {outcome, 0, 0}; }
    // A run that either ran to its end or failed, counting nothing.
    static RunTally Completed(bool completed) {
        return Ended(completed ? RunOutcome::Finished : RunOutcome::Failed);
    }
    bool allDone() const { return outcome == RunOutcome::Finished && failed == 0; }
};

// What a run that stopped or failed part-way has done to its file, from its count of traces
// (FileChangeScope::Through): "traces 1 to 1295 of 20000 are filtered, the others are as they
// were", "no trace was filtered", "all 20000 traces are filtered". `participle`: "filtered".
std::string TracesChangedText(const std::string& participle, int64_t through, int64_t total);

// Files of the same command that were done before the files a tool is given now: the command
// line gives a tool one file at a time, and its stop line counts the files before over the
// whole command. 0 in the windows, whose tools are given every file at once.
int64_t FilesDoneBefore();
void SetFilesDoneBefore(int64_t files);

// The message texts the tools have in common.
std::string CannotOpenText(const std::string& path);  // "File " + path + " can not be opened"
extern const char* const kFileNotSelected;            // "File has not been selected"
