/*
 * Builds a histogram of each trace's largest absolute amplitude. ComputeHistogram checks the file,
 * walks all traces with progress and stop polling, and keeps the median statistics and one maximum
 * per trace. BinMaxima spreads those maxima over kHistogramBars bars. MaximaCurve thins the same
 * list for plotting without losing peaks.
 */
#include "tools/signal/histogram.h"

#include <algorithm>
#include <cmath>

#include "core/file_checks.h"
#include "core/interaction.h"
#include "core/segy_file.h"

// lo and hi widen the data range by 1% on each side, and each bar is 2% of that span times 1.01.
// For maxima 10..110: lo = 9.9, hi = 111.1, width = 101.2 × 0.0202 ≈ 2.044, so a value of 110
// lands in bar int(100.1 / 2.044) + 1 = 49.
void BinMaxima(AmplitudeHistogram& h) {
    h.counts.fill(0);
    h.largestCount = 0;
    if (h.maxima.empty()) {
        h.lo = h.hi = h.binWidth = 0;
        return;
    }
    const auto [least, most] = std::minmax_element(h.maxima.begin(), h.maxima.end());
    h.lo = 0.99 * double(*least);
    h.hi = 1.01 * double(*most);
    h.binWidth = (h.hi - h.lo) * 0.02 * 1.01;
    // Catches a zero width (all maxima 0, so lo = hi = 0) and a NaN width; no bar is counted then.
    if (!(h.binWidth > 0)) {
        h.binWidth = 0;
        return;
    }
    for (float v : h.maxima) {
        if (double(v) < h.lo || double(v) >= h.lo + kHistogramBars * h.binWidth) continue;
        const int bar = int(std::trunc((double(v) - h.lo) / h.binWidth)) + 1;
        if (bar < 1 || bar > kHistogramBars) continue;
        ++h.counts[std::size_t(bar - 1)];
    }
    h.largestCount = *std::max_element(h.counts.begin(), h.counts.end());
}

std::optional<AmplitudeHistogram> ComputeHistogram(const std::string& path, Interaction& ui,
                                                   bool* stopped) {
    if (stopped) *stopped = false;
    if (!CheckSegyFile(path, ui)) return std::nullopt;
    auto file = SegyFile::Open(path, ui);
    if (!file || !CheckHasSamples(*file, ui) || !CheckSamplesCanBeDecoded(*file, ui))
        return std::nullopt;
    // With 0 traces the progress range is still 1..1.
    ui.setProgressRange(1, std::max(file->traceCount, 1));
    std::vector<TraceStats> traces;
    try {
        // The callback returns false to end the walk once a stop is requested.
        traces = ComputeAllTraceStats(*file, [&ui](int64_t t) {
            ui.setProgress(int(t));
            ui.pump();
            return !ui.stopRequested();
        });
    } catch (const IoError& e) {
        ui.error(e.what());
        return std::nullopt;
    }
    // An empty result is treated as a stop.
    if (traces.empty()) {
        if (stopped) *stopped = true;
        return std::nullopt;
    }
    AmplitudeHistogram h;
    const FileStats stats = FileStatsOf(traces);
    h.medianRms = stats.medianRms;
    h.medianMaxAbs = stats.medianMaxAbs;
    h.maxima.reserve(traces.size());
    for (const TraceStats& t : traces) h.maxima.push_back(t.maxAbs);
    BinMaxima(h);
    return h;
}

// Up to max(budget, 2) maxima are returned as they are, at 1-based trace numbers. Longer lists are
// cut into budget/2 runs, and each run adds its lowest and highest point. For example, n = 10 with
// budget 4 gives runs [0,5) and [5,10), at most 4 points.
std::vector<std::pair<double, double>> MaximaCurve(const std::vector<float>& maxima,
                                                   std::size_t budget) {
    std::vector<std::pair<double, double>> points;
    const std::size_t n = maxima.size();
    if (n <= std::max<std::size_t>(budget, 2)) {
        points.reserve(n);
        for (std::size_t i = 0; i < n; ++i) points.emplace_back(double(i + 1), double(maxima[i]));
        return points;
    }
    const std::size_t runs = std::max<std::size_t>(budget / 2, 1);
    points.reserve(runs * 2);
    for (std::size_t r = 0; r < runs; ++r) {
        const std::size_t from = n * r / runs, to = n * (r + 1) / runs;
        if (from >= to) continue;
        std::size_t low = from, high = from;
        for (std::size_t i = from; i < to; ++i) {
            if (maxima[i] < maxima[low]) low = i;
            if (maxima[i] > maxima[high]) high = i;
        }
        // The two points are written in trace order, and only once when one index is both the low
        // and the high.
        const std::size_t first = std::min(low, high), second = std::max(low, high);
        points.emplace_back(double(first + 1), double(maxima[first]));
        if (second != first) points.emplace_back(double(second + 1), double(maxima[second]));
    }
    return points;
}
