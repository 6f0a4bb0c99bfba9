// What the single-file edit tools (cut, concatenate, null) share: reading the shape of a chosen
// input, the checks made on an output path before anything is created, how a run ended, and the
// texts of their common messages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/file_checks.h"

class Interaction;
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

// Runs the reporting file check on `path`, opens it to read its shape and closes it again.
// Empty after a failure the user has been told about.
std::optional<SegyShape> InspectSegyFile(const std::string& path, Interaction& ui);

// Why `path` could not be created or overwritten, or empty when it can. Nothing on disk changes:
// an existing file is opened for writing without truncation and closed; for a new file a probe is
// created exclusively and removed again. A file without any write permission counts as read-only
// even for root, as everywhere in the program.
std::string OutputWriteProblem(const std::string& path);
// The same check as the tools report it: the reason, then the "can not be opened" line. True
// when `path` can be written.
bool CheckOutputWritable(const std::string& path, Interaction& ui);
// After a write to `output` failed: flushes what it can, empties the status text and says that
// the file at `path` is incomplete, with the failure's own text.
void ReportIncompleteOutput(SegyFile& output, const std::string& path, const IoError& failure,
                            Interaction& ui);

// How a run ended: done, stopped by the user between traces, cancelled in a dialog before
// anything was written, or failed with a message.
enum class RunOutcome { Finished, Stopped, Cancelled, Failed };

// The message texts the tools have in common.
std::string CannotOpenText(const std::string& path);  // "File " + path + " can not be opened"
extern const char* const kFileNotSelected;            // "File has not been selected"
