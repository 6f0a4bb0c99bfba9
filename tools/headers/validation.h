// What the validation window computes and writes: the report on one file, the report with
// other parameters, writing those parameters, and the two repairs (variable trace length,
// format code), and copying files to another folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/tool_fields.h"

class Interaction;

struct SegyParameters {
    int samplesPerTrace = 0;
    int formatCode = 0;
    int sampleInterval = 0;
};

struct FileReport {
    std::vector<std::string> lines;
    std::optional<SegyParameters> parameters;  // what the fields show; none: they show 0
};

// The report on a file as its binary header describes it. An unreadable file ends the report
// with what was written so far.
FileReport ReportOnFile(const std::string& path);
// The same tests with samples, format code and interval taken from `parameters`.
std::vector<std::string> ReportWithParameters(const std::string& path,
                                              const SegyParameters& parameters);
// Writes the three words into the binary header of `path`. Reports a failure and returns false.
bool SaveParameters(const std::string& path, const SegyParameters& parameters, Interaction& ui);

// The repairs the command line asks for before it validates: the window's Repair menu.
struct ValidationRepairs {
    bool fixLength = false;
    int32_t fixFormat = 0;  // 0: none
};
// The repairs' fields: fix-length and fix-format. The window has them as the items of its
// Repair menu, the format code from its "Format code" field.
ToolFields ValidationFields(ValidationRepairs& repairs);
// Why `code` is not a format code --fix-format may store, or empty (see StorableFormatCodes).
std::string StorableFormatProblem(int code);

// Stores `formatCode` in the binary header of every existing file; files SegyFile cannot open
// are skipped (with their message). Returns the number of files changed.
int SetFormatCode(const std::vector<std::string>& paths, int formatCode, Interaction& ui);

struct RepairOutcome {
    std::vector<std::string> repaired;
    std::vector<std::string> unchanged;  // every trace already had the binary header's length
    std::vector<std::string> failed;  // each was reported and is unchanged
    bool stopped = false;             // the run ended before the last file
};
// Rewrites each file so that every trace has the length the binary header gives: longer traces
// are cut, shorter ones padded with zero bytes, each with the new length in its header (bytes
// 115-116), extended textual headers dropped. A file is replaced only when its new version is
// complete; a file whose traces all have that length already is left as it is.
RepairOutcome FixVariableTraceLength(const std::vector<std::string>& paths, Interaction& ui);

// Copies each existing file into `folder` under its own name, never over an existing file.
// Returns the files not copied, each with the reason.
std::vector<std::string> CopyFiles(const std::vector<std::string>& paths,
                                   const std::string& folder);
