// Amplitude statistics of traces and files, the median rule, clipping and automatic gain control
// of one file. Shared by the scaling tool, the amplitude histogram and the picture export.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class SegyFile;

struct TraceStats {
    int32_t traceNumber = 0;
    float maxAbs = 0;  // largest absolute sample value
    float rms = 0;     // root mean square of the nonzero samples (0 when there is none)
};

struct FileStats {
    float maxAbs = 0;
    float medianRms = 0;
    float medianMaxAbs = 0;
};

// Called after each trace of a pass over a file with the trace number; answers false to stop.
using TraceProgress = std::function<bool(int64_t trace)>;

// The median rule: with N values of which Z are exactly 0, the value at 1-based position
// (N + Z) / 2 of the ascending order, at least position 1; 0 for no values or only zeros. The
// values are reordered.
float MedianByRule(std::vector<float>& values);

// Statistics of samples already decoded to floats: every sample enters, sample 1 included.
TraceStats StatsOfSamples(const float* values, int count);
// Statistics of one raw trace (240-byte header and samples) of `file`, decoded as ReadSamples
// decodes it; `values` holds samplesPerTrace floats and receives the decoded samples.
TraceStats StatsOfTrace(const SegyFile& file, const uint8_t* trace, float* values);
TraceStats ComputeTraceStats(SegyFile& file, int traceNumber);
// Statistics of every trace in trace order; empty when `progress` stopped the pass.
std::vector<TraceStats> ComputeAllTraceStats(SegyFile& file, const TraceProgress& progress = {});
FileStats FileStatsOf(const std::vector<TraceStats>& traces);
std::optional<FileStats> ComputeFileStats(SegyFile& file, const TraceProgress& progress = {});

struct ClipOutcome {
    int64_t samplesBeyond = 0;  // samples found beyond the level (the counter)
    int64_t tracesWritten = 0;  // traces written back with clipped samples
    int64_t lastTrace = 0;      // the last trace looked at
    int64_t through = 0;        // traces 1 to `through` are as the run leaves them
    bool stopped = false;       // `progress` asked to stop
};

// Sets every sample above `level` to `level` and every sample below -`level` to -`level`, in the
// file's own format (integer formats truncate toward zero), or only counts them when
// `checkOnly`. Only traces holding such a sample are written back, and in them only the
// clipped samples change: every other byte keeps its value. `level` is used as a double.
// Throws IoError.
ClipOutcome ClipAtValue(SegyFile& file, bool checkOnly, double level,
                        const TraceProgress& progress = {});
// Shown instead of clipping at a level of 0, which would wipe every sample of the file in
// place: a field left at its starting value must not do that.
constexpr const char* kZeroClipLevelText =
    "A clipping level of 0 would set every sample to 0; no file was changed.";
// The level is the file's median trace maximum times `fraction`, rounded to float; only the
// traces whose maximum reaches the level are visited. `level` gets the level used.
ClipOutcome ClipAtMedianMaximum(SegyFile& file, bool checkOnly, double fraction,
                                const TraceProgress& statsProgress = {},
                                const TraceProgress& clipProgress = {}, float* level = nullptr);

// The level of a clip at the median trace maximum times `fraction`, rounded to float.
float MedianMaximumLevel(const std::vector<TraceStats>& traces, double fraction);

// The bytes of the two clipped values of a file, encoded once as SetSample stores them.
struct ClipBytes {
    uint8_t above[8] = {};
    uint8_t below[8] = {};
};
ClipBytes EncodeClipLevel(const SegyFile& file, double level);
// Counts the samples of one raw trace beyond the level and, when `write`, puts the level's bytes
// in their place (the clipping run's own step). Returns the count.
int64_t ClipRawTrace(const SegyFile& file, uint8_t* trace, double level, const ClipBytes& bytes,
                     bool write);

// Window length in samples and half window for an AGC window of `seconds` at `sampleInterval`
// microseconds (which must be positive).
int64_t AgcWindowSamples(double seconds, int sampleInterval);
inline int64_t AgcHalfWindow(int64_t windowSamples) { return windowSamples >> 1; }

// AGC of one trace in place: each sample is multiplied by G / r, G = float(ratio * maxAbs) and r
// the RMS of the nonzero samples within halfWindow samples on either side (the window ends at
// the trace ends). Zero samples stay 0; a sample whose window holds no nonzero sample becomes 0.
void AgcTrace(float* values, int64_t halfWindow, int sampleCount, float maxAbs, float ratio);
