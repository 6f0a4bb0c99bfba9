/*
 * Drives InterpolateHeaderWord on a twelve-trace file of 4 four-byte samples per trace and checks,
 * trace by trace, the word it stores at a 1-based header byte location. Each test goes through the
 * fixture's Run, which packs its arguments into a HeaderInterpolation and passes the shared
 * ScriptedInteraction, so pumps, progress range and messages can be read back from ui afterwards.
 * Word decodes what was stored, and OtherBytes proves that no byte outside the target word
 * changed. Later tests cover refusals, clamping of trace numbers to the file, stop requests,
 * read-only files and decoding the end values in every format.
 */
#include "tools/headers/header_interpolation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>

#include "core/segy_file.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"

namespace {

// A trace is its 240-byte header plus 4 samples of 4 bytes each, 256 bytes, matching the
// SegyLayout written in SetUp.
constexpr int kTraceSize = 240 + 4 * 4;

class InterpolationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SegyLayout is {samples, format code, interval, traces}: 4 samples of code 1 and 12
        // traces; the file is opened with the same ui that Run later passes on.
        path = WriteSegy(dir.file("line.sgy"), SegyLayout{4, 1, 2000, 12});
        file = SegyFile::Open(path, ui);
        // A fatal assertion in SetUp ends the test before its body, so no body runs with a null
        // file.
        ASSERT_TRUE(file);
    }
    // Every call runs on the one open file; stop defaults to an empty function.
    InterpolationResult Run(int byte, HeaderValueFormat format, double first, double last,
                            int firstTrace, int lastTrace, std::function<bool()> stop = {}) {
        return InterpolateHeaderWord(
            *file, HeaderInterpolation{byte, format, first, last, firstTrace, lastTrace}, ui, stop);
    }
    // The stored word at `byte` of trace t, as an unsigned bit pattern.
    uint32_t Word(int t, int byte, HeaderValueFormat format) {
        uint8_t h[240];
        file->ReadTraceHeader(t, h);
        // byte is 1-based, hence byte - 1; both widths come back as uint32_t so one table of
        // expected bit patterns serves every format.
        return format == HeaderValueFormat::Int16 ? ReadInt16BE(h, byte - 1)
                                                  : uint32_t(ReadInt32BE(h, byte - 1));
    }
    // The file as it is now, with the word of `traces` put back as it was in `before`: equal to
    // `before` exactly when nothing else changed.
    std::vector<uint8_t> OtherBytes(const std::vector<uint8_t>& before, int byte, int size,
                                    int firstTrace, int lastTrace) {
        auto now = ReadBytes(path);
        for (int t = firstTrace; t <= lastTrace; ++t) {
            // The word of trace t starts at 3600 + (t - 1) * 256 + byte - 1; for trace 2 at byte
            // 181 that is 3600 + 256 + 180 = 4036. Copying the old bytes back there leaves only
            // changes made elsewhere.
            const std::size_t at = 3600 + std::size_t(t - 1) * kTraceSize + std::size_t(byte - 1);
            std::memcpy(now.data() + at, before.data() + at, std::size_t(size));
        }
        return now;
    }
    TempDir dir;
    ScriptedInteraction ui;
    std::string path;
    std::unique_ptr<SegyFile> file;
};

TEST_F(InterpolationTest, LinearFromFirstToLastTrace) {
    const auto before = ReadBytes(path);
    // 100 to 200 over traces 1 to 5 steps by (200 - 100) / (5 - 1) = 25.
    const auto result = Run(181, HeaderValueFormat::Int32, 100, 200, 1, 5);
    EXPECT_TRUE(result.problem.empty());
    EXPECT_EQ(result.tracesWritten, 5);
    const uint32_t expected[] = {100, 125, 150, 175, 200};
    for (int t = 1; t <= 5; ++t) EXPECT_EQ(Word(t, 181, HeaderValueFormat::Int32), expected[t - 1]);
    EXPECT_EQ(OtherBytes(before, 181, 4, 1, 5), before) << "only the word of traces 1..5 changes";
    // One pump per written trace, and the progress range is the trace range itself.
    EXPECT_EQ(ui.pumps, 5);
    EXPECT_EQ(ui.progressMinimum, 1);
    EXPECT_EQ(ui.progressMaximum, 5);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(InterpolationTest, RoundingAndSinglePrecisionStep) {
    // Each case lists the expected bit pattern of every trace from firstTrace on. For Int32 0 to 3
    // over traces 2 to 4 the step is 1.5; 5 to 0 over traces 3 to 5 steps by -2.5, so trace 4
    // holds 2.5. Int16 0 to 5 over three traces steps by 2.5 the same way. Float formats are
    // compared as raw bit patterns.
    struct Case {
        HeaderValueFormat format;
        double first, last;
        int firstTrace, lastTrace;
        std::vector<uint32_t> stored;
    } cases[] = {
        // 0.25 -> 0, 0.5 -> 0, 0.75 -> 1: halves go to the even neighbour.
        {HeaderValueFormat::Int32, 0, 1, 1, 5, {0, 0, 0, 1, 1}},
        {HeaderValueFormat::Int32, 0, -1, 1, 5, {0, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF}},
        {HeaderValueFormat::Int32, 0, 3, 2, 4, {0, 2, 3}},  // 1.5 -> 2
        {HeaderValueFormat::Int32, 5, 0, 3, 5, {5, 2, 0}},  // 2.5 -> 2
        {HeaderValueFormat::Int16, 0, 5, 1, 3, {0, 2, 5}},
        {HeaderValueFormat::Int16, -32768, 32767, 1, 2, {0x8000, 0x7FFF}},
        // The step is kept as a single: 100000001 becomes 100000000, so the last trace gets
        // 100000000 rather than the value typed for it.
        {HeaderValueFormat::Int32, 0, 100000001, 1, 2, {0, 100000000}},
        {HeaderValueFormat::IbmFloat, 0.1, 0.1, 1, 3, {0x40199999, 0x40199999, 0x40199999}},
        {HeaderValueFormat::IeeeFloat, 1.5, 2.5, 1, 3, {0x3FC00000, 0x40000000, 0x40200000}},
        {HeaderValueFormat::IbmFloat, -118.625, 1, 1, 2, {0xC276A000, 0x41100000}},
    };
    // Every case writes byte 9, so traces shared between cases are overwritten; Word reads only
    // the traces of the current case.
    for (const Case& c : cases) {
        const auto result = Run(9, c.format, c.first, c.last, c.firstTrace, c.lastTrace);
        EXPECT_TRUE(result.problem.empty()) << result.problem;
        for (int t = c.firstTrace; t <= c.lastTrace; ++t)
            EXPECT_EQ(Word(t, 9, c.format), c.stored[std::size_t(t - c.firstTrace)])
                << "format " << int(c.format) << " from " << c.first << " to " << c.last
                << ", trace " << t;
    }
    // 0 to 1 over traces 1 to 4 is a step of 1/3, compared as a float.
    EXPECT_EQ(InterpolationStep({1, HeaderValueFormat::Int32, 0, 1, 1, 4}), 1.0f / 3.0f);
    EXPECT_EQ(InterpolationStep({1, HeaderValueFormat::Int32, 0, 100000001, 1, 2}), 1e8f);
}

TEST_F(InterpolationTest, RefusalsWriteNothing) {
    const auto before = ReadBytes(path);
    // A reversed range such as 10 to 3 is refused without a message. A word must end by byte 240:
    // Int32 at 238 needs bytes 238 to 241, while Int16 at 238 fits. 1e39 lies beyond a single,
    // 1e10 beyond an Int32, and -3.4e38 to 3.4e38 fits at each end while the difference, 6.8e38,
    // does not.
    struct Case {
        int byte;
        HeaderValueFormat format;
        double first, last;
        int firstTrace, lastTrace;
        std::string problem;  // empty: nothing written and nothing said
    } cases[] = {
        {181, HeaderValueFormat::Int32, 100, 200, 4, 4, "First trace equals last trace"},
        {181, HeaderValueFormat::Int32, 100, 200, 10, 3, ""},
        {238, HeaderValueFormat::Int16, 100, 200, 10, 3, ""},
        // Clamped to the 12 traces of the file, 12 and 40 are the same trace.
        {181, HeaderValueFormat::Int32, 100, 200, 12, 40, "First trace equals last trace"},
        {238, HeaderValueFormat::Int32, 100, 200, 1, 5, "Byte location 238 is outside"},
        {239, HeaderValueFormat::IeeeFloat, 1, 2, 1, 5, "Byte location 239 is outside"},
        {240, HeaderValueFormat::Int16, 1, 2, 1, 5, "Byte location 240 is outside"},
        {0, HeaderValueFormat::Int16, 1, 2, 1, 5, "Byte location 0 is outside"},
        {181,
         HeaderValueFormat::IeeeFloat,
         1e39,
         2,
         1,
         5,
         "First trace value and last trace value must be numbers"},
        {181,
         HeaderValueFormat::IbmFloat,
         1,
         std::nan(""),
         1,
         5,
         "First trace value and last trace value must be numbers"},
        {181,
         HeaderValueFormat::Int32,
         1e10,
         2,
         1,
         5,
         "First trace value and last trace value must be whole"},
        {181,
         HeaderValueFormat::Int16,
         1,
         std::nan(""),
         1,
         5,
         "First trace value and last trace value must be whole"},
        // Both ends fit a single, but the step between them, or a value on the way, does not.
        {181, HeaderValueFormat::IeeeFloat, -3.4e38, 3.4e38, 1, 2, "The values from"},
        {181, HeaderValueFormat::IbmFloat, -3.4e38, 3.4e38, 1, 2, "The values from"},
        {181, HeaderValueFormat::IeeeFloat, 0, 3.4e38, 3, 2, ""},
    };
    for (const Case& c : cases) {
        const auto result = Run(c.byte, c.format, c.first, c.last, c.firstTrace, c.lastTrace);
        EXPECT_EQ(result.tracesWritten, 0) << c.byte << " " << c.firstTrace << ".." << c.lastTrace;
        // A non-empty problem must begin with the expected text, which rfind with position 0
        // checks.
        if (c.problem.empty())
            EXPECT_TRUE(result.problem.empty()) << result.problem;
        else
            EXPECT_EQ(result.problem.rfind(c.problem, 0), 0u) << result.problem;
    }
    // Checked once after all cases, so a write by any single case shows here.
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_TRUE(ui.messages.empty()) << "the window shows the problem, not the algorithm";
}

TEST_F(InterpolationTest, LastTwoByteWordAndRangePastTheFile) {
    const auto before = ReadBytes(path);
    // -1 to -3 over traces 1 to 3 steps by -1, so trace 2 holds -2, 0xFFFE in header bytes
    // 239-240.
    Run(239, HeaderValueFormat::Int16, -1, -3, 1, 3);
    EXPECT_EQ(Word(2, 239, HeaderValueFormat::Int16), 0xFFFEu);
    EXPECT_EQ(OtherBytes(before, 239, 2, 1, 3), before);

    // Trace numbers are clamped before the step is formed: 10..99 is 10..12, so 12 gets 30.
    const auto result = Run(1, HeaderValueFormat::Int32, 10, 30, 10, 99);
    // Only traces 10, 11 and 12 are in range, and the step is (30 - 10) / (12 - 10) = 10.
    EXPECT_EQ(result.tracesWritten, 3);
    EXPECT_EQ(Word(11, 1, HeaderValueFormat::Int32), 20u);
    EXPECT_EQ(Word(12, 1, HeaderValueFormat::Int32), 30u);
}

TEST_F(InterpolationTest, StopsAfterTheTraceInHand) {
    int asked = 0;
    // stop is asked after each written trace: on the fourth call it says yes, so traces 1 to 4
    // hold 0, 10, 20, 30 and trace 5 never gets 40.
    const auto result =
        Run(181, HeaderValueFormat::Int32, 0, 110, 1, 12, [&] { return ++asked == 4; });
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.tracesWritten, 4);
    EXPECT_EQ(Word(4, 181, HeaderValueFormat::Int32), 30u);
    EXPECT_NE(Word(5, 181, HeaderValueFormat::Int32), 40u);
}

TEST_F(InterpolationTest, ReadOnlyFileThrowsBeforeChangingAnything) {
    // The open handle is dropped before the mode change so the reopen below sees the read-only
    // file.
    file.reset();
    ::chmod(path.c_str(), 0444);
    const auto before = ReadBytes(path);
    file = SegyFile::Open(path, ui);
    ASSERT_TRUE(file);
    // The write must throw IoError whose text names the path, and leave every byte as it was.
    try {
        Run(181, HeaderValueFormat::Int32, 100, 200, 1, 5);
        ADD_FAILURE() << "a write to a read-only file must fail";
    } catch (const IoError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(InterpolationTest, ReadHeadersDecodesEveryFormatThatFits) {
    uint8_t h[240];
    file->ReadTraceHeader(2, h);
    // Trace 2 gets a word in bytes 1-4 and -7 in bytes 239-240; trace 12 gets 2.5 as an IEEE
    // single and -9.
    WriteInt32BE(int32_t(0x41100000), 0, h);  // 1.0 as an IBM float
    WriteInt16BE(-7, 238, h);
    file->WriteTraceHeader(2, h);
    file->ReadTraceHeader(12, h);
    WriteIeeeBE(2.5f, 0, h);
    WriteInt16BE(-9, 238, h);
    file->WriteTraceHeader(12, h);

    // Reads byte 1 of traces 2 and 12 in all four formats; by the values written, index 0 is the
    // Int32 view, 1 IBM, 2 IEEE and 3 the first two bytes as Int16, so 0x41100000 gives 0x4110
    // there.
    const InterpolationEnds ends = ReadInterpolationEnds(*file, 1, 2, 12);
    EXPECT_EQ(ends.first[0], 0x41100000);
    EXPECT_EQ(ends.first[1], 1.0);
    EXPECT_EQ(ends.first[3], 0x4110);
    EXPECT_EQ(ends.last[2], 2.5);

    // h still holds trace 12's header; at byte 239 only the two-byte view fits and the three
    // four-byte views are empty.
    const WordInAllFormats tail = DecodeWordInAllFormats(h, 239, ByteOrder::BigEndian);
    EXPECT_FALSE(tail[0] || tail[1] || tail[2]) << "a 4-byte word at 239 would pass the header";
    EXPECT_TRUE(tail[3]);
    // Trace numbers outside the file are read as its first and last trace.
    const InterpolationEnds clamped = ReadInterpolationEnds(*file, 239, 0, 99);
    // Trace 0 reads as trace 1, whose bytes at offsets 238 and 239 are still the fixture's
    // pattern, joined big-endian; trace 99 reads as trace 12.
    EXPECT_EQ(clamped.first[3],
              int16_t(SegyLayout::PatternByte(1, 238) << 8 | SegyLayout::PatternByte(1, 239)));
    EXPECT_EQ(clamped.last[3], -9);
}

}  // namespace
