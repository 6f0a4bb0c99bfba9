#include "cli/file_runs.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <fstream>
#include <iostream>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/command_line.h"
#include "cli/console_interaction.h"
#include "core/file_change.h"
#include "core/file_handle.h"
#include "core/interaction.h"
#include "core/segy_file.h"
#include "core/tool_runs.h"
#include "core/trace_copy.h"
#include "core/undo_journal.h"

namespace {

// The length of the UTF-8 character that starts at `at` (1 to 4), or 0 when the bytes there are
// not one: a stray continuation byte, an overlong form, a surrogate, a character cut short.
std::size_t Utf8Length(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return i < text.size() ? uint8_t(text[i]) : 0; };
    const uint8_t first = byte(at);
    const auto continuation = [&](std::size_t i) { return (byte(i) & 0xC0) == 0x80; };
    if (first < 0x80) return 1;
    if (first >= 0xC2 && first <= 0xDF) return continuation(at + 1) ? 2 : 0;
    if (first >= 0xE0 && first <= 0xEF) {
        const uint8_t second = byte(at + 1);
        if ((first == 0xE0 && second < 0xA0) || (first == 0xED && second >= 0xA0)) return 0;
        return continuation(at + 1) && continuation(at + 2) ? 3 : 0;
    }
    if (first >= 0xF0 && first <= 0xF4) {
        const uint8_t second = byte(at + 1);
        if ((first == 0xF0 && second < 0x90) || (first == 0xF4 && second >= 0x90)) return 0;
        return continuation(at + 1) && continuation(at + 2) && continuation(at + 3) ? 4 : 0;
    }
    return 0;
}

// A JSON string. A byte that is not part of a UTF-8 character (a Latin-1 file name) is written
// as \udcXX, the code Python's file-system decoding gives it: os.fsencode makes the name's
// bytes of it again.
std::string JsonText(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = uint8_t(text[i]);
        const std::size_t length = Utf8Length(text, i);
        if (length == 0) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\udc%02x", c);
            out += escaped;
            ++i;
            continue;
        }
        if (length > 1) {
            out.append(text, i, length);
            i += length;
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += char(c);
                }
        }
        ++i;
    }
    return out + "\"";
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The traces of a SEG-Y file, 0 when it cannot be read as one (the tool says why).
int64_t TraceCountOf(const std::string& path) {
    SilentInteraction silent;
    const auto shape = InspectSegyFile(path, silent);
    return shape ? shape->traceCount : 0;
}

// Copies `input` to `target`, which the run then changes. An existing target (a copy an earlier
// run made) is overwritten while its lock is held, so a run still changing it is not disturbed.
// Empty on success, otherwise the reason.
std::string CopyForChange(const std::string& input, const std::string& target) {
    FileHandle from(input, O_RDONLY);
    if (!from.isOpen()) return OpenErrorText(input, from.error());
    if (SameFile(input, target) || input == target)
        return "the copy would be the input itself; give another --output-folder or a --suffix";
    struct stat info {};
    ::fstat(from.fd(), &info);
    SilentInteraction silent;
    HeldMessages held(silent);
    std::unique_ptr<FileChangeScope> existing;
    if (FileExists(target)) {
        existing = FileChangeScope::Begin(target, FileChangeKind::InPlace, held);
        if (!existing) return held.text();
    }
    // The copy may be changed even where the input is marked read-only.
    FileHandle to(target, O_WRONLY | O_CREAT | O_TRUNC, (info.st_mode & 0777) | S_IWUSR);
    if (!to.isOpen()) return CreateErrorText(target, std::strerror(to.error()));
    try {
        const int64_t size = from.size();
        if (CopyFileBytes({from.fd(), input}, 0, {to.fd(), target}, 0, size) != size)
            throw IoError("Cannot read file \"" + input + "\". The file ends early.");
    } catch (const IoError& e) {
        ::unlink(target.c_str());
        return e.what();
    }
    return std::string();
}

// One record of the summary: a JSON object on one line.
std::string RecordJson(const FileRecord& r) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", r.seconds);
    std::string out = "{\"path\": " + JsonText(r.path);
    if (!r.output.empty()) out += ", \"output\": " + JsonText(r.output);
    out += ", \"status\": " + JsonText(r.status) + ", \"message\": " + JsonText(r.message) +
           ", \"traces\": " + std::to_string(r.traces) + ", \"seconds\": " + seconds + "}";
    return out;
}

// The summary, written as the run goes: an empty array as the run starts, each file's record as
// the file ends, and while a file is under way a record that says it was interrupted, which its
// own record then takes the place of. Whatever ends the process (a second stop signal, kill -9),
// the summary is JSON and describes this run. On standard output the records follow each other
// as the files end.
class SummaryWriter {
public:
    explicit SummaryWriter(const std::string& path) : path_(path) {
        if (path.empty()) return;
        if (path == "-") {
            std::fputs("[", stdout);
            std::fflush(stdout);
            return;
        }
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        failed_ = fd_ < 0;
        put("[" + std::string(kTail), 0);
        end_ = 1;
    }
    ~SummaryWriter() {
        if (fd_ >= 0) ::close(fd_);
    }
    SummaryWriter(const SummaryWriter&) = delete;
    SummaryWriter& operator=(const SummaryWriter&) = delete;

    // A file begins: until it ends the summary says the run ended during it.
    void begin(const std::string& path, const std::string& output) {
        if (fd_ < 0) return;
        FileRecord pending{path, output, "interrupted",
                           "the run ended during this file before it could say how far it got",
                           0, 0};
        put(separator() + RecordJson(pending) + kTail, end_);
    }
    void add(const FileRecord& record) {
        if (path_.empty()) return;
        std::string piece = separator() + RecordJson(record);
        ++count_;
        if (path_ == "-") {
            std::fputs(piece.c_str(), stdout);
            std::fflush(stdout);
            return;
        }
        // Shorter than the record it replaces, it is padded with blanks: nothing of that one
        // may be left after the end of the array.
        const std::size_t tail = std::char_traits<char>::length(kTail);
        if (end_ + int64_t(piece.size() + tail) < length_)
            piece.append(std::size_t(length_ - end_) - piece.size() - tail, ' ');
        put(piece + kTail, end_);
        end_ += int64_t(piece.size());
    }
    // Ends the array; false when the summary could not be written.
    bool end() {
        if (path_ == "-") {
            std::fputs(kTail, stdout);
            return true;
        }
        return !failed_;
    }

private:
    static constexpr const char* kTail = "\n]\n";
    std::string separator() const { return count_ == 0 ? "\n" : ",\n"; }
    void put(const std::string& text, int64_t at) {
        if (fd_ < 0) return;
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::pwrite(fd_, text.data() + done, text.size() - done,
                                       off_t(at + int64_t(done)));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                failed_ = true;
                return;
            }
            done += std::size_t(n);
        }
        length_ = std::max(length_, at + int64_t(text.size()));
    }

    std::string path_;
    int fd_ = -1;
    bool failed_ = false;
    int64_t end_ = 0;     // where the next record goes: the end of the last one
    int64_t length_ = 0;  // the file's length
    std::size_t count_ = 0;
};

// The count of the run on `path` among those that ended (the last one, or the only one).
const ChangeCount* CountOf(const std::vector<ChangeCount>& counts, const std::string& path) {
    const ChangeCount* found = nullptr;
    for (const ChangeCount& count : counts)
        if (count.path == path || SameFile(count.path, path)) found = &count;
    if (!found && counts.size() == 1) found = &counts[0];
    return found;
}

class OverFiles {
public:
    OverFiles(const CliCommand& command, ConsoleInteraction& ui, SummaryWriter& summary)
        : command_(command), ui_(ui), summary_(summary) {}

    int run(std::vector<std::string> operands) {
        // An empty list (a slice of one with nothing in it); a command that takes no file
        // (history of every file) still runs.
        if (operands.empty() && command_.minimumOperands() > 0) {
            ui_.notice("trevmar-cli: the file list names no file; nothing to do");
            return 0;
        }
        const std::size_t leading = std::min(command_.leadingCount(), operands.size());
        bool inputsMissing = false;
        std::vector<std::pair<std::string, std::string>> dropped;
        const bool runnable = command_.keepReadableInputs(operands, ui_, inputsMissing, &dropped);
        for (const auto& [path, why] : dropped) push({path, "", "failed", why, 0, 0});
        int status = inputsMissing ? 1 : 0;
        if (!runnable) return 1;
        const std::vector<std::string> head(operands.begin(),
                                            operands.begin() + std::ptrdiff_t(leading));
        const std::vector<std::string> list(operands.begin() + std::ptrdiff_t(leading),
                                            operands.end());
        if (command_.perFile()) {
            for (const std::string& path : list) {
                if (ConsoleInteraction::Interrupted()) {
                    push({path,
                          "",
                          "interrupted",
                          "not started: the run was interrupted before this file",
                          0,
                          0});
                    continue;
                }
                // A tool given one file at a time counts the files done before in its lines.
                SetFilesDoneBefore(done_);
                status = std::max(status, runFiles(head, {path}));
            }
        } else {
            status = std::max(status, runFiles(head, list));
        }
        return status;
    }

private:
    void push(const FileRecord& record) {
        if (record.status == "done") ++done_;
        summary_.add(record);
    }

    // Runs the command on the leading operands and `files`, each changed where it may be
    // (copied first when asked); one record per input.
    int runFiles(const std::vector<std::string>& head, const std::vector<std::string>& files) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<FileRecord> records;
        std::vector<std::string> operands = head;
        bool copyFailed = false;
        // A run that changes copies leaves its inputs as they were: the copies need no undo.
        if (command_.changesFiles() && command_.copiesFiles()) SetUndoEnabled(false);
        for (const std::string& path : files) {
            FileRecord record{path, "", "", "", 0, 0};
            if (command_.changesFiles() && command_.copiesFiles()) {
                record.output = command_.copyTarget(path);
                std::string problem;
                if (!targets_.insert(record.output).second)
                    problem = "another file of this run is copied to " + record.output;
                if (problem.empty()) problem = CopyForChange(path, record.output);
                if (!problem.empty()) {
                    ui_.fail(path + ": not copied to " + record.output + ": " + problem);
                    record.status = "failed";
                    record.message = problem;
                    record.output.clear();
                    push(record);
                    copyFailed = true;
                    continue;
                }
                if (ui_.verbosity() == Verbosity::Verbose)
                    ui_.notice("trevmar-cli: " + path + ": copied to " + record.output);
            }
            operands.push_back(record.output.empty() ? path : record.output);
            records.push_back(record);
        }
        if (!files.empty() && records.empty()) return 1;  // no copy could be made
        // A command of a few named files (an input and an output): its inputs are its files.
        if (files.empty())
            for (std::size_t i = 0; i < head.size(); ++i)
                if (command_.leadingIsInput(i)) records.push_back({head[i], "", "", "", 0, 0});

        // One file at a time is followed by name, with its progress and its trace count.
        const bool single = records.size() == 1;
        const std::string shown = !single                     ? std::string()
                                  : records[0].output.empty() ? records[0].path
                                                              : records[0].output;
        const int64_t traces = single ? TraceCountOf(shown) : 0;
        if (single) {
            if (ui_.verbosity() == Verbosity::Verbose)
                ui_.notice("trevmar-cli: " + shown + ": started" +
                           (traces > 0 ? " (" + std::to_string(traces) + " traces)" : ""));
            ui_.beginFile(shown, traces);
            summary_.begin(records[0].path, records[0].output);
        }
        ui_.setOperands(operands);
        const int refusedBefore = FileChangeScope::RefusedCount();
        FileChangeScope::TakeEnded();  // what ran before is not this file's
        int status = 1;
        try {
            status = command_.run(operands, ui_);
        } catch (const IoError& e) {
            ui_.fail(e.what());
            status = 1;
        }
        const FileNotes notes = single ? ui_.endFile() : FileNotes();
        const std::vector<ChangeCount> counts = FileChangeScope::TakeEnded();
        const bool refused = FileChangeScope::RefusedCount() != refusedBefore;
        const bool interrupted = ConsoleInteraction::Interrupted();
        const double seconds = SecondsSince(start);
        for (FileRecord& record : records) {
            record.seconds = seconds;
            // How far the run got on the file, as it counted the traces it wrote: a file
            // changed to its end is done whenever a stop signal came.
            const ChangeCount* count =
                CountOf(counts, record.output.empty() ? record.path : record.output);
            const bool counted = count && count->counted;
            const bool complete = counted && count->complete;
            record.status = refused                    ? "refused"
                            : interrupted && !complete ? "interrupted"
                            : status == 0              ? "done"
                                                       : "failed";
            record.message = record.status == "done"   ? notes.lastNote
                             : notes.firstError.empty() ? notes.lastNote
                                                        : notes.firstError;
            if (record.status == "refused")
                record.traces = 0;  // a refused file was not touched
            else if (counted && single)
                record.traces = complete ? std::max(traces, count->through) : count->through;
            else if (single)
                // Elsewhere the progress bar says how far it got.
                record.traces = record.status == "done"
                                    ? traces
                                    : int64_t(std::floor(notes.done * double(traces)));
            // A copy that was not changed to its end is no result: it goes, so that nothing in
            // the output folder looks like one.
            if (record.status != "done" && !record.output.empty()) {
                ::unlink(record.output.c_str());
                ui_.notice("trevmar-cli: " + record.output + " was removed: its run did not end");
                record.output.clear();
            }
            if (ui_.verbosity() == Verbosity::Verbose) {
                char took[32];
                std::snprintf(took, sizeof took, " in %.2f s", seconds);
                ui_.notice("trevmar-cli: " + record.path + ": " + record.status + took);
            }
            push(record);
        }
        return copyFailed || status != 0 ? 1 : 0;
    }

    const CliCommand& command_;
    ConsoleInteraction& ui_;
    SummaryWriter& summary_;
    std::set<std::string> targets_;
    int64_t done_ = 0;  // files done so far
};

}  // namespace

std::string SummaryJson(const std::vector<FileRecord>& records) {
    std::string out = "[";
    for (std::size_t i = 0; i < records.size(); ++i)
        out += (i ? ",\n" : "\n") + RecordJson(records[i]);
    return out + "\n]\n";
}

bool ReadFileList(const std::string& path, std::vector<std::string>& paths, std::string& problem) {
    std::ifstream file;
    std::istream* in = &std::cin;
    if (path != "-") {
        file.open(path, std::ios::binary);
        if (!file) {
            problem = "--files-from: cannot read " + path;
            return false;
        }
        in = &file;
    }
    for (std::string line; std::getline(*in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) paths.push_back(line);
    }
    if (in->bad()) {
        problem = "--files-from: cannot read " + path;
        return false;
    }
    return true;
}

int RunOverFiles(const CliCommand& command, std::vector<std::string> operands,
                 const FileRunOptions& options, ConsoleInteraction& ui) {
    SummaryWriter summary(options.summaryPath);
    OverFiles run(command, ui, summary);
    const int status = run.run(std::move(operands));
    if (!summary.end()) {
        ui.fail("cannot write the summary " + options.summaryPath);
        return 1;
    }
    return status;
}
