/*
 * Tests the window that graphs one trace-header word across traces, driving it the way a user does
 * from the header viewer. Make writes a SEG-Y file with known values at three header positions,
 * and must run first because WithGraph opens the path it sets. WithGraph shows the viewer, selects
 * a row, opens the graph from it and runs the checks inside that nested modal dialog. The
 * remaining helpers read back the plotted series and view, and send mouse events to the chart's
 * viewport at points given as fractions of the plot area.
 */
#include <unistd.h>

#include <cmath>

#include <QButtonGroup>
#include <QChart>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTreeWidget>

#include "core/number_formats.h"
#include "core/segy_file.h"
#include "tests/gui/gui_support.h"
#include "tests/support/segy_fixture.h"
#include "tools/headers/graph_form.h"
#include "tools/headers/headers_form.h"
#include "widgets/forms.h"

namespace {

// A file whose 32-bit word at byte 181 holds value(t), whose 16-bit word at byte 21 holds t and
// whose 32-bit word at byte 1 holds -t, shown in the header viewer; the graph is opened from
// the viewer's context-menu commands as a user opens it.
class GraphFormTest : public GuiTest {
protected:
    // Offsets 0, 20 and 180 are zero-based, so they are the one-based bytes 1, 21 and 181 that the
    // viewer's rows name. Each header is read before it is written, so every other field keeps
    // what WriteSegy put there. Traces are numbered from 1.
    void Make(int traceCount, const std::function<int(int)>& value, int samplesPerTrace = 4) {
        path = WriteSegy(dir.file("line.sgy"), SegyLayout{samplesPerTrace, 1, 2000, traceCount});
        auto file = SegyFile::Open(path, ui);
        uint8_t header[240];
        for (int t = 1; t <= traceCount; ++t) {
            file->ReadTraceHeader(t, header);
            WriteInt32BE(-t, 0, header);
            WriteInt16BE(t, 20, header);
            WriteInt32BE(value(t), 180, header);
            file->WriteTraceHeader(t, header);
        }
    }
    // Opens the viewer on the file, selects `row` of `list` (-1: no row) and runs `body` in the
    // graph window opened from there.
    void WithGraph(bool fourByteList, int row, std::function<void(TGraphForm*)> body,
                   int startByteIndex = 0) {
        // Nests two modal dialogs. This outer body runs once ShowFile has shown the viewer. The
        // inner WhenModal is queued before ShowGraphClick, so it fires inside the graph's own
        // event loop. Capturing by reference is sound because ShowFile blocks until both dialogs
        // have closed.
        WhenModal([&](QDialog*) {
            // Rows start at the chosen start byte and step by the word size. With index 0, row 45
            // of the 4-byte list is 1 + 45*4 = 181, and row 10 of the 2-byte list is 1 + 10*2 =
            // 21.
            HeadersForm->StartByteCombo->setCurrentIndex(startByteIndex);
            QTreeWidget* list =
                fourByteList ? HeadersForm->TraceHeaderList4 : HeadersForm->TraceHeaderList2;
            // Clears any selection left from an earlier showing, so that row -1 really means no
            // row; the graph then opens at byte 1.
            list->clearSelection();
            list->setCurrentItem(nullptr);
            if (row >= 0) list->setCurrentItem(list->topLevelItem(row));
            WhenModal([&](QDialog* dialog) {
                QApplication::processEvents();  // let the chart lay itself out
                body(static_cast<TGraphForm*>(dialog));
            });
            HeadersForm->ShowGraphClick(list);
            // Runs after the graph has closed, whether body closed it or WhenModal rejected it.
            EXPECT_EQ(GraphForm->file(), nullptr) << "the graph keeps no file once closed";
            // Resets the start byte so the next WithGraph in the same test starts from index 0
            // unless it asks otherwise.
            HeadersForm->StartByteCombo->setCurrentIndex(0);
        });
        HeadersForm->ShowFile(path);
    }
    // Copies into a vector so that gtest can compare points and sizes directly.
    static std::vector<QPointF> Points(TGraphForm* g) {
        const QList<QPointF> points = g->Series1->points();
        return {points.begin(), points.end()};
    }
    static TChartView::Range View(TGraphForm* g) { return g->Chart1->view(); }
    // A point of the chart's plot area, as fractions of its width and height from top left.
    static QPointF PlotPoint(TGraphForm* g, double fx, double fy) {
        QChart* chart = g->Chart1->chart();
        // plotArea is in chart item coordinates. Mapping it to the scene and then to the view
        // gives viewport coordinates, the same space Mouse sends events in; boundingRect turns the
        // mapped polygon back into a rectangle.
        const QRectF plot =
            g->Chart1->mapFromScene(chart->mapToScene(chart->plotArea())).boundingRect();
        return {plot.left() + fx * plot.width(), plot.top() + fy * plot.height()};
    }
    static void Mouse(TGraphForm* g, QEvent::Type type, QPointF at, Qt::MouseButton button,
                      Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* viewport = g->Chart1->viewport();
        // The global position is derived from the same viewport, so the local and screen points
        // agree.
        QMouseEvent event(type, at, viewport->mapToGlobal(at), button, held, modifiers);
        QApplication::sendEvent(viewport, &event);
    }
    // The middle move makes the chart see a drag in progress rather than a jump. Moves carry
    // NoButton as the changed button and LeftButton as held, as Qt reports a real drag.
    static void Drag(TGraphForm* g, QPointF from, QPointF to) {
        Mouse(g, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Mouse(g, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        Mouse(g, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Mouse(g, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    // Owns the written file for the length of one test.
    TempDir dir;
    std::string path;
};

TEST_F(GraphFormTest, OpensOnTheSelectedWordOfAShortFile) {
    Make(300, [](int t) { return 2 * t; });
    // Row 45 with start byte 1 is byte 181, which holds 2t.
    WithGraph(true, 45, [&](TGraphForm* g) {  // byte 181 of the 4-byte list
        EXPECT_EQ(g->windowTitle(), QString::fromStdString("File: " + path));
        EXPECT_EQ(g->ByteNumberField->value(), 181);
        EXPECT_EQ(g->FormatCombo->currentText(), "32 bit ibm int");
        EXPECT_EQ(g->FormatCombo->count(), 4);
        EXPECT_EQ(g->FormatCombo->itemText(2), "32 bit ieee");
        // The form starts at 1000 visible traces, out of five choices that end at 100000.
        EXPECT_EQ(g->TracesNum->currentText(), "1000");
        EXPECT_EQ(g->TracesNum->count(), 5);
        EXPECT_EQ(g->TracesNum->itemText(4), "100000");
        EXPECT_EQ(g->RadioGroup1->title(), "Zoom");
        EXPECT_EQ(g->RadioGroup1ItemIndex(), 0);
        EXPECT_EQ(g->ZoomDragItem->text(), "ZoomDrag");
        EXPECT_EQ(g->PanItem->text(), "Pan");
        EXPECT_EQ(g->ZoomWindItem->text(), "ZoomWind");
        EXPECT_EQ(g->ZoomAllButton->text(), "Zoom All");
        EXPECT_EQ(g->UnZoomButton->text(), "UnZoom");
        EXPECT_FALSE(g->UnZoomButton->isEnabled());
        QStringList labels;
        for (QLabel* label : g->findChildren<QLabel*>()) labels << label->text();
        for (const char* text : {"Byte header location", "Format", "Visible traces"})
            EXPECT_TRUE(labels.contains(text)) << text;
        EXPECT_EQ(g->Chart1->chart()->title(), "Hold Ctrl key to read position");
        // The scroll bar runs from trace 1 to the file's trace count.
        EXPECT_EQ(g->ScrollBar1->minimum(), 1);
        EXPECT_EQ(g->ScrollBar1->maximum(), 300);
        EXPECT_EQ(g->ScrollBar1->value(), 1);

        // 300 traces with 1000 visible: all of them, view 0..301.
        const auto points = Points(g);
        ASSERT_EQ(points.size(), 300u);
        EXPECT_EQ(points.front(), QPointF(1, 2));
        EXPECT_EQ(points.back(), QPointF(300, 600));
        // All 300 traces fit in 1000, so x spans one trace beyond each end. The y span of 600 - 2
        // = 598 gets 10 percent, 59.8, added on each side.
        EXPECT_DOUBLE_EQ(View(g).xMin, 0);
        EXPECT_DOUBLE_EQ(View(g).xMax, 301);
        EXPECT_DOUBLE_EQ(View(g).yMin, 2 - 59.8);
        EXPECT_DOUBLE_EQ(View(g).yMax, 600 + 59.8);
        // Once the button has hidden the form, WhenModal finds it invisible and does not reject it
        // again.
        g->CloseButton->click();
        EXPECT_FALSE(g->isVisible());
    });
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(GraphFormTest, TwoByteListAndNoSelection) {
    Make(20, [](int t) { return t; });
    WithGraph(false, 10, [&](TGraphForm* g) {  // byte 21 of the 2-byte list
        EXPECT_EQ(g->ByteNumberField->value(), 21);
        EXPECT_EQ(g->FormatCombo->currentText(), "16 bit ibm int");
        // Index 6 is trace 7; byte 21 holds t.
        EXPECT_EQ(Points(g)[6], QPointF(7, 7));
    });
    WithGraph(true, -1, [&](TGraphForm* g) {
        EXPECT_EQ(g->ByteNumberField->value(), 1) << "byte 1 when no row is selected";
        // Byte 1 holds -t.
        EXPECT_EQ(Points(g)[6], QPointF(7, -7));
    });
}

TEST_F(GraphFormTest, FlatWordAndScrollingThroughALongFile) {
    Make(1000, [](int) { return 5000; });
    WithGraph(true, 45, [&](TGraphForm* g) {
        // A flat curve still gets a y range of non-zero height.
        EXPECT_DOUBLE_EQ(View(g).yMin, 4499);
        EXPECT_DOUBLE_EQ(View(g).yMax, 5501);
        EXPECT_EQ(Points(g).size(), 1000u);

        // Index 1 is 100 visible traces. 101 points are drawn, from the scroll bar's value through
        // 100 traces further on.
        g->TracesNum->setCurrentIndex(1);  // 100
        EXPECT_EQ(Points(g).size(), 101u) << "redrawn from the scroll bar's position";
        EXPECT_EQ(Points(g).front().x(), 1);

        // The thumb dropped at 950: traces 900 to 1000.
        g->ScrollBar1->setSliderDown(true);
        g->ScrollBar1->setSliderPosition(950);
        EXPECT_EQ(Points(g).front().x(), 1) << "nothing is drawn while the thumb is dragged";
        g->ScrollBar1->setSliderDown(false);  // lets go of the thumb
        // A window starting at 950 would run past trace 1000, so it is clamped to end at the last
        // trace and starts 100 earlier, at 900. The x view keeps its one-trace margin, giving 899
        // to 1001.
        EXPECT_EQ(Points(g).front().x(), 900);
        EXPECT_EQ(Points(g).back().x(), 1000);
        EXPECT_DOUBLE_EQ(View(g).xMin, 899);
        EXPECT_DOUBLE_EQ(View(g).xMax, 1001);

        // Arrows move by a tenth of the visible width, clicks beside the thumb by the visible
        // traces; the width drawn is the visible width.
        g->ScrollBar1->setValue(300);
        g->ScrollBar1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        // The single step is a tenth of 100, so 300 + 10 = 310. The page step below is 100, so 310
        // - 100 = 210.
        EXPECT_EQ(g->ScrollBar1->value(), 310);
        EXPECT_EQ(Points(g).front().x(), 310);
        EXPECT_EQ(Points(g).size(), 101u);
        g->ScrollBar1->triggerAction(QAbstractSlider::SliderPageStepSub);
        EXPECT_EQ(g->ScrollBar1->value(), 210);
        EXPECT_EQ(Points(g).front().x(), 210);
    });
}

TEST_F(GraphFormTest, ChangingTheWordRedrawsFromTraceOne) {
    Make(1000, [](int t) { return 3 * t; });
    WithGraph(true, 45, [&](TGraphForm* g) {
        g->TracesNum->setCurrentIndex(1);
        g->ScrollBar1->setValue(500);
        g->ScrollBar1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        // 500 plus one single step of 10 is 510.
        ASSERT_EQ(Points(g).front().x(), 510);

        // The word is big-endian, so the 16-bit word at 181 is the high half of 3t. For t up to
        // 1000, 3t is at most 3000, which is below 65536, so every value read is 0.
        g->FormatCombo->setCurrentIndex(3);  // 16 bit ibm int at byte 181: the high half
        // Any change of word resets the scroll bar to trace 1.
        EXPECT_EQ(g->ScrollBar1->value(), 1);
        EXPECT_EQ(Points(g).front(), QPointF(1, 0));
        EXPECT_EQ(Points(g).size(), 101u);

        g->FormatCombo->setCurrentIndex(0);
        g->ScrollBar1->setValue(500);
        g->ScrollBar1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        // A 4-byte word at 240 would run past the 240-byte header, so the field wraps to 1. Byte 1
        // holds -t, which makes trace 1 plot as (1, -1).
        g->ByteNumberField->setValue(240);  // past the last word: byte 1
        EXPECT_EQ(g->ByteNumberField->value(), 1);
        EXPECT_EQ(g->ScrollBar1->value(), 1);
        EXPECT_EQ(Points(g).front(), QPointF(1, -1));
    });
    // Neither the wrap nor the format change reports anything.
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(GraphFormTest, FourByteWordPastTheHeaderIsRefused) {
    Make(30, [](int t) { return t; });
    // Start byte 2: the last row of the 4-byte list is byte 238.
    WithGraph(
        true,
        59,
        [&](TGraphForm* g) {
            // With start byte 2, row 59 is 2 + 59*4 = 238. A 4-byte word there needs bytes 238 to
            // 241, past byte 240, so nothing is plotted and one error is shown.
            EXPECT_EQ(g->ByteNumberField->value(), 238);
            EXPECT_TRUE(Points(g).empty());
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
            // rfind with position 0 only matches at the start, so this tests the message's prefix.
            EXPECT_EQ(ui.messages[0].text.rfind("Byte location 238 is outside", 0), 0u)
                << ui.messages[0].text;
            // The 16-bit word at 238 covers bytes 238 and 239, which fit, and plotting it adds no
            // further message.
            g->FormatCombo->setCurrentIndex(3);  // the 16-bit word at 238 fits
            EXPECT_EQ(Points(g).size(), 30u);
            EXPECT_EQ(ui.messages.size(), 1u);
        },
        1);
}

TEST_F(GraphFormTest, ZoomPanWindowZoomAllAndUnZoom) {
    Make(100, [](int t) { return t * t; });
    WithGraph(true, 45, [&](TGraphForm* g) {
        const TChartView::Range drawn = View(g);

        // ZoomDrag: the dragged rectangle becomes the view.
        const QPointF a = PlotPoint(g, 0.25, 0.25), b = PlotPoint(g, 0.75, 0.5);
        // Values are read before the drag, while the view they map through is still the drawn one.
        const QPointF va = g->Chart1->valueAt(a), vb = g->Chart1->valueAt(b);
        Drag(g, a, b);
        EXPECT_NEAR(View(g).xMin, va.x(), 1e-9);
        EXPECT_NEAR(View(g).xMax, vb.x(), 1e-9);
        // Screen y grows downward, so b, the lower point, gives the minimum value and a gives the
        // maximum.
        EXPECT_NEAR(View(g).yMin, vb.y(), 1e-6);
        EXPECT_NEAR(View(g).yMax, va.y(), 1e-6);
        EXPECT_TRUE(g->UnZoomButton->isEnabled());

        // Pan: the view moves with the pointer.
        g->PanItem->click();
        EXPECT_EQ(g->RadioGroup1ItemIndex(), 1);
        const TChartView::Range before = View(g);
        const QPointF from = PlotPoint(g, 0.5, 0.5), to = PlotPoint(g, 0.6, 0.5);
        const double shift = g->Chart1->valueAt(to).x() - g->Chart1->valueAt(from).x();
        Drag(g, from, to);
        // Dragging right by a tenth of the plot moves the view left by that many x units. The drag
        // is horizontal, so y stays where it was.
        EXPECT_NEAR(View(g).xMin, before.xMin - shift, 1e-6);
        EXPECT_NEAR(View(g).yMin, before.yMin, 1e-6);

        // UnZoom: back to the view before the first zoom, and disabled.
        g->UnZoomButton->click();
        // The view returns to the one drawn before the zoom, even though a zoom and a pan came in
        // between.
        EXPECT_DOUBLE_EQ(View(g).xMin, drawn.xMin);
        EXPECT_DOUBLE_EQ(View(g).yMax, drawn.yMax);
        EXPECT_FALSE(g->UnZoomButton->isEnabled());

        // ZoomWind: a window of traces, the values inside it filling the chart.
        g->ZoomWindItem->click();
        // Only the x values of the drag are used. Here it runs from lower left to upper right, and
        // the y range is worked out from the data instead.
        const QPointF w0 = PlotPoint(g, 0.2, 0.9), w1 = PlotPoint(g, 0.4, 0.1);
        const double t0 = g->Chart1->valueAt(w0).x(), t1 = g->Chart1->valueAt(w1).x();
        Drag(g, w0, w1);
        EXPECT_NEAR(View(g).xMin, t0, 1e-9);
        EXPECT_NEAR(View(g).xMax, t1, 1e-9);
        // Values are t*t and increase with t. So the lowest value inside the window belongs to the
        // first whole trace, ceil(t0), and the highest to the last, floor(t1). The range then gets
        // 10 percent of its span on each side.
        const double low = std::ceil(t0) * std::ceil(t0), high = std::floor(t1) * std::floor(t1);
        EXPECT_DOUBLE_EQ(View(g).yMin, low - 0.1 * (high - low));
        EXPECT_DOUBLE_EQ(View(g).yMax, high + 0.1 * (high - low));
        EXPECT_TRUE(g->UnZoomButton->isEnabled());

        // Zoom All: the curve with 5 percent of room.
        g->ZoomAllButton->click();
        // Traces 1..100 span 99, and 5 percent of that is 4.95. Values 1..10000 span 9999, and 5
        // percent of that is 499.95.
        EXPECT_DOUBLE_EQ(View(g).xMin, 1 - 4.95);
        EXPECT_DOUBLE_EQ(View(g).xMax, 100 + 4.95);
        EXPECT_DOUBLE_EQ(View(g).yMin, 1 - 499.95);
        EXPECT_DOUBLE_EQ(View(g).yMax, 10000 + 499.95);
        // A single UnZoom goes past both ZoomWind and Zoom All.
        g->UnZoomButton->click();
        EXPECT_DOUBLE_EQ(View(g).xMax, drawn.xMax) << "UnZoom forgets every zoom since the first";

        // A click is not a zoom.
        g->ZoomDragItem->click();
        // A drag of one pixel counts as a click. UnZoom, which was disabled by the click above,
        // stays disabled.
        Drag(g, a, a + QPointF(1, 1));
        EXPECT_FALSE(g->UnZoomButton->isEnabled());

        // A redraw shows the new curve's own view and forgets the zoom history.
        Drag(g, a, b);
        // Index 0 redraws. The x maximum of 12 is the last drawn trace plus the one-trace margin,
        // as 301 was for 300 traces.
        g->TracesNum->setCurrentIndex(0);
        EXPECT_FALSE(g->UnZoomButton->isEnabled());
        EXPECT_DOUBLE_EQ(View(g).xMax, 12);
    });
}

TEST_F(GraphFormTest, CtrlReadsThePositionInTheCaption) {
    Make(100, [](int t) { return t; });
    WithGraph(true, 45, [&](TGraphForm* g) {
        const QPointF middle = PlotPoint(g, 0.5, 0.5);
        // Without Ctrl, moving the pointer leaves the caption alone.
        Mouse(g, QEvent::MouseMove, middle, Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(g->Chart1->chart()->title(), "Hold Ctrl key to read position");

        Mouse(g, QEvent::MouseMove, middle, Qt::NoButton, Qt::NoButton, Qt::ControlModifier);
        const QPointF value = g->Chart1->valueAt(middle);
        // The middle of the plot area maps to the middle of the view, and the caption shows that
        // value in the general number format.
        EXPECT_NEAR(value.x(), (View(g).xMin + View(g).xMax) / 2, 1e-9);
        EXPECT_NEAR(value.y(), (View(g).yMin + View(g).yMax) / 2, 1e-9);
        EXPECT_EQ(
            g->Chart1->chart()->title(),
            QString::fromStdString(FormatGeneral(value.x()) + " , " + FormatGeneral(value.y())));

        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
        // Ctrl's release is sent to another control, yet the caption still reverts.
        QApplication::sendEvent(g->ByteNumberField, &release);  // wherever the focus is
        EXPECT_EQ(g->Chart1->chart()->title(), "Hold Ctrl key to read position");

        Mouse(g, QEvent::MouseMove, middle, Qt::NoButton, Qt::NoButton, Qt::ControlModifier);
        // A move without Ctrl held also restores the caption.
        Mouse(g, QEvent::MouseMove, middle, Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(g->Chart1->chart()->title(), "Hold Ctrl key to read position");
        // Leaves Ctrl held and the position showing, so the next showing can prove that it starts
        // afresh.
        Mouse(g, QEvent::MouseMove, middle, Qt::NoButton, Qt::NoButton, Qt::ControlModifier);
    });
    WithGraph(true, 45, [&](TGraphForm* g) {
        EXPECT_EQ(g->Chart1->chart()->title(), "Hold Ctrl key to read position")
            << "a new showing starts with the caption";
    });
}

TEST_F(GraphFormTest, FileCutShortMeanwhileIsReported) {
    // Long traces, so that the headers are not all in the blocks read ahead before the cut.
    Make(
        50, [](int t) { return t; }, 2000);
    WithGraph(true, 45, [&](TGraphForm* g) {
        // Keeps the 3600-byte file header and exactly 20 whole traces, so the headers of traces 21
        // onward are gone.
        ASSERT_EQ(::truncate(path.c_str(), 3600 + 20 * (240 + 8000)), 0);
        // The step moves the window to start at trace 11. Its headers reach past the cut, so
        // reading them fails and one error naming the file is shown, while the window stays open.
        g->ScrollBar1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
        EXPECT_NE(ui.messages[0].text.find(path), std::string::npos) << ui.messages[0].text;
        EXPECT_TRUE(g->isVisible());
    });
}

}  // namespace
