// Cut one file: a new SEG-Y file holding a range of traces (every n-th) and a range of samples
// (every n-th) of one input. Samples are copied as stored, so the output keeps the input's
// format bit for bit; positions outside the input are filled with zeros, which also makes the
// tool a way to pad a file with zero traces or zero samples.
#pragma once

#include <cstdint>
#include <string>

#include "core/tool_runs.h"

class Interaction;

struct CutSettings {
    std::string inputPath;
    std::string outputPath;
    // Any 32-bit value. Positions outside the input give zeros.
    TraceSampleWindow window;
};

// The trace and sample window's fields (TraceSampleFields) with this tool's limits and hints.
ToolFields CutFields(CutSettings& settings, bool& lastTraceGiven, bool& lastSampleGiven);

extern const char* const kOutputNameClash;  // "output file name must be different from ..."

// The output a window of settings makes from an input, computed in 64 bits.
struct CutShape {
    int64_t traceCount = 0;       // output traces
    int64_t samplesPerTrace = 0;  // output samples per trace
    int64_t sampleInterval = 0;   // microseconds
};
CutShape ShapeOfCut(const TraceSampleWindow& window, int32_t inputSampleInterval);
// The message refusing settings whose output a SEG-Y file cannot hold (no sample selected, more
// than 65535 samples, an interval beyond the 16-bit word, more than 2^31-1 traces), or empty.
// `revisionMajor`, `sampleSize`: the input's; a revision 2 file holds more than 65535 samples a
// trace.
std::string CutRangeProblem(const TraceSampleWindow& window, int32_t inputSampleInterval,
                            int revisionMajor = 0, int sampleSize = 4);

// The save dialog's choice of output, checked without creating or truncating anything. Shows
// the reason and returns false when the window must keep its old output path.
bool AcceptCutOutput(const std::string& inputPath, const std::string& chosenPath, Interaction& ui);

struct CutResult {
    RunOutcome outcome = RunOutcome::Failed;
    bool resetWindow = false;
    int64_t tracesWritten = 0;
    // How the run ended, in the one shape a run's end is judged in.
    RunTally tally() const { return {outcome, tracesWritten, 0}; }
};

// The "Cut" command: checks everything, then creates the output and writes it trace by trace
// with progress, reporting success or failure itself. Asked to stop, it ends after the trace in
// hand and says how many traces the output holds.
CutResult CutOneFile(const CutSettings& settings, Interaction& ui);
