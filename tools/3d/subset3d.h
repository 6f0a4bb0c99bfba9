// The 3D subset: a new file holding a range of inlines, within each a range of xlines, and
// optionally only the traces inside an XY polygon (Extract); or the same selection with the
// samples of the traces inside the polygon set to zero (Blank). Traces are found by halving
// searches on the trace headers of a file sorted by inline and, within an inline, by xline.
#pragma once

#include <cstdint>
#include <string>

#include "core/header_fields.h"
#include "core/polygon_table.h"
#include "core/tool_runs.h"
#include "tools/3d/grid3d.h"

class Interaction;

enum class SubsetAction { Extract, Blank };

struct Subset3DSettings {
    Grid3D grid;
    bool setXYPolygon = false;  // "Set XY polygon"; otherwise "Whole XY extent"
    HeaderWord xWord{default_words::kX, HeaderValueFormat::Int32};
    HeaderWord yWord{default_words::kY, HeaderValueFormat::Int32};
    Polygon polygon;  // the table's polygon, whatever the XY choice (Blank always uses it)
};

// The subset's fields: the grid's, then x-byte, x-format, y-byte, y-format.
ToolFields Subset3DFields(Subset3DSettings& settings);
// The hints of the inline and xline format lists in the subset window.
LineWordHints Subset3DWordHints();

struct Subset3DResult {
    RunOutcome outcome = RunOutcome::Failed;
    std::string outputPath;
    int64_t tracesWritten = 0;
    // Traces looked at one by one after the searches (header or whole trace): the traces of the
    // narrowed spans only.
    int64_t tracesVisited = 0;
    // How the run ended, in the one shape a run's end is judged in.
    RunTally tally() const { return {outcome, tracesWritten, 0}; }
};

// Extract and Blank: checks, asks for the output in a save dialog, writes it inline by inline in
// increasing inline number with progress per inline, and ends with "Operation completed".
Subset3DResult Subset3D(const Subset3DSettings& settings, SubsetAction action, Interaction& ui);
