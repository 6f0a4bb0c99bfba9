// Concatenate head and tail: a new SEG-Y file made of a range of traces of one file followed by
// a range of traces of another. Traces are copied whole, as stored; the output takes its textual
// and binary headers from the head. Both files must have the same trace length in bytes.
#pragma once

#include <cstdint>
#include <string>

#include "core/tool_fields.h"
#include "core/tool_runs.h"

class Interaction;
class SegyFile;

struct ConcatenateSettings {
    std::string headPath;
    std::string tailPath;
    // 1-based; 0 and below count as 1 for a first trace, and a last trace beyond the file is cut
    // back to its trace count. A last trace of 0 takes nothing from that file.
    int32_t firstTraceHead = 1, lastTraceHead = 1;
    int32_t firstTraceTail = 1, lastTraceTail = 1;
};

// The trace ranges' fields: first-trace-head, last-trace-head, first-trace-tail and
// last-trace-tail. The window shows a file's whole range once the file is chosen.
ToolFields ConcatenateFields(ConcatenateSettings& settings);

extern const char* const kHeadOrTailNotSelected;  // "Head or Tail file not selected"
extern const char* const kTraceSizesDiffer;       // the two lines naming the Cut tool

// A range of trace numbers after clamping to a file; empty when last < first.
struct ClampedTraceRange {
    int32_t first = 1;
    int32_t last = 0;
    int32_t count() const { return last >= first ? last - first + 1 : 0; }
};
ClampedTraceRange ClampTraceRange(int32_t first, int32_t last, int32_t traceCount);

// The header words the output takes from the head that the tail states otherwise (format code,
// sample interval, samples per trace), one line each; empty when the tail's samples mean the same
// under the head's words. Formats 5 and 6 are the same IEEE single.
std::string HeadTailDifferences(const SegyFile& head, const SegyFile& tail);

struct ConcatenateResult {
    RunOutcome outcome = RunOutcome::Failed;
    bool resetWindow = false;
    std::string outputPath;  // empty when nothing was created
    int64_t tracesWritten = 0;
    // How the run ended, in the one shape a run's end is judged in.
    RunTally tally() const { return {outcome, tracesWritten, 0}; }
};

// The "Concatenate" command: checks both files, asks for the output in a save dialog, refuses an
// output that names the head or the tail, writes the output with progress and reports the result.
// Asked to stop, it ends after the trace in hand and says how many traces the output holds.
ConcatenateResult ConcatenateTwo(const ConcatenateSettings& settings, Interaction& ui);
