/*
 * Turns one trace header word, read over a span of traces, into chart points and into the axis
 * ranges of the graph window. DrawHeaderGraph is the function here that reads the file: it
 * normalises the byte, fixes the span with GraphTraceSpan, reads each trace header and fits the
 * view with GraphViewFor. The other functions are arithmetic on points and views. They fit the
 * vertical range, zoom to a window or to all points, and work out where a scroll action starts the
 * next drawing and how wide it is.
 */
#include "tools/headers/header_graph.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/interaction.h"
#include "core/segy_file.h"
#include "tools/headers/header_edit.h"

ToolFields GraphFields(GraphSettings& s) {
    ToolFields fields = {
        WholeField("byte", s.byteLocation, 1, 9999, "Byte header location", "")
            .named("ByteNumberField")
            .helpSays("byte position of the word")
            .alias({"byte-location"})
            .note("room to type 240, which is read as byte 1; the word chosen in the header "
                  "viewer on showing"),
        FormatField("format", s.format, AllHeaderValueFormats(), "Format", "")
            .named("FormatCombo")
            .helpSays("word format: int32, ibm, ieee or int16"),
        WholeField("start", s.start, 1, 2147483647, "First trace", "").helpSays("first trace"),
        WholeField("window", s.window, 1, 2147483647, "Visible traces", "")
            .helpSays("traces after the first"),
    };
    return fields;
}

// A byte outside 1 to kGraphLastBytePosition falls back to byte 1 rather than to the nearer end.
int GraphBytePosition(int typed) { return typed > kGraphLastBytePosition || typed < 1 ? 1 : typed; }

TraceSpan GraphTraceSpan(int start, int window, int traceCount) {
    // 64-bit sums: a start near the end of a very long file plus a window must not wrap.
    int64_t first = start;
    // The span holds window + 1 traces. One running past the end is moved back, not cut: start 95,
    // window 10 in 100 traces gives 90 to 100; in 5 traces first becomes -5, raised to 1, giving 1
    // to 5.
    int64_t last = first + std::max(window, 0);
    if (last > traceCount) {
        last = traceCount;
        first = int64_t(traceCount) - window;
    }
    if (first < 1) first = 1;
    // last is never below first.
    return {int(first), int(std::max<int64_t>(last, first))};
}

std::pair<double, double> GraphVerticalView(const std::vector<GraphPoint>& points) {
    double minY = 0, maxY = 0;
    if (!points.empty()) {
        const auto [low, high] = std::minmax_element(
            points.begin(), points.end(), [](const GraphPoint& a, const GraphPoint& b) {
                return a.value < b.value;
            });
        minY = low->value;
        maxY = high->value;
    }
    const double range = maxY - minY;
    // Values count as flat when they differ by at most 1e-12 of the smaller magnitude, or by 1e-12
    // near zero.
    const double tolerance = std::max(std::min(std::fabs(minY), std::fabs(maxY)) * 1e-12, 1e-12);
    if (std::fabs(range) <= tolerance) {
        // Room of a tenth of the value and one unit on each side. Taken on the magnitude, so a
        // flat negative curve gets the same room below and above: adding a tenth of a negative
        // value to the top would put the top below the bottom.
        maxY = maxY + 0.1 * std::fabs(maxY) + 1;
        minY = minY - (0.1 * std::fabs(minY) + 1);
    }
    return {minY - 0.1 * range, maxY + 0.1 * range};
}

GraphView GraphViewFor(TraceSpan span, const std::vector<GraphPoint>& points) {
    const auto [low, high] = GraphVerticalView(points);
    // One trace of room on each side of the span.
    return {double(span.first) - 1, double(span.last) + 1, low, high};
}

GraphView GraphWindowView(const std::vector<GraphPoint>& points, double from, double to,
                          const GraphView& current) {
    std::vector<GraphPoint> inside;
    for (const GraphPoint& p : points)
        if (p.trace >= from && p.trace <= to) inside.push_back(p);
    // A window holding no points keeps the current vertical range instead of the -1..1 of an empty
    // set.
    if (inside.empty()) return {from, to, current.yMin, current.yMax};
    const auto [low, high] = GraphVerticalView(inside);
    return {from, to, low, high};
}

ZoomAllResult ZoomAllView(const std::vector<GraphPoint>& points, const GraphView& current) {
    ZoomAllResult result{current, false};
    if (points.empty()) return result;
    double minX = points.front().trace, maxX = minX;
    double minY = points.front().value, maxY = minY;
    for (const GraphPoint& p : points) {
        minX = std::min(minX, double(p.trace));
        maxX = std::max(maxX, double(p.trace));
        minY = std::min(minY, p.value);
        maxY = std::max(maxY, p.value);
    }
    const double fraction = kZoomAllMarginPercent / 100.0;
    // A single trace has no width; a trace of room on each side keeps it visible.
    const double marginX = maxX > minX ? (maxX - minX) * fraction : 1.0;
    result.view.xMin = minX - marginX;
    result.view.xMax = maxX + marginX;
    // Flat values keep the current vertical range and leave fitsValues false.
    if (minY != maxY) {
        const double marginY = (maxY - minY) * fraction;
        result.view.yMin = minY - marginY;
        result.view.yMax = maxY + marginY;
        result.fitsValues = true;
    }
    return result;
}

int GraphVisibleWidth(const GraphView& view) {
    // Subtracting 2 removes the trace of room GraphViewFor adds at each end: a span 1 to 101 drawn
    // as 0 to 102 gives width 100.
    const double width = view.xMax - view.xMin - 2;
    if (!(width > 10)) return 10;  // also catches a NaN range
    return width >= 2147483647.0 ? 2147483647 : int(width);
}

GraphRedraw GraphScrollRedraw(GraphScroll action, int position, const GraphView& view,
                              int visibleTraces, int traceCount) {
    const int width = GraphVisibleWidth(view);
    int64_t start = position;
    switch (action) {
        // A line moves a tenth of the visible width: width 100 at position 50 starts the next
        // drawing at 60.
        case GraphScroll::LineBack: start -= width / 10; break;
        case GraphScroll::LineForward: start += width / 10; break;
        case GraphScroll::PageBack: start -= visibleTraces; break;
        case GraphScroll::PageForward: start += visibleTraces; break;
        case GraphScroll::ToFirst: start = 1; break;
        case GraphScroll::ToLast: start = traceCount; break;
    }
    // Clamped in 64 bits before narrowing; a file without traces gives start 1.
    start = std::clamp<int64_t>(start, 1, std::max(traceCount, 1));
    // The width becomes the next drawing's window, so a zoomed view keeps its width when scrolled.
    return {int(start), width};
}

GraphDrawing DrawHeaderGraph(SegyFile& file, const GraphSettings& settings, Interaction& ui,
                             const std::function<bool()>& stopRequested) {
    GraphDrawing drawing;
    drawing.byteLocation = GraphBytePosition(settings.byteLocation);
    drawing.span = GraphTraceSpan(settings.start, settings.window, file.traceCount);
    drawing.problem = CheckByteLocation(drawing.byteLocation, settings.format, kTraceHeaderBytes);
    if (!drawing.problem.empty()) {
        // No header is read; the view spans the traces with the vertical range -1 to 1 of an empty
        // set.
        drawing.view = GraphViewFor(drawing.span, {});
        return drawing;
    }
    const std::size_t offset = std::size_t(drawing.byteLocation - 1);
    uint8_t header[kTraceHeaderBytes];
    drawing.points.reserve(std::size_t(drawing.span.last - drawing.span.first + 1));
    // 64-bit: the span may end at the largest trace number.
    for (int64_t t = drawing.span.first; t <= drawing.span.last; ++t) {
        file.ReadTraceHeader(int(t), header);
        const double value = ReadHeaderValue(header, offset, settings.format, file.byteOrder());
        // Words that read as infinity or NaN leave gaps instead of stretching the vertical range.
        if (std::isfinite(value)) drawing.points.push_back({int(t), value});
        ui.pump();
        // stopRequested may be empty; after a stop the view fits only the traces read so far.
        if (stopRequested && stopRequested()) {
            drawing.stopped = true;
            break;
        }
    }
    drawing.view = GraphViewFor(drawing.span, drawing.points);
    return drawing;
}
