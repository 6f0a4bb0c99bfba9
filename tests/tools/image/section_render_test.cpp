// The picture's geometry, the colour ramp, one trace drawn, the compass words and the texts.
#include "tools/image/section_render.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SectionGeometry, WidthsAndDecimation) {
    const struct {
        int width, height;
        int64_t traces;
        int margin, top, bottom, spacing;
        int64_t decimation, pictureWidth;
    } cases[] = {
        // the defaults and 100 traces: 1130/100 = 11 raised to 12; 1130/12 = 94 < 100
        {1188, 840, 100, 29, 21, 819, 12, 2, 670},
        // fewer traces than columns: k = 1 and W' = 2r + d(N + 1)
        {1188, 840, 50, 29, 21, 819, 22, 1, 58 + 22 * 51},
        {1188, 840, 94, 29, 21, 819, 12, 1, 58 + 12 * 95},
        // many traces: the spacing is at least 2
        {1188, 840, 10000, 29, 21, 819, 2, 18, 58 + 2 * (10000 / 18 + 1)},
        // one trace and an odd inner width: the spacing outgrows the width, the trace is drawn
        {1189, 840, 1, 29, 21, 819, 1132, 1, 58 + 1132 * 2},
        {3, 2, 1, 0, 0, 2, 4, 1, 8},
        // the smallest width
        {2, 2, 5, 0, 0, 2, 2, 6, 2},
        // the largest trace count
        {1188, 840, 2147483647, 29, 21, 819, 2, 2147483647 / 565 + 1, 58 + 2 * 565},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.traces));
        const SectionGeometry g = ComputeSectionGeometry(c.width, c.height, c.traces);
        EXPECT_EQ(g.margin, c.margin);
        EXPECT_EQ(g.top, c.top);
        EXPECT_EQ(g.bottom, c.bottom);
        EXPECT_EQ(g.spacing, c.spacing);
        EXPECT_EQ(g.decimation, c.decimation);
        EXPECT_EQ(g.width, c.pictureWidth);
        EXPECT_EQ(g.height, c.height);
    }
}

TEST(SectionGeometry, SamplesDrawn) {
    SectionSettings s;
    EXPECT_EQ(SamplesDrawn(s, 1001, 2000), 1001);
    s.setLength = true;
    s.timeLength = 4000;
    EXPECT_EQ(SamplesDrawn(s, 1001, 2000), 2000);  // longer than the traces
    EXPECT_EQ(SamplesDrawn(s, 1001, 3000), 1333);  // truncated
    s.timeLength = 1;
    EXPECT_EQ(SamplesDrawn(s, 1001, 4000), 1);  // under one sample: at least one
    s.timeLength = 4000;
    EXPECT_EQ(SamplesDrawn(s, 1001, 0), 1001);  // no interval: the whole trace
    s.timeLength = 2147483647;
    EXPECT_EQ(SamplesDrawn(s, 1001, 1), 2147483647);
}

TEST(SectionSettingsCheck, PicturesThatCannotBeMadeAreRefused) {
    const struct {
        int width, height, labelIncrement;
        bool drawLabels;
        bool refused;
    } cases[] = {
        {1188, 840, 500, true, false},
        {2, 2, 500, true, false},
        {1, 840, 500, true, true},  // (W - 2r) / d would be 0
        {0, 840, 500, true, true},
        {1188, 1, 500, true, true},  // one row for the whole trace
        {1188, 0, 500, true, true},
        {65500, 100, 500, true, false},
        {65501, 100, 500, true, true},  // more than a JPEG side can hold
        {100, 65501, 500, true, true},
        {30000, 30000, 500, true, true},  // 900 million pixels
        {1188, 840, 0, true, true},       // labels that never advance
        {1188, 840, 0, false, false},
    };
    for (const auto& c : cases) {
        SectionSettings s;
        s.width = c.width;
        s.height = c.height;
        s.labelIncrement = c.labelIncrement;
        s.drawLabels = c.drawLabels;
        EXPECT_EQ(!CheckSectionSettings(s).empty(), c.refused)
            << c.width << " x " << c.height << " labels " << c.labelIncrement;
    }
    SectionSettings s;
    s.height = 0;
    EXPECT_EQ(CheckSectionSettings(s), "The height must be between 2 and 65500 pixels.");
    s.height = 840;
    s.labelIncrement = 0;
    EXPECT_EQ(CheckSectionSettings(s),
              "The label increment must be at least 1 ms when TWT labels are drawn.");
}

TEST(ColourRamp, RedThroughWhiteToBlack) {
    EXPECT_EQ(ColourRamp(0.0), 0xFFFF0000u);
    EXPECT_EQ(ColourRamp(0.25), 0xFFFF7F7Fu);
    EXPECT_EQ(ColourRamp(0.5), 0xFFFFFFFFu);
    EXPECT_EQ(ColourRamp(0.75), 0xFF7F7F7Fu);
    EXPECT_EQ(ColourRamp(1.0), 0xFF000000u);
    // Blue, green, red bytes in memory, then the unused one.
    const uint32_t red = ColourRamp(0.0);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&red);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 255);
}

constexpr uint32_t kBackground = 0x12345678u;  // shows which pixels a draw touched

struct Canvas {
    int width, height;
    std::vector<uint32_t> pixels;
    Canvas(int w, int h) : width(w), height(h), pixels(std::size_t(w) * h, kBackground) {}
    uint32_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    // The columns of row y that were drawn.
    std::vector<int> drawn(int y) const {
        std::vector<int> columns;
        for (int x = 0; x < width; ++x)
            if (at(x, y) != kBackground) columns.push_back(x);
        return columns;
    }
};

TEST(DrawTrace, AmplitudesAtMinusZeroAndPlusTheMedianRmsAreRedWhiteAndBlack) {
    // One sample per row: -rms/gain, 0, +rms/gain.
    const float rms = 100, gain = 1.25f;
    const float samples[] = {-rms / gain, 0, rms / gain};
    Canvas c(40, 3);
    // Columns 10..22, zero line at 16.
    DrawTrace(3,
              samples,
              -rms,
              rms,
              10,
              22,
              0,
              2,
              c.width,
              c.height,
              c.pixels.data(),
              gain,
              12,
              true,
              true);
    EXPECT_EQ(c.at(10, 0), 0xFFFF0000u) << "red at the left end";
    EXPECT_EQ(c.drawn(0), (std::vector<int>{10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(c.drawn(1), std::vector<int>{16});
    EXPECT_EQ(c.at(16, 1), 0xFFFFFFFFu) << "white on the zero line";
    EXPECT_EQ(c.drawn(2), (std::vector<int>{17, 18, 19, 20, 21, 22}));
    EXPECT_EQ(c.at(22, 2), 0xFF000000u) << "black at the right end";
}

TEST(DrawTrace, FillRules) {
    const float samples[] = {-50, 0, 50, 1000, -1000};
    const struct {
        bool positive, negative;
        std::vector<std::vector<int>> rows;
    } cases[] = {
        // Columns 20..30, zero line 25; a wiggle may reach one spacing (10) beyond.
        {true,
         false,
         {{},
          {25},
          {26, 27, 28},
          {26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40},
          {}}},
        {false,
         true,
         {{22, 23, 24},
          {25},
          {},
          {},
          {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}}},
        {false, false, {{}, {25}, {}, {}, {}}},  // only where the trace is on its zero line
    };
    for (const auto& c : cases) {
        Canvas canvas(60, 5);
        DrawTrace(5,
                  samples,
                  -100,
                  100,
                  20,
                  30,
                  0,
                  4,
                  canvas.width,
                  canvas.height,
                  canvas.pixels.data(),
                  1.0,
                  10,
                  c.positive,
                  c.negative);
        for (int row = 0; row < 5; ++row)
            EXPECT_EQ(canvas.drawn(row), c.rows[std::size_t(row)])
                << "row " << row << " positive " << c.positive << " negative " << c.negative;
    }
}

TEST(DrawTrace, AZeroMedianRmsDrawsWithScaleOneAboutTheMiddle) {
    const float samples[] = {0, 2, -3};
    Canvas c(40, 3);
    DrawTrace(
        3, samples, 0, 0, 10, 20, 0, 2, c.width, c.height, c.pixels.data(), 1.0, 10, true, true);
    EXPECT_EQ(c.drawn(0), std::vector<int>{15});
    EXPECT_EQ(c.drawn(1), (std::vector<int>{16, 17}));
    EXPECT_EQ(c.drawn(2), (std::vector<int>{12, 13, 14}));
}

TEST(DrawTrace, ATraceOfMoreSamplesThanRowsSpansTheWholeHeight) {
    // 1000 samples onto 101 rows: zero except the last 40 samples. Positions 0, 9.99, ... 999
    // reach the end; a whole-number step of 9 would stop at sample 900 and show nothing.
    std::vector<float> samples(1000, 0.0f);
    for (int k = 960; k < 1000; ++k) samples[std::size_t(k)] = 100;
    Canvas c(30, 101);
    DrawTrace(1000,
              samples.data(),
              -100,
              100,
              0,
              20,
              0,
              100,
              c.width,
              c.height,
              c.pixels.data(),
              1.0,
              20,
              true,
              false);
    EXPECT_EQ(c.drawn(100).size(), 10u) << "the last row shows the last sample";
    EXPECT_EQ(c.drawn(99).size(), 10u);
    EXPECT_EQ(c.drawn(90), std::vector<int>{10}) << "the zero line above";
    // Fewer samples than rows: the last row is the last sample as well.
    const float three[] = {0, 0, 100};
    Canvas d(30, 101);
    DrawTrace(3,
              three,
              -100,
              100,
              0,
              20,
              0,
              100,
              d.width,
              d.height,
              d.pixels.data(),
              1.0,
              20,
              true,
              false);
    EXPECT_EQ(d.drawn(100).size(), 10u);
    EXPECT_EQ(d.drawn(0), std::vector<int>{10});
}

TEST(DrawTrace, NothingIsDrawnOutsideThePicture) {
    // The bottom row of a picture under 40 rows is past its end; huge values stay inside.
    const float samples[] = {3e38f, -3e38f, 1e30f};
    Canvas c(12, 3);
    std::vector<uint32_t> guarded(c.pixels.size() + 24, kBackground);
    DrawTrace(3,
              samples,
              -1,
              1,
              0,
              10,
              0,
              3,
              c.width,
              c.height,
              guarded.data() + 12,
              1e30,
              10,
              true,
              true);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(guarded[std::size_t(i)], kBackground);
    for (std::size_t i = guarded.size() - 12; i < guarded.size(); ++i)
        EXPECT_EQ(guarded[i], kBackground);
}

TEST(LineEnds, CompassWordsByAngle) {
    const struct {
        double angle;
        const char *left, *right;
    } cases[] = {
        {0, "W", "E"},       {5, "W", "E"},       {5.5, "SW", "NE"}, {45, "SW", "NE"},
        {84.9, "SW", "NE"},  {85, "S", "N"},      {90, "S", "N"},    {95, "S", "N"},
        {95.1, "SE", "NW"},  {174.9, "SE", "NW"}, {175, "E", "W"},   {185, "E", "W"},
        {185.1, "NE", "SW"}, {264.9, "NE", "SW"}, {265, "N", "S"},   {275, "N", "S"},
        {275.1, "NW", "SE"}, {354.9, "NW", "SE"}, {355, "W", "E"},   {359.99, "W", "E"},
    };
    for (const auto& c : cases) {
        std::string left, right;
        CompassWords(c.angle, left, right);
        EXPECT_EQ(left, c.left) << c.angle;
        EXPECT_EQ(right, c.right) << c.angle;
    }
    EXPECT_DOUBLE_EQ(LineDirection(0, 0, 0, 10), 90);  // due north
    EXPECT_DOUBLE_EQ(LineDirection(10, 0, 0, 0), 180);
    EXPECT_DOUBLE_EQ(LineDirection(0, 0, 0, -1), 270);
    EXPECT_DOUBLE_EQ(LineDirection(0, 0, 1, 1), 45);
    EXPECT_DOUBLE_EQ(LineDirection(0, 0, 1, -1e-12), 360 - 180 / M_PI * 1e-12);
    EXPECT_DOUBLE_EQ(LineDirection(5, 5, 5, 5), 0);  // one point
}

TEST(SectionTexts, LabelsBottomLineCompassAndName) {
    SectionSettings s;
    const SectionGeometry g = ComputeSectionGeometry(1188, 840, 100);
    SectionInfo info;
    info.firstSp = 101;
    info.lastSp = 200.5;
    info.tfs = 0;
    info.tls = 1000;
    info.leftLabel = "S";
    info.rightLabel = "N";
    s.labelIncrement = 500;
    std::vector<SectionText> texts = SectionTexts(s, g, info, "line1");
    // s = 8 points; labels at y = I * 798 / 1000 + 21 - 7.
    ASSERT_EQ(texts.size(), 6u + 4u);
    EXPECT_EQ(texts[0].text, "0.0 -");
    EXPECT_EQ(texts[0].x, 29 - 24);
    EXPECT_EQ(texts[0].y, 14);
    EXPECT_EQ(texts[1].text, "- 0.0");
    EXPECT_EQ(texts[1].x, 670 - 29 + 4);
    EXPECT_EQ(texts[2].text, "0.5 -");
    EXPECT_EQ(texts[2].y, 413);  // 399 + 21 - 7
    EXPECT_EQ(texts[4].text, "1.0 -");
    EXPECT_EQ(texts[4].y, 812);
    EXPECT_FALSE(texts[4].bold);
    EXPECT_EQ(texts[6].text, "First SP = 101.00      Last SP = 200.50      Decimation = 2");
    EXPECT_EQ(texts[6].x, 670 / 40 + 29);
    EXPECT_EQ(texts[6].y, 819);
    EXPECT_TRUE(texts[6].bold);
    EXPECT_EQ(texts[7].text, "S");
    EXPECT_EQ(texts[7].x, 29);
    EXPECT_EQ(texts[8].text, "N");
    EXPECT_EQ(texts[8].x, 670 - 29 - 12);
    EXPECT_EQ(texts[9].text, "line1");
    EXPECT_EQ(texts[9].x, 335 - 20);
    EXPECT_EQ(texts[9].y, 0);

    // The time of the first sample, and labels before it above the top row.
    s.tfsFromHeader = true;
    s.annotateShotpoints = false;
    s.annotateDirection = false;
    info.tfs = 200;
    info.tls = 1200;
    texts = SectionTexts(s, g, info, "line1");
    EXPECT_EQ(texts[0].text, "0.0 -");
    EXPECT_LT(texts[0].y, g.top);
    EXPECT_EQ(texts[2].y, int(std::trunc(300 * 798 / 1000.0 + 21 - 7)));
    EXPECT_EQ(texts[texts.size() - 2].text, "TFS = 200 ms  TLS = 1200 ms  Decimation = 2");

    // A trace that spans no time (one sample, or under half a millisecond) gets no labels.
    info.tls = info.tfs;
    texts = SectionTexts(s, g, info, "line1");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "TFS = 200 ms  TLS = 200 ms  Decimation = 2");
    s.drawLabels = false;
    info.tls = 4000;
    EXPECT_EQ(SectionTexts(s, g, info, "x").size(), 2u);
}

TEST(SectionTexts, ASmallIncrementOverALongTraceMakesOnlyTheVisibleLabels) {
    SectionSettings s;
    s.labelIncrement = 1;
    const SectionGeometry g = ComputeSectionGeometry(1188, 840, 100);
    SectionInfo info;
    info.tfs = 2000000000;
    info.tls = 2147483000;
    // 147 million labels on 798 rows: none is drawn, and none is made.
    EXPECT_EQ(SectionTexts(s, g, info, "x").size(), 4u);
    // Fewer than four to a row are all made.
    s.labelIncrement = 500;
    info.tfs = 0;
    info.tls = 1000000;  // 2001 labels, two or three to a row
    const std::vector<SectionText> texts = SectionTexts(s, g, info, "x");
    EXPECT_EQ(texts.size(), 2u * 2001u + 4u);
}

}  // namespace
