#include "cli/console_interaction.h"

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "core/file_replacement.h"

namespace {

volatile std::sig_atomic_t interruptCount = 0;
volatile std::sig_atomic_t firstSignal = 0;

void OnInterrupt(int signal) {
    if (interruptCount == 0) firstSignal = signal;
    interruptCount = interruptCount + 1;
    if (interruptCount > 1) {
        // A second one: the user (or the scheduler, which sends SIGTERM again) wants out now.
        // The temporary files a stop would have removed go first.
        RemoveTemporaryFilesNow();
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
}

long NowMilliseconds() {
    using namespace std::chrono;
    return long(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Message text as lines: CR LF and lone CR end lines like LF.
std::string PlainLines(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

const char* AnswerName(Answer answer) {
    switch (answer) {
        case Answer::Ok: return "OK";
        case Answer::Cancel: return "Cancel";
        case Answer::Yes: return "Yes";
        case Answer::No: return "No";
        case Answer::Abort: return "Abort";
        case Answer::Retry: return "Retry";
        case Answer::Ignore: return "Ignore";
    }
    return "";
}

}  // namespace

ConsoleInteraction::ConsoleInteraction(const ConsoleAnswers& answers, std::FILE* err,
                                       bool progressShown)
    : answers_(answers), err_(err), progressShown_(progressShown) {}

void ConsoleInteraction::InstallInterruptHandler() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // Reads and writes of files go on where the signal found them.
    action.sa_flags = SA_RESTART;
    // Ctrl+C, and what timeout, GNU parallel and cluster schedulers send (SIGTERM), and a
    // closed terminal (SIGHUP): each stops the run as closing its window does.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
    // A file-size limit: the write that passes it fails (EFBIG) and the tool reports it as it
    // reports a full disk, instead of the process dying with the file half written.
    std::signal(SIGXFSZ, SIG_IGN);
}

bool ConsoleInteraction::Interrupted() { return interruptCount > 0; }

int ConsoleInteraction::InterruptSignal() { return firstSignal; }

void ConsoleInteraction::EndBySignal(int signal) {
    std::fflush(nullptr);
    // Ended by the signal itself, so that a shell sees 128 + its number and a loop around the
    // program stops as it would for any other program interrupted.
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signal);
}

bool ConsoleInteraction::stopRequested() { return Interrupted(); }

double ConsoleInteraction::Share() const {
    // In 64 bits: a range of every int (the 3D tools' line numbers) spans more than an int holds.
    const int64_t span = std::max<int64_t>(1, int64_t(maximum_) - int64_t(minimum_));
    return std::min(1.0, std::max(0.0, double(int64_t(position_) - int64_t(minimum_)) / double(span)));
}

void ConsoleInteraction::clearProgressLine() {
    if (!lineShown_) return;
    std::fputs("\r\033[K", err_);
    lineShown_ = false;
}

void ConsoleInteraction::print(const std::string& text) {
    clearProgressLine();
    std::fprintf(err_, "%s\n", text.c_str());
    std::fflush(err_);
}

void ConsoleInteraction::notice(const std::string& text) {
    if (verbosity_ != Verbosity::Quiet) print(text);
}

void ConsoleInteraction::beginFile(const std::string& path, int64_t traces) {
    currentFile_ = path;
    currentTraces_ = traces;
    lastLine_ = NowMilliseconds();
    clockedPosition_.reset();
    notes_ = FileNotes();
}

FileNotes ConsoleInteraction::endFile() {
    currentFile_.clear();
    currentTraces_ = 0;
    return notes_;
}

bool ConsoleInteraction::NamesAFile(const std::string& text) const {
    if (!fileInStatus_.empty() && text.find(fileInStatus_) != std::string::npos) return true;
    if (!currentFile_.empty() && text.find(currentFile_) != std::string::npos) return true;
    for (const std::string& path : operands_)
        if (!path.empty() && text.find(path) != std::string::npos) return true;
    return false;
}

void ConsoleInteraction::fail(const std::string& text) {
    ++errors_;
    if (notes_.firstError.empty()) notes_.firstError = text;
    const std::string& about = subject_.empty() ? currentFile_ : subject_;
    print("trevmar-cli: error: " +
          (about.empty() || NamesAFile(text) ? std::string() : about + ": ") + text);
}

Answer ConsoleInteraction::message(MessageKind kind, const std::string& text,
                                   const std::string& title, MessageButtons buttons) {
    const char* label = kind == MessageKind::Error     ? "error: "
                        : kind == MessageKind::Warning ? "warning: "
                                                       : "";
    const bool serious = kind == MessageKind::Error || kind == MessageKind::Warning;
    if (kind == MessageKind::Error) ++errors_;
    std::string line = std::string("trevmar-cli: ") + label;
    if (!subject_.empty()) {
        line += subject_ + ": ";
    } else if (!currentFile_.empty() && !NamesAFile(text)) {
        // One file of a run at a time: every line about it says which, its success too.
        line += currentFile_ + ": ";
    } else if (serious && !fileInStatus_.empty() && !NamesAFile(text)) {
        // A batch tool names the file it works on in its status text; its errors and warnings
        // concern that file, unless they name their own (the next file's check fails before
        // the status names it).
        line += fileInStatus_ + ": ";
    }
    const std::string said = (title.empty() ? std::string() : PlainLines(title) + ": ") +
                             PlainLines(text);
    if (serious && notes_.firstError.empty()) notes_.firstError = said;
    if (!serious) notes_.lastNote = said;
    if (serious)
        print(line + said);
    else
        notice(line + said);

    const auto answered = [&](Answer answer, const char* flag) {
        if (flag) print(std::string("trevmar-cli: answered ") + AnswerName(answer) + "; " + flag);
        return answer;
    };
    switch (buttons) {
        case MessageButtons::Ok: return Answer::Ok;
        case MessageButtons::Abort: return Answer::Abort;
        case MessageButtons::OkCancel:
            if (answers_.yes) return *answers_.yes ? Answer::Ok : Answer::Cancel;
            return answered(Answer::Cancel, "give --yes to answer OK");
        case MessageButtons::YesNo:
            if (answers_.yes) return *answers_.yes ? Answer::Yes : Answer::No;
            return answered(Answer::No, "give --yes to answer Yes");
        case MessageButtons::YesNoCancel:
            if (answers_.yes) return *answers_.yes ? Answer::Yes : Answer::No;
            return answered(Answer::Cancel, "give --yes or --no to answer");
        case MessageButtons::AbortRetryIgnore:
            if (!answers_.onError)
                return answered(Answer::Abort, "give --on-error retry or --on-error ignore");
            // Retrying a failure that does not go away would never end.
            if (*answers_.onError == Answer::Retry && ++retries_ > 3)
                return answered(Answer::Abort, "three retries did not help");
            return *answers_.onError;
    }
    return Answer::Cancel;
}

std::optional<std::string> ConsoleInteraction::nextPath(const char* what) {
    if (paths_.empty()) {
        fail(std::string("no ") + what + " was given on the command line");
        return std::nullopt;
    }
    std::string path = paths_.front();
    paths_.pop_front();
    return path;
}

std::optional<std::string> ConsoleInteraction::openFile(const FileDialogOptions&) {
    return nextPath("input file");
}

std::optional<std::vector<std::string>> ConsoleInteraction::openFiles(const FileDialogOptions&) {
    auto path = nextPath("input file");
    if (!path) return std::nullopt;
    return std::vector<std::string>{*path};
}

std::optional<std::string> ConsoleInteraction::saveFile(const FileDialogOptions& options) {
    auto path = nextPath("output file");
    if (path && options.askBeforeOverwrite && !confirmReplace(*path)) return std::nullopt;
    return path;
}

bool ConsoleInteraction::confirmReplace(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return true;
    return message(MessageKind::Warning,
                   path + " already exists.\nDo you want to replace it?",
                   std::string(),
                   MessageButtons::YesNo) == Answer::Yes;
}

std::optional<std::string> ConsoleInteraction::chooseFolder(const std::string&) {
    return nextPath("folder");
}

std::optional<std::string> ConsoleInteraction::inputText(const std::string&, const std::string&,
                                                         const std::string& initial) {
    return initial;
}

void ConsoleInteraction::setStatus(const std::string& text) {
    status_ = text;
    for (const char* prefix : {"Processing file:", "Computing statistics:", "concatenating file:"})
        if (text.rfind(prefix, 0) == 0) {
            const std::size_t start = text.find_first_not_of(' ', std::strlen(prefix));
            if (start != std::string::npos) fileInStatus_ = text.substr(start);
        }
    drawProgress(true);
}

void ConsoleInteraction::setProgressRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
    clockedPosition_.reset();
}

void ConsoleInteraction::setProgress(int position) {
    position_ = position;
    notes_.done = Share();
    // The clock (for the bar and the job log's lines) is read again once a thousandth of the
    // range has passed: read at every trace, it took 3 % of a picture's run.
    const int64_t span = std::max<int64_t>(1, int64_t(maximum_) - minimum_);
    const int64_t step = std::max<int64_t>(1, span / 1000);
    if (clockedPosition_ && std::llabs(int64_t(position_) - *clockedPosition_) < step) return;
    clockedPosition_ = position_;
    drawProgress(false);
    if (!progressShown_ && verbosity_ != Verbosity::Quiet && !currentFile_.empty())
        writeProgressLine();
}

void ConsoleInteraction::writeProgressLine() {
    // A job log shows that a long run is alive without filling up: a line every 10 s at most.
    const long now = NowMilliseconds();
    if (now - lastLine_ < lineInterval_) return;
    lastLine_ = now;
    const int percent = int(notes_.done * 100);
    std::string line = currentFile_ + ": " + std::to_string(percent) + " %";
    if (currentTraces_ > 0)
        line += " (" + std::to_string(int64_t(notes_.done * double(currentTraces_))) + " of " +
                std::to_string(currentTraces_) + " traces)";
    print(line);
}

void ConsoleInteraction::drawProgress(bool force) {
    if (!progressShown_) return;
    // A few drawings a second are enough to follow a run and cost nothing beside it.
    const long now = NowMilliseconds();
    if (!force && lastDraw_ >= 0 && now - lastDraw_ < 200) return;
    lastDraw_ = now;
    if (status_.empty() && position_ <= minimum_) {
        clearProgressLine();
        return;
    }
    const double done = Share();
    constexpr int kWidth = 30;
    const int filled = int(done * kWidth);
    std::string bar(std::size_t(filled), '#');
    bar.append(std::size_t(kWidth - filled), '.');
    std::string status =
        status_.size() > 60 ? "..." + status_.substr(status_.size() - 57) : status_;
    std::fprintf(err_, "\r\033[K[%s] %3d%% %s", bar.c_str(), int(done * 100), status.c_str());
    std::fflush(err_);
    lineShown_ = true;
}
