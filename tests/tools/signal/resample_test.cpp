// Sinc interpolation, the anti-alias filter, the sample count rule and whole files resampled:
// their headers, sample counts, samples and the refusals that leave a file as it was.
#include "tools/signal/resample.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>

#include "core/number_formats.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"
#include "tests/tools/signal/signal_test_support.h"
#include "tools/signal/butterworth.h"
#include "tools/signal/sinc_interpolation.h"

namespace {

// Rows 0..512 cover a shift of one sample in 512 steps across 8 taps. A shift of 0 is an impulse
// at tap 3, and a full sample moves that impulse to tap 4.
TEST(SincTable, EndRowsAreImpulsesAndInnerRowsInterpolate) {
    const SincRow& first = SincTableRow(0);
    const SincRow& last = SincTableRow(512);
    for (int m = 0; m < 8; ++m) {
        EXPECT_EQ(first[std::size_t(m)], m == 3 ? 1.0f : 0.0f);
        EXPECT_EQ(last[std::size_t(m)], m == 4 ? 1.0f : 0.0f);
    }
    // Half a sample: symmetric weights that sum to about 1.
    const SincRow& half = SincTableRow(256);
    float sum = 0;
    for (int m = 0; m < 8; ++m) sum += half[std::size_t(m)];
    EXPECT_NEAR(sum, 1.0f, 0.02f);
    for (int m = 0; m < 4; ++m) EXPECT_NEAR(half[std::size_t(m)], half[std::size_t(7 - m)], 1e-6f);
    // At half a sample, the two middle taps carry most of the weight.
    EXPECT_GT(half[3], 0.5f);
    // Rows 1..511 are the optimal coefficients of their shift.
    EXPECT_EQ(SincTableRow(100), OptimalSinc(100.0 / 512.0));
}

// fmax = 0.066 + 0.265 ln 8 ≈ 0.617. For each shift d, the 8 coefficients must satisfy the
// sinc-matrix equations to 1e-5.
TEST(SincTable, OptimalSincSolvesItsToeplitzSystem) {
    const double fmax = 0.066 + 0.265 * std::log(8.0);
    const auto sinc = [](double x) { return x == 0 ? 1.0 : std::sin(M_PI * x) / (M_PI * x); };
    for (double d : {0.1, 0.37, 0.5, 0.9}) {
        const SincRow row = OptimalSinc(d);
        for (int i = 0; i < 8; ++i) {
            double left = 0;
            for (int j = 0; j < 8; ++j) left += sinc(fmax * std::abs(i - j)) * row[std::size_t(j)];
            EXPECT_NEAR(left, sinc(fmax * (3 - i + d)), 1e-5) << d << " row " << i;
        }
    }
}

// The arguments are the input count, the spacing, the first position, the input, the values
// assumed before and after the input, the output count, the positions and the output.
TEST(SincInterpolate, PointsOnSamplesReturnTheSamplesAndOutsideCountsAsTheEdgeValues) {
    std::vector<float> in(40);
    for (int j = 0; j < 40; ++j) in[std::size_t(j)] = float(j * j % 17) - 3.5f;
    const float dx = 0.004f, x0 = 0.1f;
    std::vector<float> x, out(40);
    // Every position falls exactly on an input sample, so interpolation must return the samples
    // themselves.
    for (int j = 0; j < 40; ++j) x.push_back(x0 + float(j) * dx);
    SincInterpolate(40, dx, x0, in.data(), 0, 0, 40, x.data(), out.data());
    for (int j = 0; j < 40; ++j) EXPECT_NEAR(out[std::size_t(j)], in[std::size_t(j)], 1e-4f) << j;
    // Far before and far after the input: the edge values.
    const std::vector<float> outside = {x0 - 100 * dx, x0 + 200 * dx};
    std::vector<float> edge(2);
    // The positions lie 100 spacings before the first sample and 200 after it, far past the 8-tap
    // reach. They must come out as the given edge values −7 and 9.
    SincInterpolate(40, dx, x0, in.data(), -7, 9, 2, outside.data(), edge.data());
    EXPECT_NEAR(edge[0], -7, 1e-4f);
    EXPECT_NEAR(edge[1], 9, 1e-4f);
}

// Returns the largest difference from a 100-amplitude sine at hz. It skips `skip` samples at each
// end, where interpolation near the edges is not expected to match.
double SineError(const std::vector<float>& values, double dt, double hz, int skip) {
    double worst = 0;
    for (std::size_t i = std::size_t(skip); i + std::size_t(skip) < values.size(); ++i)
        worst =
            std::max(worst, std::fabs(values[i] - 100 * std::sin(2 * M_PI * hz * double(i) * dt)));
    return worst;
}

// A 12 Hz sine at 4 ms is made twice as fine and back again. The filter ratio is old interval over
// new interval: 2 for 4→2 ms, 0.5 for 2→4 ms.
TEST(ResampleTrace, ABandLimitedSineSurvivesHalvingAndDoublingTheInterval) {
    const int n = 500;
    std::vector<float> sine(n);
    for (int i = 0; i < n; ++i)
        sine[std::size_t(i)] = float(100 * std::sin(2 * M_PI * 12 * i * 0.004));
    // 4 ms -> 2 ms: twice the samples, no filter.
    std::vector<float> filtered(n), fine(2 * n);
    AntiAliasFilter(2.0f, n, sine.data(), filtered.data());
    // A ratio of 2 shrinks the interval, so nothing can alias and the filter must copy its input
    // exactly.
    EXPECT_EQ(filtered, sine);
    // The arguments are in, out, new count, old count, new interval, old interval, whether a new
    // time of first sample is set, the old time in ms and the new time in seconds.
    ResampleTrace(filtered.data(), fine.data(), 2 * n, n, 2000, 4000, false, 0, 0);
    EXPECT_LT(SineError(fine, 0.002, 12, 20), 1.0);
    // 2 ms -> 4 ms: the anti-alias filter passes 12 Hz (well below 0.6 of the new Nyquist).
    std::vector<float> fineFiltered(2 * n), coarse(n);
    AntiAliasFilter(0.5f, 2 * n, fine.data(), fineFiltered.data());
    ResampleTrace(fineFiltered.data(), coarse.data(), n, 2 * n, 4000, 2000, false, 0, 0);
    EXPECT_LT(SineError(coarse, 0.004, 12, 40), 2.0);
}

TEST(AntiAliasFilter, RemovesWhatWouldAliasWhenTheIntervalGrows) {
    // 2 ms -> 4 ms: 200 Hz lies above the new Nyquist frequency of 125 Hz.
    const int n = 1000;
    std::vector<float> high(n), out(n);
    for (int i = 0; i < n; ++i)
        high[std::size_t(i)] = float(100 * std::sin(2 * M_PI * 200 * i * 0.002));
    AntiAliasFilter(0.5f, n, high.data(), out.data());
    double worst = 0;
    // Only samples 100..899 are judged, leaving the filter's start and end transients out. A
    // 100-amplitude input must drop below 1.
    for (int i = 100; i < n - 100; ++i)
        worst = std::max(worst, double(std::fabs(out[std::size_t(i)])));
    EXPECT_LT(worst, 1.0);
}

// Many traces filtered side by side get, bit for bit, what each gets filtered alone: more
// traces than one group of lanes, and a last group that is not full.
TEST(AntiAliasFilter, ManyTracesAtOnceGiveEachTheValuesOfOne) {
    // With 37 traces, the last group of lanes is only partly filled. The spike at sample 3t
    // differs in every trace, so any mixing between lanes would show. Ratios of 1 and 2 are
    // included alongside the filtering ratios.
    const int n = 301, count = 37;
    std::vector<float> input(std::size_t(n) * count);
    for (int t = 0; t < count; ++t)
        for (int i = 0; i < n; ++i)
            input[std::size_t(t) * n + std::size_t(i)] =
                float((t + 1) * std::sin(0.37 * i * (1 + t % 5)) + (i == 3 * t ? 5000.0 : 0.0));
    for (const float ratio : {0.25f, 0.5f, 0.8f, 1.0f, 2.0f}) {
        std::vector<float> together(input.size()), alone(input.size());
        AntiAliasFilterTraces(ratio, n, count, input.data(), together.data());
        for (int t = 0; t < count; ++t)
            AntiAliasFilter(ratio, n, input.data() + std::size_t(t) * n,
                            alone.data() + std::size_t(t) * n);
        EXPECT_EQ(together, alone) << "ratio " << ratio;
    }
}

// With equal intervals and no new time of first sample, the trace is copied as it is. Missing
// samples are zero, and extra ones are dropped.
TEST(ResampleTrace, WithoutNewIntervalOrTfsTracesAreCutOrPadded) {
    const std::vector<float> in = {1, 2, 3, 4};
    std::vector<float> longer(6, -1), shorter(2, -1);
    ResampleTrace(in.data(), longer.data(), 6, 4, 4000, 4000, false, 0, 0);
    EXPECT_EQ(longer, (std::vector<float>{1, 2, 3, 4, 0, 0}));
    ResampleTrace(in.data(), shorter.data(), 2, 4, 4000, 4000, false, 0, 0);
    EXPECT_EQ(shorter, (std::vector<float>{1, 2}));
}

TEST(ResampleTrace, ALaterTfsShiftsTheDataEarlierAndTimesBeyondTheInputGiveZero) {
    std::vector<float> in(50);
    for (int i = 0; i < 50; ++i) in[std::size_t(i)] = float(i + 1);
    std::vector<float> out(50);
    // Input starts at 100 ms; the output at 140 ms = 10 samples of 4 ms later.
    ResampleTrace(in.data(), out.data(), 50, 50, 4000, 4000, true, 100, 0.140f);
    EXPECT_NEAR(out[0], 11, 1e-3);
    EXPECT_NEAR(out[20], 31, 1e-3);
    EXPECT_NEAR(out[49], 0, 1e-3);  // 48 samples past the input's last
}

// Output times summed step by step in single precision once drifted from their samples: 0.4
// samples at the 10 000th, 24 at the 65 534th. Each comes from its index now, after a new
// interval, a new time of first sample or both.
TEST(ResampleTrace, OutputTimesOfLongTracesStayOnTheirSamples) {
    // A 5 Hz sine, sampled exactly at each input time.
    const auto wave = [](double seconds) { return 100 * std::sin(2 * M_PI * 5 * seconds); };
    struct Case {
        int nOld, nNew;
        float dtOld, dtNew;  // microseconds
        bool setTfs;
        // These are traces of up to 65 534 samples, where drift in the output times would be
        // largest.
        float tfsOld, tfsNew;  // ms, seconds
    } cases[] = {
        {32767, 65534, 2000, 1000, false, 0, 0},
        {65534, 65534, 1000, 1000, true, 0, 0.25f},
        {32767, 65000, 2000, 1000, true, 100, 0.2f},
    };
    for (const Case& c : cases) {
        const double tfsOld = double(c.tfsOld) * 0.001;
        std::vector<float> in(std::size_t(c.nOld)), out(std::size_t(c.nNew));
        for (int j = 0; j < c.nOld; ++j)
            in[std::size_t(j)] = float(wave(tfsOld + j * double(c.dtOld) * 1e-6));
        ResampleTrace(in.data(), out.data(), c.nNew, c.nOld, c.dtNew, c.dtOld, c.setTfs,
                      c.tfsOld, c.tfsNew);
        const double start = c.setTfs ? double(c.tfsNew) : tfsOld;
        const double inputEnd = tfsOld + (c.nOld - 5) * double(c.dtOld) * 1e-6;
        double worst = 0;
        for (int i = 0; i < c.nNew; ++i) {
            const double t = start + i * double(c.dtNew) * 1e-6;
            // The check skips the first 20 ms after the input starts and everything past its last
            // 5 samples, where edge effects are allowed.
            if (t < tfsOld + 0.02 || t > inputEnd) continue;
            worst = std::max(worst, std::fabs(out[std::size_t(i)] - wave(t)));
        }
        EXPECT_LT(worst, 0.2) << c.nOld << " " << c.dtNew << " " << c.tfsNew;
    }
}

// With a time length, the count is length ms / new interval ms + 1, truncated. For example, 1000 /
// 3 + 1 = 334.33 becomes 334. A length of 0, or none set, falls back to ceil(old count × ratio),
// so 751 × 0.5 = 375.5 becomes 376.
TEST(ResampledSampleCount, TheRule) {
    struct Case {
        bool setLength;
        int length;
        int nOld;
        double dtNew, ratio;
        int64_t want;
    };
    const std::vector<Case> cases = {
        {true, 4000, 1, 4000, 1, 1001},  // 4000 ms at 4 ms
        {true, 1000, 1, 3000, 1, 334},   // 334.33 -> 334
        {true, 999, 1, 1000, 1, 1000},
        {true, 0, 751, 4000, 1, 751},        // 0 keeps the rule of the ratio
        {false, 4000, 751, 2000, 2, 1502},   // halving the interval
        {false, 4000, 751, 8000, 0.5, 376},  // ceil(375.5)
        {false, 4000, 751, 4000, 1, 751},
    };
    for (const Case& c : cases) {
        ResampleSettings s;
        s.setTimeLength = c.setLength;
        s.timeLength = c.length;
        EXPECT_EQ(ResampledSampleCount(s, c.nOld, c.dtNew, c.ratio), c.want)
            << c.length << " " << c.dtNew;
    }
    // 2000.999 rounds to 2001.00 at two decimals before the truncation.
    ResampleSettings s;
    s.setTimeLength = true;
    s.timeLength = 1999999;
    EXPECT_EQ(ResampledSampleCount(s, 1, 1000000, 1), 2001);
}

struct Resampled {
    std::unique_ptr<SegyFile> file;
    ScriptedInteraction ui;
};

// The file has 3 traces of 200 samples at 4 ms, with a time of first sample of 20. Halving the
// interval gives 400 samples, so each trace grows from 240 + 800 to 240 + 1600 bytes.
TEST(ResampleFiles, HalvingTheIntervalRewritesHeadersCountsAndSamples) {
    TempDir dir;
    const std::string path = dir.file("a.sgy");
    WriteSignalFile(path, 1, 4000, 3, 200, 20);
    const std::vector<uint8_t> before = ReadBytes(path);
    ScriptedInteraction ui;
    ResampleSettings s;
    s.setSampleInterval = true;
    s.newSampleInterval = 2000;
    const ResampleRunResult result = ResampleFiles({path}, s, ui);
    EXPECT_EQ(result.filesResampled, 1);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages[0].text;
    EXPECT_EQ(ui.statusTexts.back(), "Resampling done");
    const std::vector<uint8_t> after = ReadBytes(path);
    // Binary header: only the interval and the sample count differ.
    for (int i = 3200; i < 3600; ++i)
        if (i < 3216 || (i > 3217 && i < 3220) || i > 3221) {
            EXPECT_EQ(after[std::size_t(i)], before[std::size_t(i)]) << i;
        }
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 3200, after.begin()));
    EXPECT_EQ(ReadInt16BE(after.data(), 3216), 2000);
    EXPECT_EQ(ReadInt16BE(after.data(), 3220), 400);
    ASSERT_EQ(after.size(), 3600u + 3u * (240u + 400u * 4u));
    for (int t = 0; t < 3; ++t) {
        // The new and old files are walked with their own trace sizes, because the traces are no
        // longer the same length.
        const uint8_t* header = after.data() + 3600 + t * (240 + 1600);
        const uint8_t* old = before.data() + 3600 + t * (240 + 800);
        EXPECT_EQ(ReadInt32BE(header, 0), t + 1);
        EXPECT_EQ(ReadInt16BE(header, 108), 20);
        EXPECT_EQ(ReadInt16BE(header, 114), 400);
        EXPECT_EQ(ReadInt16BE(header, 116), 2000);
        // In each trace header, only the sample count at 114 and the interval at 116 may change.
        // The trace number at 0 and the time at 108 stay.
        for (int i = 0; i < 240; ++i)
            if (i != 114 && i != 115 && i != 116 && i != 117) {
                EXPECT_EQ(header[i], old[i]) << t << " byte " << i;
            }
    }
    // Every second output sample is an input sample.
    ScriptedInteraction quiet;
    auto file = SegyFile::Open(path, quiet);
    ASSERT_TRUE(file);
    const std::vector<float> values = ReadTraceValues(*file, 2);
    const std::vector<float> want = TestTrace(200);
    // Only inputs 10..189 are checked, where the interpolation's edge effects have faded. The
    // tolerance is 0.1 % of the value plus 0.01.
    for (int i = 10; i < 190; ++i)
        EXPECT_NEAR(values[std::size_t(2 * i)],
                    want[std::size_t(i)] * 2 / 10.0f,
                    std::fabs(want[std::size_t(i)]) * 1e-3f + 1e-2f)
            << i;
    // Nothing is left beside the file.
    int entries = 0;
    // The temporary file must be gone, leaving the resampled file as the only entry.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        (void)entry, ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(ResampleFiles, NothingCheckedRewritesTheSameSamplesWithHeaderIntervalAndCount) {
    TempDir dir;
    const std::string path = dir.file("a.sgy");
    WriteSignalFile(path, 3, 4000, 2, 50);
    // A header that disagrees: the output tells the truth.
    std::vector<uint8_t> bytes = ReadBytes(path);
    // Trace 1's header claims an interval of 999 and a count of 7. With default settings the run
    // rewrites them to the file's 4000 and 50.
    WriteInt16BE(999, 3600 + 116, bytes.data());
    WriteInt16BE(7, 3600 + 114, bytes.data());
    WriteBytes(path, bytes);
    ScriptedInteraction ui;
    EXPECT_EQ(ResampleFiles({path}, ResampleSettings{}, ui).filesResampled, 1);
    const std::vector<uint8_t> after = ReadBytes(path);
    ASSERT_EQ(after.size(), bytes.size());
    EXPECT_EQ(ReadInt16BE(after.data(), 3600 + 116), 4000);
    EXPECT_EQ(ReadInt16BE(after.data(), 3600 + 114), 50);
    // Each trace is 240 + 50 × 2 = 340 bytes, so bytes 240..339 are all of its samples, and they
    // must be unchanged.
    for (int t = 0; t < 2; ++t)
        for (int i = 240; i < 340; ++i) {
            const std::size_t at = 3600 + std::size_t(t) * 340 + std::size_t(i);
            EXPECT_EQ(after[at], bytes[at]);
        }
}

TEST(ResampleFiles, NewLengthAndTfs) {
    TempDir dir;
    const std::string path = dir.file("a.sgy");
    WriteSignalFile(path, 5, 4000, 2, 100, 0);
    ScriptedInteraction ui;
    ResampleSettings s;
    s.setTimeLength = true;
    // 600 ms / 4 ms + 1 = 151.
    s.timeLength = 600;  // 151 samples
    s.setTfs = true;
    s.newTfs = 40;  // starts 10 samples later
    EXPECT_EQ(ResampleFiles({path}, s, ui).filesResampled, 1);
    ScriptedInteraction quiet;
    auto file = SegyFile::Open(path, quiet);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->samplesPerTrace, 151);
    uint8_t header[240];
    file->ReadTraceHeader(1, header);
    EXPECT_EQ(ReadInt16BE(header, 108), 40);
    EXPECT_EQ(ReadInt16BE(header, 114), 151);
    const std::vector<float> values = ReadTraceValues(*file, 1);
    const std::vector<float> want = TestTrace(100);
    // Output i is input i + 10. Outputs 100..150 fall at 440 ms and later, past the last input at
    // 396 ms, so they must be zero. Outputs 80..99 are near the edge and go unchecked.
    for (int i = 0; i < 80; ++i)
        EXPECT_NEAR(values[std::size_t(i)], want[std::size_t(i + 10)] / 10.0f, 1e-2f) << i;
    for (int i = 100; i < 151; ++i) EXPECT_NEAR(values[std::size_t(i)], 0.0f, 1e-6f) << i;
}

// Each case uses a fresh 2-trace file and must leave it byte for byte as it was. There must be one
// message, starting with the given text.
TEST(ResampleFiles, RefusalsLeaveFilesAsTheyWere) {
    struct Case {
        const char* what;
        ResampleSettings settings;
        const char* start;  // of the message
    };
    ResampleSettings negative, wide, tfs, length;
    negative.setSampleInterval = true;
    negative.newSampleInterval = -4;
    wide.setSampleInterval = true;
    wide.newSampleInterval = 40000;
    tfs.setTfs = true;
    tfs.newTfs = 40000;
    length.setTimeLength = true;
    // 400000 / 4 + 1 = 100001 samples, too many for a trace.
    length.timeLength = 400000;  // 100001 samples
    const std::vector<Case> cases = {
        {"negative interval", negative, "The new sample interval must be"},
        {"interval beyond 16 bits", wide, "The new sample interval must be"},
        {"tfs beyond 16 bits", tfs, "The new time of first sample must be"},
        {"too many samples", length, "Resampling "},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.file("a.sgy");
        WriteSignalFile(path, 1, 4000, 2, 30);
        const std::vector<uint8_t> before = ReadBytes(path);
        ScriptedInteraction ui;
        EXPECT_EQ(ResampleFiles({path}, c.settings, ui).filesResampled, 0) << c.what;
        ASSERT_EQ(ui.messages.size(), 1u) << c.what;
        EXPECT_EQ(ui.messages[0].text.rfind(c.start, 0), 0u) << ui.messages[0].text;
        EXPECT_EQ(ReadBytes(path), before) << c.what;
    }
}

// Samples near the largest single-precision number: a step from -3.3e38 to 3.3e38 overshoots
// it when interpolated. The file keeps its samples instead of receiving infinite ones.
TEST(ResampleFiles, ATraceThatWouldComeOutInfiniteLeavesTheFileAsItWas) {
    TempDir dir;
    const std::string path = dir.file("a.sgy");
    WriteSignalFile(path, 5, 4000, 3, 60);
    std::vector<uint8_t> bytes = ReadBytes(path);
    for (int k = 0; k < 60; ++k)
        WriteIeeeBE(k < 30 ? -3.3e38f : 3.3e38f, 3600 + (240 + 240) + 240 + 4 * k, bytes.data());
    WriteBytes(path, bytes);
    ScriptedInteraction ui;
    ResampleSettings s;
    s.setSampleInterval = true;
    s.newSampleInterval = 1000;
    EXPECT_EQ(ResampleFiles({path}, s, ui).filesResampled, 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "Resampling " + path +
                  ": trace 2 came out with samples beyond the range of single-precision numbers "
                  "(its samples come near it). The file was not changed.");
    EXPECT_EQ(ReadBytes(path), bytes);
}

TEST(ResampleFiles, AFolderWithoutRoomForATemporaryFileSkipsOnlyThatFile) {
    // Root ignores the folder's missing write permission, so the temporary file would be created
    // and the test would mean nothing.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    TempDir dir;
    std::filesystem::create_directory(dir.file("locked"));
    const std::string locked = dir.file("locked/a.sgy"), open = dir.file("b.sgy");
    WriteSignalFile(locked, 1, 4000, 2, 30);
    WriteSignalFile(open, 1, 4000, 2, 30);
    ::chmod(dir.file("locked").c_str(), 0555);
    const std::vector<uint8_t> before = ReadBytes(locked);
    ScriptedInteraction ui;
    ResampleSettings s;
    s.setSampleInterval = true;
    s.newSampleInterval = 2000;
    EXPECT_EQ(ResampleFiles({locked, open}, s, ui).filesResampled, 1);
    ::chmod(dir.file("locked").c_str(), 0755);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Unable to create temp file\r\nfile: " + locked);
    EXPECT_EQ(ReadBytes(locked), before);
    // The other file was resampled: halving the interval doubles its samples, so its size changed.
    EXPECT_NE(ReadBytes(open).size(), before.size());
}

TEST(ResampleFiles, AStoppedRunLeavesTheFileAndNoTemporaryFile) {
    TempDir dir;
    const std::string path = dir.file("a.sgy");
    WriteSignalFile(path, 1, 4000, 5, 30);
    const std::vector<uint8_t> before = ReadBytes(path);
    ScriptedInteraction ui;
    // The scripted interaction asks to stop after its second pump, partway through the 5 traces.
    ui.stopAfterPumps = 2;
    ResampleSettings s;
    s.setSampleInterval = true;
    s.newSampleInterval = 2000;
    const ResampleRunResult result = ResampleFiles({path}, s, ui);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(ReadBytes(path), before);
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        (void)entry, ++entries;
    // The stopped run must have removed its temporary file as well as leaving the original
    // untouched.
    EXPECT_EQ(entries, 1);
}

}  // namespace
