#include "tools/view/section_viewport.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(PlanRead, AtMostOneColumnAPixelColumnAndAlignedToTheStep) {
    const struct {
        int64_t columns;
        Viewport view;
        int width;
        int64_t step, first, last;
    } cases[] = {
        {120, {0, 120, 0, 500}, 1000, 1, 0, 119},           // fewer traces than pixels: all
        {2500000, {0, 2500000, 0, 1000}, 1000, 2500, 0, 2497500},  // a 10 GB file's overview
        {10000, {0, 10000, 0, 100}, 1001, 10, 0, 9990},     // 9.99 a pixel: every 10th
        {10000, {1234.5, 3234.5, 0, 100}, 1000, 2, 1234, 3234},  // first on the step
        {10000, {1235.5, 3235.5, 0, 100}, 1000, 2, 1234, 3236},
        {50, {10, 14, 0, 100}, 800, 1, 10, 13},              // zoomed in: no step
    };
    for (const auto& c : cases) {
        const ReadPlan plan = PlanRead(c.view, {c.columns, 1000}, c.width, 600);
        EXPECT_EQ(plan.columnStep, c.step) << c.columns << " columns on " << c.width;
        EXPECT_EQ(plan.firstColumn, c.first);
        EXPECT_EQ(plan.lastColumn, c.last);
        // One column a pixel, and one more at each edge the step rounds out to.
        EXPECT_LE(plan.columnCount(), c.width + 2);
        EXPECT_EQ(plan.firstColumn % plan.columnStep, 0);
        EXPECT_LT(plan.lastColumn, c.columns);
    }
}

TEST(PlanRead, RowsInViewWithOneMoreOnEachSideAndTheMargin) {
    const SectionExtent extent{100, 1000};
    ReadPlan plan = PlanRead({0, 100, 100.2, 300.7}, extent, 500, 400);
    EXPECT_EQ(plan.rowStep, 1);
    EXPECT_EQ(plan.firstRow, 98);  // row 99 holds the top edge, one above it
    EXPECT_EQ(plan.lastRow, 302);
    plan = PlanRead({0, 100, 100.2, 300.7}, extent, 500, 400, 20);
    EXPECT_EQ(plan.firstRow, 78);
    EXPECT_EQ(plan.lastRow, 322);
    // The section's ends bound it; many rows on few pixels are read every n-th.
    plan = PlanRead({0, 100, 0, 1000}, extent, 500, 100);
    EXPECT_EQ(plan.firstRow, 0);
    EXPECT_EQ(plan.rowStep, 5);
    EXPECT_LE(plan.rowCount(), 2 * 100 + 1);
    EXPECT_LE(plan.lastRow, 999);
    // Nothing to read of an empty section or a picture of no pixels.
    EXPECT_EQ(PlanRead({0, 1, 0, 1}, {0, 10}, 100, 100).columnCount(), 0);
    EXPECT_EQ(PlanRead({0, 10, 0, 10}, {10, 10}, 0, 100).columnCount(), 0);
}

TEST(PlanRead, APanKeepsTheColumnsItShares) {
    const SectionExtent extent{1000000, 500};
    const Viewport view{100000, 200000, 0, 500};
    const ReadPlan before = PlanRead(view, extent, 800, 500);
    const ReadPlan after = PlanRead(PanBy(view, extent, 0.5, 0), extent, 800, 500);
    EXPECT_EQ(before.columnStep, after.columnStep);
    EXPECT_EQ((after.firstColumn - before.firstColumn) % before.columnStep, 0);
}

TEST(Viewport, ZoomKeepsThePointUnderThePointer) {
    const SectionExtent extent{1000, 2000};
    const Viewport view{100, 300, 500, 900};
    const Viewport zoomed = ZoomAbout(view, extent, 0.25, 0.75, 2, 4);
    EXPECT_DOUBLE_EQ(zoomed.width(), 100);
    EXPECT_DOUBLE_EQ(zoomed.height(), 100);
    EXPECT_DOUBLE_EQ(zoomed.left + 0.25 * zoomed.width(), 150);
    EXPECT_DOUBLE_EQ(zoomed.top + 0.75 * zoomed.height(), 800);
    // Ctrl and Shift: one axis alone.
    const Viewport timeOnly = ZoomAbout(view, extent, 0.5, 0.5, 1, 2);
    EXPECT_DOUBLE_EQ(timeOnly.width(), view.width());
    EXPECT_DOUBLE_EQ(timeOnly.height(), 200);
}

TEST(Viewport, StaysInsideTheSectionAndNoSmallerThanTheLeast) {
    const SectionExtent extent{50, 100};
    // Zoomed out past the whole section: the whole section.
    Viewport v = ZoomAbout(WholeSection(extent), extent, 0.1, 0.9, 0.1, 0.1);
    EXPECT_DOUBLE_EQ(v.left, 0);
    EXPECT_DOUBLE_EQ(v.right, 50);
    EXPECT_DOUBLE_EQ(v.bottom, 100);
    // Zoomed in without end: the least span.
    for (int i = 0; i < 40; ++i) v = ZoomAbout(v, extent, 0.5, 0.5, 3, 3);
    EXPECT_DOUBLE_EQ(v.width(), kMinimumSpan);
    EXPECT_DOUBLE_EQ(v.height(), kMinimumSpan);
    // Panned past the end: at the end.
    v = PanBy(Viewport{40, 50, 0, 10}, extent, 5, -5);
    EXPECT_DOUBLE_EQ(v.right, 50);
    EXPECT_DOUBLE_EQ(v.top, 0);
    // A section narrower than the least span is shown whole.
    v = ClampView(Viewport{0, 1, 0, 1}, {2, 3});
    EXPECT_DOUBLE_EQ(v.width(), 2);
    EXPECT_DOUBLE_EQ(v.height(), 3);
    // A view of no numbers at all becomes the whole section.
    v = ClampView(Viewport{NAN, 3, 0, 1}, extent);
    EXPECT_DOUBLE_EQ(v.width(), 50);
}

TEST(Viewport, RubberBandAndCentring) {
    const SectionExtent extent{1000, 1000};
    const Viewport view{0, 1000, 0, 1000};
    const Viewport band = ZoomToRectangle(view, extent, 0.6, 0.5, 0.2, 0.1);
    EXPECT_DOUBLE_EQ(band.left, 200);
    EXPECT_DOUBLE_EQ(band.right, 600);
    EXPECT_DOUBLE_EQ(band.top, 100);
    EXPECT_DOUBLE_EQ(band.bottom, 500);
    const Viewport centred = CentreOnColumn(Viewport{0, 100, 0, 10}, extent, 499);
    EXPECT_DOUBLE_EQ((centred.left + centred.right) / 2, 499.5);
    EXPECT_DOUBLE_EQ(CentreOnColumn(Viewport{0, 100, 0, 10}, extent, 2).left, 0);
}

TEST(TickStep, OneTwoOrFiveTimesAPowerOfTen) {
    const struct {
        double pixelsPerUnit, minimum, step;
    } cases[] = {{1, 40, 50}, {0.5, 40, 100}, {10, 40, 5}, {0.013, 40, 5000}, {300, 40, 0.2}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(TickStep(c.pixelsPerUnit, c.minimum), c.step) << c.pixelsPerUnit;
}
