// Recursive Butterworth filters through the bilinear transform, in single precision: the design
// of order and -3 dB point from a pass and a stop frequency, the low-pass and high-pass cascades,
// and the band-pass of one trace (a high-pass low cut followed by a low-pass high cut, run
// forward only or forward and backward).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/tool_fields.h"

struct ButterworthStage {
    int32_t poles = 0;
    float f3db = 0;  // cycles per sample
};

// Order and -3 dB frequency of the Butterworth filter that passes `fpass` with amplitude `apass`
// and stops `fstop` with amplitude `astop` (frequencies in cycles per sample, Nyquist 0.5). A
// low-pass when fstop > fpass, otherwise a high-pass. 0 poles when no order can be designed
// from the values (a non-finite one, or one of a million poles and more).
ButterworthStage ButterworthDesign(float fpass, float apass, float fstop, float astop);

// How single precision carries one stage over traces of n samples, from its response to a unit
// spike computed in float (as the filters run) and in double: `gain` is the sum of the absolute
// values of the exact response (the most the stage can multiply a trace's largest sample by),
// `error` the sum of the absolute differences between the two (the most the float filter can
// be off, in units of the largest input sample). Infinite error for a stage of no or of more
// than kMaxFilterPoles poles.
struct StageAccuracy {
    double gain = 0;
    double error = 0;
};
constexpr int kMaxFilterPoles = 200;
// A stage whose float response is off by more than this is refused: its error would reach 1% of
// a trace's largest sample, well below the 5% a stop frequency lets through.
constexpr double kMaxStageError = 0.01;
StageAccuracy MeasureStage(const ButterworthStage& stage, bool lowPass, int n);

// Filters n values; `output` may be `input`.
void ButterworthLowPass(int poles, float f3db, int n, const float* input, float* output);
void ButterworthHighPass(int poles, float f3db, int n, const float* input, float* output);

struct FilterParameters {
    float fstoplo = 5, fpasslo = 10, fpasshi = 60, fstophi = 90;  // Hz
    float astoplo = 0.05f, apasslo = 0.95f, apasshi = 0.95f, astophi = 0.05f;
    bool zeroPhase = true;
};

// The filter's fields: fstoplo, fpasslo, fpasshi, fstophi (Hz), then the four amplitudes, which
// the window fixes at their defaults.
ToolFields FilterFields(FilterParameters& parameters);

// The two designed stages of a band-pass for one sample interval, or the message that says why
// the parameters do not suit it.
struct BandPassDesign {
    std::string error;  // empty when the design is usable
    ButterworthStage lowCut, highCut;
    bool zeroPhase = true;
    // The most the whole filter can multiply a trace's largest sample by.
    double gain = 1;
};
// `sampleInterval` in microseconds, as the binary header gives it; `sampleCount` the length of
// the traces to filter. Besides the checks of the frequencies, refuses amplitudes outside (0, 1)
// or a pass amplitude not above its stop amplitude, and a cut whose stage single precision
// cannot carry over traces of that length (the message names the cut and a width that would
// work).
BandPassDesign DesignBandPass(float sampleInterval, const FilterParameters& parameters,
                              int sampleCount);
// Filters `samples` in place with a usable design.
void ApplyBandPass(const BandPassDesign& design, int sampleCount, float* samples);
// Empty when a filtered trace is sound: finite, and no larger than the design's gain allows
// for the trace's largest input sample. Otherwise the end of a sentence that begins with the
// trace ("came out of the filter with ..."). Sample j is input[j * stride] and output[j * stride].
std::string CheckFilteredTrace(const BandPassDesign& design, int sampleCount, const float* input,
                               const float* output, std::size_t stride);

// The same filter over kBandPassLanes traces at once, interleaved: values[j * kBandPassLanes + l]
// is sample j of trace l. Each trace gets exactly the values ApplyBandPass gives it; running the
// independent traces side by side keeps the processor busy while each recursion waits for its
// previous output.
constexpr int kBandPassLanes = 16;
void ApplyBandPassInterleaved(const BandPassDesign& design, int sampleCount, float* values);
// CheckFilteredTrace of the first `lanes` of kBandPassLanes interleaved traces in one pass: the
// first unsound one (with `problem` set as CheckFilteredTrace says it), or -1.
int CheckFilteredInterleaved(const BandPassDesign& design, int sampleCount, const float* input,
                             const float* output, int lanes, std::string& problem);
// ButterworthLowPass in place over kBandPassLanes interleaved traces, each given exactly what
// ButterworthLowPass gives it; and the order of the samples of each reversed.
void ButterworthLowPassInterleaved(int poles, float f3db, int sampleCount, float* values);
void ReverseInterleaved(int sampleCount, float* values);

// Checks, designs and filters in one: 0 on success; otherwise nonzero with `message` set and the
// samples untouched (1 for refused parameters, 2 for a trace that came out unsound).
int BandPassFilter(std::string& message, float* samples, float sampleInterval, int sampleCount,
                   const FilterParameters& parameters);

// Reverses n values in place (the middle one of an odd count stays).
void ReverseSamples(int n, float* values);
