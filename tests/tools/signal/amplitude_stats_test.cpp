/*
 * Tests for amplitude statistics and the in-place edits built on them. They cover the median rule,
 * each trace's largest absolute sample and RMS of its nonzero samples, file medians from single
 * and two-threaded passes with a progress callback that can stop them, and InPlaceTraceWriter's
 * buffered runs. They also cover clipping at a level or at a percentage of the median maximum, and
 * AGC with its window in samples. Files come from the WriteTraces and WriteSegy fixtures and are
 * opened with SegyFile::Open; results are checked against hand-computed values or against the
 * samples and raw bytes read back after the file object is reset.
 */
#include "tools/signal/amplitude_stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "core/trace_runs.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"
#include "tests/tools/signal/amplitude_test_support.h"

namespace {

struct MedianCase {
    const char* name;
    std::vector<float> values;
    float median;
};

// Every case with more than one value fits the position (N + Z) / 2 in integer division, counted
// from 1 in ascending order, where N is the count of values and Z the zeros among them. For
// example, {4, 0, 2} gives (3 + 1) / 2 = 2, the second of 0, 2, 4, which is 2, and {2, 3, 1} gives
// 3 / 2 = 1, the smallest. One value gives itself and an empty list gives 0.
TEST(MedianRule, TakesTheElementAtHalfOfCountPlusZeros) {
    const MedianCase cases[] = {
        {"two values: the lower", {3, 1}, 1},
        {"three values: below the middle", {2, 3, 1}, 1},
        {"a zero counts toward the position", {4, 0, 2}, 2},
        {"four values", {4, 3, 2, 1}, 2},
        {"five values", {5, 4, 3, 2, 1}, 2},
        {"two zeros of three", {0, 7, 0}, 0},
        {"only zeros", {0, 0, 0}, 0},
        {"nothing", {}, 0},
        {"a single nonzero value is its own median", {6.5f}, 6.5f},
    };
    for (const MedianCase& c : cases) {
        std::vector<float> values = c.values;
        EXPECT_EQ(MedianByRule(values), c.median) << c.name;
    }
}

TEST(TraceStatistics, MaxAbsAndRmsOfTheNonzeroSamplesSampleOneIncluded) {
    struct Case {
        const char* name;
        std::vector<float> samples;
        float maxAbs, rms;
    } cases[] = {
        {"sample 1 is the largest and enters the RMS", {-4, 0, 3}, 4, std::sqrt(12.5f)},
        {"zeros do not count", {0, 2, 0, 0, -2}, 2, 2},
        {"all zero", {0, 0, 0}, 0, 0},
        {"one sample", {-7}, 7, 7},
        // Longer than the eight running sums: every sum, and the samples after the last eight.
        {"odd samples of 1..19",
         {1, 0, 3, 0, 5, 0, 7, 0, 9, 0, 11, 0, 13, 0, 15, 0, 17, 0, -19},
         19,
         std::sqrt(133.0f)},
        {"the loudest in the second eight",
         {1, 1, 1, 1, 1, 1, 1, 1, 1, -30, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
         30,
         std::sqrt(45.95f)},
    };
    // The RMS squares and averages only the nonzero samples: {-4, 0, 3} gives sqrt((16 + 9) / 2) =
    // sqrt(12.5), and the twenty-sample case gives sqrt((19 + 900) / 20) = sqrt(45.95).
    for (const Case& c : cases) {
        const TraceStats s = StatsOfSamples(c.samples.data(), int(c.samples.size()));
        EXPECT_FLOAT_EQ(s.maxAbs, c.maxAbs) << c.name;
        EXPECT_FLOAT_EQ(s.rms, c.rms) << c.name;
    }
}

// The loop runs on vector registers, and must give the bits of eight running sums, each adding
// its samples in order, the samples after the last eight going to the first: traces of many
// lengths, zeros, values far apart in size, and a NaN, which the maximum passes over.
TEST(TraceStatistics, BitsOfEightRunningSumsInSampleOrder) {
    std::mt19937 random(7);
    const auto bits = [](float f) {
        uint32_t b;
        std::memcpy(&b, &f, 4);
        return b;
    };
    for (const int count : {1, 7, 8, 9, 17, 63, 1000, 1001}) {
        for (int round = 0; round < 40; ++round) {
            std::vector<float> v(std::size_t(count), 0.0f);
            // About four samples in five are nonzero integers of up to 1e6 scaled by 2^-30 to
            // 2^29. Squares of very different sizes therefore meet in the sums, and any change in
            // the order of additions shows in the bits.
            for (float& x : v)
                if (random() % 5 != 0)
                    x = std::ldexp(float(int(random() % 2000001) - 1000000),
                                   int(random() % 60) - 30);
            // Every fourth round puts one NaN in a random place.
            if (round % 4 == 3) v[random() % v.size()] = std::nanf("");
            double sums[8] = {};
            int64_t nonzero[8] = {};
            float largest[8] = {};
            for (int k = 0; k < count; ++k) {
                // Samples up to the last whole group of eight go to sum k % 8, and the rest go to
                // sum 0: with 17 samples, k 0-15 fill all eight sums and k 16 goes to sum 0.
                const int j = k < count / 8 * 8 ? k % 8 : 0;
                const float x = v[std::size_t(k)];
                sums[j] += double(x) * double(x);
                nonzero[j] += x != 0;
                // std::max keeps its first argument when the second is NaN, so the maximum passes
                // over a NaN while the sum and the count take it in.
                largest[j] = std::max(largest[j], std::fabs(x));
            }
            double sum = 0;
            int64_t counted = 0;
            float maxAbs = 0;
            for (int j = 0; j < 8; ++j) {
                sum += sums[j];
                counted += nonzero[j];
                maxAbs = std::max(maxAbs, largest[j]);
            }
            // With no nonzero sample the sum is divided by 1, giving an RMS of 0.
            const float rms = float(std::sqrt(sum / double(counted == 0 ? 1 : counted)));
            const TraceStats s = StatsOfSamples(v.data(), count);
            ASSERT_EQ(bits(s.maxAbs), bits(maxAbs)) << count << " samples, round " << round;
            ASSERT_EQ(bits(s.rms), bits(rms)) << count << " samples, round " << round;
        }
    }
}

TEST(FileStatistics, MediansOfTheTracesOfAFile) {
    TempDir dir;
    // Trace RMS 1, 2, 3 (constant traces), maxima 1, 2, 3 and one trace with a spike.
    const std::string path = WriteTraces(
        dir.file("a.sgy"), {{1, -1, 1, 1}, {2, 2, -2, 2}, {3, 3, 3, -3}, {0, 0, 0, 8}}, 2);
    ScriptedInteraction ui;
    auto file = SegyFile::Open(path, ui);
    ASSERT_TRUE(file);
    const auto stats = ComputeFileStats(*file);
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->maxAbs, 8);
    // RMS 1, 2, 3, 8: position 2 -> 2. Maxima 1, 2, 3, 8: position 2 -> 2.
    EXPECT_EQ(stats->medianRms, 2);
    EXPECT_EQ(stats->medianMaxAbs, 2);
    // Trace numbers count from 1: trace 4's only nonzero sample is 8, so its RMS is 8.
    const TraceStats four = ComputeTraceStats(*file, 4);
    EXPECT_EQ(four.traceNumber, 4);
    EXPECT_EQ(four.rms, 8);

    // A file of one trace: its own values.
    const std::string single = WriteTraces(dir.file("one.sgy"), {{0, -5, 3}});
    auto one = SegyFile::Open(single, ui);
    const auto oneStats = ComputeFileStats(*one);
    EXPECT_EQ(oneStats->medianMaxAbs, 5);
    EXPECT_FLOAT_EQ(oneStats->medianRms, std::sqrt(17.0f));

    // A pass that is asked to stop gives nothing.
    EXPECT_FALSE(ComputeFileStats(*file, [](int64_t t) { return t < 2; }));
}

TEST(FileStatistics, ALongFileReadByTwoThreadsGivesEachTraceItsOwnStatistics) {
    TempDir dir;
    const int traces = 5001;  // past the length where two threads share the pass, odd
    const std::string path = WriteSegy(dir.file("long.sgy"), {24, 1, 2000, traces});
    ScriptedInteraction ui;
    auto file = SegyFile::Open(path, ui);
    std::vector<int64_t> reported;
    // The callback gets each trace number as progress and returns false to stop; here it records
    // them and never stops.
    const auto all = ComputeAllTraceStats(*file, [&](int64_t t) {
        reported.push_back(t);
        return true;
    });
    ASSERT_EQ(all.size(), std::size_t(traces));
    for (int t = 1; t <= traces; t += 7) {
        const TraceStats one = ComputeTraceStats(*file, t);
        EXPECT_EQ(all[std::size_t(t - 1)].traceNumber, t);
        EXPECT_EQ(all[std::size_t(t - 1)].maxAbs, one.maxAbs) << t;
        EXPECT_EQ(all[std::size_t(t - 1)].rms, one.rms) << t;
    }
    EXPECT_EQ(all.back().traceNumber, traces);
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), traces) << "the bar ends at the last trace";
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    // Stopped half way, the pass gives nothing.
    EXPECT_TRUE(ComputeAllTraceStats(*file, [](int64_t t) { return t < 2000; }).empty());
    // A file cut short under the pass: the error reaches the caller, from either thread.
    file->traceCount = traces + 10;
    EXPECT_THROW(ComputeAllTraceStats(*file, {}), IoError);
}

class ClipTest : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedInteraction ui;
};

TEST_F(ClipTest, TracesWrittenInPlaceLandInRunsAndNothingWithoutFlush) {
    const std::string path = WriteTraces(dir.file("w.sgy"), {{1}, {2}, {3}, {4}, {5}, {6}, {7}}, 5);
    auto file = SegyFile::Open(path, ui);
    // The buffer holds a whole trace, header included; rewrite reads a trace, sets its first
    // sample and hands the trace to the writer.
    std::vector<uint8_t> trace(std::size_t(file->traceSize));
    const auto rewrite = [&](InPlaceTraceWriter& writer, int t, double value) {
        file->ReadTrace(t, trace.data());
        file->SetSample(trace.data(), {1, value});
        writer.write(t, trace.data());
    };
    {
        InPlaceTraceWriter writer(*file);
        // Traces 1-3 and 5-6 form two runs with trace 4 between them, and each gets -t as its
        // first sample.
        for (int t : {1, 2, 3, 5, 6}) rewrite(writer, t, -t);  // two runs and a gap
        writer.flush();
        rewrite(writer, 7, 70);  // dropped: never flushed
    }
    file.reset();
    const auto traces = ReadTraces(path);
    // Trace 4 keeps 4, and trace 7 keeps 7 because its write was never flushed.
    const std::vector<double> expected{-1, -2, -3, 4, -5, -6, 7};
    for (std::size_t t = 0; t < expected.size(); ++t) EXPECT_EQ(traces[t][0], expected[t]) << t;
}

TEST_F(ClipTest, LongTracesOfFourByteFloatsClipEverySample) {
    std::vector<double> trace, clipped;
    int64_t beyond = 0;
    for (int k = 0; k < 37; ++k) {  // longer than a vector, with a remainder
        // The values step by 1.25 from -3.75 to 3.75, so in each group of seven only the two ends
        // lie beyond 2.5.
        const double v = (k % 7 - 3) * 1.25;
        trace.push_back(v);
        clipped.push_back(std::clamp(v, -2.5, 2.5));
        beyond += std::fabs(v) > 2.5;
    }
    // Both SEG-Y formats hold four-byte floats: 1 is IBM and 5 is IEEE.
    for (int format : {1, 5}) {
        SCOPED_TRACE(format);
        const std::string path = WriteTraces(dir.file("long.sgy"), {trace, trace}, format);
        auto file = SegyFile::Open(path, ui);
        // A check and a clip count the same samples; only the clip writes.
        EXPECT_EQ(ClipAtValue(*file, true, 2.5).samplesBeyond, 2 * beyond);
        EXPECT_EQ(ClipAtValue(*file, false, 2.5).samplesBeyond, 2 * beyond);
        file.reset();
        EXPECT_EQ(ReadTraces(path), (std::vector<std::vector<double>>{clipped, clipped}));
    }
}

TEST_F(ClipTest, AtValueClipsBothSignsAndKeepsEveryOtherByte) {
    struct Case {
        int format;
        double level;
        std::vector<double> expectedTrace1;
    } cases[] = {
        {5, 2.5, {1, 2.5, -2.5, 2.5}},
        {1, 2.5, {1, 2.5, -2.5, 2.5}},
        {3, 2.5, {1, 2, -2, 2}},  // integer formats truncate the level toward zero
        {8, 2.5, {1, 2, -2, 2}},
        {2, 2.5, {1, 2, -2, 2}},
    };
    // In the float formats 5 and 1, trace 1 has three samples beyond 2.5; in the integer formats
    // 3, 8 and 2 the level acts as 2 and two are beyond, as the expected trace 1 shows. Trace 2
    // reaches neither level, so only one trace is written.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const std::string path =
            WriteTraces(dir.file("c.sgy"), {{1, 3, -4, 2.75}, {1, 2, -2, 0}}, c.format);
        const auto before = ReadBytes(path);
        auto file = SegyFile::Open(path, ui);
        const ClipOutcome check = ClipAtValue(*file, true, c.level);
        EXPECT_EQ(check.samplesBeyond, c.format == 5 || c.format == 1 ? 3 : 2);
        EXPECT_EQ(ReadBytes(path), before) << "a check writes nothing";
        const ClipOutcome clip = ClipAtValue(*file, false, c.level);
        EXPECT_EQ(clip.samplesBeyond, check.samplesBeyond);
        EXPECT_EQ(clip.tracesWritten, 1) << "the second trace needs nothing";
        file.reset();
        const auto after = ReadBytes(path);
        const auto traces = ReadTraces(path);
        EXPECT_EQ(traces[0], c.expectedTrace1);
        // Trace headers, the second trace and unclipped samples keep their bytes.
        const int traceSize = 240 + 4 * SampleSizeForFormat(c.format);
        // The file header and trace 1's header must match, and so must everything from trace 2 on.
        EXPECT_TRUE(std::equal(before.begin(), before.begin() + 3600 + 240, after.begin()));
        EXPECT_TRUE(std::equal(
            before.begin() + 3600 + traceSize, before.end(), after.begin() + 3600 + traceSize));
    }
}

TEST_F(ClipTest, AtMedianMaximumVisitsOnlyTracesThatReachTheLevel) {
    // Maxima 1, 10, 0, 2: N = 4, Z = 1, median at position 2 of 0, 1, 2, 10 -> 1; 300 % gives
    // level 3, which only trace 2 reaches.
    const std::string path =
        WriteTraces(dir.file("m.sgy"), {{1, -1}, {10, -2}, {0, 0}, {0.5, 2}}, 5);
    auto file = SegyFile::Open(path, ui);
    std::vector<int64_t> visited;
    float level = 0;
    // The 3.0 stands for 300 %. The callback records each trace the clip visits, and level
    // receives the level used.
    const ClipOutcome outcome = ClipAtMedianMaximum(
        *file,
        false,
        3.0,
        {},
        [&](int64_t t) {
            visited.push_back(t);
            return true;
        },
        &level);
    EXPECT_EQ(level, 3.0f);
    EXPECT_EQ(visited, std::vector<int64_t>{2});
    EXPECT_EQ(outcome.samplesBeyond, 1);
    file.reset();
    EXPECT_EQ(ReadTraces(path)[1], (std::vector<double>{3, -2}));
}

TEST(Agc, RunningWindowAgainstADirectComputation) {
    const std::vector<float> input = {0, 1, -2, 3, 0, 0, 5, -1, 0.5f, 0, 4};
    for (int64_t half : {0, 1, 2, 3, 20}) {
        SCOPED_TRACE(half);
        std::vector<float> values = input;
        AgcTrace(values.data(), half, int(values.size()), 5.0f, 0.5f);
        // For each sample, the reference takes the RMS of the nonzero input samples within half
        // samples either side (cut at the trace ends) and scales the sample by 2.5 / RMS; 2.5 is 5
        // × 0.5, the last two arguments multiplied.
        const double gain = 2.5;
        for (int k = 0; k < int(input.size()); ++k) {
            double energy = 0;
            int count = 0;
            for (int i = std::max<int64_t>(0, k - half); i <= std::min<int64_t>(k + half, 10); ++i)
                if (input[std::size_t(i)] != 0) {
                    energy += double(input[std::size_t(i)]) * input[std::size_t(i)];
                    ++count;
                }
            const float r = count ? float(std::sqrt(energy / count)) : 0.0f;
            const float expected = r > 0 ? float(gain / r * input[std::size_t(k)]) : 0.0f;
            EXPECT_FLOAT_EQ(values[std::size_t(k)], expected) << "sample " << k;
        }
        EXPECT_EQ(values[0], 0) << "zero samples stay zero";
    }
    // L = 0: every nonzero sample becomes +-G.
    std::vector<float> values = input;
    AgcTrace(values.data(), 0, int(values.size()), 5.0f, 0.5f);
    for (std::size_t k = 0; k < input.size(); ++k)
        EXPECT_EQ(values[k], input[k] == 0 ? 0.0f : std::copysign(2.5f, input[k]));
    // A loud sample leaving a quiet window leaves no rounding behind.
    std::vector<float> loud = {1e7f, 1e-3f, 1e-3f, 1e-3f, 1e-3f, 1e-3f};
    AgcTrace(loud.data(), 1, 6, 1.0f, 1.0f);
    // Sample 4's window covers samples 3-5, which hold only 1e-3, so its RMS is 1e-3 and the
    // sample becomes exactly 1; the 1e14 square of the loud first sample must not linger in the
    // window's sum.
    EXPECT_FLOAT_EQ(loud[4], 1.0f);
    // An all-zero trace stays all zero.
    std::vector<float> zeros(5, 0.0f);
    AgcTrace(zeros.data(), 2, 5, 1.0f, 1.0f);
    EXPECT_EQ(zeros, std::vector<float>(5, 0.0f));
}

TEST(Agc, WindowInSamples) {
    // The cases fit length × 10^6 / interval, rounded half away from zero: 0.5 with 4000 gives
    // 125, 0.006 gives 1.5 and so 2, and 0.001 gives 0.25 and so 0. The half window is the window
    // divided by 2 in integer division, so 125 gives 62, and a huge length is held at 4e18 within
    // int64.
    EXPECT_EQ(AgcWindowSamples(0.5, 4000), 125);
    EXPECT_EQ(AgcHalfWindow(125), 62);
    EXPECT_EQ(AgcWindowSamples(0.006, 4000), 2);  // 1.5 rounds away from zero
    EXPECT_EQ(AgcHalfWindow(AgcWindowSamples(0.001, 4000)), 0);
    EXPECT_EQ(AgcWindowSamples(0, 4000), 0);
    EXPECT_EQ(AgcWindowSamples(1e300, 1), int64_t(4e18)) << "no overflow";
}

}  // namespace
