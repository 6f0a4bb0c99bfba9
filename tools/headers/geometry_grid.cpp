/*
 * Measures a file's inline and crossline grid, or its 2D line, from trace header values. Each
 * trace is fed once to a GridTracker, which keeps packed positions (with offsets for pre-stack
 * files) and a SortTracker that tests six nestings of the keys for the sort order. Result then
 * sorts the positions to count lines, missing numbers, holes and duplicates. FitGrid fits map
 * coordinates as a linear function of the line numbers, leaving out far traces, and MisfitTracker
 * judges the fit. CompleteGeometry reads every header in chunks and replaces the sample-based
 * figures of a quick report with these.
 */
#include "tools/headers/geometry_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "core/segy_file.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kListed = 10;  // missing values and duplicated positions named in a report

// atan2 takes dx first, so the angle is measured clockwise from north (+y) toward east (+x): (1,
// 0) gives 90, (0, -1) gives 180 and (-1, 0) gives -90, folded to 270.
double Azimuth(double dx, double dy) {
    double degrees = std::atan2(dx, dy) * 180.0 / kPi;
    if (degrees < 0) degrees += 360.0;
    // A direction a rounding error west of north is north.
    return degrees > 360.0 - 1e-9 ? 0.0 : degrees;
}

// Solves the 3 x 3 system m * v = r by Cramer's rule; false when m is (nearly) singular.
bool Solve3(const double m[3][3], const double r[3], double v[3]) {
    // Determinant by expansion along the first row.
    const auto det = [](const double a[3][3]) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
               a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    const double d = det(m);
    // The diagonal of a matrix of sums of squares is never negative, so its product sets the scale
    // for a relative singularity test; a zero diagonal (all traces on one inline, say) fails at
    // once, and the negated test also rejects NaN.
    const double scale = std::abs(m[0][0] * m[1][1] * m[2][2]);
    if (!(scale > 0) || std::abs(d) <= 1e-9 * scale) return false;
    // Cramer's rule: each unknown is the determinant with its column replaced by r, divided by
    // det(m).
    for (int column = 0; column < 3; ++column) {
        double a[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) a[i][j] = j == column ? r[i] : m[i][j];
        v[column] = det(a) / d;
    }
    return true;
}

// Works on a copy; for an even count it returns the upper of the two middle values, and 0 when
// empty.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Truncates toward zero and clamps well inside the int64 range so that the conversion cannot
// overflow.
int64_t Whole(double value) {
    return int64_t(std::clamp(std::trunc(value), -4.0e18, 4.0e18));
}

}  // namespace

// ---- sort order -----------------------------------------------------------------------------

void SortTracker::Direction::See(int64_t from, int64_t to) {
    // Only the first change sets the direction; equal values are ignored, and any later change the
    // other way breaks it.
    const int step = to > from ? 1 : to < from ? -1 : 0;
    if (step == 0) return;
    if (sign == 0)
        sign = step;
    else if (step != sign)
        broken = true;
}

// The ways a file may be sorted, in the order they are named when several hold (traces of one
// inline and crossline with one offset satisfy them all).
SortTracker::SortTracker(bool withOffsets)
    : nestings_{{{0, 1, 2}, {}}, {{1, 0, 2}, {}}, {{2, 0, 1}, {}},
                {{2, 1, 0}, {}}, {{0, 2, 1}, {}}, {{1, 2, 0}, {}}},
      withOffsets_(withOffsets) {}

// With offsets ignored the third key is held at 0, so its level never changes or breaks.
void SortTracker::Add(int64_t il, int64_t xl, int64_t offset) {
    const int64_t keys[3] = {il, xl, withOffsets_ ? offset : 0};
    if (started_)
        for (Nesting& n : nestings_)
            for (int level = 0; level < 3; ++level) {
                // Each nesting is walked from its outermost key inward and stops at the first key
                // that changed, so the inner keys may start again. Example for inline-major
                // (1,5),(1,6),(2,5): the crossline goes up, then the inline goes up and the drop
                // back to 5 is not seen.
                n.levels[level].See(last_[n.keys[level]], keys[n.keys[level]]);
                if (keys[n.keys[level]] != last_[n.keys[level]]) break;  // the keys after it
                                                                        // start again
            }
    started_ = true;
    std::copy(keys, keys + 3, last_);
}

// The outermost key must have changed at least once, so a file on one inline never holds as
// inline-major, while crossline-major can.
bool SortTracker::Nesting::holds() const {
    return levels[0].sign != 0 && !levels[0].broken && !levels[1].broken && !levels[2].broken;
}

// The direction of `key` in this nesting, 0 if it never changed.
int SortTracker::Nesting::sign(int key) const {
    for (int level = 0; level < 3; ++level)
        if (keys[level] == key) return levels[level].sign;
    return 0;
}

const SortTracker::Nesting* SortTracker::sorted() const {
    for (const Nesting& n : nestings_) {
        // Without offsets only the orders of the line numbers count (the offset's place is
        // meaningless, and the first two nestings name them).
        if (!withOffsets_ && n.keys[0] == 2) continue;
        // The first nesting that holds, in constructor order, decides.
        if (n.holds()) return &n;
    }
    return nullptr;
}

SortOrder SortTracker::order() const {
    const Nesting* n = sorted();
    if (!n) return SortOrder::Unsorted;
    // The outer of the two line keys names the order, skipping the offset: {2, 1, 0} is
    // crossline-major.
    for (int key : n->keys) {
        if (key == 0) return SortOrder::InlineMajor;
        if (key == 1) return SortOrder::CrosslineMajor;
    }
    return SortOrder::Unsorted;
}

bool SortTracker::inlinesAscending() const {
    const Nesting* n = sorted();
    // An unsorted file falls back to the inline-major nesting; a key that never changed counts as
    // ascending.
    return (n ? n : &nestings_[0])->sign(0) >= 0;
}

bool SortTracker::xlinesAscending() const {
    const Nesting* n = sorted();
    return (n ? n : &nestings_[0])->sign(1) >= 0;
}

OffsetPlace SortTracker::offsetPlace() const {
    if (!withOffsets_) return OffsetPlace::None;
    const Nesting* n = sorted();
    if (!n) return OffsetPlace::Unsorted;
    // The offset innermost means traces are grouped by position; outermost and middle are the
    // other two places.
    if (n->keys[2] == 2) return OffsetPlace::WithinGathers;
    if (n->keys[0] == 2) return OffsetPlace::Outermost;
    return OffsetPlace::Between;
}

bool SortTracker::offsetsAscending() const {
    const Nesting* n = sorted();
    return (n ? n : &nestings_[0])->sign(2) >= 0;
}

// ---- positions ------------------------------------------------------------------------------

uint64_t PackPosition(int64_t il, int64_t xl) {
    // Each number is clamped to 32 bits and shifted by -INT32_MIN into 0 to 2^32 - 1, so sorting
    // packed values sorts by inline and then crossline; numbers beyond 32 bits clamp and may share
    // a pack.
    const auto half = [](int64_t v) {
        return uint64_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX) - int64_t(INT32_MIN));
    };
    return half(il) << 32 | half(xl);
}

namespace {
// Undoes the shift of PackPosition.
int64_t InlineOfPacked(uint64_t p) { return int64_t(p >> 32) + INT32_MIN; }
int64_t XlineOfPacked(uint64_t p) { return int64_t(p & 0xFFFFFFFFu) + INT32_MIN; }
}  // namespace

// Needs ascending, distinct values; callers sort and remove duplicates first.
NumberStats MeasureNumbers(const std::vector<int64_t>& values) {
    NumberStats stats;
    if (values.empty()) return stats;
    stats.first = values.front();
    stats.last = values.back();
    stats.count = int64_t(values.size());
    int64_t step = 0;
    // gcd(0, d) is |d|, so the step is the gcd of all differences. One value leaves 0, taken as 1.
    for (std::size_t i = 1; i < values.size(); ++i) step = std::gcd(step, values[i] - values[i - 1]);
    stats.step = step > 0 ? step : 1;
    // Example: 10, 12, 16 gives step 2 and (16 - 10) / 2 + 1 - 3 = 1 missing, and 14 is listed.
    stats.missing = (stats.last - stats.first) / stats.step + 1 - stats.count;
    for (std::size_t i = 1; i < values.size() && int(stats.missingValues.size()) < kListed; ++i)
        for (int64_t v = values[i - 1] + stats.step;
             v < values[i] && int(stats.missingValues.size()) < kListed;
             v += stats.step)
            stats.missingValues.push_back(v);
    return stats;
}

GridStats MeasurePositions(std::vector<uint64_t> positions) {
    GridStats grid;
    // Sorting packed values puts each inline's traces together in crossline order, so adjacent
    // checks find distinct inlines.
    std::sort(positions.begin(), positions.end());
    std::vector<int64_t> inlines, xlines;
    xlines.reserve(positions.size());
    for (uint64_t p : positions) {
        const int64_t il = InlineOfPacked(p);
        if (inlines.empty() || inlines.back() != il) inlines.push_back(il);
        xlines.push_back(XlineOfPacked(p));
    }
    std::sort(xlines.begin(), xlines.end());
    xlines.erase(std::unique(xlines.begin(), xlines.end()), xlines.end());
    grid.inlines = MeasureNumbers(inlines);
    grid.xlines = MeasureNumbers(xlines);
    // Numbers far apart (a stray trace) make a rectangle beyond counting: it saturates.
    const int64_t rows = grid.inlines.missing + grid.inlines.count;
    const int64_t columns = grid.xlines.missing + grid.xlines.count;
    // Saturates rather than overflows when the product would pass INT64_MAX.
    grid.rectangle = columns > 0 && rows > INT64_MAX / columns ? INT64_MAX : rows * columns;
    const int64_t xstep = grid.xlines.step;
    for (std::size_t i = 0; i < positions.size();) {
        // One inline: its distinct crosslines, their span, and traces sharing a position.
        const int64_t il = InlineOfPacked(positions[i]);
        const int64_t firstXline = XlineOfPacked(positions[i]);
        int64_t lastXline = firstXline, distinct = 0;
        std::size_t j = i;
        while (j < positions.size() && InlineOfPacked(positions[j]) == il) {
            std::size_t k = j;
            while (k < positions.size() && positions[k] == positions[j]) ++k;
            ++distinct;
            lastXline = XlineOfPacked(positions[j]);
            if (k - j > 1) {
                ++grid.duplicatedPositions;
                grid.extraTraces += int64_t(k - j - 1);
                if (int(grid.duplicates.size()) < kListed)
                    grid.duplicates.push_back({il, lastXline, int64_t(k - j)});
            }
            j = k;
        }
        grid.positions += distinct;
        // Holes are counted in units of the file-wide crossline step over this inline's own span:
        // crosslines 1, 3, 7 with step 2 give (7 - 1) / 2 + 1 - 3 = 1.
        grid.holes += (lastXline - firstXline) / xstep + 1 - distinct;
        i = j;
    }
    return grid;
}

GridStats MeasureGathers(std::vector<OffsetPosition> traces) {
    // The loop below needs the sort to bring the traces of one position together and equal traces
    // next to each other.
    std::sort(traces.begin(), traces.end());
    std::vector<uint64_t> positions;
    std::vector<int64_t> offsets;
    int64_t duplicated = 0, extra = 0, gathers = 0, fewest = 0, most = 0;
    std::vector<DuplicatePosition> duplicates;
    for (std::size_t i = 0; i < traces.size();) {
        // One position: its distinct offsets, and traces sharing one of them.
        const uint64_t position = traces[i].position;
        std::size_t j = i;
        int64_t distinct = 0;
        while (j < traces.size() && traces[j].position == position) {
            std::size_t k = j;
            while (k < traces.size() && traces[k] == traces[j]) ++k;
            ++distinct;
            // One entry per distinct offset of each position; duplicates across positions are
            // removed below.
            offsets.push_back(traces[j].offset);
            if (k - j > 1) {
                ++duplicated;
                extra += int64_t(k - j - 1);
                if (int(duplicates.size()) < kListed)
                    duplicates.push_back({InlineOfPacked(position), XlineOfPacked(position),
                                          traces[j].offset, int64_t(k - j)});
            }
            j = k;
        }
        positions.push_back(position);
        gathers += distinct > 1;
        // The first position sets the starting minimum.
        fewest = positions.size() == 1 ? distinct : std::min(fewest, distinct);
        most = std::max(most, distinct);
        i = j;
    }
    GridStats grid = MeasurePositions(std::move(positions));  // each position once
    // MeasurePositions saw each position once and found no duplicates; here a duplicate is a trace
    // sharing both position and offset.
    grid.duplicatedPositions = duplicated;
    grid.extraTraces = extra;
    grid.duplicates = std::move(duplicates);
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    grid.offsets = MeasureNumbers(offsets);
    grid.gathers = gathers;
    grid.fewestOffsets = fewest;
    grid.mostOffsets = most;
    return grid;
}

// Only the vector that Add will fill is reserved.
GridTracker::GridTracker(bool withOffsets, std::size_t traces)
    : withOffsets_(withOffsets), order_(withOffsets) {
    if (withOffsets)
        traces_.reserve(traces);
    else
        positions_.reserve(traces);
}

void GridTracker::Add(int64_t il, int64_t xl, int64_t offset) {
    if (withOffsets_)
        traces_.push_back({PackPosition(il, xl), offset});
    else
        positions_.push_back(PackPosition(il, xl));
    order_.Add(il, xl, offset);
}

// The collected vectors are moved out, so Result is meant to be called once, after every Add.
GridStats GridTracker::Result() {
    GridStats grid = withOffsets_ ? MeasureGathers(std::move(traces_))
                                  : MeasurePositions(std::move(positions_));
    grid.order = order_.order();
    grid.inlinesAscending = order_.inlinesAscending();
    grid.xlinesAscending = order_.xlinesAscending();
    grid.offsetPlace = order_.offsetPlace();
    grid.offsetsAscending = order_.offsetsAscending();
    return grid;
}

// Corners go around the rectangle: first inline and first crossline, first inline and last
// crossline, then last and last, last and first. Map positions are set only when a fit exists.
void SetCorners(GridStats& grid) {
    const int64_t il[4] = {grid.inlines.first, grid.inlines.first, grid.inlines.last,
                           grid.inlines.last};
    const int64_t xl[4] = {grid.xlines.first, grid.xlines.last, grid.xlines.last,
                           grid.xlines.first};
    for (int i = 0; i < 4; ++i) {
        grid.corners[i].inlineNumber = il[i];
        grid.corners[i].xlineNumber = xl[i];
        if (grid.fit) {
            grid.corners[i].x = grid.fit->AtX(double(il[i]), double(xl[i]));
            grid.corners[i].y = grid.fit->AtY(double(il[i]), double(xl[i]));
        }
    }
}

// ---- the fit --------------------------------------------------------------------------------

MisfitTracker::MisfitTracker(const GridFit& fit) : fit_(fit) {
    // A trace counts as on the grid within a quarter of the smaller bin.
    tolerance_ = 0.25 * std::min(fit.inlineBin, fit.xlineBin);
}

void MisfitTracker::Add(double il, double xl, double x, double y) {
    const double r = std::hypot(x - fit_.AtX(il, xl), y - fit_.AtY(il, xl));
    if (r <= tolerance_) {
        ++inside_;
        sumSquares_ += r * r;
        largest_ = std::max(largest_, r);
    } else {
        // A NaN distance fails the comparison and lands here.
        ++outside_;  // NaN included
    }
}

GridFit MisfitTracker::Result() const {
    GridFit fit = fit_;
    fit.tracesFitted = inside_ + outside_;
    fit.outliers = outside_;
    fit.rmsMisfit = inside_ > 0 ? std::sqrt(sumSquares_ / double(inside_)) : 0;
    fit.maxMisfit = largest_;
    const double smaller = std::min(fit.inlineBin, fit.xlineBin);
    const double larger = std::max(fit.inlineBin, fit.xlineBin);
    // A grid of map positions: both bins of a plausible size, the two directions apart, and
    // all but a few traces within a quarter bin of their place on it.
    fit.fits = std::isfinite(larger) && smaller > 1e-6 && larger < 1e7 && fit.angle >= 5.0 &&
               inside_ > 0 && outside_ * 50 <= fit.tracesFitted;
    return fit;
}

// The four vectors must have the same length. x and y are fitted as c0 + c1 * (il - mi) + c2 * (xl
// - mx) about their means.
std::optional<GridFit> FitGrid(const std::vector<double>& il, const std::vector<double>& xl,
                               const std::vector<double>& x, const std::vector<double>& y,
                               int64_t inlineStep, int64_t xlineStep) {
    const std::size_t n = il.size();
    if (n < 3) return std::nullopt;
    // Centred on the means, the sums stay small enough to keep their precision.
    double mi = 0, mx = 0, ex = 0, ey = 0;
    for (std::size_t t = 0; t < n; ++t) {
        mi += il[t];
        mx += xl[t];
        ex += x[t];
        ey += y[t];
    }
    mi /= double(n);
    mx /= double(n);
    ex /= double(n);
    ey /= double(n);
    std::vector<char> keep(n, 1);
    double cx[3] = {0, 0, 0}, cy[3] = {0, 0, 0};
    bool solved = false;
    std::vector<double> residual(n);
    // At most six rounds: normal equations are built from the kept traces, solved, and the kept
    // set chosen again from the residuals of all traces.
    for (int round = 0; round < 6; ++round) {
        double m[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, rx[3] = {0, 0, 0},
               ry[3] = {0, 0, 0};
        for (std::size_t t = 0; t < n; ++t) {
            if (!keep[t]) continue;
            const double row[3] = {1.0, il[t] - mi, xl[t] - mx};
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) m[i][j] += row[i] * row[j];
                rx[i] += row[i] * (x[t] - ex);
                ry[i] += row[i] * (y[t] - ey);
            }
        }
        double nx[3], ny[3];
        // A failed solve keeps the last round's coefficients; failure in the first round gives no
        // fit.
        if (!Solve3(m, rx, nx) || !Solve3(m, ry, ny)) break;
        std::copy(nx, nx + 3, cx);
        std::copy(ny, ny + 3, cy);
        solved = true;
        std::vector<double> kept;
        for (std::size_t t = 0; t < n; ++t) {
            const double a = il[t] - mi, b = xl[t] - mx;
            residual[t] = std::hypot(x[t] - ex - (cx[0] + cx[1] * a + cx[2] * b),
                                     y[t] - ey - (cy[0] + cy[1] * a + cy[2] * b));
            if (keep[t]) kept.push_back(residual[t]);
        }
        // Traces far off the grid (wrong or missing coordinates) would pull it; they are left
        // out and the grid fitted again to the rest.
        const double bin = std::min(std::hypot(cx[1], cy[1]) * double(inlineStep),
                                    std::hypot(cx[2], cy[2]) * double(xlineStep));
        // Three times the median residual, but never below a tenth of the smaller bin, so a
        // near-perfect fit does not drop good traces for rounding noise.
        const double tolerance = std::max(3.0 * Median(kept), 0.1 * bin);
        bool changed = false;
        std::size_t count = 0;
        for (std::size_t t = 0; t < n; ++t) {
            // Every trace is judged again, so one left out earlier may come back.
            const char next = residual[t] <= tolerance;
            changed = changed || next != keep[t];
            keep[t] = next;
            count += std::size_t(next);
        }
        // With fewer than 3 kept the loop stops and keeps this round's solution, fitted to the
        // previous set.
        if (!changed || count < 3) break;
    }
    if (!solved) return std::nullopt;
    GridFit fit;
    fit.xPerInline = cx[1];
    fit.xPerXline = cx[2];
    fit.yPerInline = cy[1];
    fit.yPerXline = cy[2];
    // From the centred form back to x = x0 + xPerInline * il + xPerXline * xl.
    fit.x0 = ex + cx[0] - cx[1] * mi - cx[2] * mx;
    fit.y0 = ey + cy[0] - cy[1] * mi - cy[2] * mx;
    fit.inlineBin = std::hypot(cx[1], cy[1]) * double(inlineStep);
    fit.xlineBin = std::hypot(cx[2], cy[2]) * double(xlineStep);
    // Along an inline the crossline number changes, so the inline's direction is the per-crossline
    // derivative, and the other way round.
    fit.inlineAzimuth = Azimuth(fit.xPerXline, fit.yPerXline);
    fit.xlineAzimuth = Azimuth(fit.xPerInline, fit.yPerInline);
    const double dot = fit.xPerInline * fit.xPerXline + fit.yPerInline * fit.yPerXline;
    const double lengths =
        std::hypot(fit.xPerInline, fit.yPerInline) * std::hypot(fit.xPerXline, fit.yPerXline);
    // |dot| folds the angle between the directions into 0 to 90 degrees; min keeps rounding from
    // pushing acos past 1.
    fit.angle = lengths > 0 ? std::acos(std::min(1.0, std::abs(dot) / lengths)) * 180.0 / kPi : 0;
    // Misfits are measured over all traces, including those the fit left out.
    MisfitTracker misfits(fit);
    for (std::size_t t = 0; t < n; ++t) misfits.Add(il[t], xl[t], x[t], y[t]);
    return misfits.Result();
}

// ---- every trace ----------------------------------------------------------------------------

std::optional<GeometryReport> CompleteGeometry(SegyFile& file, const GeometryReport& quick,
                                               const std::function<bool(int64_t)>& progress) {
    // Nothing is read when the quick report is complete, has a problem, or found neither a grid
    // nor a line.
    if (quick.complete() || !quick.problem.empty() || (!quick.lines && !quick.line))
        return quick;
    GeometryReport full = quick;
    const int64_t count = file.traceCount;
    constexpr int kChunk = 8192;
    std::vector<uint8_t> headers(std::size_t(kChunk) * kTraceHeaderBytes);

    // Misfits are measured only when the quick scan found both a fit and coordinates.
    std::optional<MisfitTracker> misfits;
    const GeometryWord* ilWord = quick.lines ? &quick.lines->inlineWord : nullptr;
    const GeometryWord* xlWord = quick.lines ? &quick.lines->xlineWord : nullptr;
    const GeometryWord* offsetWord =
        quick.lines && quick.lines->offsetWord ? &*quick.lines->offsetWord : nullptr;
    // Trace positions are reserved only for a 3D file.
    GridTracker tracker(offsetWord != nullptr, quick.lines ? std::size_t(count) : 0);
    if (quick.lines && quick.grid && quick.grid->fit && quick.coordinates)
        misfits.emplace(*quick.grid->fit);

    // The 2D line: its numbers and the spacing of neighbouring traces.
    std::vector<int64_t> cdps, shotpoints;
    const LineStats* line = quick.line ? &*quick.line : nullptr;
    double spacingSum = 0;
    int64_t spacingCount = 0;
    double previousX = 0, previousY = 0;
    bool havePrevious = false;
    GridCorner start, end;

    // Trace numbers start at 1; the last chunk holds count - first + 1 traces.
    for (int64_t first = 1; first <= count; first += kChunk) {
        const int n = int(std::min<int64_t>(kChunk, count - first + 1));
        ReadHeaders(file, int(first), n, headers.data());
        for (int i = 0; i < n; ++i) {
            const uint8_t* h = headers.data() + std::size_t(i) * kTraceHeaderBytes;
            double x = 0, y = 0;
            if (quick.coordinates) {
                const double factor = CoordinateFactor(h, file.byteOrder());
                x = WordValue(h, quick.coordinates->x, file.byteOrder()) * factor;
                y = WordValue(h, quick.coordinates->y, file.byteOrder()) * factor;
            }
            if (ilWord) {
                const double il = WordValue(h, *ilWord, file.byteOrder()), xl = WordValue(h, *xlWord, file.byteOrder());
                const int64_t wholeIl = Whole(il), wholeXl = Whole(xl);
                tracker.Add(wholeIl, wholeXl,
                            offsetWord ? Whole(WordValue(h, *offsetWord, file.byteOrder())) : 0);
                if (misfits) misfits->Add(double(wholeIl), double(wholeXl), x, y);
                // A 3D trace stops here; the rest is for a 2D line, where `line` is set by the
                // first check.
                continue;
            }
            if (line->cdpWord) cdps.push_back(Whole(WordValue(h, *line->cdpWord, file.byteOrder())));
            if (line->shotpointWord)
                shotpoints.push_back(Whole(WordValue(h, *line->shotpointWord, file.byteOrder())));
            if (quick.coordinates) {
                // The first trace of the file starts the line; each trace in turn becomes its end.
                // Line numbers are left as 0.
                if (first + i == 1) start = {0, 0, x, y};
                end = {0, 0, x, y};
                const double d = std::hypot(x - previousX, y - previousY);
                // Neighbours near the usual spacing; jumps between line segments left out.
                if (havePrevious && line->spacing && d > 0.5 * *line->spacing &&
                    d < 2.0 * *line->spacing) {
                    spacingSum += d;
                    ++spacingCount;
                }
                previousX = x;
                previousY = y;
                havePrevious = true;
            }
        }
        // The callback gets the traces read so far; false abandons the scan.
        if (progress && !progress(first - 1 + n)) return std::nullopt;
    }

    if (quick.lines) {
        GridStats grid = tracker.Result();
        // The fit is not solved again; only its misfit figures are taken over every trace.
        grid.fit = misfits ? std::optional<GridFit>(misfits->Result()) : quick.grid->fit;
        SetCorners(grid);
        full.grid = grid;
    } else {
        LineStats stats = *line;
        stats.traces = count;
        // MeasureNumbers needs ascending, distinct values.
        const auto measure = [](std::vector<int64_t>& values) {
            std::sort(values.begin(), values.end());
            values.erase(std::unique(values.begin(), values.end()), values.end());
            return MeasureNumbers(values);
        };
        if (stats.cdpWord) stats.cdps = measure(cdps);
        if (stats.shotpointWord) stats.shotpoints = measure(shotpoints);
        if (spacingCount > 0) stats.spacing = spacingSum / double(spacingCount);
        if (quick.coordinates) {
            stats.start = start;
            stats.end = end;
        }
        full.line = stats;
    }
    full.tracesRead = count;
    return full;
}
