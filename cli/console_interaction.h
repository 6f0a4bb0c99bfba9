// The Interaction of the command line: messages go to standard error, questions are answered by
// the flags the user gave (or by the answer that writes nothing more), file dialogs by the paths
// on the command line, and an interrupt (Ctrl+C) asks the running tool to stop as closing its
// window does.
#pragma once

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/interaction.h"

// How much goes to standard error besides warnings and errors: nothing (--quiet), the tools'
// own lines (the default), or also a line as each file begins and ends (--verbose).
enum class Verbosity { Quiet, Normal, Verbose };

// What was said while one file of a run was worked on.
struct FileNotes {
    std::string firstError;  // the first error or warning, without the program's label
    std::string lastNote;    // the last plain or information message
    double done = 0;         // the share of the progress bar reached, 0 to 1
};

struct ConsoleAnswers {
    std::optional<bool> yes;        // --yes / --no
    std::optional<Answer> onError;  // --on-error abort|retry|ignore
};

class ConsoleInteraction : public Interaction {
public:
    // `progressShown`: status and progress bar on `err` (meant for a terminal only).
    ConsoleInteraction(const ConsoleAnswers& answers, std::FILE* err, bool progressShown);

    Answer message(MessageKind kind, const std::string& text, const std::string& title,
                   MessageButtons buttons) override;
    std::optional<std::string> openFile(const FileDialogOptions& options) override;
    std::optional<std::vector<std::string>> openFiles(const FileDialogOptions& options) override;
    std::optional<std::string> saveFile(const FileDialogOptions& options) override;
    std::optional<std::string> chooseFolder(const std::string& start) override;
    std::optional<std::string> inputText(const std::string& title, const std::string& prompt,
                                         const std::string& initial) override;
    void setStatus(const std::string& text) override;
    void setProgressRange(int minimum, int maximum) override;
    void setProgress(int position) override;
    void pump() override {}
    bool stopRequested() override;

    // The file the messages that follow concern; empty for none.
    void setSubject(const std::string& path) { subject_ = path; }
    void setVerbosity(Verbosity verbosity) { verbosity_ = verbosity; }
    Verbosity verbosity() const { return verbosity_; }
    // One file of a run begins: messages that name no file are labelled with `path`, and where
    // standard error is no terminal a line says how far the file has got every 10 seconds at
    // most ("FILE: 41 % (8200 of 20000 traces)"; `traces` 0 when not known).
    void beginFile(const std::string& path, int64_t traces);
    FileNotes endFile();
    // The files named on the command line: a message that names one of them needs no label.
    void setOperands(const std::vector<std::string>& paths) { operands_ = paths; }
    // Paths given on the command line for the file and folder dialogs a tool opens, in order.
    void queuePath(const std::string& path) { paths_.push_back(path); }

    // Whether `path` may be written: true when it does not exist yet, otherwise the answer to
    // the question a save dialog asks before replacing a file.
    bool confirmReplace(const std::string& path);

    int errorCount() const { return errors_; }
    // Counted as a failure without a message of the tool's own (the command line's own checks).
    void fail(const std::string& text);
    void notice(const std::string& text);  // a plain line on standard error (not with --quiet)
    void print(const std::string& text);   // a line on standard error, whatever the verbosity
    // The least time between two progress lines (10 s; tests make it shorter).
    void setProgressLineInterval(long milliseconds) { lineInterval_ = milliseconds; }

    // SIGINT (Ctrl+C), SIGTERM and SIGHUP set the stop flag; a second one ends the program at
    // once, after removing the temporary files of replacements under way. SIGXFSZ is ignored.
    static void InstallInterruptHandler();
    static bool Interrupted();
    // The signal that set the stop flag (0 for none).
    static int InterruptSignal();
    // Ends the program by `signal` with its default action (after flushing the streams).
    static void EndBySignal(int signal);

private:
    std::optional<std::string> nextPath(const char* what);
    bool NamesAFile(const std::string& text) const;
    void clearProgressLine();
    void drawProgress(bool force);
    void writeProgressLine();
    double Share() const;  // the share of the progress range reached, 0 to 1

    ConsoleAnswers answers_;
    std::FILE* err_;
    bool progressShown_;
    std::string subject_;
    std::string fileInStatus_;  // the file a batch tool's status text last named
    std::vector<std::string> operands_;
    std::deque<std::string> paths_;
    int errors_ = 0;
    int retries_ = 0;
    std::string status_;
    int minimum_ = 0, maximum_ = 100, position_ = 0;
    long lastDraw_ = -1;  // milliseconds of the last drawing of the progress line
    std::optional<int64_t> clockedPosition_;  // the position at the last reading of the clock
    bool lineShown_ = false;
    Verbosity verbosity_ = Verbosity::Normal;
    std::string currentFile_;  // the file of the run under way (beginFile)
    int64_t currentTraces_ = 0;
    long lastLine_ = 0;  // milliseconds of the last progress line (or of the file's beginning)
    long lineInterval_ = 10000;
    FileNotes notes_;
};
