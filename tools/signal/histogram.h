// The amplitude histogram of one file: how many traces reach which largest absolute amplitude,
// the maxima in trace order, and the file's median trace RMS and median trace maximum.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/signal/amplitude_stats.h"

class Interaction;

constexpr int kHistogramBars = 50;  // 49 bins and the interval after them

struct AmplitudeHistogram {
    std::vector<float> maxima;  // maxAbs of traces 1..N
    float medianRms = 0;
    float medianMaxAbs = 0;
    double lo = 0, hi = 0, binWidth = 0;  // bar i spans lo + (i-1)·h .. lo + i·h
    std::array<int64_t, kHistogramBars> counts{};
    int64_t largestCount = 0;
    bool empty() const { return binWidth <= 0; }  // every trace is zero: nothing to bin
};

// Bins the maxima: lo = 0.99·min, hi = 1.01·max, h = (hi − lo)·0.02·1.01; a maximum v goes to
// bar trunc((v − lo)/h) + 1. Every maximum lies below hi < lo + 50h, so every trace is in one of
// the 50 bars.
void BinMaxima(AmplitudeHistogram& histogram);

// Reads every trace of `path` after the file check. Empty after a failure shown through `ui`,
// or when `ui` asked to stop (then `stopped` is set).
std::optional<AmplitudeHistogram> ComputeHistogram(const std::string& path, Interaction& ui,
                                                   bool* stopped = nullptr);

// Points of the trace-maximum curve, (trace, maximum), at most about `budget` of them: above
// that, each run of traces is drawn by its smallest and largest maximum, in trace order, so no
// peak is lost.
std::vector<std::pair<double, double>> MaximaCurve(const std::vector<float>& maxima,
                                                   std::size_t budget);
