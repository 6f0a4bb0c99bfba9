/*
 * Tests building a 3D navigation grid from three reference points and writing each trace's
 * computed easting and northing into its header. MakeNavGrid checks the points and returns a grid
 * or nothing plus one message; BinSizeText and GridPosition read the grid; WriteNavigation3D asks
 * for confirmation through the scripted box, then rewrites the coordinate words of a cube made by
 * MakeCube. Each test scripts the answers in a ScriptedInteraction and checks the messages it
 * records along with the bytes of the file.
 */
#include "tools/3d/write_nav3d.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/segy_file.h"
#include "tests/support/scripted_interaction.h"
#include "tests/tools/3d/cube_fixture.h"

namespace {

// The grid of the example: inline and xline bins of 25 m, at right angles.
const ReferencePoint kP1{100, 10, 1000, 5000}, kP2{100, 20, 1250, 5000}, kP3{110, 10, 1000, 5250};

// From kP1 to kP2 the xline rises by 10 over 250 m east, and from kP1 to kP3 the inline rises by
// 10 over 250 m north, so both bins are 25 and the steps meet at 90 degrees.
TEST(NavGrid, TheExampleGivesItsBinsAngleAndPositions) {
    ScriptedInteraction ui;
    const ReferencePoint points[3] = {kP1, kP2, kP3};
    const auto grid = MakeNavGrid(points, ui);
    ASSERT_TRUE(grid);
    EXPECT_EQ(BinSizeText(*grid),
              "inline bin size = 25\r\nxline bin size = 25\r\nangle between inline and xline  = 90 "
              "degrees");
    // Five inlines and five xlines from kP1: easting 1000 + 5 * 25 = 1125, northing 5000 + 5 * 25
    // = 5125.
    const auto position = GridPosition(*grid, 105, 15);
    ASSERT_TRUE(position);
    EXPECT_DOUBLE_EQ(position->easting, 1125);
    EXPECT_DOUBLE_EQ(position->northing, 5125);
    // Inline 90 is 10 steps below kP1, giving northing 5000 - 250 = 4750; xline 0 is 10 steps
    // below, giving easting 1000 - 250 = 750.
    const auto outside = GridPosition(*grid, 90, 0);  // extrapolated with the same steps
    EXPECT_DOUBLE_EQ(outside->easting, 750);
    EXPECT_DOUBLE_EQ(outside->northing, 4750);
}

// Every choice of the two points on a line describes the same (sheared) grid.
TEST(NavGrid, TheSixCasesGiveOneGrid) {
    // A grid with inline step (10, 30) and xline step (20, -5) from (500, 800) at (0, 0).
    const auto at = [](int il, int xl) {
        // For example at(2, 3) is easting 500 + 20 + 60 = 580 and northing 800 + 60 - 15 = 845.
        return ReferencePoint{il, xl, 500.0 + 10 * il + 20 * xl, 800.0 + 30 * il - 5 * xl};
    };
    const ReferencePoint a = at(2, 3), sameInline = at(2, 9), sameXline = at(7, 3);
    // Rows 1 to 3 put the two points that share inline 2 into each pair of the three slots, and
    // rows 4 to 6 do the same with the two that share xline 3; the third point lies on neither
    // line.
    const ReferencePoint cases[6][3] = {
        {a, sameInline, at(7, 5)},  // 1: P1, P2 on one inline
        {a, at(7, 5), sameInline},  // 2: P1, P3
        {at(7, 5), a, sameInline},  // 3: P2, P3
        {a, sameXline, at(4, 8)},   // 4: P1, P2 on one xline
        {a, at(4, 8), sameXline},   // 5: P1, P3
        {at(4, 8), a, sameXline},   // 6: P2, P3
    };
    for (int c = 0; c < 6; ++c) {
        ScriptedInteraction ui;
        const auto grid = MakeNavGrid(cases[c], ui);
        ASSERT_TRUE(grid) << "case " << c + 1;
        // The origin and points far outside the reference triangle are checked, within 1e-9 to
        // allow for floating rounding.
        for (const auto& [il, xl] : std::vector<Position3D>{{0, 0}, {11, -4}, {-3, 20}}) {
            const auto p = GridPosition(*grid, il, xl);
            ASSERT_TRUE(p);
            EXPECT_NEAR(p->easting, at(il, xl).easting, 1e-9) << "case " << c + 1;
            EXPECT_NEAR(p->northing, at(il, xl).northing, 1e-9) << "case " << c + 1;
        }
    }
}

// The cases are three points on one inline, three on one xline, no two points on a common line,
// two points with the same line numbers, and kP2's line numbers placed at kP1's coordinates.
TEST(NavGrid, PointsThatDefineNoGridAreRefused) {
    struct Case {
        ReferencePoint points[3];
        std::string message;
    } cases[] = {
        {{kP1, {100, 20, 1, 1}, {100, 30, 2, 2}}, "All 3 points can not lie on the same line"},
        {{kP1, {101, 10, 1, 1}, {102, 10, 2, 2}}, "All 3 points can not lie on the same line"},
        {{kP1, {101, 11, 1, 1}, {102, 12, 2, 2}}, "2 points must lie on the same inline or xline"},
        {{kP1, {100, 10, 7, 7}, kP3}, "Points 1 and 2 have the same inline and xline numbers"},
        {{kP1, {100, 20, 1000, 5000}, kP3}, "Two reference points of different inlines or xlines"},
    };
    for (const Case& c : cases) {
        ScriptedInteraction ui;
        EXPECT_FALSE(MakeNavGrid(c.points, ui));
        ASSERT_EQ(ui.messages.size(), 1u);
        // rfind with position 0 can only match at the start, so this checks that the message
        // begins with the expected text.
        EXPECT_EQ(ui.messages[0].text.rfind(c.message, 0), 0u) << ui.messages[0].text;
    }
}

// The fixture cube holds inlines 104..106 by xlines 14..16, nine traces in inline-major order,
// with the example's reference points.
class WriteNavTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings.path = MakeCube(dir.file("cube.sgy"), Grid(104, 106, 14, 16));
        settings.points[0] = kP1;
        settings.points[1] = kP2;
        settings.points[2] = kP3;
    }
    std::pair<double, double> XY(int trace, HeaderValueFormat format) {
        const auto bytes = ReadBytes(settings.path);
        // trace is counted from 1; the words at offsets 72 and 76 are bytes 73-80 of the header,
        // read big-endian in the given format.
        const uint8_t* header = bytes.data() + 3600 + (trace - 1) * kCubeTraceSize;
        return {ReadHeaderValue(header, 72, format, ByteOrder::BigEndian), ReadHeaderValue(header, 76, format, ByteOrder::BigEndian)};
    }
    TempDir dir;
    ScriptedInteraction ui;
    WriteNav3DSettings settings;
};

TEST_F(WriteNavTest, EveryHeaderGetsItsPositionAndNothingElseChanges) {
    const auto before = ReadBytes(settings.path);
    ui.answer(Answer::Ok);
    EXPECT_TRUE(WriteNavigation3D(settings, ui).finished);
    // Trace 5 is (105, 15): (105 - 104) * 3 + (15 - 14) + 1 = 5. Trace 9 is (106, 16): 1000 + 6 *
    // 25 = 1150 and 5000 + 6 * 25 = 5150.
    EXPECT_EQ(XY(5, HeaderValueFormat::Int32), (std::pair<double, double>{1125, 5125}));  // 105, 15
    EXPECT_EQ(XY(9, HeaderValueFormat::Int32), (std::pair<double, double>{1150, 5150}));  // 106, 16
    auto after = ReadBytes(settings.path);
    // Restoring the old coordinate bytes into the new copy makes any other changed byte fail the
    // comparison.
    for (int t = 0; t < 9; ++t)
        std::copy_n(before.begin() + 3600 + t * kCubeTraceSize + 72,
                    8,
                    after.begin() + 3600 + t * kCubeTraceSize + 72);
    EXPECT_EQ(after, before) << "only bytes 73-80 change";
    EXPECT_EQ(ui.messageTexts().back(), "Operation completed");
}

TEST_F(WriteNavTest, WholeNumbersRoundHalfToEvenAndRealsAreStoredAsReals) {
    // Eastings half a metre east of the example's: xline 14 at 1100.5, xline 15 at 1125.5.
    for (ReferencePoint& p : settings.points) p.easting += 0.5;
    ui.answer(Answer::Ok);
    WriteNavigation3D(settings, ui);
    // 1100.5 rounds to the even 1100, while 1125.5 rounds to the even 1126.
    EXPECT_EQ(XY(1, HeaderValueFormat::Int32).first, 1100);  // (104, 14)
    EXPECT_EQ(XY(2, HeaderValueFormat::Int32).first, 1126);  // (104, 15)
    settings.xWord.format = HeaderValueFormat::IeeeFloat;
    settings.yWord.format = HeaderValueFormat::IbmFloat;
    ui.answer(Answer::Ok);
    WriteNavigation3D(settings, ui);
    // Float words keep the half metre; the northing of inline 104 stays 5000 + 4 * 25 = 5100.
    EXPECT_EQ(XY(1, HeaderValueFormat::IeeeFloat).first, 1100.5);
    EXPECT_EQ(XY(1, HeaderValueFormat::IbmFloat).second, 5100);
}

// Five runs that must all leave the file as it was. The bad byte location and the float xline word
// each add one message and show no confirmation box, which is why there are five messages.
TEST_F(WriteNavTest, CancelReadOnlyAndWordsPastTheHeaderChangeNothing) {
    const auto before = ReadBytes(settings.path);
    ui.answer(Answer::Cancel);
    EXPECT_FALSE(WriteNavigation3D(settings, ui).finished);
    settings.inlineWord.byteLocation = 239;
    EXPECT_FALSE(WriteNavigation3D(settings, ui).finished);
    settings.inlineWord.byteLocation = 197;
    // A float xline word could hold NaN or a number beyond any whole number.
    settings.xlineWord.format = HeaderValueFormat::IbmFloat;
    EXPECT_FALSE(WriteNavigation3D(settings, ui).finished);
    settings.xlineWord.format = HeaderValueFormat::Int32;
    ::chmod(settings.path.c_str(), 0444);
    ui.answer(Answer::Ok);
    EXPECT_FALSE(WriteNavigation3D(settings, ui).finished);
    EXPECT_EQ(ReadBytes(settings.path), before);
    // The box cancelled, the word, the float word, the box, read-only.
    ASSERT_EQ(ui.messages.size(), 5u);
    EXPECT_EQ(ui.messages[1].text.rfind("Inline number: Byte location 239", 0), 0u);
    EXPECT_EQ(ui.messages[2].text,
              "Xline number: line numbers are read as \"32 bit ibm int\" or \"16 bit ibm int\" "
              "words only.");
    EXPECT_NE(ui.messages[4].text.find("read-only"), std::string::npos);
}

}  // namespace
