// Filtering files in place: the stored samples, the file's own format, the parameter error that
// stops one file, the count and a stopped run.
#include "tools/signal/filter_files.h"

#include <gtest/gtest.h>

#include "core/file_checks.h"
#include "core/number_formats.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"
#include "tests/tools/signal/signal_test_support.h"

namespace {

// Opens the file through a ScriptedInteraction and decodes every trace from 1 to traceCount in
// order, so each test can compare the samples before and after filtering by trace index.
std::vector<std::vector<float>> AllTraces(const std::string& path) {
    ScriptedInteraction ui;
    auto file = SegyFile::Open(path, ui);
    std::vector<std::vector<float>> traces;
    for (int t = 1; t <= file->traceCount; ++t) traces.push_back(ReadTraceValues(*file, t));
    return traces;
}

// Covers four formats: 1 and 5 keep fractions, 2 and 3 are integer formats. The expected trace is
// BandPassFilter run on the decoded samples with the same default parameters, so the run must
// filter exactly what the file holds.
TEST(FilterFiles, EachTraceIsFilteredAndStoredInTheFilesOwnFormat) {
    for (int format : {1, 5, 3, 2}) {
        TempDir dir;
        const std::string path = dir.file("a.sgy");
        WriteSignalFile(path, format, 4000, 4, 301);
        const auto before = AllTraces(path);
        const std::vector<uint8_t> bytesBefore = ReadBytes(path);
        ScriptedInteraction ui;
        FilterParameters p;
        const FilterRunResult result = FilterFiles({path}, p, ui);
        EXPECT_EQ(result.filesProcessed, 1);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].title, "Filtering done");
        EXPECT_EQ(ui.messages[0].text, "1 files processed");
        const std::vector<uint8_t> bytesAfter = ReadBytes(path);
        // Filtering in place never changes the file's length.
        ASSERT_EQ(bytesAfter.size(), bytesBefore.size());
        // Headers are untouched.
        EXPECT_TRUE(
            std::equal(bytesBefore.begin(), bytesBefore.begin() + 3600, bytesAfter.begin()));
        const auto after = AllTraces(path);
        for (std::size_t t = 0; t < before.size(); ++t) {
            std::vector<float> want = before[t];
            std::string message;
            ASSERT_EQ(BandPassFilter(message, want.data(), 4000, int(want.size()), p), 0);
            for (std::size_t k = 0; k < want.size(); ++k) {
                // Integer formats truncate toward zero; float formats keep the value.
                const float stored = format == 2 || format == 3 ? std::trunc(want[k]) : want[k];
                // Format 1 is compared within a relative 1e-6 plus an absolute 1e-6, not bit for
                // bit; the other three formats must match exactly.
                if (format == 1)
                    ASSERT_NEAR(after[t][k], stored, std::fabs(stored) * 1e-6f + 1e-6f);
                else
                    ASSERT_EQ(after[t][k], stored) << "format " << format << " trace " << t;
            }
            // Trace headers follow the 3600 bytes of text and binary header, one 240-byte header
            // plus the samples per trace; format 3 stores 2 bytes a sample, the others 4. For
            // example, format 5 trace index 1 starts at 3600 + 1 × (240 + 301 × 4) = 5044.
            const std::size_t header = 3600 + t * (240 + 301 * (format == 3 ? 2 : 4));
            EXPECT_TRUE(std::equal(bytesBefore.begin() + long(header),
                                   bytesBefore.begin() + long(header) + 240,
                                   bytesAfter.begin() + long(header)));
        }
        // The status line names the file by its base name while it works and is cleared to empty
        // once the run ends.
        EXPECT_EQ(ui.statusTexts.front(), "Processing file: a.sgy");
        EXPECT_EQ(ui.statusTexts.back(), "");
    }
}

// At 8000 µs the Nyquist frequency is 1e6 / (2 × 8000) = 62.5 Hz, so the default 90 Hz high stop
// is refused for the coarse file only.
TEST(FilterFiles, AParameterErrorStopsOnlyItsFileWhichStillCounts) {
    TempDir dir;
    // 90 Hz lies above the Nyquist frequency of 8 ms (62.5 Hz), below that of 4 ms.
    const std::string coarse = dir.file("a_coarse.sgy"), fine = dir.file("b_fine.sgy");
    WriteSignalFile(coarse, 1, 8000, 3, 100);
    WriteSignalFile(fine, 1, 4000, 3, 100);
    const std::vector<uint8_t> coarseBefore = ReadBytes(coarse), fineBefore = ReadBytes(fine);
    ScriptedInteraction ui;
    // The scripted reply to the error message box; the run still goes on to the next file.
    ui.answer(Answer::Abort);
    const FilterRunResult result = FilterFiles({coarse, fine}, FilterParameters{}, ui);
    // A file stopped by a parameter error still counts as processed, so the count is 2, not 1.
    EXPECT_EQ(result.filesProcessed, 2);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "fstophi must be < nyquist  62.500000");
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(ui.messages[0].buttons, MessageButtons::Abort);
    EXPECT_EQ(ui.messages[1].text, "2 files processed");
    // The refused file is left byte for byte as it was, while the fine file is rewritten.
    EXPECT_EQ(ReadBytes(coarse), coarseBefore);
    EXPECT_NE(ReadBytes(fine), fineBefore);
}

// A finite sample near the largest float once turned its whole trace into NaN, written and
// reported as done: the trace stops its file before it is written, the next file is filtered.
TEST(FilterFiles, ATraceThatComesOutNotFiniteStopsItsFileBeforeItIsWritten) {
    TempDir dir;
    const std::string spiked = dir.file("a_spiked.sgy"), plain = dir.file("b_plain.sgy");
    WriteSignalFile(spiked, 5, 4000, 4, 120);
    WriteSignalFile(plain, 5, 4000, 2, 120);
    {
        ScriptedInteraction quiet;
        auto file = SegyFile::Open(spiked, quiet);
        // Trace 3 gets one sample of 3e38 and is written back over samples 1 to 120; the block
        // ends before the file is read again.
        std::vector<float> trace = ReadTraceValues(*file, 3);
        trace[40] = 3e38f;
        file->WriteSamples(3, 1, 120, trace.data());
    }
    const auto before = AllTraces(spiked);
    const auto plainBefore = ReadBytes(plain);
    ScriptedInteraction ui;
    const FilterRunResult result = FilterFiles({spiked, plain}, FilterParameters{}, ui);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(ui.messages[0].text,
              "Filtering stopped in " + spiked +
                  ": trace 3 came out of the filter with samples that are not finite numbers. "
                  "Traces 1 to 2 are filtered; trace 3 and the traces after it are as they were.");
    EXPECT_EQ(ui.messages[1].text, "2 files processed");
    const auto after = AllTraces(spiked);
    // Indices are 0-based: after[1] is trace 2, filtered before the stop; traces 3 and 4 keep
    // their old samples.
    EXPECT_NE(after[1], before[1]);
    EXPECT_EQ(after[2], before[2]);
    EXPECT_EQ(after[3], before[3]);
    for (const auto& trace : after)
        for (float v : trace) EXPECT_TRUE(std::isfinite(v));
    EXPECT_NE(ReadBytes(plain), plainBefore);
    // A trace that comes out not finite is reported as an error for its file; it does not mark the
    // whole run as stopped.
    EXPECT_FALSE(result.stopped);
}

// Four inputs: a path that does not exist, 100 bytes that are not a SEG-Y file, a file of two
// traces with zero samples, and one good file. Each of the first three leaves a message, and only
// the good file is counted.
TEST(FilterFiles, SkipsMissingFailedAndEmptyFilesWithoutCountingThem) {
    TempDir dir;
    const std::string good = dir.file("good.sgy"), empty = dir.file("empty.sgy");
    WriteSignalFile(good, 5, 4000, 2, 64);
    WriteSignalFile(empty, 5, 4000, 2, 0);
    WriteBytes(dir.file("junk.sgy"), std::vector<uint8_t>(100, 1));
    ScriptedInteraction ui;
    const FilterRunResult result = FilterFiles(
        {dir.file("missing.sgy"), dir.file("junk.sgy"), empty, good}, FilterParameters{}, ui);
    EXPECT_EQ(result.filesProcessed, 1);
    ASSERT_GE(ui.messages.size(), 3u);
    EXPECT_EQ(ui.messages.back().text, "1 files processed");
}

TEST(FilterFiles, AClosedWindowStopsAfterTheCurrentTraceAndSaysHowFar) {
    TempDir dir;
    const std::string path = dir.file("a.sgy");
    WriteSignalFile(path, 5, 4000, 5, 100);
    const auto before = AllTraces(path);
    ScriptedInteraction ui;
    // The scripted interaction reports the window closed after two pumps; the checks below show
    // this lands after trace 2, which is still stored.
    ui.stopAfterPumps = 2;
    const FilterRunResult result = FilterFiles({path}, FilterParameters{}, ui);
    EXPECT_TRUE(result.stopped);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Filtering stopped");
    EXPECT_NE(ui.messages[0].text.find("traces 1 to 2 of 5 are filtered"), std::string::npos)
        << ui.messages[0].text;
    const auto after = AllTraces(path);
    // after[1] is trace 2, already filtered; traces 3 to 5 are untouched.
    EXPECT_NE(after[1], before[1]);
    EXPECT_EQ(after[2], before[2]);
    EXPECT_EQ(after[4], before[4]);
}

// Two million words from a linear congruential sequence, each decoded by IbmWordToFloat, must give
// the same IEEE bits as IbmBitsToIeeeBits.
TEST(IbmWordToFloat, GivesTheBitsOfTheCommonDecoder) {
    uint32_t state = 12345;
    for (int i = 0; i < 2000000; ++i) {
        state = state * 1664525u + 1013904223u;
        // Every exponent and sign, with mantissas of every count of leading zero digits.
        const uint32_t word = i < 512 ? (uint32_t(i) << 23) | 0x10000u : state >> (i % 24);
        // One word in three is the shifted one; the others are the raw state.
        const uint32_t w = i % 3 == 0 ? word : state;
        EXPECT_EQ(FloatToBits(IbmWordToFloat(w)), IbmBitsToIeeeBits(w)) << std::hex << w;
    }
}

TEST(FilterTraces, OnlyTheChosenSamplesAreStored) {
    TempDir dir;
    const std::string path = dir.file("a.sgy");
    WriteSignalFile(path, 5, 4000, 4, 120);
    const auto before = AllTraces(path);
    ScriptedInteraction ui;
    auto file = SegyFile::Open(path, ui);
    const TraceFilterResult result =
        FilterTraces(*file, FilterParameters{}, 2, 3, 11, 50, ui, nullptr);
    EXPECT_EQ(result.tracesWritten, 2);
    // Releases the file before it is read back through a new handle.
    file.reset();
    const auto after = AllTraces(path);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[3], before[3]);
    for (int t : {1, 2}) {
        std::vector<float> want = before[std::size_t(t)];
        std::string message;
        BandPassFilter(message, want.data(), 4000, 120, FilterParameters{});
        for (int k = 0; k < 120; ++k) {
            // Samples 11 to 50 are 0-based indices 10 to 49. The expected values come from
            // filtering the whole trace, so only the window is stored, but it is computed with the
            // whole trace as context.
            const bool inside = k >= 10 && k < 50;
            EXPECT_EQ(after[std::size_t(t)][std::size_t(k)],
                      inside ? want[std::size_t(k)] : before[std::size_t(t)][std::size_t(k)])
                << t << " " << k;
        }
    }
}

// Big-endian IBM traces, decoded and stored a trace at a time, get exactly the bytes that the
// sample at a time coding gives: decoded with IbmWordToFloat, filtered alone, stored with
// FloatToIbm. More traces than run side by side, whole and in a window of samples.
TEST(FilterTraces, IbmTracesGetTheBytesOfTheSampleAtATimeCoding) {
    const int n = 150, count = 21;
    for (const auto& [first, last] : {std::pair{1, n}, std::pair{11, 50}}) {
        TempDir dir;
        const std::string path = dir.file("a.sgy");
        WriteSignalFile(path, 1, 4000, count, n);
        std::vector<uint8_t> want = ReadBytes(path);
        for (int t = 0; t < count; ++t) {
            // Start of trace t's samples: past the 3600-byte file header, t earlier traces of 240
            // + 4n bytes, and the trace's own 240-byte header. For t = 1 that is 3600 + 840 + 240
            // = 4680.
            uint8_t* samples = want.data() + 3600 + std::size_t(t) * (240 + 4 * n) + 240;
            std::vector<float> values(n);
            for (int k = 0; k < n; ++k)
                values[std::size_t(k)] = IbmWordToFloat(uint32_t(ReadInt32BE(samples, 4 * k)));
            std::string message;
            ASSERT_EQ(BandPassFilter(message, values.data(), 4000, n, FilterParameters{}), 0);
            // Only samples first to last are re-encoded into the expected bytes, at 4 × (k − 1);
            // the rest keep their original words.
            for (int k = first; k <= last; ++k)
                FloatToIbm(values[std::size_t(k - 1)], std::size_t(4 * (k - 1)), samples);
        }
        ScriptedInteraction ui;
        auto file = SegyFile::Open(path, ui);
        FilterTraces(*file, FilterParameters{}, 1, count, first, last, ui, nullptr);
        file.reset();
        // The whole file, headers included, must equal the expected bytes.
        EXPECT_EQ(ReadBytes(path), want) << "samples " << first << " to " << last;
    }
}

}  // namespace
