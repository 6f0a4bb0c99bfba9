// The average power spectrum of a range of traces and samples of one SEG-Y file, through
// single-precision FFTW plans kept per transform length.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Interaction;
class SegyFile;

enum class SpectrumWeights { Hamming, Rectangle };

// The N-point power spectrum of real values: N/2 + 1 lines, line 0 = |X0|^2 / N and line j =
// (|Xj|^2 + |X(N-j)|^2) / N. N is a power of two, at least 2.
class PowerSpectrum {
public:
    explicit PowerSpectrum(int n);
    ~PowerSpectrum();
    PowerSpectrum(const PowerSpectrum&) = delete;
    PowerSpectrum& operator=(const PowerSpectrum&) = delete;

    int size() const { return n_; }
    // The N input positions, zeroed by clear(); position n (1-based) is input()[n-1].
    float* input() { return input_; }
    void clear();
    // Weights all N positions and adds each power line j to sums[j] (N/2 + 1 sums).
    void addPowerLines(SpectrumWeights weights, double* sums);

private:
    int n_;
    float* input_;
    void* output_;
    void* plan_;
    std::vector<float> hamming_;
};

// The smallest power of two that is at least samplesPerTrace, and at least 2.
int SpectrumLength(int samplesPerTrace);

struct SpectrumRange {
    int64_t traceMin = 1, traceMax = 1;
    int sampleMin = 1, sampleMax = 1;
};

// The range cut to the file: each end within 1..traceCount or 1..samplesPerTrace. An empty text
// when the cut range is usable, otherwise why not (a minimum above its maximum).
std::string ClampSpectrumRange(SpectrumRange& range, int64_t traceCount, int samplesPerTrace);

struct SpectrumLines {
    bool computed = false;                 // false when aborted or refused
    std::vector<double> frequency, power;  // line j: Hz and the average power
    double nyquist = 0;                    // 1 / (2 dt)
    double largest = 0;                    // the largest power, at least 0
};

// Sums the power spectra of traces range.traceMin..traceMax (samples sampleMin..sampleMax at
// their own positions, the others 0) and averages them. The range must be clamped first.
// Progress goes to trace numbers; `stop` is asked after each trace.
SpectrumLines ComputeSpectrum(SegyFile& file, const SpectrumRange& range, SpectrumWeights weights,
                              Interaction& ui, const std::function<bool()>& stop);

// What the spectrum window asks for and gets back.
struct SpectrumRequest {
    SpectrumRange range;
    bool resetRanges = false;  // the whole file: all traces, all samples
    SpectrumWeights weights = SpectrumWeights::Hamming;
};
struct SpectrumOutcome {
    bool opened = false;  // the file passed its checks; the fields below describe it
    int64_t traceCount = 0;
    int samplesPerTrace = 0;
    SpectrumRange range;  // the range used: reset or cut to the file
    SpectrumLines lines;  // computed unless refused or stopped
};

// The spectrum of the file at `path` (the window's power spectrum button): nothing when the
// file is missing; the file checks' messages when it fails them; a message when the range is
// empty.
SpectrumOutcome SpectrumOfFile(const std::string& path, const SpectrumRequest& request,
                               Interaction& ui, const std::function<bool()>& stop);

struct FilterParameters;
// The window's "Apply filter": filters traces range.traceMin..traceMax of the file in place and
// stores back only samples sampleMin..sampleMax of each. The range is cut to the file first;
// returns it (or nothing when the file could not be used).
struct RangeFilterOutcome {
    bool opened = false;
    SpectrumRange range;
    int64_t tracesWritten = 0;
};
RangeFilterOutcome FilterFileRange(const std::string& path, const FilterParameters& parameters,
                                   SpectrumRange range, Interaction& ui,
                                   const std::function<bool()>& stop);
