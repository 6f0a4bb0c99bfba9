// Recursive Butterworth filters through the bilinear transform, in single precision: the design
// of order and -3 dB point from a pass and a stop frequency, the low-pass and high-pass cascades,
// and the band-pass of one trace (a high-pass low cut followed by a low-pass high cut, run
// forward only or forward and backward).
#pragma once

#include <cstdint>
#include <string>

struct ButterworthStage {
    int32_t poles = 0;
    float f3db = 0;  // cycles per sample
};

// Order and -3 dB frequency of the Butterworth filter that passes `fpass` with amplitude `apass`
// and stops `fstop` with amplitude `astop` (frequencies in cycles per sample, Nyquist 0.5). A
// low-pass when fstop > fpass, otherwise a high-pass.
ButterworthStage ButterworthDesign(float fpass, float apass, float fstop, float astop);

// Filters n values; `output` may be `input`.
void ButterworthLowPass(int poles, float f3db, int n, const float* input, float* output);
void ButterworthHighPass(int poles, float f3db, int n, const float* input, float* output);

struct FilterParameters {
    float fstoplo = 5, fpasslo = 10, fpasshi = 60, fstophi = 90;  // Hz
    float astoplo = 0.05f, apasslo = 0.95f, apasshi = 0.95f, astophi = 0.05f;
    bool zeroPhase = true;
};

// The two designed stages of a band-pass for one sample interval, or the message that says why
// the parameters do not suit it.
struct BandPassDesign {
    std::string error;  // empty when the design is usable
    ButterworthStage lowCut, highCut;
    bool zeroPhase = true;
};
// `sampleInterval` in microseconds, as the binary header gives it.
BandPassDesign DesignBandPass(float sampleInterval, const FilterParameters& parameters);
// Filters `samples` in place with a usable design.
void ApplyBandPass(const BandPassDesign& design, int sampleCount, float* samples);

// The same filter over kBandPassLanes traces at once, interleaved: values[j * kBandPassLanes + l]
// is sample j of trace l. Each trace gets exactly the values ApplyBandPass gives it; running the
// independent traces side by side keeps the processor busy while each recursion waits for its
// previous output.
constexpr int kBandPassLanes = 16;
void ApplyBandPassInterleaved(const BandPassDesign& design, int sampleCount, float* values);

// Checks, designs and filters in one: 0 on success; otherwise nonzero with `message` set and the
// samples untouched.
int BandPassFilter(std::string& message, float* samples, float sampleInterval, int sampleCount,
                   const FilterParameters& parameters);

// Reverses n values in place (the middle one of an odd count stays).
void ReverseSamples(int n, float* values);
