// The average power spectrum against NumPy's FFT with the same weights, the transform length,
// and ranges that are reversed or reach beyond the file.
#include "tools/signal/frequency_power.h"

#include <gtest/gtest.h>

#include "core/number_formats.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"
#include "tests/tools/signal/signal_test_support.h"
#include "tools/signal/butterworth.h"

namespace {

// SpectrumLength rounds up to a power of two and never goes below 2. For example, 1000 becomes
// 1024 and 1025 becomes 2048, while 1 becomes 2 rather than 1.
TEST(PowerSpectrum, LengthIsTheNextPowerOfTwoAndAtLeastTwo) {
    EXPECT_EQ(SpectrumLength(1000), 1024);
    EXPECT_EQ(SpectrumLength(1024), 1024);
    EXPECT_EQ(SpectrumLength(1025), 2048);
    EXPECT_EQ(SpectrumLength(1), 2);
    EXPECT_EQ(SpectrumLength(3), 4);
}

TEST(PowerSpectrum, AverageOfTheRangeMatchesNumpy) {
    TempDir dir;
    const std::string path = dir.file("a.sgy");
    WriteSignalFile(path, 5, 4000, 5, 1000);
    for (const char* weights : {"hamming", "rectangle"}) {
        SpectrumRequest request;
        // The fields are traceMin, traceMax, sampleMin and sampleMax, in the order the Case struct
        // in the range test names them.
        request.range = {2, 4, 11, 900};
        request.weights = std::string(weights) == "hamming" ? SpectrumWeights::Hamming
                                                            : SpectrumWeights::Rectangle;
        ScriptedInteraction ui;
        const SpectrumOutcome outcome = SpectrumOfFile(path, request, ui, nullptr);
        ASSERT_TRUE(outcome.lines.computed);
        ASSERT_EQ(outcome.lines.power.size(), 513u);
        // The same positions for NumPy: samples 11..900 at their own places, the rest 0.
        std::vector<float> positions;
        // A separate silent interaction, so the reads for the reference add no messages to the one
        // SpectrumOfFile was given.
        ScriptedInteraction quiet;
        auto file = SegyFile::Open(path, quiet);
        // Each trace goes into its own 1024-value block, 3 blocks in all. Samples stay at their
        // own index rather than moving to the front, so zeroing samples 1..10 and 901..1024
        // reproduces the windowed range exactly.
        for (int t = 2; t <= 4; ++t) {
            const std::vector<float> values = ReadTraceValues(*file, t);
            for (int p = 1; p <= 1024; ++p)
                positions.push_back(p >= 11 && p <= 900 ? values[std::size_t(p - 1)] : 0.0f);
        }
        WriteRaw(dir.file("in.f32"), positions);
        // SignalReference builds a command that runs the NumPy reference on the raw floats. It
        // passes the output path, the length 1024 and the weight name, and any nonzero exit status
        // fails the case.
        ASSERT_EQ(std::system(SignalReference("spectrum " + dir.file("in.f32") + " " +
                                              dir.file("out.f64") + " 1024 " + weights)
                                  .c_str()),
                  0);
        const std::vector<double> want = ReadDoubles(dir.file("out.f64"));
        ASSERT_EQ(want.size(), 513u);
        const double largest = MaxAbs(want);
        for (std::size_t j = 0; j < want.size(); ++j)
            ASSERT_NEAR(outcome.lines.power[j], want[j], largest * 1e-5)
                << weights << " line " << j;
        EXPECT_DOUBLE_EQ(outcome.lines.largest,
                         *std::max_element(outcome.lines.power.begin(), outcome.lines.power.end()));
        // With 4 ms samples, Nyquist is 1 / (2 × 0.004) = 125 Hz, and the lines are spaced 1 /
        // (1024 × 0.004) ≈ 0.244 Hz apart.
        EXPECT_DOUBLE_EQ(outcome.lines.frequency.back(), 125.0);
        EXPECT_DOUBLE_EQ(outcome.lines.nyquist, 125.0);
        EXPECT_DOUBLE_EQ(outcome.lines.frequency[1], 1.0 / (1024 * 0.004));
    }
}

TEST(PowerSpectrum, AConstantTraceWithRectangleWeightsHasAllPowerInLineZero) {
    PowerSpectrum transform(8);
    std::fill(transform.input(), transform.input() + 8, 3.0f);
    // The sums start at zero, so after this one call they hold this trace's lines alone.
    std::vector<double> sums(5, 0.0);
    transform.addPowerLines(SpectrumWeights::Rectangle, sums.data());
    EXPECT_DOUBLE_EQ(sums[0], 8 * 9.0);
    for (int j = 1; j <= 4; ++j) EXPECT_NEAR(sums[std::size_t(j)], 0.0, 1e-9);
}

// There are 4 traces of 100 samples. Ranges are clipped to the file: lower bounds below 1 become
// 1, and upper bounds become 4 and 100. A traceMin past the end, such as 9, becomes the last
// trace. A reversed range is reported back as asked, computes nothing and gives exactly one
// message.
TEST(PowerSpectrum, RangesAreCutToTheFileAndAReversedRangeComputesNothing) {
    TempDir dir;
    const std::string path = dir.file("a.sgy");
    WriteSignalFile(path, 1, 2000, 4, 100);
    struct Case {
        SpectrumRange asked;
        SpectrumRange used;
        bool computed;
    };
    const std::vector<Case> cases = {
        {{1, 4, 1, 100}, {1, 4, 1, 100}, true},
        {{3, 900, 50, 5000}, {3, 4, 50, 100}, true},  // beyond the file: cut to it
        {{0, 2, -5, 10}, {1, 2, 1, 10}, true},
        {{4, 2, 1, 100}, {4, 2, 1, 100}, false},  // reversed traces
        {{1, 4, 80, 20}, {1, 4, 80, 20}, false},  // reversed samples
        {{9, 900, 1, 100}, {4, 4, 1, 100}, true},
    };
    for (const Case& c : cases) {
        ScriptedInteraction ui;
        SpectrumRequest request;
        request.range = c.asked;
        const SpectrumOutcome outcome = SpectrumOfFile(path, request, ui, nullptr);
        EXPECT_TRUE(outcome.opened);
        EXPECT_EQ(outcome.lines.computed, c.computed)
            << c.asked.traceMin << " " << c.asked.traceMax;
        EXPECT_EQ(outcome.range.traceMin, c.used.traceMin);
        EXPECT_EQ(outcome.range.traceMax, c.used.traceMax);
        EXPECT_EQ(outcome.range.sampleMin, c.used.sampleMin);
        EXPECT_EQ(outcome.range.sampleMax, c.used.sampleMax);
        // A computed range says nothing, and a refused one says exactly one thing.
        EXPECT_EQ(ui.messages.size(), c.computed ? 0u : 1u);
        if (c.computed) {
            for (double p : outcome.lines.power) EXPECT_TRUE(std::isfinite(p));
        }
    }
    // A reset takes the whole file.
    ScriptedInteraction ui;
    SpectrumRequest reset;
    reset.range = {4, 2, 80, 20};
    // With resetRanges, the reversed range in the request is ignored and the whole file is used.
    reset.resetRanges = true;
    const SpectrumOutcome whole = SpectrumOfFile(path, reset, ui, nullptr);
    EXPECT_TRUE(whole.lines.computed);
    EXPECT_EQ(whole.range.traceMax, 4);
    EXPECT_EQ(whole.range.sampleMax, 100);
}

// With a single trace, the averaged Hamming spectrum must equal one addPowerLines call on that
// trace's 64 samples, which gives 64 / 2 + 1 = 33 lines.
TEST(PowerSpectrum, OneTraceIsItsOwnSpectrumAndAnAbortDrawsNothing) {
    TempDir dir;
    const std::string path = dir.file("a.sgy");
    WriteSignalFile(path, 5, 4000, 3, 64);
    ScriptedInteraction ui;
    SpectrumRequest request;
    request.range = {2, 2, 1, 64};
    const SpectrumOutcome one = SpectrumOfFile(path, request, ui, nullptr);
    ASSERT_TRUE(one.lines.computed);
    PowerSpectrum transform(64);
    auto file = SegyFile::Open(path, ui);
    const std::vector<float> values = ReadTraceValues(*file, 2);
    std::copy(values.begin(), values.end(), transform.input());
    std::vector<double> sums(33, 0.0);
    transform.addPowerLines(SpectrumWeights::Hamming, sums.data());
    for (std::size_t j = 0; j < sums.size(); ++j) EXPECT_DOUBLE_EQ(one.lines.power[j], sums[j]);
    request.range = {1, 3, 1, 64};
    int asked = 0;
    // The abort callback returns false on its first call and true on its second. The run over 3
    // traces then reports nothing computed and leaves power empty.
    const SpectrumOutcome aborted =
        SpectrumOfFile(path, request, ui, [&asked] { return ++asked == 2; });
    EXPECT_FALSE(aborted.lines.computed);
    EXPECT_TRUE(aborted.lines.power.empty());
}

// The file has 4 traces of 80 four-byte samples at 4000 µs, so Nyquist is 125 Hz.
TEST(FilterFileRange, StoresOnlyTheRangeAndRefusesAReversedOne) {
    TempDir dir;
    const std::string path = dir.file("a.sgy");
    WriteSignalFile(path, 5, 4000, 4, 80);
    const std::vector<uint8_t> before = ReadBytes(path);
    ScriptedInteraction ui;
    const RangeFilterOutcome reversed =
        FilterFileRange(path, FilterParameters{}, {3, 1, 1, 80}, ui, nullptr);
    EXPECT_EQ(reversed.tracesWritten, 0);
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ReadBytes(path), before);
    // Scripts Abort as the reply to whatever the next run asks.
    ui.answer(Answer::Abort);
    FilterParameters tooHigh;
    // A stop frequency of 200 Hz lies above the 125 Hz Nyquist, so the run is refused before any
    // trace is written.
    tooHigh.fstophi = 200;
    EXPECT_EQ(FilterFileRange(path, tooHigh, {1, 4, 1, 80}, ui, nullptr).tracesWritten, 0);
    EXPECT_EQ(ui.messages.back().text, "fstophi must be < nyquist  125.000000");
    EXPECT_EQ(ReadBytes(path), before);
    const RangeFilterOutcome done =
        FilterFileRange(path, FilterParameters{}, {2, 900, 5, 40}, ui, nullptr);
    EXPECT_EQ(done.tracesWritten, 3);
    EXPECT_EQ(done.range.traceMax, 4);
    const std::vector<uint8_t> after = ReadBytes(path);
    // Each trace is a 240-byte header plus 80 × 4 sample bytes. Traces start after the 3600 bytes
    // of file headers.
    const std::size_t traceBytes = 240 + 80 * 4;
    // Trace 1 and the samples outside 5..40 keep their bytes.
    EXPECT_TRUE(
        std::equal(before.begin(), before.begin() + long(3600 + traceBytes), after.begin()));
    // Here t is zero-based, so this loops over traces 2..4. Samples 41..80 must keep their bytes,
    // while samples 5..40 must change.
    for (int t = 1; t < 4; ++t) {
        const std::size_t start = 3600 + std::size_t(t) * traceBytes;
        EXPECT_TRUE(std::equal(before.begin() + long(start + 240 + 40 * 4),
                               before.begin() + long(start + traceBytes),
                               after.begin() + long(start + 240 + 40 * 4)));
        EXPECT_FALSE(std::equal(before.begin() + long(start + 240 + 4 * 4),
                                before.begin() + long(start + 240 + 40 * 4),
                                after.begin() + long(start + 240 + 4 * 4)));
    }
}

}  // namespace
