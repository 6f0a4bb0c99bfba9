// The part of a section in view and what must be read to draw it.
//
// A section is `columns` columns (traces, or the inlines of a time slice) of `rows` rows
// (samples, or the xlines of a time slice). Column j covers [j, j+1) of the horizontal axis and
// row k covers [k, k+1) of the vertical one; a view is a rectangle of that plane.
#pragma once

#include <cstdint>

struct SectionExtent {
    int64_t columns = 0;
    int rows = 0;
};

struct Viewport {
    double left = 0, right = 1;   // columns
    double top = 0, bottom = 1;   // rows
    double width() const { return right - left; }
    double height() const { return bottom - top; }
};

// The whole section.
Viewport WholeSection(const SectionExtent& extent);
// The view moved and shrunk into the section, no narrower than kMinimumSpan columns or rows
// (fewer where the section has fewer).
constexpr double kMinimumSpan = 4;
Viewport ClampView(Viewport view, const SectionExtent& extent);
// Zoomed by `factorX` and `factorY` (above 1 zooms in) about the point at fractions (fx, fy) of
// the view, which stays under the pointer.
Viewport ZoomAbout(const Viewport& view, const SectionExtent& extent, double fx, double fy,
                   double factorX, double factorY);
// Moved by fractions of the view's width and height (positive: to later traces and samples).
Viewport PanBy(const Viewport& view, const SectionExtent& extent, double dx, double dy);
// The rectangle between fractions (x0, y0) and (x1, y1) of the view.
Viewport ZoomToRectangle(const Viewport& view, const SectionExtent& extent, double x0, double y0,
                         double x1, double y1);
// The view with column `column` in its middle, the same width.
Viewport CentreOnColumn(const Viewport& view, const SectionExtent& extent, int64_t column);

// What to read for a view drawn on width x height pixels: every `columnStep`-th column from
// firstColumn to lastColumn (at most one a pixel column; the first a multiple of the step, so a
// pan keeps the same columns), and rows firstRow..lastRow of each, every `rowStep`-th (at most
// two a pixel row), with `margin` rows more on each side where the section has them.
struct ReadPlan {
    int64_t firstColumn = 0, lastColumn = -1, columnStep = 1;
    int firstRow = 0, lastRow = -1, rowStep = 1;
    int64_t columnCount() const {
        return lastColumn < firstColumn ? 0 : (lastColumn - firstColumn) / columnStep + 1;
    }
    int rowCount() const { return lastRow < firstRow ? 0 : (lastRow - firstRow) / rowStep + 1; }
    bool operator==(const ReadPlan& other) const {
        return firstColumn == other.firstColumn && lastColumn == other.lastColumn &&
               columnStep == other.columnStep && firstRow == other.firstRow &&
               lastRow == other.lastRow && rowStep == other.rowStep;
    }
};
ReadPlan PlanRead(const Viewport& view, const SectionExtent& extent, int width, int height,
                  int margin = 0);

// Where a pixel lies in the view: pixel x of `width` as a column coordinate, and back.
double ColumnAtPixel(const Viewport& view, int width, double x);
double PixelOfColumn(const Viewport& view, int width, double column);
double RowAtPixel(const Viewport& view, int height, double y);
double PixelOfRow(const Viewport& view, int height, double row);

// Tick positions for an axis from `from` to `to` (in the axis's units) about `pixelsPerUnit`
// apart on screen: a step of 1, 2 or 5 times a power of ten that leaves at least `minimumPixels`
// between ticks. Returns the step.
double TickStep(double pixelsPerUnit, double minimumPixels);
