// Band-pass filtering of SEG-Y files in place: traces are decoded, filtered and stored back in
// the file's own sample format.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/tool_runs.h"
#include "tools/signal/butterworth.h"

class Interaction;
class SegyFile;

struct FilterRunResult {
    int filesProcessed = 0;  // files filtered to their end, those stopped by a parameter error too
    bool stopped = false;    // the window was closed during the run
    // How the run ended, in the one shape a run's end is judged in.
    RunTally tally(int64_t files) const { return RunTally::Of(stopped, filesProcessed, files); }
};

// The "Apply filter" command over the checked files, in list order. A parameter error shows its
// message in an error box with one "Abort" button and leaves that file untouched (it still
// counts); a file whose writing fails does not. Ends with "Filtering done": count + " files
// processed", and a line for each file whose integer samples were held at their format's
// limits; a stopped run says instead which file it stopped in and how far it got.
FilterRunResult FilterFiles(const std::vector<std::string>& checkedPaths,
                            const FilterParameters& parameters, Interaction& ui);

struct TraceFilterResult {
    bool parameterError = false;  // shown; nothing was written
    int64_t tracesWritten = 0;
    int64_t through = 0;  // traces 1 to `through` are as the run leaves them
    bool ended = false;  // `stop` answered true before the last trace
    // A trace that came out of the filter non-finite or grown beyond the filter's gain: it and
    // the traces after it were not written (said in an error box). 0 when none did.
    int64_t badTrace = 0;
    // Samples of the traces written that lay beyond the range of the file's integer format and
    // were held at its limit.
    int64_t heldSamples = 0;
};

// Filters traces first..last (within the file) of an open file and stores back samples
// sampleFirst..sampleLast of each; the rest of each trace keeps its bytes. Progress goes to
// trace numbers; `stop` is asked after each trace. A trace that comes out unsound stops the
// file before it is written, with a message naming the file and the trace. Throws IoError when
// a write fails.
TraceFilterResult FilterTraces(SegyFile& file, const FilterParameters& parameters, int64_t first,
                               int64_t last, int sampleFirst, int sampleLast, Interaction& ui,
                               const std::function<bool()>& stop);

// An IBM single-precision word (as read big-endian) as the program decodes it everywhere.
float IbmWordToFloat(uint32_t word);
// Sample k (1..samplesPerTrace) of a trace buffer as ReadSamples decodes it, and stored as
// WriteSamples stores it, in the file's format (true: held at the limit of an integer format).
float DecodeSample(const SegyFile& file, const uint8_t* trace, int k);
bool EncodeSample(const SegyFile& file, uint8_t* trace, int k, float value);

// The error box of a parameter error: the check's text and one "Abort" button.
void ShowFilterParameterError(const std::string& message, Interaction& ui);

// The file name without its folder, as the status bar shows it.
std::string FileNameOnly(const std::string& path);
