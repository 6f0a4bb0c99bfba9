/*
 * Tests Pad3D, which writes a copy of a 3D file with empty (inline, xline) positions filled by
 * flagged traces of zero samples. It fills either a whole rectangle of inlines and xlines or only
 * the gaps between each inline's first and last xline. PadTest builds a cube with MakeCube, keeps
 * its bytes, scripts the output path, and reads the result back by position and by flag. The cases
 * cover output order, exact headers, ranges taken from the file, duplicates, refusals,
 * out-of-order xlines, outputs too large and ranges far beyond the file.
 */
#include "tools/3d/pad3d.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>

#include "core/file_checks.h"
#include "tests/support/scripted_interaction.h"
#include "tests/tools/3d/cube_fixture.h"

namespace {

class PadTest : public ::testing::Test {
protected:
    // Queues output as the reply to Pad3D's save dialog, then runs on the shared ui and settings.
    Pad3DResult Run(PadAction action) {
        ui.answerPath(output);
        return Pad3D(settings, action, ui);
    }
    void UseCube(const std::vector<Position3D>& positions) {
        settings.grid.path = MakeCube(dir.file("cube.sgy"), positions);
        // Kept to compare the copied headers and traces byte for byte.
        input = ReadBytes(settings.grid.path);
    }
    // Which output traces are padded ones (flag 1 at bytes 29-30, zero samples).
    std::vector<Position3D> Padded() {
        const auto bytes = ReadBytes(output);
        std::vector<Position3D> padded;
        // MakeCube zero-fills every trace header, so a copied trace reads 0 at bytes 29-30 and
        // only traces flagged 1 are picked.
        for (std::size_t o = 3600; o + kCubeTraceSize <= bytes.size(); o += kCubeTraceSize)
            if (ReadInt16BE(bytes.data() + o, 28) == 1)
                padded.push_back(
                    {ReadInt32BE(bytes.data() + o, 196), ReadInt32BE(bytes.data() + o, 200)});
        return padded;
    }
    TempDir dir;
    ScriptedInteraction ui;
    Pad3DSettings settings;
    std::vector<uint8_t> input;
    // Declared after dir, so dir already exists when its file() is called here.
    std::string output = dir.file("out.sgy");
};

// Xlines 1..10 of inlines 1..3, xline 5 of inline 2 missing, inline 3 absent from 1..4.
TEST_F(PadTest, HolesMissingInlinesAndRectangleEdges) {
    for (bool descending : {false, true}) {
        std::vector<Position3D> cube = Without(Grid(1, 2, 1, 10), {{2, 5}});
        const auto four = Grid(4, 4, 1, 10);
        cube.insert(cube.end(), four.begin(), four.end());
        // Reversed whole: inlines 4, 2, 1, each with its xlines running downwards.
        if (descending) cube = std::vector<Position3D>(cube.rbegin(), cube.rend());
        UseCube(cube);
        settings.grid.inlines = {true, 1, 4, 1};
        settings.grid.xlines = {true, 1, 12, 1};
        const Pad3DResult rectangle = Run(PadAction::Rectangle);
        EXPECT_TRUE(rectangle.finished) << ui.messageTexts().back();
        // In both orders the rectangle comes out in ascending inline and xline order: 4 inlines by
        // 12 xlines, 48 traces, 19 of them padding against the 29 read.
        EXPECT_EQ(PositionsOf(output), Grid(1, 4, 1, 12)) << descending;
        std::vector<Position3D> padded = {{1, 11}, {1, 12}, {2, 5}, {2, 11}, {2, 12}};
        const auto three = Grid(3, 3, 1, 12);
        padded.insert(padded.end(), three.begin(), three.end());
        padded.push_back({4, 11});
        padded.push_back({4, 12});
        EXPECT_EQ(Padded(), padded) << descending;

        // Writes over the same output: padding missing xlines fills only (2, 5), the one hole
        // between an inline's first and last xline, adding neither inline 3 nor xlines 11 and 12.
        const Pad3DResult missing = Run(PadAction::MissingXlines);
        EXPECT_TRUE(missing.finished);
        std::vector<Position3D> expected = Grid(1, 2, 1, 10);
        expected.insert(expected.end(), four.begin(), four.end());
        EXPECT_EQ(PositionsOf(output), expected) << descending;
        EXPECT_EQ(Padded(), (std::vector<Position3D>{{2, 5}})) << descending;
    }
}

TEST_F(PadTest, CopiedTracesAreUnchangedAndPaddedHeadersExact) {
    UseCube(Without(Grid(7, 7, 1, 3), {{7, 2}}));
    settings.grid.xlines = {true, 1, 3, 1};
    settings.grid.inlines = {true, 7, 7, 1};
    settings.flagValue = -3;
    ui.answer(Answer::Yes);  // a file of one inline: asked, and told to go on
    Run(PadAction::Rectangle);
    const auto out = ReadBytes(output);
    // The rectangle of inline 7 by xlines 1-3 is three traces of 256 bytes: input trace 1, the
    // padded xline 2, then input trace 2 at xline 3.
    ASSERT_EQ(out.size(), 3600u + 3 * kCubeTraceSize);
    EXPECT_EQ(0, std::memcmp(out.data(), input.data(), 3600));
    EXPECT_EQ(0, std::memcmp(out.data() + 3600, input.data() + 3600, kCubeTraceSize));
    EXPECT_EQ(0,
              std::memcmp(out.data() + 3600 + 2 * kCubeTraceSize,
                          input.data() + 3600 + kCubeTraceSize,
                          kCubeTraceSize));
    // A padded trace is all zero apart from these: inline and xline at 197 and 201, the flag value
    // at 29-30, the sample count at 115-116 and the interval at 117-118. Its samples and bytes 1-4
    // stay zero.
    std::vector<uint8_t> padded(kCubeTraceSize, 0);
    WriteInt32BE(7, 196, padded.data());
    WriteInt32BE(2, 200, padded.data());
    WriteInt16BE(-3, 28, padded.data());
    WriteInt16BE(kCubeSamples, 114, padded.data());
    WriteInt16BE(4000, 116, padded.data());
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 3600 + kCubeTraceSize,
                                   out.begin() + 3600 + 2 * kCubeTraceSize),
              padded);
}

TEST_F(PadTest, AllInlinesAndXlinesTakeTheFileRangesAndKeepThem) {
    UseCube(Without(Grid(5, 6, 2, 4), {{6, 3}}));
    // No ranges set: the file's inlines 5-6 and xlines 2-4 are used and reported back in the
    // result.
    const Pad3DResult result = Run(PadAction::Rectangle);
    ASSERT_TRUE(result.inlineRange && result.xlineRange);
    EXPECT_EQ(result.inlineRange->min, 5);
    EXPECT_EQ(result.inlineRange->max, 6);
    EXPECT_EQ(result.xlineRange->min, 2);
    EXPECT_EQ(result.xlineRange->max, 4);
    EXPECT_EQ(PositionsOf(output), Grid(5, 6, 2, 4));
    // 5 traces in, 6 out: only (6, 3) is padding.
    EXPECT_EQ(Padded(), (std::vector<Position3D>{{6, 3}}));
    EXPECT_EQ(ui.statusTexts.front(), "Setting up inline range ");
}

TEST_F(PadTest, DuplicatePositionsGiveTheirFirstTrace) {
    // Traces 2 and 3 share (1, 2); MakeCube numbers traces 1 to 4 at bytes 1-4.
    std::vector<Position3D> cube = {{1, 1}, {1, 2}, {1, 2}, {1, 3}};
    UseCube(cube);
    settings.grid.inlines = {true, 1, 1, 1};
    settings.grid.xlines = {true, 1, 3, 1};
    // One inline, and three traces written of four: both asked, both answered "go on".
    ui.answer(Answer::Yes);
    ui.answerPath(output);
    ui.answer(Answer::Yes);
    Pad3D(settings, PadAction::Rectangle, ui);
    EXPECT_TRUE(ui.allRepliesUsed());
    const auto out = ReadBytes(output);
    ASSERT_EQ(out.size(), 3600u + 3 * kCubeTraceSize);
    // The output's second trace carries number 2, the first trace read at (1, 2).
    EXPECT_EQ(ReadInt32BE(out.data() + 3600 + kCubeTraceSize, 0), 2) << "trace 2, not trace 3";
}

TEST_F(PadTest, RefusalsBeforeAnythingIsWritten) {
    UseCube(Grid(1, 2, 1, 3));
    // A flag takes two bytes: at 198 or 200 it overlaps the inline word at 197-200, and at 240 it
    // runs past the header.
    struct Case {
        const char* name;
        std::function<void(Pad3DSettings&)> change;
        std::string message;
    } cases[] = {
        {"xline word at 238",
         [](auto& s) { s.grid.xlineWord.byteLocation = 238; },
         "Xline number: Byte location 238"},
        {"flag inside the inline word",
         [](auto& s) { s.flagByteLocation = 198; },
         "Flag byte position 198 overlaps"},
        {"flag just before the xline word",
         [](auto& s) { s.flagByteLocation = 200; },
         "Flag byte position 200 overlaps"},
        {"flag past the header",
         [](auto& s) { s.flagByteLocation = 240; },
         "Flag: Byte location 240"},
        {"inline range reversed",
         [](auto& s) {
             s.grid.inlines = {true, 3, 2, 1};
         },
         "inline min greater than inline max"},
    };
    for (const Case& c : cases) {
        // Each case changes a copy, so no change carries into the next case.
        Pad3DSettings changed = settings;
        c.change(changed);
        ScriptedInteraction quiet;
        // One message and no file dialog: each refusal comes before the output is chosen.
        EXPECT_FALSE(Pad3D(changed, PadAction::Rectangle, quiet).finished);
        ASSERT_EQ(quiet.messages.size(), 1u) << c.name;
        EXPECT_EQ(quiet.messages[0].text.rfind(c.message, 0), 0u) << quiet.messages[0].text;
        EXPECT_TRUE(quiet.fileDialogs.empty()) << c.name;
    }
    settings.flagByteLocation = 195;  // bytes 195-196, just before the inline word: fits
    EXPECT_TRUE(Run(PadAction::Rectangle).finished);
}

// A complete 10 x 30 cube with its xlines shuffled within each inline once came out as 290
// traces of which 277 were padding: 287 real traces lost, and "Operation completed".
TEST_F(PadTest, XlinesOutOfOrderWithinAnInlineAreRefused) {
    // Ten inlines of 30 rotated xlines, 300 traces; inline 1 starts at xline 215, so trace 16
    // holds xline 200.
    UseCube(GridWithXlinesRotated(1, 10, 200, 229));
    for (PadAction action : {PadAction::Rectangle, PadAction::MissingXlines}) {
        ScriptedInteraction refused;
        refused.answerPath(output);
        // The first and last trace of each inline make the count look small: padding asks
        // first, and the walk then finds the order.
        refused.answer(Answer::Yes);
        EXPECT_FALSE(Pad3D(settings, action, refused).finished);
        ASSERT_EQ(refused.messages.size(), 2u);
        // Two messages: the trace-count question, then the refusal.
        EXPECT_NE(refused.messages[0].text.find("fewer than the 300 traces"), std::string::npos)
            << refused.messages[0].text;
        EXPECT_EQ(refused.messages[1].text, RotatedXlinesRefusal(settings.grid.path, output));
        // The refusal falls in inline 1, the first inline, so no trace has been written before it.
        EXPECT_TRUE(PositionsOf(output).empty());
    }
}

// Padding to an xline range up to the largest number once wrote about 2^31 traces per inline:
// the output's size is known before anything is written. One that no SEG-Y file can hold or
// that does not fit on its disk is refused; one of more than 100 times the input is written only
// after a Yes.
TEST_F(PadTest, AnOutputTooLargeIsRefusedOrAskedAboutBeforeAnythingIsWritten) {
    // The time limit at the end shows the sizes are worked out, not written.
    const auto started = std::chrono::steady_clock::now();
    struct Case {
        const char* name;
        std::vector<Position3D> cube;
        PadAction action;
        LineRange xlines;
        const char* message;  // after "File OUT would hold "; empty: none
        std::optional<Answer> answer;  // to the question that message asks
        bool written;
    } cases[] = {
        {"two inlines of 2147483647 xlines", Grid(1, 2, 1, 2), PadAction::Rectangle,
         {true, 1, 2147483647, 1},
         "4294967294 traces (1099511630864 bytes), more traces than a SEG-Y file can "
         "(2147483647). Nothing was written.",
         {}, false},
        {"2 x 2000 from a file of 4 traces: No", Grid(1, 2, 1, 2), PadAction::Rectangle,
         {true, 1, 2000, 1}, "4000 traces (1027600 bytes), more than 100 times the size of ",
         Answer::No, false},
        {"the same: Yes", Grid(1, 2, 1, 2), PadAction::Rectangle, {true, 1, 2000, 1},
         "4000 traces (1027600 bytes), more than 100 times the size of ", Answer::Yes, true},
        {"2 x 10, five times the input", Grid(1, 2, 1, 2), PadAction::Rectangle,
         {true, 1, 10, 1}, "", {}, true},
        {"missing xlines between 1 and 100000: No", {{1, 1}, {1, 100000}, {2, 1}},
         PadAction::MissingXlines, {}, "100001 traces (25603856 bytes), more than 100 times",
         Answer::No, false},
    };
    // Sizes are 3600 plus 256 bytes a trace. 2 x 2147483647 traces give 1099511630864 bytes. 4000
    // traces give 1027600 bytes against 4624 for the 4 input traces, over 100 times, while 20
    // traces give 8720, under it. 100000 xlines of inline 1 plus one trace of inline 2 make 100001
    // traces and 25603856 bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseCube(c.cube);
        // Removed so each case's FileExists check sees only that case's output.
        std::remove(output.c_str());
        settings.grid.inlines = {true, 1, 2, 1};
        settings.grid.xlines = c.xlines;
        ScriptedInteraction asked;
        asked.answerPath(output);
        if (c.answer) asked.answer(*c.answer);
        EXPECT_EQ(Pad3D(settings, c.action, asked).finished, c.written);
        EXPECT_EQ(FileExists(output), c.written);
        std::vector<std::string> texts = asked.messageTexts();
        if (c.written) {
            ASSERT_FALSE(texts.empty());
            EXPECT_EQ(texts.back(), "Operation completed");
            // A run that writes ends with "Operation completed", set aside so only the size
            // message is checked.
            texts.pop_back();
        }
        if (!*c.message) {
            EXPECT_TRUE(texts.empty());
            continue;
        }
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].rfind("File " + output + " would hold " + c.message, 0), 0u)
            << texts[0];
        // A question has Yes and No buttons; a plain refusal has only Ok.
        EXPECT_EQ(asked.messages[0].buttons, c.answer ? MessageButtons::YesNo : MessageButtons::Ok);
    }
    // Traces of 30000 samples: 2000000000 of them fit in a SEG-Y file, not on this disk.
    auto bytes = MakeSegyBytes(SegyLayout{30000, 1, 4000, 1});
    WriteInt32BE(1, 3600 + 196, bytes.data());
    WriteInt32BE(1, 3600 + 200, bytes.data());
    // Written over the last case's cube, which settings still points at.
    WriteBytes(settings.grid.path, bytes);
    settings.grid.inlines = {true, 1, 40000, 1};
    settings.grid.xlines = {true, 1, 50000, 1};
    ScriptedInteraction full;
    full.answerPath(output);
    std::remove(output.c_str());
    EXPECT_FALSE(Pad3D(settings, PadAction::Rectangle, full).finished);
    ASSERT_EQ(full.messages.size(), 1u);
    EXPECT_NE(full.messages[0].text.find(" bytes free on its disk. Nothing was written."),
              std::string::npos)
        << full.messages[0].text;
    EXPECT_FALSE(FileExists(output));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

// Pad missing xlines over inline and xline ranges far beyond the file visits only the inlines
// it holds, and within each only the xlines between its first and last.
TEST_F(PadTest, MissingXlinesOverRangesFarBeyondTheFileVisitOnlyWhatItHolds) {
    UseCube(Without(Grid(100, 102, 1, 4), {{101, 2}}));
    // -2147483647 - 1 is the lowest int; a literal -2147483648 would be the negation of a value
    // too large for int.
    settings.grid.inlines = {true, -2147483647 - 1, 2147483647, 1};
    for (const LineRange& xlines : {LineRange{}, LineRange{true, -2147483647 - 1, 2147483647, 1}}) {
        settings.grid.xlines = xlines;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_TRUE(Run(PadAction::MissingXlines).finished);
        // The 2-second limit can hold only if the run visits the three inlines held rather than
        // every number of the range.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
        // The output stays the file's 3 by 4 grid, with only (101, 2) padded.
        EXPECT_EQ(PositionsOf(output), Grid(100, 102, 1, 4));
        EXPECT_EQ(Padded(), (std::vector<Position3D>{{101, 2}}));
    }
}

}  // namespace
