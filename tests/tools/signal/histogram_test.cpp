/*
 * Tests the amplitude histogram. BinMaxima turns a list of per-trace maxima into lo, hi, binWidth,
 * zero-based bar counts and largestCount. ComputeHistogram reads a file and fills in each trace's
 * largest absolute sample in trace order, together with the median maximum and median RMS. A
 * missing file gives an empty result and one message. MaximaCurve thins a long series of maxima to
 * a bounded number of points with increasing 1-based trace numbers.
 */
#include "tools/signal/histogram.h"

#include <gtest/gtest.h>

#include <numeric>

#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"
#include "tests/tools/signal/amplitude_test_support.h"

namespace {

// Sums every bar, so a test can check that each trace landed in exactly one bar.
int64_t Total(const AmplitudeHistogram& h) {
    return std::accumulate(h.counts.begin(), h.counts.end(), int64_t(0));
}

// Counts are zero-based. (100 − 9.9) / 1.84022 ≈ 48.96 truncates to index 48, and (10 − 9.9) /
// 1.84022 ≈ 0.05 truncates to index 0.
TEST(HistogramBins, TenTracesFromTenToOneHundred) {
    AmplitudeHistogram h;
    for (int i = 1; i <= 10; ++i) h.maxima.push_back(float(10 * i));
    BinMaxima(h);
    EXPECT_DOUBLE_EQ(h.lo, 9.9);
    EXPECT_DOUBLE_EQ(h.hi, 101);
    EXPECT_NEAR(h.binWidth, 1.84022, 1e-5);
    EXPECT_EQ(h.counts[48], 1) << "100 falls into bin 49";
    EXPECT_EQ(h.counts[0], 1) << "10 into bin 1";
    EXPECT_EQ(Total(h), 10);
    EXPECT_EQ(h.largestCount, 1);
}

TEST(HistogramBins, TheFiftiethBarCountsItsOwnInterval) {
    AmplitudeHistogram h;
    h.maxima = {0, 50, 100, 100};
    BinMaxima(h);
    EXPECT_DOUBLE_EQ(h.lo, 0);
    EXPECT_NEAR(h.binWidth, 2.0402, 1e-9);
    EXPECT_EQ(h.counts[49], 2) << "(100 - 0) / 2.0402 = 49.01: bar 50";
    EXPECT_EQ(h.counts[0], 1);
    EXPECT_EQ(Total(h), 4) << "every trace is in a bar";
    EXPECT_EQ(h.largestCount, 2);
}

// When every maximum is zero, no bars are made at all. Equal nonzero maxima are still binned.
TEST(HistogramBins, AllZeroAndSingleValues) {
    AmplitudeHistogram zero;
    zero.maxima = {0, 0, 0};
    BinMaxima(zero);
    EXPECT_TRUE(zero.empty());
    EXPECT_EQ(Total(zero), 0);

    AmplitudeHistogram same;
    same.maxima = {5, 5};
    BinMaxima(same);
    EXPECT_FALSE(same.empty());
    EXPECT_EQ(Total(same), 2);
}

TEST(HistogramOfAFile, MediansAndMaximaInTraceOrder) {
    TempDir dir;
    // Each trace has two samples. The maxima are the largest absolute values: 3 for {1, −3}, then
    // 0 and 2.
    const std::string path = WriteTraces(dir.file("h.sgy"), {{1, -3}, {0, 0}, {2, 2}});
    ScriptedInteraction ui;
    const auto h = ComputeHistogram(path, ui);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->maxima, (std::vector<float>{3, 0, 2}));
    EXPECT_EQ(h->medianMaxAbs, 2);  // N = 3, Z = 1: position 2 of 0, 2, 3
    // The RMS values are sqrt((1 + 9) / 2) = sqrt 5, then 0 and 2. Sorted, they read 0, 2, sqrt 5,
    // so the middle one is 2.
    EXPECT_EQ(h->medianRms, 2);     // RMS sqrt(5), 0, 2
    EXPECT_EQ(Total(*h), 3);

    const std::string zero = WriteTraces(dir.file("z.sgy"), {{0, 0}, {0, 0}});
    const auto z = ComputeHistogram(zero, ui);
    ASSERT_TRUE(z);
    EXPECT_TRUE(z->empty());
    EXPECT_EQ(z->medianRms, 0);
    EXPECT_EQ(z->medianMaxAbs, 0);

    // A missing file returns an empty result and adds the only message of this test.
    EXPECT_FALSE(ComputeHistogram(dir.file("none.sgy"), ui));
    EXPECT_EQ(ui.messages.size(), 1u);
}

// The 9 at index 54321 must survive the thinning as the point (54322, 9), with the x value
// counting traces from 1. The 0.5 dip at index 7 must also survive, as (8, 0.5).
TEST(HistogramCurve, LongRunsKeepTheirPeaks) {
    std::vector<float> maxima(100000, 1.0f);
    maxima[54321] = 9.0f;
    maxima[7] = 0.5f;
    const auto curve = MaximaCurve(maxima, 1000);
    EXPECT_LE(curve.size(), 1000u);
    bool peak = false, dip = false;
    for (std::size_t i = 0; i < curve.size(); ++i) {
        if (curve[i] == std::make_pair(54322.0, 9.0)) peak = true;
        if (curve[i] == std::make_pair(8.0, 0.5)) dip = true;
        if (i > 0) {
            EXPECT_LT(curve[i - 1].first, curve[i].first);
        }
    }
    EXPECT_TRUE(peak && dip);
    const auto shortCurve = MaximaCurve({4, 5}, 1000);
    EXPECT_EQ(shortCurve.front(), std::make_pair(1.0, 4.0)) << "the curve starts at (1, m[1])";
}

}  // namespace
