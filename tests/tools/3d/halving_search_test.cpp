/*
 * Tests the halving search that finds, within a span of traces, the first and last trace whose
 * inline word equals a target, and the check that a header word ends inside the 240-byte trace
 * header. SetUp builds two files for each test: one whose inlines rise, and the same traces in
 * reverse. Both are opened through SegyFile, so every search runs both ways.
 */
#include "tools/3d/halving_search.h"

#include <gtest/gtest.h>

#include "core/segy_file.h"
#include "tests/support/scripted_interaction.h"
#include "tests/tools/3d/cube_fixture.h"

namespace {

// Byte 197 as a 32-bit integer: where MakeCube writes each trace's inline number.
const HeaderWord kInline{197, HeaderValueFormat::Int32};

// Inlines 10, 20, 20, 20, 30, 40 (traces 1-6), and the same run backwards.
class HalvingTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::vector<Position3D> up = {{10, 1}, {20, 1}, {20, 2}, {20, 3}, {30, 1}, {40, 1}};
        ascending = SegyFile::Open(MakeCube(dir.file("up.sgy"), up), ui);
        descending = SegyFile::Open(
            MakeCube(dir.file("down.sgy"), std::vector<Position3D>(up.rbegin(), up.rend())), ui);
        // A fatal failure in SetUp stops the test body, so no case runs on a file that failed to
        // open.
        ASSERT_TRUE(ascending && descending);
    }
    TempDir dir;
    ScriptedInteraction ui;
    std::unique_ptr<SegyFile> ascending, descending;
};

TEST_F(HalvingTest, TargetsBelowInsideAndAboveBothWays) {
    struct Case {
        double target;
        int firstTrace, firstIndicator, lastTrace, lastIndicator;        // ascending file
        // In these cases indicator 1 marks an exact hit, 2 a target outside every value and 3 a
        // target between two values. The descending file gives the same indicators negated, at the
        // mirrored trace 7 - n: for 25 the ascending traces 5 and 4 become 2 and 3.
        int firstDown, firstDownIndicator, lastDown, lastDownIndicator;  // descending file
    } cases[] = {
        {5, 1, 2, 1, 2, 6, -2, 6, -2},   // below every value
        {10, 1, 1, 1, 1, 6, -1, 6, -1},  // the first value
        {20, 2, 1, 4, 1, 5, -1, 3, -1},  // present three times
        {25, 5, 3, 4, 3, 2, -3, 3, -3},  // between two values
        {40, 6, 1, 6, 1, 1, -1, 1, -1},  // the last value
        {45, 6, 2, 6, 2, 1, -2, 1, -2},  // above every value
    };
    for (const Case& c : cases) {
        const TraceSearch f = FindFirstTrace(*ascending, kInline, 1, 6, c.target);
        const TraceSearch l = FindLastTrace(*ascending, kInline, 1, 6, c.target);
        EXPECT_EQ(f.trace, c.firstTrace) << c.target;
        EXPECT_EQ(f.indicator, c.firstIndicator) << c.target;
        EXPECT_EQ(l.trace, c.lastTrace) << c.target;
        EXPECT_EQ(l.indicator, c.lastIndicator) << c.target;
        const TraceSearch fd = FindFirstTrace(*descending, kInline, 1, 6, c.target);
        const TraceSearch ld = FindLastTrace(*descending, kInline, 1, 6, c.target);
        EXPECT_EQ(fd.trace, c.firstDown) << c.target;
        EXPECT_EQ(fd.indicator, c.firstDownIndicator) << c.target;
        EXPECT_EQ(ld.trace, c.lastDown) << c.target;
        EXPECT_EQ(ld.indicator, c.lastDownIndicator) << c.target;
    }
}

TEST_F(HalvingTest, ASpanOfOneTrace) {
    // Trace 3 alone holds inline 20, so 20 is a hit and 21 lies above the span.
    EXPECT_EQ(FindFirstTrace(*ascending, kInline, 3, 3, 20).indicator, 1);
    EXPECT_EQ(FindFirstTrace(*ascending, kInline, 3, 3, 21).indicator, 2);
    EXPECT_EQ(FindLastTrace(*ascending, kInline, 3, 3, 19).trace, 3);
}

TEST(HeaderWordCheck, WordsMustEndInsideTheHeader) {
    EXPECT_TRUE(CheckHeaderWord({237, HeaderValueFormat::Int32}, "x").empty());
    EXPECT_TRUE(CheckHeaderWord({239, HeaderValueFormat::Int16}, "x").empty());
    // A 32-bit word at 238 would end at byte 241, one past the header; 237, and a 16-bit word at
    // 239, both end at 240.
    EXPECT_EQ(CheckHeaderWord({238, HeaderValueFormat::Int32}, "Inline number")
                  .rfind("Inline number: Byte location 238 is outside the header", 0),
              0u);
}

}  // namespace
