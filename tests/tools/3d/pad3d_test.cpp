#include "tools/3d/pad3d.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/scripted_interaction.h"
#include "tests/tools/3d/cube_fixture.h"

namespace {

class PadTest : public ::testing::Test {
protected:
    Pad3DResult Run(PadAction action) {
        ui.answerPath(output);
        return Pad3D(settings, action, ui);
    }
    void UseCube(const std::vector<Position3D>& positions) {
        settings.grid.path = MakeCube(dir.file("cube.sgy"), positions);
        input = ReadBytes(settings.grid.path);
    }
    // Which output traces are padded ones (flag 1 at bytes 29-30, zero samples).
    std::vector<Position3D> Padded() {
        const auto bytes = ReadBytes(output);
        std::vector<Position3D> padded;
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
    std::string output = dir.file("out.sgy");
};

// Xlines 1..10 of inlines 1..3, xline 5 of inline 2 missing, inline 3 absent from 1..4.
TEST_F(PadTest, HolesMissingInlinesAndRectangleEdges) {
    for (bool descending : {false, true}) {
        std::vector<Position3D> cube = Without(Grid(1, 2, 1, 10), {{2, 5}});
        const auto four = Grid(4, 4, 1, 10);
        cube.insert(cube.end(), four.begin(), four.end());
        if (descending) cube = std::vector<Position3D>(cube.rbegin(), cube.rend());
        UseCube(cube);
        settings.grid.inlines = {true, 1, 4, 1};
        settings.grid.xlines = {true, 1, 12, 1};
        const Pad3DResult rectangle = Run(PadAction::Rectangle);
        EXPECT_TRUE(rectangle.finished) << ui.messageTexts().back();
        EXPECT_EQ(PositionsOf(output), Grid(1, 4, 1, 12)) << descending;
        std::vector<Position3D> padded = {{1, 11}, {1, 12}, {2, 5}, {2, 11}, {2, 12}};
        const auto three = Grid(3, 3, 1, 12);
        padded.insert(padded.end(), three.begin(), three.end());
        padded.push_back({4, 11});
        padded.push_back({4, 12});
        EXPECT_EQ(Padded(), padded) << descending;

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
    ASSERT_EQ(out.size(), 3600u + 3 * kCubeTraceSize);
    EXPECT_EQ(0, std::memcmp(out.data(), input.data(), 3600));
    EXPECT_EQ(0, std::memcmp(out.data() + 3600, input.data() + 3600, kCubeTraceSize));
    EXPECT_EQ(0,
              std::memcmp(out.data() + 3600 + 2 * kCubeTraceSize,
                          input.data() + 3600 + kCubeTraceSize,
                          kCubeTraceSize));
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
    const Pad3DResult result = Run(PadAction::Rectangle);
    ASSERT_TRUE(result.inlineRange && result.xlineRange);
    EXPECT_EQ(result.inlineRange->min, 5);
    EXPECT_EQ(result.inlineRange->max, 6);
    EXPECT_EQ(result.xlineRange->min, 2);
    EXPECT_EQ(result.xlineRange->max, 4);
    EXPECT_EQ(PositionsOf(output), Grid(5, 6, 2, 4));
    EXPECT_EQ(Padded(), (std::vector<Position3D>{{6, 3}}));
    EXPECT_EQ(ui.statusTexts.front(), "Setting up inline range ");
}

TEST_F(PadTest, DuplicatePositionsGiveTheirFirstTrace) {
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
    EXPECT_EQ(ReadInt32BE(out.data() + 3600 + kCubeTraceSize, 0), 2) << "trace 2, not trace 3";
}

TEST_F(PadTest, RefusalsBeforeAnythingIsWritten) {
    UseCube(Grid(1, 2, 1, 3));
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
        Pad3DSettings changed = settings;
        c.change(changed);
        ScriptedInteraction quiet;
        EXPECT_FALSE(Pad3D(changed, PadAction::Rectangle, quiet).finished);
        ASSERT_EQ(quiet.messages.size(), 1u) << c.name;
        EXPECT_EQ(quiet.messages[0].text.rfind(c.message, 0), 0u) << quiet.messages[0].text;
        EXPECT_TRUE(quiet.fileDialogs.empty()) << c.name;
    }
    settings.flagByteLocation = 195;  // bytes 195-196, just before the inline word: fits
    EXPECT_TRUE(Run(PadAction::Rectangle).finished);
}

}  // namespace
