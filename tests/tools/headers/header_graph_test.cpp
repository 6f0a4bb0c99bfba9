/*
 * Checks the pieces of the header-word graph: choosing which traces to read, which byte to read,
 * and the horizontal and vertical views and scroll steps computed from the points, then
 * DrawHeaderGraph end to end on generated files. The pure functions are tested with tabled cases.
 * The file tests write a known value per trace at byte 181 and trace number negated at byte 1,
 * then check the points, the problem text, the view and the stop flag that DrawHeaderGraph
 * returns.
 */
#include "tools/headers/header_graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/segy_file.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"

namespace {

// The span covers window + 1 traces from start. If it would pass the last trace, it is moved back
// so it ends there, as in 950 + 100 > 1000, which gives 900..1000. The last case would overflow an
// int if start + window were added directly.
TEST(GraphTraceSpan, WindowStaysInsideTheFile) {
    struct Case {
        int start, window, traceCount;
        int first, last;
    } cases[] = {
        {1, 1000, 300, 1, 300},       // short file: everything, from trace 1
        {950, 100, 1000, 900, 1000},  // moved back to end at the last trace
        {1, 1000, 5000, 1, 1001},     // window + 1 traces when the file is long enough
        {4000, 10, 5000, 4000, 4010},
        {5000, 10, 5000, 4990, 5000},                              // the scroll bar at its end
        {1, 10, 1, 1, 1},                                          // a single trace
        {2147483000, 100000, 2147483647, 2147383647, 2147483647},  // no wrap near the 32-bit end
    };
    for (const Case& c : cases) {
        const TraceSpan span = GraphTraceSpan(c.start, c.window, c.traceCount);
        EXPECT_EQ(span.first, c.first) << c.start << " " << c.window << " of " << c.traceCount;
        EXPECT_EQ(span.last, c.last) << c.start << " " << c.window << " of " << c.traceCount;
    }
}

// Only byte positions 1 to 239 are kept, and anything else falls back to byte 1.
TEST(GraphBytePosition, PastTheLastTwoByteWordFallsBackToByteOne) {
    for (auto [typed, read] :
         {std::pair{1, 1}, {181, 181}, {239, 239}, {240, 1}, {999, 1}, {0, 1}, {-4, 1}})
        EXPECT_EQ(GraphBytePosition(typed), read) << typed;
}

// A spread curve widens by a tenth of its range on each side, so 2..600 gets a margin of 59.8. A
// flat curve instead gets |value|/10 + 1 on each side, so -3 gives -4.3..-1.7. In the near-flat
// case each end gets its own |value|/10 + 1 plus a tenth of the tiny range.
TEST(GraphVerticalView, TenthOfTheRangeAndRoomAroundAFlatCurve) {
    struct Case {
        std::vector<double> values;
        double low, high;
    } cases[] = {
        {{5000, 5000, 5000}, 4499, 5501},  // 5000 - 501 .. 5000 + 501
        {{0, 0}, -1, 1},
        {{-5000, -5000}, -5501, -4499},  // the same room below and above a negative value
        {{-3}, -4.3, -1.7},
        {{2, 600, 300}, 2 - 59.8, 600 + 59.8},
        {{-10, 10}, -12, 12},
        // Equal within the relative tolerance of 1e-12: treated as flat, and the tiny range
        // still widens the view by a tenth of itself.
        {{1e15, 1e15 + 500}, 1e15 - (1e14 + 1) - 50, 1e15 + 500 + (1e14 + 50) + 1 + 50},
        {{}, -1, 1},  // nothing drawn
    };
    for (const Case& c : cases) {
        std::vector<GraphPoint> points;
        for (double v : c.values) points.push_back({int(points.size()) + 1, v});
        const auto [low, high] = GraphVerticalView(points);
        EXPECT_DOUBLE_EQ(low, c.low) << c.values.size() << " values from " << c.values.front();
        EXPECT_DOUBLE_EQ(high, c.high) << c.values.size() << " values from " << c.values.front();
        EXPECT_LT(low, high);
    }
}

// Both axes get a 5% margin of their range. Traces 1..21 span 20, so 0..22, and values 10..30 give
// 9..31. A flat curve keeps the current vertical axis, and a single point still gets a non-zero
// width.
TEST(ZoomAllView, FitsTheCurveWithFivePercentMargins) {
    const GraphView current{0, 301, -7, 7};
    const auto sloped = ZoomAllView({{1, 10}, {11, 30}, {21, 20}}, current);
    EXPECT_TRUE(sloped.fitsValues);
    EXPECT_DOUBLE_EQ(sloped.view.xMin, 0);
    EXPECT_DOUBLE_EQ(sloped.view.xMax, 22);
    EXPECT_DOUBLE_EQ(sloped.view.yMin, 9);
    EXPECT_DOUBLE_EQ(sloped.view.yMax, 31);

    const auto flat = ZoomAllView({{1, 5}, {21, 5}}, current);
    EXPECT_FALSE(flat.fitsValues) << "a flat curve keeps the vertical axis";
    EXPECT_DOUBLE_EQ(flat.view.xMin, 0);
    EXPECT_DOUBLE_EQ(flat.view.xMax, 22);
    EXPECT_DOUBLE_EQ(flat.view.yMin, -7);
    EXPECT_DOUBLE_EQ(flat.view.yMax, 7);

    const auto single = ZoomAllView({{4, 5}}, current);
    EXPECT_LT(single.view.xMin, 4);
    EXPECT_GT(single.view.xMax, 4);
}

// Only traces 2 and 3 fall inside x = 1.5..3.2. Their values 10..20 are widened by a tenth of the
// range to 9..21. A window containing no trace keeps the current vertical axis.
TEST(GraphWindowView, FitsTheValuesInsideTheWindow) {
    const std::vector<GraphPoint> points = {{1, 0}, {2, 10}, {3, 20}, {4, 1000}};
    const GraphView current{0, 5, -100, 1100};
    const GraphView window = GraphWindowView(points, 1.5, 3.2, current);
    EXPECT_DOUBLE_EQ(window.xMin, 1.5);
    EXPECT_DOUBLE_EQ(window.xMax, 3.2);
    EXPECT_DOUBLE_EQ(window.yMin, 9);
    EXPECT_DOUBLE_EQ(window.yMax, 21);
    const GraphView empty = GraphWindowView(points, 2.2, 2.8, current);
    EXPECT_DOUBLE_EQ(empty.yMin, -100);
    EXPECT_DOUBLE_EQ(empty.yMax, 1100);
}

// The expected widths fit floor(xMax - xMin) - 2, raised to at least 10, so 1002 gives 1000 and
// 29.5 gives 27. Line scrolls move by a tenth of the visible width (100, 2 or 1), and page scrolls
// move by the chosen window of 1000. Both are clamped to traces 1..5000, and the returned window
// is the visible width.
TEST(GraphScroll, ArrowsPagesAndEnds) {
    const GraphView unzoomed{99, 1101, 0, 1};  // traces 100..1100 drawn: visible width 1000
    const GraphView zoomed{120.5, 150, 0, 1};  // 29.5 wide: 27 traces
    const GraphView narrow{10, 15, 0, 1};
    EXPECT_EQ(GraphVisibleWidth(unzoomed), 1000);
    EXPECT_EQ(GraphVisibleWidth(zoomed), 27);
    EXPECT_EQ(GraphVisibleWidth(narrow), 10) << "at least 10";

    struct Case {
        GraphScroll action;
        int position;
        GraphView view;
        int start, window;
    } cases[] = {
        {GraphScroll::LineForward, 100, unzoomed, 200, 1000},
        {GraphScroll::LineBack, 100, unzoomed, 1, 1000},  // not before trace 1
        {GraphScroll::LineForward, 120, zoomed, 122, 27},
        {GraphScroll::LineBack, 120, narrow, 119, 10},
        {GraphScroll::PageForward, 100, zoomed, 1100, 27},  // by the visible traces chosen
        {GraphScroll::PageBack, 1500, unzoomed, 500, 1000},
        {GraphScroll::PageForward, 4500, unzoomed, 5000, 1000},  // not past the last trace
        {GraphScroll::ToFirst, 4500, unzoomed, 1, 1000},
        {GraphScroll::ToLast, 10, unzoomed, 5000, 1000},
    };
    for (const Case& c : cases) {
        const GraphRedraw r = GraphScrollRedraw(c.action, c.position, c.view, 1000, 5000);
        EXPECT_EQ(r.start, c.start) << int(c.action) << " from " << c.position;
        EXPECT_EQ(r.window, c.window) << int(c.action) << " from " << c.position;
    }
}

// A file whose word at byte 181 holds value(t) in trace t, in the given format.
class GraphFileTest : public ::testing::Test {
protected:
    // Byte 181 is offset 180, where value(t) is written with half-even rounding; byte 1 gets -t so
    // a fallback read is recognisable. Each header is read first and written back, so the other
    // words keep what WriteSegy put there.
    void Make(int traceCount, HeaderValueFormat format, const std::function<double(int)>& value) {
        path = WriteSegy(dir.file("line.sgy"), SegyLayout{4, 1, 2000, traceCount});
        file = SegyFile::Open(path, ui);
        ASSERT_TRUE(file);
        uint8_t header[240];
        for (int t = 1; t <= traceCount; ++t) {
            file->ReadTraceHeader(t, header);
            WriteHeaderValue(value(t), format, Rounding::HalfEven, 180, header, ByteOrder::BigEndian);
            WriteInt32BE(-t, 0, header);  // byte 1 holds minus the trace number
            file->WriteTraceHeader(t, header);
        }
    }
    GraphDrawing Draw(int byte, HeaderValueFormat format, int start, int window,
                      std::function<bool()> stop = {}) {
        return DrawHeaderGraph(*file, GraphSettings{byte, format, start, window}, ui, stop);
    }
    TempDir dir;
    ScriptedInteraction ui;
    std::string path;
    std::unique_ptr<SegyFile> file;
};

// The span sets the horizontal view one trace beyond each end, 0..301. Values 2..600 get a
// vertical margin of 59.8. One UI pump per trace read is expected.
TEST_F(GraphFileTest, ShortFileIsDrawnWhole) {
    Make(300, HeaderValueFormat::Int32, [](int t) { return 2 * t; });
    const GraphDrawing d = Draw(181, HeaderValueFormat::Int32, 1, 1000);
    EXPECT_TRUE(d.problem.empty());
    EXPECT_EQ(d.span.first, 1);
    EXPECT_EQ(d.span.last, 300);
    ASSERT_EQ(d.points.size(), 300u);
    EXPECT_EQ(d.points.front().trace, 1);
    EXPECT_EQ(d.points.front().value, 2);
    EXPECT_EQ(d.points.back().trace, 300);
    EXPECT_EQ(d.points.back().value, 600);
    EXPECT_DOUBLE_EQ(d.view.xMin, 0);
    EXPECT_DOUBLE_EQ(d.view.xMax, 301);
    EXPECT_DOUBLE_EQ(d.view.yMin, 2 - 59.8);
    EXPECT_DOUBLE_EQ(d.view.yMax, 600 + 59.8);
    EXPECT_EQ(ui.pumps, 300) << "the window repaints while a long file is read";
}

// A start of 950 with window 100 is pulled back to 900..1000, which is 101 points. The constant
// 5000 gets the flat margin of 501.
TEST_F(GraphFileTest, WindowNearTheEndAndAFlatWord) {
    Make(1000, HeaderValueFormat::Int16, [](int) { return 5000; });
    const GraphDrawing d = Draw(181, HeaderValueFormat::Int16, 950, 100);
    EXPECT_EQ(d.span.first, 900);
    EXPECT_EQ(d.span.last, 1000);
    ASSERT_EQ(d.points.size(), 101u);
    EXPECT_EQ(d.points.front().trace, 900);
    EXPECT_DOUBLE_EQ(d.view.xMin, 899);
    EXPECT_DOUBLE_EQ(d.view.xMax, 1001);
    EXPECT_DOUBLE_EQ(d.view.yMin, 4499);
    EXPECT_DOUBLE_EQ(d.view.yMax, 5501);
}

// Byte 240 falls back to byte 1, which holds -t, so the fifth point, trace 5, reads -5. A window
// of 10 gives 11 points.
TEST_F(GraphFileTest, BytePastTheHeaderReadsByteOne) {
    Make(20, HeaderValueFormat::Int32, [](int t) { return t; });
    const GraphDrawing d = Draw(240, HeaderValueFormat::Int32, 1, 10);
    EXPECT_EQ(d.byteLocation, 1);
    ASSERT_EQ(d.points.size(), 11u);
    EXPECT_EQ(d.points[4].value, -5);
}

// A 4-byte word at 238 or 239 would end past byte 240. The drawing must name the byte in its
// problem text, have no points, and still return a usable non-empty view.
TEST_F(GraphFileTest, WordThatWouldPassTheHeaderIsNotRead) {
    Make(20, HeaderValueFormat::Int32, [](int t) { return t; });
    for (int byte : {238, 239}) {
        for (auto format : {HeaderValueFormat::Int32,
                            HeaderValueFormat::IbmFloat,
                            HeaderValueFormat::IeeeFloat}) {
            const GraphDrawing d = Draw(byte, format, 1, 10);
            EXPECT_NE(d.problem.find("Byte location " + std::to_string(byte)), std::string::npos)
                << d.problem;
            EXPECT_TRUE(d.points.empty());
            EXPECT_LT(d.view.xMin, d.view.xMax);
            EXPECT_LT(d.view.yMin, d.view.yMax);
        }
    }
    // The last 2-byte word of the header is fine.
    const GraphDrawing last = Draw(239, HeaderValueFormat::Int16, 1, 10);
    EXPECT_TRUE(last.problem.empty());
    EXPECT_EQ(last.points.size(), 11u);
}

// Traces 3 and 4 hold infinity and NaN and are dropped, leaving traces 1, 2, 5 and 6, so points[2]
// is trace 5 with value 2.5. The horizontal view still ends at 6 + 1 = 7.
TEST_F(GraphFileTest, FloatFormatsAndInfinitiesLeftOut) {
    Make(6, HeaderValueFormat::IeeeFloat, [](int t) {
        if (t == 3) return double(std::numeric_limits<float>::infinity());
        if (t == 4) return double(std::numeric_limits<float>::quiet_NaN());
        return t * 0.5;
    });
    const GraphDrawing d = Draw(181, HeaderValueFormat::IeeeFloat, 1, 10);
    ASSERT_EQ(d.points.size(), 4u);
    EXPECT_EQ(d.points[2].trace, 5);
    EXPECT_DOUBLE_EQ(d.points[2].value, 2.5);
    EXPECT_TRUE(std::isfinite(d.view.yMin) && std::isfinite(d.view.yMax));
    EXPECT_DOUBLE_EQ(d.view.xMax, 7) << "the span, not the points, sets the horizontal view";

    // Read as IBM floats, words 0x7F8... and 0x7FC... have an exponent past the single range.
    const GraphDrawing ibm = Draw(181, HeaderValueFormat::IbmFloat, 1, 10);
    ASSERT_EQ(ibm.points.size(), 4u);
    EXPECT_EQ(ibm.points[2].trace, 5);
    uint8_t word[4];
    WriteIeeeBE(2.5f, 0, word);
    EXPECT_EQ(ibm.points[2].value, IbmToFloat(word, 0));
}

// The stop callback returns true on its third call, so the drawing ends after three points and
// reports that it was stopped.
TEST_F(GraphFileTest, StopsWhenAskedAfterATrace) {
    Make(50, HeaderValueFormat::Int32, [](int t) { return t; });
    int asked = 0;
    const GraphDrawing d =
        Draw(181, HeaderValueFormat::Int32, 1, 1000, [&] { return ++asked == 3; });
    EXPECT_TRUE(d.stopped);
    EXPECT_EQ(d.points.size(), 3u);
}

}  // namespace
