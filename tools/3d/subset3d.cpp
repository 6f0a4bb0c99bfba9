#include "tools/3d/subset3d.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/file_checks.h"
#include "core/interaction.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "core/tool_runs.h"
#include "core/trace_runs.h"
#include "tools/3d/line_words.h"

LineWordHints Subset3DWordHints() {
    return {"Format used for reading trace inline number",
            "Format used for reading trace xline number"};
}

ToolFields Subset3DFields(Subset3DSettings& settings) {
    ToolFields fields = Grid3DFields(settings.grid, Subset3DWordHints());
    const std::string formatHint = "Format used for reading trace coordinates";
    for (ToolField& field :
         CoordinateWordFields(settings.xWord, settings.yWord, formatHint, formatHint))
        fields.push_back(field);
    return fields;
}

namespace {

constexpr const char* kAtLeastThreePoints = "At least 3 points for the polygon required";

struct Box {
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
};

Box BoundingBox(const Polygon& polygon) {
    Box box{polygon.x[0], polygon.x[0], polygon.y[0], polygon.y[0]};
    for (int i = 1; i < polygon.size(); ++i) {
        box.minX = std::min<double>(box.minX, polygon.x[i]);
        box.maxX = std::max<double>(box.maxX, polygon.x[i]);
        box.minY = std::min<double>(box.minY, polygon.y[i]);
        box.maxY = std::max<double>(box.maxY, polygon.y[i]);
    }
    return box;
}

// Whether the word runs one way from trace lo through the middle to trace hi. The narrowing
// by halving assumes it does along the whole span; where even these three disagree it is not
// used and every trace of the span is tested.
bool LooksMonotonic(SegyFile& file, const HeaderWord& word, int lo, int hi) {
    if (hi - lo < 2) return true;
    const double a = ReadWord(file, lo, word), b = ReadWord(file, lo + (hi - lo) / 2, word),
                 c = ReadWord(file, hi, word);
    return (a <= b && b <= c) || (a >= b && b >= c);
}

// Narrows traces lo..hi to those whose word lies within [low, high], by halving. False when no
// trace of the span can lie within.
bool Narrow(SegyFile& file, const HeaderWord& word, double low, double high, int& lo, int& hi) {
    if (hi < lo || !LooksMonotonic(file, word, lo, hi)) return hi >= lo;
    // The halving compares whole numbers (each value truncated): bounds rounded outwards keep
    // every real-valued coordinate between them, 1000.5 above a smallest easting of 1000.3 too.
    low = std::floor(low);
    high = std::ceil(high);
    TraceSearch q = FindFirstTrace(file, word, lo, hi, low);
    TraceSearch r = FindLastTrace(file, word, lo, hi, high);
    if (q.descending()) std::swap(q, r);
    if (q.trace == r.trace && !q.found()) {
        const double value = ReadWord(file, q.trace, word);
        if (value < low || value > high) return false;
    }
    lo = q.trace;
    hi = r.trace;
    return hi >= lo;
}

std::string Number(int64_t value) { return std::to_string(value); }

}  // namespace

Subset3DResult Subset3D(const Subset3DSettings& settings, SubsetAction action, Interaction& ui) {
    Subset3DResult result;
    const Grid3D& grid = settings.grid;
    if (!CheckLineRanges(grid, ui)) return result;
    if (!CheckGridWords(grid, ui)) return result;
    const Polygon& polygon = settings.polygon;
    const bool extractByPolygon = action == SubsetAction::Extract && settings.setXYPolygon;
    // Blank tests the table's polygon whatever the XY choice; with fewer than 3 vertices it has
    // none and zeroes nothing.
    const bool usePolygon =
        extractByPolygon || (action == SubsetAction::Blank && polygon.size() >= 3);
    if (usePolygon) {
        for (const std::string& problem : {CheckHeaderWord(settings.xWord, "X coordinate"),
                                           CheckHeaderWord(settings.yWord, "Y coordinate")}) {
            if (problem.empty()) continue;
            ui.error(problem);
            return result;
        }
    }
    auto input = Open3DFile(grid.path, ui);
    if (!input) return result;
    if (extractByPolygon && polygon.size() < 3) {
        ui.error(kAtLeastThreePoints);
        return result;
    }
    if (const std::string problem = InlineOrderProblem(*input, grid); !problem.empty()) {
        ui.error(problem);
        return result;
    }
    if (!ConfirmLineWords(*input, grid.inlineWord, &grid.xlineWord, ui)) return result;
    const Box box = polygon.size() >= 3 ? BoundingBox(polygon) : Box{};
    const int count = input->traceCount;
    const int64_t firstFileInline = InlineOf(*input, 1, grid);
    const int64_t lastFileInline = InlineOf(*input, count, grid);

    const std::optional<std::string> chosen = ui.saveFile(Save3DOptions(
        action == SubsetAction::Extract ? "Save extracted 3D subset" : "Save blanked 3D file"));
    if (!chosen) {
        input.reset();
        ui.pump();
        ui.information(kOperationCompleted);
        result.outcome = RunOutcome::Cancelled;
        return result;
    }
    const std::string& outputPath = *chosen;
    // Creating the output would empty the input that is about to be read.
    if (NamesSameFile(outputPath, grid.path)) {
        ui.error(WithReason(CannotOpenText(outputPath), "It is the 3D file being read."));
        return result;
    }
    // One box for a failed creation: the tool's own text, then the reason.
    auto output = CreateOutputFile(outputPath, input->samplesPerTrace, input->formatCode,
                                   input->sampleInterval, CannotOpenText(outputPath), ui,
                                   input.get());
    if (!output) return result;
    result.outputPath = outputPath;

    // The inline span of the file to search, and the inline numbers to visit.
    int64_t first = std::min(firstFileInline, lastFileInline);
    int64_t last = std::max(firstFileInline, lastFileInline);
    int w = 1, a = count;
    if (grid.inlines.set) {
        first = grid.inlines.first;
        last = grid.inlines.last;
        TraceSearch from = FindFirstTrace(*input, grid.inlineWord, 1, count, double(first));
        TraceSearch to = FindLastTrace(*input, grid.inlineWord, 1, count, double(last));
        if (from.descending()) std::swap(from, to);
        w = from.trace;
        a = to.trace;
    }
    const bool fileAscending = lastFileInline >= firstFileInline;
    const int64_t nth = std::max<int64_t>(grid.inlines.nth, 1);

    try {
        output->SetTextHeader(input->textHeader.data());
        output->SetBinaryHeader(input->binaryHeader.data());
        output->WriteTextHeader();
        output->WriteBinaryHeader();
        ui.setProgressRange(int32_t(std::clamp<int64_t>(first, INT32_MIN, INT32_MAX)),
                            int32_t(std::clamp<int64_t>(last, INT32_MIN, INT32_MAX)));
        std::vector<uint8_t> trace(std::size_t(input->traceSize));
        uint8_t header[kTraceHeaderBytes];
        // Kept traces that follow one another go as one run, copied whole.
        TraceRunWriter runs(*input, *output);
        int64_t blanked = 0;
        TraceSpan3D previous, span;
        // Only the inlines the file holds are visited, however far the range reaches.
        HeldInlines inlines(*input, grid, w, a, first, last, nth);
        int64_t il = first;
        const auto refuse = [&](const std::string& problem) {
            runs.Flush();
            output->Finish();
            ui.error(problem + "\nFile " + outputPath + " holds the traces before that inline.");
        };
        while (inlines.Next(il, span)) {
            ui.setProgress(int32_t(std::clamp<int64_t>(il, INT32_MIN, INT32_MAX)));
            // Inlines are visited in increasing number, so in a sorted file their traces come
            // one span after another in the file's direction. Anything else would be mis-cut.
            if (!previous.empty() &&
                (fileAscending ? span.first <= previous.last : span.last >= previous.first)) {
                refuse("The file " + grid.path +
                       " is not sorted by inline number: the traces of inline " + Number(il) +
                       " are not where its order puts them.");
                return result;
            }
            previous = span;

            int m = span.first, n = span.last;
            if (grid.xlines.set) {
                // The xline range is found by halving, which holds only where the inline's
                // xlines run one way: all of them are read to make sure.
                const std::vector<double> xlines = XlinesOf(*input, grid, m, n);
                if (const std::string problem = XlineOrderProblem(grid.path, il, m, xlines);
                    !problem.empty()) {
                    refuse(problem);
                    return result;
                }
                const int top = n - m;
                TraceSearch from = FindFirstValue(xlines, 0, top, double(grid.xlines.first));
                TraceSearch to = FindLastValue(xlines, 0, top, double(grid.xlines.last));
                if (from.descending()) std::swap(from, to);
                if (from.trace == to.trace && !from.found()) {
                    const int64_t xline = int64_t(std::trunc(xlines[std::size_t(from.trace)]));
                    if (xline < grid.xlines.first || xline > grid.xlines.last) m = n + 1;
                }
                if (m <= n) {
                    n = span.first + to.trace;
                    m = span.first + from.trace;
                }
            }
            // Only traces inside the polygon's bounding box can be inside the polygon.
            if (extractByPolygon && m <= n) {
                if (!Narrow(*input, settings.xWord, box.minX, box.maxX, m, n) ||
                    !Narrow(*input, settings.yWord, box.minY, box.maxY, m, n))
                    m = n + 1;
            }
            const bool testXline = grid.xlines.set && grid.xlines.nth > 1;
            const bool readHeaders = testXline || usePolygon;
            for (int t = m; t <= n && m <= n; ++t) {
                ++result.tracesVisited;
                if (!readHeaders) {
                    runs.Keep(t);
                    continue;
                }
                input->ReadTraceHeader(t, header);
                if (testXline) {
                    const int64_t xline = int64_t(
                        std::trunc(ReadHeaderValue(header,
                                                   std::size_t(grid.xlineWord.byteLocation - 1),
                                                   grid.xlineWord.format, input->byteOrder())));
                    if ((xline - grid.xlines.first) % grid.xlines.nth != 0) continue;
                }
                bool inside = false;
                if (usePolygon) {
                    const float x =
                        float(ReadHeaderValue(header,
                                              std::size_t(settings.xWord.byteLocation - 1),
                                              settings.xWord.format, input->byteOrder()));
                    const float y =
                        float(ReadHeaderValue(header,
                                              std::size_t(settings.yWord.byteLocation - 1),
                                              settings.yWord.format, input->byteOrder()));
                    inside =
                        PointInPolygon(polygon.size(), polygon.x.data(), polygon.y.data(), x, y);
                }
                if (action == SubsetAction::Extract) {
                    if (!extractByPolygon || inside) runs.Keep(t);
                } else if (!inside) {
                    runs.Keep(t);
                } else {
                    runs.Flush();
                    input->ReadTrace(t, trace.data());
                    const std::size_t samples = std::size_t(input->sampleOffset());
                    std::memset(trace.data() + samples, 0, trace.size() - samples);
                    output->AppendTrace(trace.data());
                    ++blanked;
                }
            }
            runs.Flush();
            ui.pump();
            if (ui.stopRequested()) break;
        }
        runs.Flush();
        output->Finish();
        result.tracesWritten = runs.written() + blanked;
    } catch (const IoError& e) {
        output.reset();
        ui.setProgress(int32_t(std::clamp<int64_t>(first, INT32_MIN, INT32_MAX)));
        ui.error(std::string(e.what()) + "\nFile " + outputPath + " is incomplete.");
        return result;
    }
    output.reset();
    input.reset();
    ui.pump();
    ui.setProgress(int32_t(std::clamp<int64_t>(first, INT32_MIN, INT32_MAX)));
    if (ui.stopRequested()) {
        ui.information("The command was stopped because the window was closed.\nFile " +
                       outputPath + " holds the traces written until then (" +
                       Number(result.tracesWritten) + ").");
        result.outcome = RunOutcome::Stopped;
        return result;
    }
    ui.information(kOperationCompleted);
    result.outcome = RunOutcome::Finished;
    return result;
}
