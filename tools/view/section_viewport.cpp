/*
 * Pan, zoom and centre each build the new rectangle directly and pass it through ClampView, which
 * shifts and shrinks it into the section and keeps it at least kMinimumSpan wide and high.
 * PlanRead turns a view and a pixel size into the columns and rows to read. The pixel functions
 * map between screen and section coordinates. TickStep chooses the axis spacing.
 */
#include "tools/view/section_viewport.h"

#include <algorithm>
#include <cmath>

namespace {

// Keeps [a, b) of `span` inside [0, total), no shorter than the minimum.
void ClampSpan(double& a, double& b, double total) {
    // The minimum is capped by the total, so a section of two columns is shown whole.
    const double minimum = std::min(kMinimumSpan, total);
    double span = std::clamp(b - a, minimum, total);
    // A span that is not positive, such as NaN, becomes the whole total.
    if (!(span > 0)) span = total;
    // The centre is kept, then the span is shifted back inside. With total 100, a = 95 and b =
    // 105, the span is 10 and a first becomes 95, then 90, giving [90, 100).
    const double centre = (a + b) / 2;
    a = centre - span / 2;
    if (a < 0) a = 0;
    if (a + span > total) a = total - span;
    b = a + span;
}

}  // namespace

Viewport WholeSection(const SectionExtent& extent) {
    // At least one column and row, so an empty section still gives a view of nonzero size.
    return Viewport{0, double(std::max<int64_t>(extent.columns, 1)), 0,
                    double(std::max(extent.rows, 1))};
}

Viewport ClampView(Viewport view, const SectionExtent& extent) {
    // A view with an infinite or NaN edge is replaced by the whole section.
    if (!std::isfinite(view.left) || !std::isfinite(view.right) || !std::isfinite(view.top) ||
        !std::isfinite(view.bottom))
        return WholeSection(extent);
    ClampSpan(view.left, view.right, double(std::max<int64_t>(extent.columns, 1)));
    ClampSpan(view.top, view.bottom, double(std::max(extent.rows, 1)));
    return view;
}

Viewport ZoomAbout(const Viewport& view, const SectionExtent& extent, double fx, double fy,
                   double factorX, double factorY) {
    Viewport zoomed = view;
    // The point under the pointer stays at the same fractions of the new view. For a view 0 to
    // 100, fx 0.5 and factor 2, x is 50 and the new view is 25 to 75.
    const double x = view.left + fx * view.width(), y = view.top + fy * view.height();
    zoomed.left = x - fx * view.width() / factorX;
    zoomed.right = zoomed.left + view.width() / factorX;
    zoomed.top = y - fy * view.height() / factorY;
    zoomed.bottom = zoomed.top + view.height() / factorY;
    // At the edge of the section or at the smallest span, the point stays where it can.
    return ClampView(zoomed, extent);
}

Viewport PanBy(const Viewport& view, const SectionExtent& extent, double dx, double dy) {
    Viewport moved = view;
    // Both edges move by the same amount: dx 0.25 on a width of 40 moves the view 10 columns.
    moved.left += dx * view.width();
    moved.right += dx * view.width();
    moved.top += dy * view.height();
    moved.bottom += dy * view.height();
    return ClampView(moved, extent);
}

Viewport ZoomToRectangle(const Viewport& view, const SectionExtent& extent, double x0, double y0,
                         double x1, double y1) {
    Viewport zoomed;
    // min and max let the rectangle be dragged in any direction.
    zoomed.left = view.left + std::min(x0, x1) * view.width();
    zoomed.right = view.left + std::max(x0, x1) * view.width();
    zoomed.top = view.top + std::min(y0, y1) * view.height();
    zoomed.bottom = view.top + std::max(y0, y1) * view.height();
    return ClampView(zoomed, extent);
}

Viewport CentreOnColumn(const Viewport& view, const SectionExtent& extent, int64_t column) {
    Viewport moved = view;
    // The + 0.5 puts the middle of the column at the centre: column 10 with width 20 gives 0.5 to
    // 20.5.
    moved.left = double(column) + 0.5 - view.width() / 2;
    moved.right = moved.left + view.width();
    return ClampView(moved, extent);
}

ReadPlan PlanRead(const Viewport& view, const SectionExtent& extent, int width, int height,
                  int margin) {
    ReadPlan plan;
    if (extent.columns < 1 || extent.rows < 1 || width < 1 || height < 1) return plan;
    // Columns per pixel, rounded up. The 1e-9 keeps an exact ratio from rounding up to the next
    // step. For example, 2500 columns on 1000 pixels give a step of 3.
    plan.columnStep = std::max<int64_t>(1, int64_t(std::ceil(view.width() / width - 1e-9)));
    const int64_t first = std::clamp<int64_t>(int64_t(std::floor(view.left)), 0, extent.columns - 1);
    // The first column is rounded down to a multiple of the step, and the last is snapped to the
    // same grid.
    plan.firstColumn = first / plan.columnStep * plan.columnStep;
    const int64_t last =
        std::clamp<int64_t>(int64_t(std::ceil(view.right)) - 1, 0, extent.columns - 1);
    plan.lastColumn = plan.firstColumn + (last - plan.firstColumn) / plan.columnStep * plan.columnStep;
    // A column past the view on the right is read too when the step skips over the view's end,
    // so the last pixels have a column to show.
    if (plan.lastColumn < last && plan.lastColumn + plan.columnStep < extent.columns)
        plan.lastColumn += plan.columnStep;
    // One row more on each side: the rows at the view's edges are drawn between two samples.
    const int64_t top = int64_t(std::floor(view.top - 0.5)) - 1 - margin;
    // Row k's sample sits at k + 0.5, which is why 0.5 is taken off before rounding.
    const int64_t bottom = int64_t(std::ceil(view.bottom - 0.5)) + 1 + margin;
    plan.firstRow = int(std::clamp<int64_t>(top, 0, extent.rows - 1));
    plan.lastRow = int(std::clamp<int64_t>(bottom, 0, extent.rows - 1));
    // Rows per two pixels, rounded down: 3000 rows on 500 pixels give a step of 3.
    plan.rowStep = std::max(1, int(std::floor(view.height() / (2.0 * height))));
    plan.firstRow = plan.firstRow / plan.rowStep * plan.rowStep;
    plan.lastRow = plan.firstRow + (plan.lastRow - plan.firstRow) / plan.rowStep * plan.rowStep;
    return plan;
}

double ColumnAtPixel(const Viewport& view, int width, double x) {
    // The width is taken as at least 1, so a zero-width canvas does not divide by zero.
    return view.left + x * view.width() / std::max(width, 1);
}
double PixelOfColumn(const Viewport& view, int width, double column) {
    return (column - view.left) * std::max(width, 1) / view.width();
}
double RowAtPixel(const Viewport& view, int height, double y) {
    return view.top + y * view.height() / std::max(height, 1);
}
double PixelOfRow(const Viewport& view, int height, double row) {
    return (row - view.top) * std::max(height, 1) / view.height();
}

double TickStep(double pixelsPerUnit, double minimumPixels) {
    // A scale that is zero, negative or NaN gives a step of 1.
    if (!(pixelsPerUnit > 0)) return 1;
    const double least = minimumPixels / pixelsPerUnit;
    // The search starts at the power of ten at or below `least` and tries 1, 2 and 5 times each
    // power. With 40 pixels at 0.3 a unit, least is 133.3, so 100 fails and 200 is returned.
    double power = std::pow(10.0, std::floor(std::log10(least)));
    for (int i = 0; i < 40; ++i) {
        for (double m : {1.0, 2.0, 5.0})
            if (m * power >= least) return m * power;
        power *= 10;
    }
    return power;
}
