// What the sample-changing tools do to one trace, as one piece of code for their runs and for the
// section view's preview: a preview shows exactly the samples a run writes.
//
// A change is prepared once per file (the statistics or the filter design the run computes
// first), then applied to whole raw traces (headers and samples, as stored in the file). The
// changed traces come out as the run writes them; the preview decodes them again.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/sample_codec.h"
#include "tools/signal/amplitude_stats.h"
#include "tools/signal/butterworth.h"
#include "tools/signal/scale_amp.h"

class SegyFile;

class TraceChange {
public:
    virtual ~TraceChange() = default;
    // What the preview calls the changed traces ("Band-pass 5-10-60-90 Hz").
    virtual std::string title() const = 0;
    // Reads what the change needs from the whole file before its first trace. Empty when the
    // change can be applied; otherwise why not (the text the run would show). Throws IoError.
    virtual std::string Prepare(SegyFile& file, const TraceProgress& progress = {}) = 0;
    // How the changed samples are stored: the file's own coding, or IBM floats for scaling.
    virtual SampleCoding OutputCoding(const SegyFile& file) const;
    // Bytes of one changed trace.
    virtual int64_t OutputTraceSize(const SegyFile& file) const;
    // Changes `count` whole traces of the prepared file, lying one after another in `input`,
    // into `output` (OutputTraceSize bytes each; may be `input` when the sizes are equal).
    virtual void Apply(const SegyFile& file, const uint8_t* input, uint8_t* output,
                       int count) const = 0;
};

// The band-pass filter run, in blocks of kBandPassLanes traces: samples sampleFirst..sampleLast
// of each trace of the block are replaced by the filtered ones, stored in the file's format.
// A trace that comes out unsound (CheckFilteredTrace) is left as it was, and so is every trace
// after it: `unsound` is its index among the `count` traces (-1: none), `problem` the end of
// the sentence that says why.
struct FilteredTraces {
    int unsound = -1;
    std::string problem;
    // Samples of each trace stored at the limit of an integer format (EncodeSamples).
    std::array<int, kBandPassLanes> heldSamples{};
};
FilteredTraces FilterRawTraces(const BandPassDesign& design, const SegyFile& file,
                               uint8_t* traces, int count, int sampleFirst, int sampleLast);

// The AGC run on one raw trace in place: decoded, AgcTrace with the file's maximum and the ratio
// of its median RMS to its median maximum, encoded back. Returns the samples held at the limit
// of an integer format.
int AgcRawTrace(const SegyFile& file, uint8_t* trace, int64_t halfWindow, const FileStats& stats);

// The divisor a scaling run uses for one raw trace of the file.
double TraceScaler(const ScaleSettings& settings, const FileStats& stats, const SegyFile& file,
                   const uint8_t* trace);

std::unique_ptr<TraceChange> MakeFilterChange(const FilterParameters& parameters);
std::unique_ptr<TraceChange> MakeAgcChange(double windowSeconds);
std::unique_ptr<TraceChange> MakeClipChange(const ClipSettings& settings);
std::unique_ptr<TraceChange> MakeScaleChange(const ScaleSettings& settings);
