/*
 * Writes easting and northing into every trace header of a 3D file, placed on a grid fixed by
 * three reference points of known inline, xline and coordinates. MakeNavGrid checks the points and
 * reduces them to a reference inline and a reference xline, each a pair of points, and derives bin
 * sizes and the angle between them. GridPosition places any inline and xline at the crossing of a
 * line parallel to each reference line. WriteNavigation3D checks the four header words, builds the
 * grid, shows its bin sizes for an OK, then rewrites the headers in place trace by trace. It stops
 * early on a position it cannot compute, an I/O error or a stop request.
 */
#include "tools/3d/write_nav3d.h"

#include <cmath>
#include <tuple>
#include <utility>

#include "core/file_change.h"
#include "core/file_checks.h"
#include "core/interaction.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "core/trace_runs.h"
#include "tools/3d/grid3d.h"
#include "tools/3d/line_words.h"

// Inline and xline word fields come first, then the X and Y coordinate fields appended one by one.
ToolFields WriteNav3DFields(WriteNav3DSettings& settings) {
    ToolFields fields =
        LineWordFields(settings.inlineWord,
                       settings.xlineWord,
                       {"Format used for reading inline numbers from trace headers",
                        "Format used for reading xline numbers from trace headers"});
    for (ToolField& field :
         CoordinateWordFields(settings.xWord,
                              settings.yWord,
                              "Format used to write trace coordinates (Easting)",
                              "Format used to write trace coordinates (Northing)"))
        fields.push_back(field);
    return fields;
}

// Error texts for the two ways three points fail to fix a grid: all on one line, or no two sharing
// a line.
const char* const kAllOnOneLine = "All 3 points can not lie on the same line";
const char* const kTwoOnOneLine = "2 points must lie on the same inline or xline";

namespace {

constexpr double kPi = 3.14159265358979323846;

std::string Number(int64_t value) { return std::to_string(value); }

// The point on the reference inline (a -> b) at xline x.
ReferencePoint OnInline(const ReferencePoint& a, const ReferencePoint& b, int64_t x) {
    // f is the fraction of the way from a to b in xline number and may lie outside 0 to 1, so
    // points beyond either end are extrapolated; with a at xline 200 and b at 300, x = 250 gives f
    // = 0.5, halfway between their coordinates. The int64_t widening keeps the difference of two
    // int32 numbers from overflowing, and a and b must differ in xline number.
    const double f = double(x - a.xlineNumber) / double(int64_t(b.xlineNumber) - a.xlineNumber);
    return {a.inlineNumber,
            int32_t(x),
            a.easting + f * (b.easting - a.easting),
            a.northing + f * (b.northing - a.northing)};
}

// The point on the reference xline (a -> b) at inline i.
ReferencePoint OnXline(const ReferencePoint& a, const ReferencePoint& b, int64_t i) {
    // Mirror of OnInline with inline and xline swapped; a and b must differ in inline number.
    const double f = double(i - a.inlineNumber) / double(int64_t(b.inlineNumber) - a.inlineNumber);
    return {int32_t(i),
            a.xlineNumber,
            a.easting + f * (b.easting - a.easting),
            a.northing + f * (b.northing - a.northing)};
}

// Exact equality: two such points would give a reference line of zero length.
bool SamePlace(const ReferencePoint& a, const ReferencePoint& b) {
    return a.easting == b.easting && a.northing == b.northing;
}

// The z part of the 2D cross product; it is zero when the two vectors are parallel.
double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

}  // namespace

// The checks run in an order that keeps every later divisor nonzero: distinct inline and xline
// pairs keep the OnInline and OnXline denominators nonzero, and rejecting three points on one line
// keeps the third point off the pair's line, so the bin-size denominators are nonzero too.
std::optional<NavGrid> MakeNavGrid(const ReferencePoint (&p)[3], Interaction& ui) {
    // Two points with the same inline and xline number give no direction at all.
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            if (p[i].inlineNumber == p[j].inlineNumber && p[i].xlineNumber == p[j].xlineNumber) {
                ui.error("Points " + Number(i + 1) + " and " + Number(j + 1) +
                         " have the same inline and xline numbers; they define no grid.");
                return std::nullopt;
            }
    const auto sameInline = [&](int i, int j) { return p[i].inlineNumber == p[j].inlineNumber; };
    const auto sameXline = [&](int i, int j) { return p[i].xlineNumber == p[j].xlineNumber; };
    // Only three points on one inline or on one xline are caught here; points with no two on a
    // common line fall through to kTwoOnOneLine below.
    if ((sameInline(0, 1) && sameInline(1, 2)) || (sameXline(0, 1) && sameXline(1, 2))) {
        ui.error(kAllOnOneLine);
        return std::nullopt;
    }
    NavGrid grid;
    // Each row names a pair and then the remaining point; pairs sharing an inline are tried first,
    // so that choice wins when one pair shares an inline and another shares an xline.
    const int pairs[3][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}};  // two on a line, then the third
    bool chosen = false;
    for (const auto& pair : pairs) {
        if (!sameInline(pair[0], pair[1])) continue;
        // With p1 (100, 200, 1000, 5000), p2 (100, 300, 2000, 5000) and p3 (150, 250, 1500, 5500)
        // as inline, xline, easting, northing, p1 and p2 form the reference inline, and xlineA
        // becomes (100, 250, 1500, 5000), the point on it at p3's xline, so the reference xline
        // runs from there to p3.
        grid.inlineA = p[pair[0]];
        grid.inlineB = p[pair[1]];
        grid.xlineA = OnInline(grid.inlineA, grid.inlineB, p[pair[2]].xlineNumber);
        grid.xlineB = p[pair[2]];
        chosen = true;
        break;
    }
    for (const auto& pair : pairs) {
        // There is no break, but once a pair is chosen every later row is skipped, so the first
        // matching pair still wins.
        if (chosen || !sameXline(pair[0], pair[1])) continue;
        grid.xlineA = p[pair[0]];
        grid.xlineB = p[pair[1]];
        grid.inlineA = OnXline(grid.xlineA, grid.xlineB, p[pair[2]].inlineNumber);
        grid.inlineB = p[pair[2]];
        chosen = true;
    }
    if (!chosen) {
        ui.error(kTwoOnOneLine);
        return std::nullopt;
    }
    // Equal coordinates at both ends would make a zero-length reference line, giving a zero bin
    // size and a zero divisor in the cosine below.
    if (SamePlace(grid.inlineA, grid.inlineB) || SamePlace(grid.xlineA, grid.xlineB)) {
        ui.error(
            "Two reference points of different inlines or xlines lie at the same easting "
            "and northing; they define no grid.");
        return std::nullopt;
    }
    const double ix = grid.inlineB.easting - grid.inlineA.easting;
    const double iy = grid.inlineB.northing - grid.inlineA.northing;
    const double xx = grid.xlineB.easting - grid.xlineA.easting;
    const double xy = grid.xlineB.northing - grid.xlineA.northing;
    // The inline bin size is the spacing between inlines, so it is measured along the reference
    // xline, where the inline number changes; the xline bin size is measured along the reference
    // inline. In the example, 500 / 50 = 10 and 1000 / 100 = 10.
    grid.inlineBinSize =
        std::hypot(xx, xy) /
        std::fabs(double(int64_t(grid.xlineB.inlineNumber) - grid.xlineA.inlineNumber));
    grid.xlineBinSize =
        std::hypot(ix, iy) /
        std::fabs(double(int64_t(grid.inlineB.xlineNumber) - grid.inlineA.xlineNumber));
    // The absolute dot product folds the angle into 0 to 90 degrees, and min keeps rounding from
    // pushing the cosine above 1, where acos would give NaN; the example's lines are at right
    // angles, giving 90.
    const double cosine = std::fabs(ix * xx + iy * xy) / (std::hypot(ix, iy) * std::hypot(xx, xy));
    grid.angleDegrees = std::acos(std::min(cosine, 1.0)) * 180.0 / kPi;
    return grid;
}

std::string BinSizeText(const NavGrid& grid) {
    return "inline bin size = " + FormatGeneral(grid.inlineBinSize) + "\r\n" +
           "xline bin size = " + FormatGeneral(grid.xlineBinSize) + "\r\n" +
           "angle between inline and xline  = " + FormatGeneral(grid.angleDegrees) + " degrees";
}

std::optional<Position> GridPosition(const NavGrid& grid, int64_t inlineNumber,
                                     int64_t xlineNumber) {
    // q1 has the target xline on the reference inline and q2 the target inline on the reference
    // xline; the position is where the line through q1 parallel to the reference xline meets the
    // line through q2 parallel to the reference inline, which also holds for an oblique grid.
    const ReferencePoint q1 = OnInline(grid.inlineA, grid.inlineB, xlineNumber);
    const ReferencePoint q2 = OnXline(grid.xlineA, grid.xlineB, inlineNumber);
    // Through q1 along the reference xline, through q2 along the reference inline.
    const double dxE = grid.xlineB.easting - grid.xlineA.easting;
    const double dxN = grid.xlineB.northing - grid.xlineA.northing;
    const double diE = grid.inlineB.easting - grid.inlineA.easting;
    const double diN = grid.inlineB.northing - grid.inlineA.northing;
    const double determinant = Cross(dxE, dxN, diE, diN);
    // Parallel reference lines never cross, so no position exists.
    if (determinant == 0) return std::nullopt;
    // Crossing both sides of q1 + s*dx = q2 + t*di with di removes t. With the example grid,
    // inline 150 and xline 300 give q1 = (2000, 5000), q2 = (1500, 5500), a determinant of -500000
    // and a numerator of -500000, so s = 1 and the position is (2000, 5500).
    const double s =
        Cross(q2.easting - q1.easting, q2.northing - q1.northing, diE, diN) / determinant;
    return Position{q1.easting + s * dxE, q1.northing + s * dxN};
}

WriteNav3DResult WriteNavigation3D(const WriteNav3DSettings& settings, Interaction& ui) {
    WriteNav3DResult result;
    // Line-number words and coordinate words are checked by different rules, and the first problem
    // found ends the run before the file is opened.
    for (const auto& [word, what, lineNumber] :
         {std::tuple{settings.inlineWord, "Inline number", true},
          std::tuple{settings.xlineWord, "Xline number", true},
          std::tuple{settings.xWord, "X coordinate", false},
          std::tuple{settings.yWord, "Y coordinate", false}}) {
        const std::string problem =
            lineNumber ? CheckLineNumberWord(word, what) : CheckHeaderWord(word, what);
        if (problem.empty()) continue;
        ui.error(problem);
        return result;
    }
    const std::optional<NavGrid> grid = MakeNavGrid(settings.points, ui);
    if (!grid) return result;
    // The user sees the bin sizes and angle and can cancel before the file is opened for writing.
    if (ui.message(MessageKind::Information,
                   BinSizeText(*grid),
                   std::string(),
                   MessageButtons::OkCancel) != Answer::Ok)
        return result;
    auto file = Open3DFile(settings.path, ui);
    if (!file) return result;
    if (!file->IsWritable()) {
        ui.error(ReadOnlyWriteText(settings.path));
        return result;
    }
    const auto change = FileChangeScope::Begin(*file, FileChangeKind::HeadersInPlace, ui);
    if (!change) return result;
    if (!ConfirmLineWords(*file, settings.inlineWord, &settings.xlineWord, ui)) return result;
    const int count = file->traceCount;
    ui.setProgressRange(1, count);
    uint8_t header[kTraceHeaderBytes];
    // t is declared outside the try so the catch can name the trace being handled when the error
    // came.
    int64_t t = 1;
    TraceCount written(*file);  // how far the run has got
    try {
        for (; t <= count; ++t) {
            file->ReadTraceHeader(int(t), header);
            // Header values are truncated toward zero, so a float word holding 100.7 counts as
            // inline 100; byte locations are 1-based, hence the minus one.
            const int64_t i = int64_t(
                std::trunc(ReadHeaderValue(header,
                                           std::size_t(settings.inlineWord.byteLocation - 1),
                                           settings.inlineWord.format, file->byteOrder())));
            const int64_t x =
                int64_t(std::trunc(ReadHeaderValue(header,
                                                   std::size_t(settings.xlineWord.byteLocation - 1),
                                                   settings.xlineWord.format, file->byteOrder())));
            const std::optional<Position> position = GridPosition(*grid, i, x);
            // A position that is missing or not finite ends the whole run, while traces before t
            // already hold their new coordinates.
            if (!position || !std::isfinite(position->easting) ||
                !std::isfinite(position->northing)) {
                file.reset();
                ui.setProgress(1);
                ui.error("Unable to compute coordinates: inline = " + Number(i) +
                         ", xline = " + Number(x));
                return result;
            }
            // Each coordinate is written in its word's format with half-even rounding, and the
            // whole header then goes back to the same trace.
            WriteHeaderValue(position->easting,
                             settings.xWord.format,
                             Rounding::HalfEven,
                             std::size_t(settings.xWord.byteLocation - 1),
                             header,
                             file->byteOrder());
            WriteHeaderValue(position->northing,
                             settings.yWord.format,
                             Rounding::HalfEven,
                             std::size_t(settings.yWord.byteLocation - 1),
                             header,
                             file->byteOrder());
            file->WriteTraceHeader(int(t), header);
            // tracesWritten and the TraceCount both follow the last header written, so a run that
            // ends early still records how many traces changed.
            result.tracesWritten = t;
            written.through(t);
            ui.setProgress(int(t));
            ui.pump();
            // A stop request on the last trace is ignored, since every header has been written by
            // then and the run ends as completed.
            if (t < count && ui.stopRequested()) {
                file.reset();
                ui.setProgress(1);
                ui.information(
                    "Write navigation stopped because the window was closed.\nTraces 1 to " +
                    Number(t) + " of " + settings.path +
                    " have new coordinates; the others keep their old ones.");
                return result;
            }
        }
    } catch (const IoError& e) {
        file.reset();
        ui.setProgress(1);
        // The message counts trace t, the one being read or written when the error came, among
        // those not written.
        ui.error(std::string(e.what()) + "\nThe coordinates of traces " + Number(t) + " to " +
                 Number(count) + " were not written.");
        return result;
    }
    written.complete(count);
    file.reset();
    ui.pump();
    ui.information(kOperationCompleted);
    ui.setProgress(1);
    // Only a full pass reaches here, and finished is set on no other path.
    result.finished = true;
    return result;
}
