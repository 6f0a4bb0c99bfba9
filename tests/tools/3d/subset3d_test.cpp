#include "tools/3d/subset3d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "core/segy_file.h"
#include "tools/3d/pad3d.h"
#include "tests/support/scripted_interaction.h"
#include "tests/tools/3d/cube_fixture.h"

namespace {

class SubsetTest : public ::testing::Test {
protected:
    Subset3DResult Run(SubsetAction action = SubsetAction::Extract) {
        ui.answerPath(output);
        return Subset3D(settings, action, ui);
    }
    void UseCube(const std::vector<Position3D>& positions) {
        settings.grid.path = MakeCube(dir.file("cube.sgy"), positions);
    }
    void SetInlines(int first, int last, int nth) {
        settings.grid.inlines = {true, first, last, nth};
    }
    void SetXlines(int first, int last, int nth) {
        settings.grid.xlines = {true, first, last, nth};
    }
    // Traces whose samples were zeroed, by position.
    std::vector<Position3D> Blanked() {
        const auto bytes = ReadBytes(output);
        std::vector<Position3D> blanked;
        for (std::size_t o = 3600; o + kCubeTraceSize <= bytes.size(); o += kCubeTraceSize)
            if (std::all_of(bytes.begin() + o + 240,
                            bytes.begin() + o + kCubeTraceSize,
                            [](uint8_t b) { return b == 0; }))
                blanked.push_back(
                    {ReadInt32BE(bytes.data() + o, 196), ReadInt32BE(bytes.data() + o, 200)});
        return blanked;
    }
    TempDir dir;
    ScriptedInteraction ui;
    Subset3DSettings settings;
    std::string output = dir.file("out.sgy");
};

TEST_F(SubsetTest, InlineRangeWithIncrementOnAscendingAndDescendingCubes) {
    for (bool descending : {false, true}) {
        UseCube(descending ? Grid(200, 100, 1, 50) : Grid(100, 200, 1, 50));
        SetInlines(150, 160, 5);
        const Subset3DResult result = Run();
        EXPECT_EQ(result.outcome, RunOutcome::Finished);
        std::vector<Position3D> expected;
        for (int il : {150, 155, 160}) {
            const auto line = Grid(il, il, 1, 50);
            expected.insert(expected.end(), line.begin(), line.end());
        }
        EXPECT_EQ(PositionsOf(output), expected) << (descending ? "descending" : "ascending");
        EXPECT_EQ(ui.messageTexts().back(), "Operation completed");
        EXPECT_EQ(result.tracesVisited, 150) << "only the traces of the three inlines";
    }
}

TEST_F(SubsetTest, MissingInlinesAndXlineRanges) {
    UseCube(Without(Grid(1, 6, 1, 100), Grid(3, 3, 1, 100)));
    SetInlines(2, 4, 1);
    SetXlines(10, 20, 3);
    Run();
    std::vector<Position3D> expected;
    for (int il : {2, 4})
        for (int xl : {10, 13, 16, 19}) expected.push_back({il, xl});
    EXPECT_EQ(PositionsOf(output), expected) << "inline 3 is missing and skipped";

    SetXlines(101, 120, 1);  // beyond every xline
    Run();
    EXPECT_TRUE(PositionsOf(output).empty());
    UseCube(Without(Grid(1, 2, 1, 10), Grid(1, 2, 4, 7)));
    SetInlines(1, 2, 1);
    SetXlines(5, 6, 1);  // between two existing xlines
    Run();
    EXPECT_TRUE(PositionsOf(output).empty());
}

// The polygon's bounding box holds xlines 10..12 of inlines 20..22; only those traces are looked
// at after the searches, and of them the ones inside the triangle are written.
TEST_F(SubsetTest, PolygonExtractReadsOnlyTheBoundingBox) {
    UseCube(Grid(1, 40, 1, 30));
    settings.setXYPolygon = true;
    // X = 1000 + 25 xline, Y = 5000 + 25 inline: a triangle over x 1245..1315, y 5495..5565.
    settings.polygon.x = {1245, 1315, 1245};
    settings.polygon.y = {5495, 5495, 5565};
    const Subset3DResult result = Run();
    EXPECT_EQ(result.tracesVisited, 9);
    EXPECT_EQ(
        PositionsOf(output),
        (std::vector<Position3D>{{20, 10}, {20, 11}, {20, 12}, {21, 10}, {21, 11}, {22, 10}}));
}

TEST_F(SubsetTest, BlankZeroesTracesInsideTheTablePolygonWhateverTheChoice) {
    UseCube(Grid(1, 3, 1, 5));
    settings.polygon.x = {1040, 1085, 1085, 1040};  // xlines 2..3
    settings.polygon.y = {5040, 5040, 5060, 5060};  // inlines 2
    for (bool setXY : {false, true}) {
        settings.setXYPolygon = setXY;
        Run(SubsetAction::Blank);
        EXPECT_EQ(PositionsOf(output), Grid(1, 3, 1, 5)) << "every trace is written";
        EXPECT_EQ(Blanked(), (std::vector<Position3D>{{2, 2}, {2, 3}})) << setXY;
    }
    settings.polygon.x.resize(2);
    settings.polygon.y.resize(2);
    settings.setXYPolygon = false;
    Run(SubsetAction::Blank);
    EXPECT_TRUE(Blanked().empty()) << "fewer than 3 vertices: nothing is zeroed";
}

TEST_F(SubsetTest, RangeEndingAtTheLargestInlineNumberEnds) {
    UseCube(Grid(2147483645, 2147483647, 1, 2));
    SetInlines(2147483640, 2147483647, 1);
    EXPECT_EQ(Run().outcome, RunOutcome::Finished);
    EXPECT_EQ(PositionsOf(output), Grid(2147483645, 2147483647, 1, 2));
}

TEST_F(SubsetTest, RefusalsWriteNothing) {
    UseCube(Grid(1, 3, 1, 5));
    struct Case {
        const char* name;
        std::function<void(Subset3DSettings&)> change;
        std::string message;
    } cases[] = {
        {"inline range reversed",
         [](auto& s) {
             s.grid.inlines = {true, 5, 4, 1};
         },
         "inline min greater than inline max"},
        {"xline range reversed",
         [](auto& s) {
             s.grid.xlines = {true, 5, 4, 1};
         },
         "xline min greater than xline max"},
        {"inline word past the header",
         [](auto& s) { s.grid.inlineWord.byteLocation = 238; },
         "Inline number: Byte location 238 is outside the header"},
        {"float inline word",
         [](auto& s) { s.grid.inlineWord.format = HeaderValueFormat::IeeeFloat; },
         "Inline number: line numbers are read as \"32 bit ibm int\" or \"16 bit ibm int\" "
         "words only."},
        {"polygon of two points",
         [](auto& s) {
             s.setXYPolygon = true;
             s.polygon.x = {1, 2};
             s.polygon.y = {1, 2};
         },
         "At least 3 points for the polygon required"},
    };
    for (const Case& c : cases) {
        Subset3DSettings saved = settings;
        c.change(settings);
        ScriptedInteraction quiet;
        EXPECT_EQ(Subset3D(settings, SubsetAction::Extract, quiet).outcome,
                  RunOutcome::Failed);
        ASSERT_EQ(quiet.messages.size(), 1u) << c.name;
        EXPECT_EQ(quiet.messages[0].text.rfind(c.message, 0), 0u) << quiet.messages[0].text;
        EXPECT_TRUE(quiet.fileDialogs.empty()) << c.name;
        settings = saved;
    }
    // The output may not be the input, and a cancelled dialog ends as a finished run would.
    const auto before = ReadBytes(settings.grid.path);
    ui.answerPath(settings.grid.path);
    EXPECT_EQ(Subset3D(settings, SubsetAction::Extract, ui).outcome, RunOutcome::Failed);
    EXPECT_EQ(ReadBytes(settings.grid.path), before);
    ui.answerCancel();
    EXPECT_EQ(Subset3D(settings, SubsetAction::Extract, ui).outcome, RunOutcome::Cancelled);
    EXPECT_EQ(ui.messageTexts().back(), "Operation completed");
}

// An output that cannot be created gets one box: the tool's text, then the reason.
TEST_F(SubsetTest, AnOutputThatCannotBeCreatedGivesOneMessage) {
    UseCube(Grid(1, 3, 1, 4));
    output = dir.file("nodir/out.sgy");
    for (const bool pad : {false, true}) {
        ui.clear();
        if (pad) {
            Pad3DSettings padSettings;
            padSettings.grid = settings.grid;
            ui.answerPath(output);
            Pad3D(padSettings, PadAction::Rectangle, ui);
        } else {
            EXPECT_EQ(Run().outcome, RunOutcome::Failed);
        }
        ASSERT_EQ(ui.messages.size(), 1u) << (pad ? "pad" : "subset");
        EXPECT_EQ(ui.messages[0].text,
                  "File " + output + " can not be opened\nCannot create file \"" + output +
                      "\". No such file or directory");
    }
}

TEST_F(SubsetTest, AnUnsortedFileIsNotMisCut) {
    std::vector<Position3D> shuffled = Grid(1, 6, 1, 3);
    std::rotate(shuffled.begin(), shuffled.begin() + 9, shuffled.end());  // inlines 4..6, 1..3
    UseCube(shuffled);
    SetInlines(1, 6, 1);
    EXPECT_EQ(Subset3D(settings, SubsetAction::Extract, ui).outcome, RunOutcome::Failed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("is not sorted by inline number"), std::string::npos);
    EXPECT_TRUE(ui.fileDialogs.empty()) << "refused before an output is chosen";
}

// A complete cube sorted by inline with its xlines shuffled within each inline once gave 137
// traces outside an xline range and missed 22 inside, and said "Operation completed".
TEST_F(SubsetTest, XlinesOutOfOrderWithinAnInlineAreRefusedWhenARangeIsSearched) {
    UseCube(GridWithXlinesRotated(1, 10, 200, 229));
    SetXlines(210, 219, 1);
    EXPECT_EQ(Run().outcome, RunOutcome::Failed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, RotatedXlinesRefusal(settings.grid.path, output));
    EXPECT_TRUE(PositionsOf(output).empty());
    // Without an xline range nothing is searched by xline: every trace of each inline is kept.
    settings.grid.xlines = {};
    ScriptedInteraction again;
    again.answerPath(output);
    EXPECT_EQ(Subset3D(settings, SubsetAction::Extract, again).outcome,
              RunOutcome::Finished);
    EXPECT_EQ(PositionsOf(output), GridWithXlinesRotated(1, 10, 200, 229));
}

// A range up to the largest inline number once walked every number of it (481 s for 120
// traces): only the inlines the file holds are visited.
TEST_F(SubsetTest, ARangeFarBeyondTheFileVisitsOnlyTheInlinesItHolds) {
    std::vector<Position3D> cube = Grid(100, 104, 1, 3);
    const auto later = Grid(110, 114, 1, 3);
    cube.insert(cube.end(), later.begin(), later.end());
    for (bool descending : {false, true}) {
        UseCube(descending ? std::vector<Position3D>(cube.rbegin(), cube.rend()) : cube);
        const struct {
            int first, last, nth;
            std::vector<int> inlines;
        } cases[] = {
            {-2147483647 - 1, 2147483647, 1, {100, 101, 102, 103, 104, 110, 111, 112, 113, 114}},
            {1, 2147483647, 3, {100, 103, 112}},
            {101, 2147483647, 2, {101, 103, 111, 113}},
            {105, 109, 1, {}},
            {115, 2147483647, 1, {}},
        };
        for (const auto& c : cases) {
            SetInlines(c.first, c.last, c.nth);
            const auto started = std::chrono::steady_clock::now();
            EXPECT_EQ(Run().outcome, RunOutcome::Finished);
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
            std::vector<Position3D> expected;
            for (int il : c.inlines) {
                // Within an inline the output keeps the file's order.
                const auto line = descending ? Grid(il, il, 3, 1) : Grid(il, il, 1, 3);
                expected.insert(expected.end(), line.begin(), line.end());
            }
            EXPECT_EQ(PositionsOf(output), expected) << c.first << " " << c.nth << descending;
        }
    }
}

// Coordinates stored as IEEE floats with fractions: the bounding-box search compares whole
// numbers, and once lost the traces between the smallest easting and the next whole number
// (and, for negative eastings, between the largest and the whole number above it).
TEST_F(SubsetTest, RealValuedCoordinatesAtTheBoundingBoxEdgesAreKept) {
    for (double sign : {1.0, -1.0}) {
        UseCube(Grid(1, 3, 1, 20));
        auto bytes = ReadBytes(settings.grid.path);
        for (int t = 0; t < 60; ++t) {
            uint8_t* header = bytes.data() + 3600 + std::size_t(t) * kCubeTraceSize;
            const int xline = ReadInt32BE(header, 200), il = ReadInt32BE(header, 196);
            WriteIeeeBE(float(sign * (1000 + 0.25 * xline)), 72, header);
            WriteIeeeBE(float(5000.5 + il), 76, header);
        }
        WriteBytes(settings.grid.path, bytes);
        settings.setXYPolygon = true;
        settings.xWord.format = settings.yWord.format = HeaderValueFormat::IeeeFloat;
        // Eastings 1000.3 to 1004.9 (or their negatives): xlines 2 to 19 of every inline.
        const float x0 = float(sign * 1000.3), x1 = float(sign * 1004.9);
        settings.polygon.x = {x0, x1, x1, x0};
        settings.polygon.y = {5000, 5000, 5010, 5010};
        EXPECT_EQ(Run().outcome, RunOutcome::Finished);
        std::vector<Position3D> expected;
        for (int il = 1; il <= 3; ++il) {
            const auto line = Grid(il, il, 2, 19);
            expected.insert(expected.end(), line.begin(), line.end());
        }
        EXPECT_EQ(PositionsOf(output), expected) << sign;
    }
}

TEST(GetRanges, XlineRangeOfADescendingCubeIsThatOfItsAscendingCounterpart) {
    TempDir dir;
    std::vector<Position3D> up = Grid(10, 14, 5, 9);
    up.push_back({15, 3});
    up.push_back({15, 12});
    std::vector<Position3D> down(up.rbegin(), up.rend());
    Grid3D grid;
    for (const auto& positions : {up, down}) {
        grid.path = MakeCube(dir.file("cube.sgy"), positions);
        ScriptedInteraction ui;
        const auto inlines = GetInlineRange(grid, true, ui);
        ASSERT_TRUE(inlines);
        EXPECT_EQ(inlines->min, 10);
        EXPECT_EQ(inlines->max, 15);
        const auto xlines = GetXlineRange(grid, true, ui);
        ASSERT_TRUE(xlines);
        EXPECT_EQ(xlines->min, 3);
        EXPECT_EQ(xlines->max, 12);
        EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{"Operation completed"});
    }
    // A range the user set is searched as it is (the descending file's last trace, at xline 5,
    // lies inside it).
    grid.inlines = {true, 10, 12, 1};
    ScriptedInteraction ui;
    const auto set = GetXlineRange(grid, false, ui);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->min, 5);
    EXPECT_EQ(set->max, 9);
    EXPECT_TRUE(ui.messages.empty());
}

// Get xline range over a set range jumps from a number the file does not hold to the next one
// it does: the range comes out as the walk over every number gives it, and a range up to the
// largest inline number takes no longer than the file's own.
TEST(GetRanges, XlineRangeOfAWideSetRangeIsThatOfTheWalkOverEveryNumber) {
    TempDir dir;
    std::vector<Position3D> cube = {{3, 7}, {3, 9}, {4, 2}, {4, 6}, {8, 5}, {8, 11}, {9, 1}};
    Grid3D grid;
    for (bool descending : {false, true}) {
        grid.path = MakeCube(dir.file("cube.sgy"),
                             descending ? std::vector<Position3D>(cube.rbegin(), cube.rend())
                                        : cube);
        ScriptedInteraction quiet;
        auto file = SegyFile::Open(grid.path, quiet);
        const int count = file->traceCount;
        for (const auto& [lo, hi] : {std::pair{0, 20}, std::pair{5, 7}, std::pair{4, 8},
                                     std::pair{-3, 2}, std::pair{10, 12}, std::pair{5, 9}}) {
            int64_t minimum = XlineOf(*file, count, grid), maximum = minimum;
            for (int il = lo; il <= hi; ++il)
                for (const TraceSearch& found :
                     {FindFirstTrace(*file, grid.inlineWord, 1, count, il),
                      FindLastTrace(*file, grid.inlineWord, 1, count, il)}) {
                    minimum = std::min(minimum, XlineOf(*file, found.trace, grid));
                    maximum = std::max(maximum, XlineOf(*file, found.trace, grid));
                }
            grid.inlines = {true, lo, hi, 1};
            ScriptedInteraction ui;
            const auto range = GetXlineRange(grid, false, ui);
            ASSERT_TRUE(range);
            EXPECT_EQ(range->min, minimum) << lo << ".." << hi << " " << descending;
            EXPECT_EQ(range->max, maximum) << lo << ".." << hi << " " << descending;
        }
        grid.inlines = {true, -2147483647 - 1, 2147483647, 1};
        ScriptedInteraction ui;
        const auto started = std::chrono::steady_clock::now();
        const auto range = GetXlineRange(grid, false, ui);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
        ASSERT_TRUE(range);
        EXPECT_EQ(range->min, 1);
        EXPECT_EQ(range->max, 11);
    }
}

}  // namespace
