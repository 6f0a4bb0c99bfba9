// The grid of a 3D volume measured once its words are known: inline and crossline ranges and
// steps, missing and duplicated positions, sort order, and the one affine grid that X and Y fit
// (bin sizes, rotation, corners); the trace spacing and number ranges of a 2D line. Also the
// pass over every trace header that completes the quick answer of the scan.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "tools/headers/geometry_scan.h"

class SegyFile;

// Follows the (inline, crossline) numbers of the traces in file order, and in a pre-stack file
// their offsets too, and tells how the file is sorted: inline by inline (crosslines running one
// way inside each) or the other way, and where the offset comes in.
class SortTracker {
public:
    // `withOffsets`: the offsets passed to Add are a key of the sort.
    explicit SortTracker(bool withOffsets = false);
    void Add(int64_t inlineNumber, int64_t xlineNumber, int64_t offset = 0);
    SortOrder order() const;
    bool inlinesAscending() const;
    bool xlinesAscending() const;
    OffsetPlace offsetPlace() const;
    bool offsetsAscending() const;

private:
    struct Direction {
        int sign = 0;
        bool broken = false;
        void See(int64_t from, int64_t to);
    };
    // One way of sorting: keys[0] the slowest (0 inline, 1 crossline, 2 offset); levels[i] the
    // direction of keys[i] from a trace to the next that has the same keys before it.
    struct Nesting {
        int keys[3];
        Direction levels[3];
        bool holds() const;
        int sign(int key) const;
    };
    const Nesting* sorted() const;  // the first nesting that holds, or none
    Nesting nestings_[6];
    bool withOffsets_;
    bool started_ = false;
    int64_t last_[3] = {0, 0, 0};
};

// Positions packed so that sorting them orders by inline, then crossline.
uint64_t PackPosition(int64_t inlineNumber, int64_t xlineNumber);

// Ranges, steps, missing and duplicated positions of the traces at `positions` (packed; sorted
// here). The sort order and the fit are the caller's.
GridStats MeasurePositions(std::vector<uint64_t> positions);
// A trace of a pre-stack file: its packed position and its offset.
struct OffsetPosition {
    uint64_t position = 0;
    int64_t offset = 0;
    bool operator<(const OffsetPosition& o) const {
        return position != o.position ? position < o.position : offset < o.offset;
    }
    bool operator==(const OffsetPosition& o) const {
        return position == o.position && offset == o.offset;
    }
};
// The same for a pre-stack file (sorted here): the traces of one position with different
// offsets are a gather; only a position and offset held by more than one trace is a duplicate.
GridStats MeasureGathers(std::vector<OffsetPosition> traces);
// The distinct values' range, step and gaps (`values` sorted, distinct).
NumberStats MeasureNumbers(const std::vector<int64_t>& values);

// The affine grid that X and Y fit as functions of the inline and crossline numbers, found by
// least squares with the traces far off it left out. Empty when the numbers do not span a
// plane (every trace on one line).
std::optional<GridFit> FitGrid(const std::vector<double>& inlines,
                               const std::vector<double>& xlines, const std::vector<double>& x,
                               const std::vector<double>& y, int64_t inlineStep,
                               int64_t xlineStep);

// The distance of traces from a fitted grid: misfits within a quarter bin, and the traces
// beyond it.
class MisfitTracker {
public:
    explicit MisfitTracker(const GridFit& fit);
    void Add(double inlineNumber, double xlineNumber, double x, double y);
    // The fit with its misfits, outliers and verdict replaced by what was added.
    GridFit Result() const;

private:
    GridFit fit_;
    double tolerance_ = 0;
    double sumSquares_ = 0, largest_ = 0;
    int64_t inside_ = 0, outside_ = 0;
};

// The traces of a grid one by one in file order: their positions (and offsets) measured, and how
// they are sorted. The fit is the caller's.
class GridTracker {
public:
    explicit GridTracker(bool withOffsets, std::size_t traces = 0);
    void Add(int64_t inlineNumber, int64_t xlineNumber, int64_t offset = 0);
    GridStats Result();  // once, after the last trace

private:
    bool withOffsets_;
    std::vector<uint64_t> positions_;
    std::vector<OffsetPosition> traces_;
    SortTracker order_;
};

// Corner coordinates of the grid from the fit (inline and crossline numbers from the ranges).
void SetCorners(GridStats& grid);

// Reads every trace header of `file` and measures the grid or the line with the words `quick`
// chose (and the offsets, where it found an offset word). `progress(tracesRead)` is called after each chunk; the pass ends, with nothing, when it
// answers false. `quick` itself comes back when it already read every trace. Throws IoError.
std::optional<GeometryReport> CompleteGeometry(SegyFile& file, const GeometryReport& quick,
                                               const std::function<bool(int64_t)>& progress);
