// What the header graph draws, without any window: which traces a window of traces covers, the
// header word read from each of them, the view that fits the curve, "Zoom All", and the steps
// of the scroll bar under the chart.
#pragma once

#include <functional>
#include <string>

#include "core/tool_fields.h"
#include <vector>

#include "core/number_formats.h"

class Interaction;
class SegyFile;

struct GraphPoint {
    int trace;
    double value;
};

struct GraphView {
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

struct TraceSpan {
    int first = 1, last = 1;
};

// The byte position the graph reads: a position past the 2-byte word at 239 (or before byte 1)
// falls back to byte 1.
constexpr int kGraphLastBytePosition = 239;
int GraphBytePosition(int typed);

// Traces drawn from trace `start` with a window of `window` traces: start .. start + window,
// moved back to end at the last trace when it would run past it, and never before trace 1. So
// the span holds window + 1 traces when the file is long enough.
TraceSpan GraphTraceSpan(int start, int window, int traceCount);

// The vertical view over a curve: from the smallest value less a tenth of the value range to the
// largest plus a tenth. A flat curve would leave no range at all, so it is given room of a tenth
// of its value and one unit on each side.
std::pair<double, double> GraphVerticalView(const std::vector<GraphPoint>& points);
// The view after drawing: one trace beyond each end of the span and the vertical view above.
GraphView GraphViewFor(TraceSpan span, const std::vector<GraphPoint>& points);

// A window of traces chosen with the mouse: from..to across and, up and down, the vertical view
// of the points inside it, so the part of the curve in the window fills the chart. With no point
// inside it the vertical range of `current` is kept.
GraphView GraphWindowView(const std::vector<GraphPoint>& points, double from, double to,
                          const GraphView& current);

// "Zoom All": the extent of the curve with a margin of 5 percent of its size on each side. When
// every value is the same only the horizontal axis is fitted and `fitsValues` is false; the
// vertical range of `current` is kept.
struct ZoomAllResult {
    GraphView view;
    bool fitsValues = false;
};
constexpr double kZoomAllMarginPercent = 5.0;
ZoomAllResult ZoomAllView(const std::vector<GraphPoint>& points, const GraphView& current);

// The scroll bar: the visible width is the visible horizontal range less the two traces of room,
// at least 10 traces. The arrows move the start by a tenth of it and clicks beside the thumb by
// the number of visible traces; the graph is then drawn again from the new start with the
// visible width as window. Positions stay within 1..traceCount.
enum class GraphScroll { LineBack, LineForward, PageBack, PageForward, ToFirst, ToLast };
struct GraphRedraw {
    int start;
    int window;
};
int GraphVisibleWidth(const GraphView& view);
GraphRedraw GraphScrollRedraw(GraphScroll action, int position, const GraphView& view,
                              int visibleTraces, int traceCount);

struct GraphSettings {
    int byteLocation = 1;  // as typed; see GraphBytePosition
    HeaderValueFormat format = HeaderValueFormat::Int32;
    int start = 1;
    int window = 1000;
};

// The graph's fields: byte, format, start and window. The window starts at the word chosen in
// the header viewer; its scroll bar and list of visible traces give the start and the window.
ToolFields GraphFields(GraphSettings& settings);

struct GraphDrawing {
    int byteLocation = 1;  // the position read, after the fallback to byte 1
    TraceSpan span;
    // One point per trace of the span. A word that decodes to infinity (an IBM exponent past the
    // single range, or a stored IEEE infinity or NaN) has no place on an axis and is left out.
    std::vector<GraphPoint> points;
    GraphView view;
    // Set when the word at that position would reach past the 240-byte trace header (a 4-byte
    // format at byte 238 or 239): nothing is read and this is the message to show.
    std::string problem;
    bool stopped = false;  // `stopRequested` answered true; the drawing is incomplete
};

// Reads the word from every trace of the span and lets the window repaint after each trace.
// `stopRequested` is asked after every trace (a window that was closed meanwhile). Throws IoError
// when a read fails.
GraphDrawing DrawHeaderGraph(SegyFile& file, const GraphSettings& settings, Interaction& ui,
                             const std::function<bool()>& stopRequested = {});
