// The 3D navigation writer: the X and Y words of every trace header computed from the trace's
// inline and xline numbers on a parallelogram grid given by three reference points, two of
// which share an inline or an xline. The file is changed in place, headers only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/header_fields.h"
#include "core/tool_runs.h"
#include "tools/3d/grid3d.h"
#include "tools/3d/halving_search.h"

class Interaction;

struct ReferencePoint {
    int32_t inlineNumber = 0, xlineNumber = 0;
    double easting = 0, northing = 0;
};

// The grid: a reference inline (two points on one inline) and a reference xline (two points on
// one xline), each a straight line in the easting/northing plane.
struct NavGrid {
    ReferencePoint inlineA, inlineB;  // on the reference inline
    ReferencePoint xlineA, xlineB;    // on the reference xline
    double inlineBinSize = 0, xlineBinSize = 0, angleDegrees = 0;
};

extern const char* const kAllOnOneLine;  // "All 3 points can not lie on the same line"
extern const char* const kTwoOnOneLine;  // "2 points must lie on the same inline or xline"

// Chooses the reference lines from P1, P2, P3 (the first matching case wins) and computes the
// bin sizes and the angle. Empty, after the message, when the points define no grid.
std::optional<NavGrid> MakeNavGrid(const ReferencePoint (&points)[3], Interaction& ui);
// The text of the OK/Cancel box that shows the grid before anything is written.
std::string BinSizeText(const NavGrid& grid);

struct Position {
    double easting = 0, northing = 0;
};
// The position of (inline, xline): empty when the reference lines are parallel.
std::optional<Position> GridPosition(const NavGrid& grid, int64_t inlineNumber,
                                     int64_t xlineNumber);

struct WriteNav3DSettings {
    std::string path;
    HeaderWord inlineWord{default_words::kInline, HeaderValueFormat::Int32};
    HeaderWord xlineWord{default_words::kXline, HeaderValueFormat::Int32};
    HeaderWord xWord{default_words::kX, HeaderValueFormat::Int32};
    HeaderWord yWord{default_words::kY, HeaderValueFormat::Int32};
    ReferencePoint points[3];
};

// The words: inline-byte, inline-format, xline-byte, xline-format, x-byte, x-format, y-byte,
// y-format. The three reference points are the window's corner fields and the command's
// --point1..3.
ToolFields WriteNav3DFields(WriteNav3DSettings& settings);

struct WriteNav3DResult {
    bool finished = false;
    int64_t tracesWritten = 0;
    // How the run ended, in the one shape a run's end is judged in.
    RunTally tally() const {
        return {finished ? RunOutcome::Finished : RunOutcome::Failed, tracesWritten, 0};
    }
};

// "Write Navigation": the grid, the confirmation, then every trace header of the file, with
// progress per trace; ends with "Operation completed" or says where and why it stopped.
WriteNav3DResult WriteNavigation3D(const WriteNav3DSettings& settings, Interaction& ui);
