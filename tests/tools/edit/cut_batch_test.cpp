/*
 * Tests the batch cut, which picks traces from SEG-Y lines by trace-number ranges, by a polygon
 * over the trace header coordinates, or by both, and writes one output per input. Each test builds
 * 8-trace lines in a temporary folder. The fixture's Cut helper fills CutBatchSettings and runs
 * CutBatch. Checks then read the written list, the output bytes, the scripted interaction's
 * messages and the last status text. TracesOf recovers trace numbers from an output by matching
 * whole traces against the input. Output naming is covered too, as are refusals before any writing
 * and outputs that would land on a listed input, through links, or on a full disk.
 */
#include "tools/edit/cut_batch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "core/number_formats.h"
#include "tests/support/faults.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"

namespace {

// Six samples in format 3, whose samples are 2 bytes each, so a trace takes 240 + 6 × 2 bytes; the
// line holds 8 traces.
const SegyLayout kSpec{6, 3, 2000, 8};  // 252-byte traces

class CutBatchTest : public ::testing::Test {
protected:
    // Trace t stands at (1000 t, 500); the polygon below holds traces 3 to 5.
    std::string MakeLine(const std::string& name) {
        // Trace t's 240-byte header starts at 3600 + (t - 1) × 252; trace 3, for example, starts
        // at 4104.
        auto bytes = MakeSegyBytes(kSpec);
        for (int t = 1; t <= kSpec.traceCount; ++t) {
            uint8_t* header = bytes.data() + 3600 + std::size_t(t - 1) * kSpec.traceSize();
            // Offsets 72 and 76 are the 1-based bytes 73 and 77 that the no-trace message names as
            // the X and Y source.
            WriteInt32BE(1000 * t, 72, header);
            WriteInt32BE(500, 76, header);
        }
        WriteBytes(dir.file(name), bytes);
        return dir.file(name);
    }
    // Corners run counter-clockwise, and the Y span of 0 to 1000 contains every trace's Y of 500,
    // so only X decides which traces fall inside.
    static Polygon Box(float x0, float x1) {
        Polygon p;
        p.x = {x0, x1, x1, x0};
        p.y = {0, 0, 1000, 1000};
        return p;
    }
    // The traces of an output, identified by comparing with the input's traces.
    std::vector<int> TracesOf(const std::string& output, const std::string& input) {
        const auto in = ReadBytes(input), out = ReadBytes(output);
        EXPECT_EQ(0, std::memcmp(in.data(), out.data(), 3600)) << "headers copied unchanged";
        const std::size_t size = std::size_t(kSpec.traceSize());
        EXPECT_EQ((out.size() - 3600) % size, 0u);
        std::vector<int> traces;
        // Steps through the output in whole traces after the headers; a slot matching no input
        // trace is recorded as 0, so an altered or zeroed trace shows up instead of vanishing.
        for (std::size_t o = 3600; o + size <= out.size(); o += size) {
            int found = 0;
            for (int t = 1; t <= kSpec.traceCount && !found; ++t)
                if (std::memcmp(out.data() + o, in.data() + 3600 + (t - 1) * size, size) == 0)
                    found = t;
            traces.push_back(found);
        }
        return traces;
    }
    // Defaults to the standard box and to cutting only the traces inside it; the same input list
    // is given as both of CutBatch's first two arguments.
    CutBatchResult Cut(CutMode mode, const std::string& ranges,
                       const std::vector<std::string>& inputs, Polygon polygon = Box(2500, 5500),
                       bool whole = false) {
        CutBatchSettings settings;
        settings.mode = mode;
        settings.traceRanges = ranges;
        settings.polygon = polygon;
        settings.copyWholeFile = whole;
        settings.outputFolder = outputFolder;
        return CutBatch(inputs, inputs, settings, ui);
    }
    TempDir dir;
    ScriptedInteraction ui;
    std::string outputFolder;
};

TEST_F(CutBatchTest, ByTraceRangesInTheirOrder) {
    const std::string input = MakeLine("line.segy");
    // Ranges are taken left to right: one beyond the 8 traces is dropped, a descending one runs
    // backwards, "3-0" leaves out 0, "0-0" yields trace 1, and a repeated trace is written again.
    struct Case {
        const char* ranges;
        std::vector<int> traces;
    } cases[] = {
        {"5", {5}},
        {"10-12,1-2", {1, 2}},  // 10-12 lies beyond the 8 traces
        {"7-12,1-2", {7, 8, 1, 2}},
        {"3-0", {3, 2, 1}},
        {"0-0", {1}},
        {"2-3,3-2", {2, 3, 3, 2}},
    };
    // No line.sgy exists yet, so the output of line.segy is line.sgy; removing it after each case
    // keeps the next case from being named line_cut.sgy.
    for (const Case& c : cases) {
        const CutBatchResult result = Cut(CutMode::ByTrace, c.ranges, {input});
        ASSERT_EQ(result.written, std::vector<std::string>{dir.file("line.sgy")}) << c.ranges;
        EXPECT_EQ(TracesOf(dir.file("line.sgy"), input), c.traces) << c.ranges;
        std::filesystem::remove(dir.file("line.sgy"));
    }
    EXPECT_TRUE(ui.messages.empty());
    // Only the last call's status remains, and "2-3,3-2" wrote 4 traces.
    EXPECT_EQ(ui.statusTexts.back(), "Processing done: 1 file, 4 traces written");
}

TEST_F(CutBatchTest, TheFinalStatusCountsFilesAndTraces) {
    const std::string a = MakeLine("a.sgy"), b = MakeLine("b.sgy");
    // "1-3,8" selects 4 traces in each line, 8 in all over the two files.
    const CutBatchResult result = Cut(CutMode::ByTrace, "1-3,8", {a, b});
    EXPECT_EQ(result.tracesWritten, 8);
    EXPECT_EQ(ui.statusTexts.back(), "Processing done: 2 files, 8 traces written");
    // A default result reports zero counts, and the text still reads "files".
    EXPECT_EQ(CutBatchDoneText(CutBatchResult{}), "Processing done: 0 files, 0 traces written");
}

TEST_F(CutBatchTest, NoTraceInsideThePolygonIsSaidWithTheFirstTracesCoordinates) {
    // Coordinates stored in centimetres against a polygon in metres.
    const std::string input = MakeLine("line.sgy");
    auto bytes = ReadBytes(input);
    for (int t = 1; t <= kSpec.traceCount; ++t) {
        uint8_t* header = bytes.data() + 3600 + std::size_t(t - 1) * kSpec.traceSize();
        // Trace 1 now sits at X = 100000, far past the default box's right edge of 5500, and every
        // Y of 50000 lies above its top of 1000, so no trace is inside.
        WriteInt32BE(100000 * t, 72, header);
        WriteInt32BE(50000, 76, header);
    }
    WriteBytes(input, bytes);
    const CutBatchResult result = Cut(CutMode::ByXY, "", {input});
    EXPECT_TRUE(result.written.empty());
    EXPECT_EQ(ui.messageTexts(),
              std::vector<std::string>{"No trace of " + input +
                                       " lies inside the polygon.\nX is read from byte 73 (32 bit "
                                       "ibm int), Y from byte 77 (32 bit ibm int); the first "
                                       "trace has X = 100000, Y = 50000."});
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Information);
    EXPECT_EQ(ui.statusTexts.back(), "Processing done: 0 files, 0 traces written");
}

TEST_F(CutBatchTest, RefusalsBeforeAnyFileIsTouched) {
    const std::string input = MakeLine("line.sgy");
    // An empty range list, an empty entry between two commas, and a polygon of two points are each
    // refused with one message.
    EXPECT_FALSE(Cut(CutMode::ByTrace, "", {input}).started);
    EXPECT_FALSE(Cut(CutMode::Both, "1-2,,3", {input}).started);
    Polygon two;
    two.x = {0, 1};
    two.y = {0, 1};
    EXPECT_FALSE(Cut(CutMode::ByXY, "", {input}, two).started);
    EXPECT_EQ(
        ui.messageTexts(),
        (std::vector<std::string>{
            "invalid entry: ", "invalid entry: ", "At least 3 points for the polygon required"}));
    // Since line.sgy exists, any output would be named line_cut.sgy; its absence shows nothing was
    // written.
    EXPECT_FALSE(std::filesystem::exists(dir.file("line_cut.sgy")));
}

TEST_F(CutBatchTest, ByPolygonAndBoth) {
    const std::string input = MakeLine("line.sgy");
    Cut(CutMode::ByXY, "", {input});
    EXPECT_EQ(TracesOf(dir.file("line_cut.sgy"), input), (std::vector<int>{3, 4, 5}));

    // With copyWholeFile set, a line that has any trace inside is copied whole.
    Cut(CutMode::ByXY, "", {input}, Box(2500, 5500), true);
    EXPECT_EQ(TracesOf(dir.file("line_cut.sgy"), input).size(), 8u)
        << "whole file when part inside";

    // No trace lies between 90000 and 95000. The line_cut.sgy written by the calls above must be
    // gone afterwards.
    const CutBatchResult none = Cut(CutMode::ByXY, "", {input}, Box(90000, 95000), true);
    EXPECT_TRUE(none.written.empty());
    EXPECT_EQ(ui.messages.size(), 1u) << "the file with no trace inside is named";
    EXPECT_FALSE(std::filesystem::exists(dir.file("line_cut.sgy"))) << "no trace inside: no output";

    // Both: the range 8 down to 1 keeps its order and is then limited to the box, giving 5, 4, 3.
    Cut(CutMode::Both, "8-1", {input});
    EXPECT_EQ(TracesOf(dir.file("line_cut.sgy"), input), (std::vector<int>{5, 4, 3}));
    // Traces 1 and 2 lie outside the box. Unlike the polygon-only run with nothing inside, Both
    // still writes the 3600 header bytes.
    Cut(CutMode::Both, "1-2", {input});
    EXPECT_EQ(ReadBytes(dir.file("line_cut.sgy")).size(), 3600u) << "headers only";
    EXPECT_EQ(ui.messages.size(), 2u) << "and said so";
}

TEST_F(CutBatchTest, CoordinatesAreComparedUnscaledAsFloats) {
    const std::string input = MakeLine("line.sgy");
    auto bytes = ReadBytes(input);
    // A scalar of -100 would make X = 500000 and miss the box from 49999000 to 50001000, so only
    // an unscaled comparison selects trace 1.
    WriteInt32BE(50000000, 3600 + 72, bytes.data());  // trace 1
    WriteInt16BE(-100, 3600 + 70, bytes.data());      // its coordinate scalar
    WriteBytes(input, bytes);
    Cut(CutMode::ByXY, "", {input}, Box(49999000, 50001000));
    EXPECT_EQ(TracesOf(dir.file("line_cut.sgy"), input), std::vector<int>{1});
}

TEST_F(CutBatchTest, OutputNamesAndFolder) {
    TempDir out;
    // line.segy becomes line.sgy while that name is free.
    EXPECT_EQ(CutOutputPath(dir.file("line.segy"), ""), dir.file("line.sgy"));
    MakeLine("line.sgy");
    // Once line.sgy exists, _cut is put before the extension.
    EXPECT_EQ(CutOutputPath(dir.file("line.sgy"), ""), dir.file("line_cut.sgy"));
    EXPECT_EQ(CutOutputPath(dir.file("line.sgy"), out.path()), out.file("line.sgy"));
    // A folder that does not exist is ignored, and the name is formed as if no folder were given.
    EXPECT_EQ(CutOutputPath(dir.file("line.sgy"), dir.file("no-such-folder")),
              dir.file("line_cut.sgy"));
    outputFolder = out.path();
    Cut(CutMode::ByTrace, "1", {dir.file("line.sgy")});
    EXPECT_TRUE(std::filesystem::exists(out.file("line.sgy")));
}

TEST_F(CutBatchTest, AnOutputThatIsAListedInputIsRefused) {
    const std::string a = MakeLine("a.sgy");
    const std::string aCut = MakeLine("a_cut.sgy");
    const auto before = ReadBytes(aCut);
    // a's output name a_cut.sgy is the listed input aCut, so it is refused with a message naming
    // aCut. aCut's own output, a_cut_cut.sgy, is still written.
    const CutBatchResult result = Cut(CutMode::ByTrace, "1", {a, aCut});
    EXPECT_EQ(ReadBytes(aCut), before) << "the listed file a_cut.sgy is not overwritten";
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_NE(ui.messages[0].text.find(aCut), std::string::npos);
    EXPECT_EQ(result.written, std::vector<std::string>{dir.file("a_cut_cut.sgy")});
}

// A full disk in the middle of a file is reported for that file; the inputs stay as they were.
TEST_F(CutBatchTest, AFullDiskIsReportedAndInputsAreKept) {
    const std::string a = MakeLine("a.sgy");
    const auto before = ReadBytes(a);
    CutBatchResult result;
    {
        // Written files are capped at the headers plus 3 traces while this block lasts, so the
        // 8-trace output fails at the fourth trace.
        FileSizeLimit limit(3600 + 3 * 252);
        result = Cut(CutMode::ByTrace, "1-8", {a});
    }
    EXPECT_TRUE(result.written.empty());
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_NE(ui.messages[0].text.find(dir.file("a_cut.sgy")), std::string::npos)
        << ui.messages[0].text;
    EXPECT_EQ(ReadBytes(a), before);
}

// An output name that is a link to a listed input is the input: refused, the input kept.
TEST_F(CutBatchTest, AnOutputLinkedToAnInputIsRefused) {
    const std::string a = MakeLine("a.sgy");
    const std::string b = MakeLine("b.sgy");
    const auto beforeA = ReadBytes(a), beforeB = ReadBytes(b);
    // Each output name becomes the other input's file, one through a symbolic link and one through
    // a hard link; both are refused with one message each.
    ASSERT_EQ(::symlink(a.c_str(), dir.file("b_cut.sgy").c_str()), 0);
    ASSERT_EQ(::link(b.c_str(), dir.file("a_cut.sgy").c_str()), 0);
    const CutBatchResult result = Cut(CutMode::ByTrace, "1", {a, b});
    EXPECT_TRUE(result.written.empty());
    EXPECT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ReadBytes(a), beforeA);
    EXPECT_EQ(ReadBytes(b), beforeB);
}

}  // namespace
