// A subcommand run over its files: each file of a per-file command on its own, the copies that
// --output-folder and --suffix make before a file is changed, and the summary of every file's
// outcome (--summary) that a scheduler or a script reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CliCommand;
class ConsoleInteraction;

struct FileRunOptions {
    std::string summaryPath;  // empty: no summary; "-": standard output
};

// The outcome of one file of a run, as the summary gives it.
struct FileRecord {
    std::string path;
    std::string output;  // the copy that was changed, when one was made
    std::string status;  // done, failed, refused or interrupted
    std::string message;
    int64_t traces = 0;  // traces processed
    double seconds = 0;
};

// The summary: a JSON array with one object per file, one object a line.
std::string SummaryJson(const std::vector<FileRecord>& records);

// Reads the paths of a --files-from list (one a line; "-" for standard input). False, with
// `problem` set, when the list cannot be read.
bool ReadFileList(const std::string& path, std::vector<std::string>& paths, std::string& problem);

// Runs `command` on `operands` (options applied) and writes the summary; returns the exit
// status (0 or 1).
int RunOverFiles(const CliCommand& command, std::vector<std::string> operands,
                 const FileRunOptions& options, ConsoleInteraction& ui);
