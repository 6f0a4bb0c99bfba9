#include "cli/file_runs.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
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

std::string JsonText(const std::string& text) {
    std::string out = "\"";
    for (const unsigned char c : text) {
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

class OverFiles {
public:
    OverFiles(const CliCommand& command, ConsoleInteraction& ui) : command_(command), ui_(ui) {}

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
        for (const auto& [path, why] : dropped) records_.push_back({path, "", "failed", why, 0, 0});
        int status = inputsMissing ? 1 : 0;
        if (!runnable) return 1;
        const std::vector<std::string> head(operands.begin(),
                                            operands.begin() + std::ptrdiff_t(leading));
        const std::vector<std::string> list(operands.begin() + std::ptrdiff_t(leading),
                                            operands.end());
        if (command_.perFile()) {
            for (const std::string& path : list) {
                if (ConsoleInteraction::Interrupted()) {
                    records_.push_back({path,
                                        "",
                                        "interrupted",
                                        "not started: the run was interrupted before this file",
                                        0,
                                        0});
                    continue;
                }
                status = std::max(status, runFiles(head, {path}));
            }
        } else {
            status = std::max(status, runFiles(head, list));
        }
        return status;
    }

    const std::vector<FileRecord>& records() const { return records_; }

private:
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
                    records_.push_back(record);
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
        }
        ui_.setOperands(operands);
        const int refusedBefore = FileChangeScope::RefusedCount();
        int status = 1;
        try {
            status = command_.run(operands, ui_);
        } catch (const IoError& e) {
            ui_.fail(e.what());
            status = 1;
        }
        const FileNotes notes = single ? ui_.endFile() : FileNotes();
        const bool refused = FileChangeScope::RefusedCount() != refusedBefore;
        const bool interrupted = ConsoleInteraction::Interrupted();
        const double seconds = SecondsSince(start);
        for (FileRecord& record : records) {
            record.seconds = seconds;
            record.status = interrupted   ? "interrupted"
                            : refused     ? "refused"
                            : status == 0 ? "done"
                                          : "failed";
            record.message = status == 0 && !interrupted ? notes.lastNote : notes.firstError;
            if (single)
                // A refused file was not touched; elsewhere the progress bar says how far it got.
                record.traces = record.status == "done" ? traces
                                : record.status == "refused"
                                    ? 0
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
            records_.push_back(record);
        }
        return copyFailed || status != 0 ? 1 : 0;
    }

    const CliCommand& command_;
    ConsoleInteraction& ui_;
    std::vector<FileRecord> records_;
    std::set<std::string> targets_;
};

}  // namespace

std::string SummaryJson(const std::vector<FileRecord>& records) {
    std::string out = "[";
    for (std::size_t i = 0; i < records.size(); ++i) {
        const FileRecord& r = records[i];
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.3f", r.seconds);
        out += (i ? ",\n" : "\n");
        out += "{\"path\": " + JsonText(r.path);
        if (!r.output.empty()) out += ", \"output\": " + JsonText(r.output);
        out += ", \"status\": " + JsonText(r.status) + ", \"message\": " + JsonText(r.message) +
               ", \"traces\": " + std::to_string(r.traces) + ", \"seconds\": " + seconds + "}";
    }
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
    OverFiles run(command, ui);
    const int status = run.run(std::move(operands));
    if (options.summaryPath.empty()) return status;
    const std::string json = SummaryJson(run.records());
    if (options.summaryPath == "-") {
        std::fputs(json.c_str(), stdout);
        return status;
    }
    std::ofstream out(options.summaryPath, std::ios::binary | std::ios::trunc);
    out << json;
    out.close();
    if (!out) {
        ui.fail("cannot write the summary " + options.summaryPath);
        return 1;
    }
    return status;
}
