#include "tools/view/section_display.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {

uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

}  // namespace

TEST(ColourMaps, EndsAndMiddle) {
    const struct {
        ColourMap map;
        double value;
        uint32_t rgb;
    } cases[] = {
        {ColourMap::Grey, -1, 0xFFFFFFFF},  // troughs white
        {ColourMap::Grey, 1, 0xFF000000},   // peaks black, as the wiggle fill
        {ColourMap::Grey, 0, 0xFF808080},
        {ColourMap::RedWhiteBlue, -1, 0xFFB2182B},
        {ColourMap::RedWhiteBlue, 0, 0xFFFFFFFF},
        {ColourMap::RedWhiteBlue, 1, 0xFF2166AC},
        {ColourMap::Viridis, -1, 0xFF440154},
        {ColourMap::Viridis, 1, 0xFFFDE725},
        {ColourMap::Viridis, 5, 0xFFFDE725},  // beyond the clip: the end colour
        {ColourMap::Grey, NAN, 0xFF808080},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapColour(c.map, c.value), c.rgb) << ColourMapName(c.map) << " " << c.value;
}

TEST(ColourMaps, ViridisGetsLighterAllTheWay) {
    // A perceptual map: its lightness rises evenly, so no band stands out that the data lacks.
    double previous = -1;
    for (int i = 0; i <= 100; ++i) {
        const uint32_t c = MapColour(ColourMap::Viridis, -1 + i / 50.0);
        const double light = 0.2126 * Channel(c, 16) + 0.7152 * Channel(c, 8) + 0.0722 * Channel(c, 0);
        EXPECT_GT(light, previous) << i;
        previous = light;
    }
}

TEST(AbsolutePercentile, OfTheMagnitudes) {
    std::vector<float> values(1001);
    for (int i = 0; i <= 1000; ++i) values[std::size_t(i)] = float(i % 2 ? -i : i);  // -999..1000
    EXPECT_FLOAT_EQ(AbsolutePercentile(values.data(), values.size(), 99), 990);
    EXPECT_FLOAT_EQ(AbsolutePercentile(values.data(), values.size(), 100), 1000);
    EXPECT_FLOAT_EQ(AbsolutePercentile(values.data(), values.size(), 0), 0);
    const std::vector<float> zeros(50, 0.0f);
    EXPECT_EQ(AbsolutePercentile(zeros.data(), zeros.size(), 99), 0);
    EXPECT_EQ(AbsolutePercentile(nullptr, 0, 99), 0);
    // Not-a-number samples of a broken file do not become the clip.
    std::vector<float> odd = {1, 2, NAN, 3};
    EXPECT_FLOAT_EQ(AbsolutePercentile(odd.data(), odd.size(), 100), 3);
    // A large set is sampled, and lands close.
    std::vector<float> many(3000000);
    std::iota(many.begin(), many.end(), 0.0f);
    EXPECT_NEAR(AbsolutePercentile(many.data(), many.size(), 50), 1500000, 3000);
}

TEST(DisplayAmplitude, GainPolarityAndAgc) {
    DisplaySettings s;
    s.gainDb = 20;
    s.reversePolarity = true;
    std::vector<float> values = {1, -2, 0.5f, 0};
    ApplyDisplayAmplitude(values.data(), 2, 2, s, 1);
    EXPECT_FLOAT_EQ(values[0], -10);
    EXPECT_FLOAT_EQ(values[1], 20);
    EXPECT_FLOAT_EQ(values[2], -5);
    EXPECT_FLOAT_EQ(values[3], 0);
    // AGC brings a loud and a quiet part of one trace to the same level.
    DisplaySettings agc;
    agc.agc = true;
    std::vector<float> trace(200);
    for (int k = 0; k < 200; ++k) trace[std::size_t(k)] = (k < 100 ? 100.0f : 0.01f) * (k % 2 ? 1 : -1);
    ApplyDisplayAmplitude(trace.data(), 1, 200, agc, 5);
    EXPECT_NEAR(std::fabs(trace[20]), 1, 1e-5);
    EXPECT_NEAR(std::fabs(trace[180]), 1, 1e-5);
    EXPECT_EQ(AgcHalfRows(500, 2000, 1), 125);
    EXPECT_EQ(AgcHalfRows(500, 2000, 5), 25);
    EXPECT_EQ(AgcHalfRows(1, 2000, 1), 1);  // never less than one row
}

TEST(DrawSection, DensityColumnsAndRowsWhereTheyLie) {
    // Four columns of four rows on an 8 x 8 picture: two pixels a column, two rows a sample.
    const SectionExtent extent{4, 4};
    const Viewport view = WholeSection(extent);
    const ReadPlan plan = PlanRead(view, extent, 8, 8);
    ASSERT_EQ(plan.columnCount(), 4);
    ASSERT_EQ(plan.rowCount(), 4);
    const std::vector<float> values = {1, 1, 1, 1,  -1, -1, -1, -1,  0, 0, 0, 0,  1, 0, -1, 0};
    DisplaySettings s;
    const ViewPicture picture = DrawSection(view, extent, plan, values.data(), 1, s, 8, 8);
    const auto at = [&](int x, int y) { return picture.pixels[std::size_t(y * 8 + x)]; };
    EXPECT_EQ(at(0, 3), 0xFF000000u);
    EXPECT_EQ(at(1, 5), 0xFF000000u);
    EXPECT_EQ(at(2, 0), 0xFFFFFFFFu);
    EXPECT_EQ(at(5, 7), 0xFF808080u);
    EXPECT_EQ(at(6, 0), 0xFF000000u) << "the last column starts at 1";
    EXPECT_GT(Channel(at(6, 5), 0), 0xC0u) << "and nears -1 at row 2";
    // Between rows 0 and 1 of the last column (1 and 0): a grey between.
    const uint32_t between = at(7, 2);
    EXPECT_GT(Channel(between, 0), 0u);
    EXPECT_LT(Channel(between, 0), 0x80u);
    // Values read at the pixels, as the status bar shows them.
    EXPECT_EQ(ValueAtPixel(view, extent, plan, values.data(), 8, 8, 7, 5), -1);
    EXPECT_EQ(ValueAtPixel(view, extent, plan, values.data(), 8, 8, 2, 0), -1);
    // A view past the section's last column leaves background there.
    const Viewport wider{0, 8, 0, 4};
    const ViewPicture half = DrawSection(wider, extent, plan, values.data(), 1, s, 8, 8);
    EXPECT_EQ(half.pixels[7], kViewBackground);
    EXPECT_TRUE(std::isnan(ValueAtPixel(wider, extent, plan, values.data(), 8, 8, 7, 0)));
}

TEST(DrawSection, WigglesStayNearTheirTraceAndFillTheChosenSide) {
    const SectionExtent extent{3, 20};
    const Viewport view = WholeSection(extent);
    const ReadPlan plan = PlanRead(view, extent, 60, 40);
    std::vector<float> values(60, 0.0f);
    for (int r = 5; r < 15; ++r) values[std::size_t(20 + r)] = 1;  // the middle trace: a box
    for (WiggleFill fill : {WiggleFill::None, WiggleFill::Positive, WiggleFill::Negative}) {
        DisplaySettings s;
        s.mode = DisplayMode::Wiggle;
        s.fill = fill;
        const ViewPicture p = DrawSection(view, extent, plan, values.data(), 1, s, 60, 40);
        int black = 0, leftOfMiddle = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                const uint32_t pixel = p.pixels[std::size_t(y * 60 + x)];
                if (pixel != kWiggleColour) continue;
                ++black;
                if (x < 29 && y > 12 && y < 27 && x > 20) ++leftOfMiddle;
            }
        EXPECT_GT(black, 100) << "three wiggle lines";
        EXPECT_EQ(leftOfMiddle, 0) << "a positive box fills right of its zero line only";
        // The positive fill covers the box from the middle trace's zero line to its peak.
        const uint32_t inside = p.pixels[std::size_t(20 * 60 + 40)];
        EXPECT_EQ(inside == kWiggleColour, fill == WiggleFill::Positive) << int(fill);
    }
}
