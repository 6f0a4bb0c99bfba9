// Null samples or traces: sets a window of samples (every n-th) to zero in a range of traces
// (every n-th) of one SEG-Y file, in place. Samples are cleared as stored bytes; trace headers
// and every sample outside the window keep their bytes.
#pragma once

#include <cstdint>
#include <string>

#include "core/tool_runs.h"

class Interaction;

struct NullSettings {
    std::string path;
    // 1 to 2147483647. The last sample and the last trace are cut back to the file.
    TraceSampleWindow window;
};

// The trace and sample window's fields (TraceSampleFields) with this tool's limits and hints.
ToolFields NullFields(NullSettings& settings, bool& lastTraceGiven, bool& lastSampleGiven);

struct NullResult {
    RunOutcome outcome = RunOutcome::Failed;
    bool resetWindow = false;
    int64_t tracesNulled = 0;
    // How the run ended, in the one shape a run's end is judged in.
    RunTally tally() const { return {outcome, tracesNulled, 0}; }
};

// The "Null" command. A file that cannot be written (read-only) is refused before any trace is
// touched. No message on success, as the emptied window says it is done. Asked to stop, it ends
// after the trace in hand and says how many traces have been nulled.
NullResult NullSamples(const NullSettings& settings, Interaction& ui);
