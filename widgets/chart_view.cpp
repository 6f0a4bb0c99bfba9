/*
 * Implements the graph windows' chart control: two value axes, zooming and panning by mouse drag,
 * a one-step zoom history, a Ctrl read-out shown in the chart title, and marker lines drawn as
 * two-point line series. Every range change goes through setRange, which also keeps the ticks
 * round. Each axis's rangeChanged signal runs placeMarkers, so the markers are redrawn across each
 * new view. A press chooses between a Ctrl pick, a marker grab and a view drag; a move updates the
 * rubber band or pans; a release turns the drag into a zoom. An application-wide event filter
 * watches the Ctrl key so the read-out follows it wherever the focus is.
 */
#include "widgets/chart_view.h"

#include <QAbstractSeries>
#include <QApplication>
#include <QChart>
#include <QCursor>
#include <QKeyEvent>
#include <QLineSeries>
#include <QMouseEvent>
#include <QRubberBand>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "core/number_formats.h"

namespace {

// Drags shorter than this are clicks, not zooms.
constexpr int kMinimumDrag = 4;
// How near (in pixels) a press must come to a draggable marker to take it.
constexpr double kMarkerGrip = 5;

// A range narrower than this, relative to its values, cannot be shown: a double has no room
// left for its ticks.
bool RangeUsable(double low, double high) {
    // Non-finite ends and empty or reversed ranges are refused first; for example, low = high = 3
    // fails here.
    if (!(std::isfinite(low) && std::isfinite(high) && high > low)) return false;
    // This is a relative width test. For 1e6..1e6+1e-7 the width 1e-7 is below 1e6*1e-12 = 1e-6,
    // so the range is refused. 0..1e-20 passes, because the scale is its own larger end: 1e-20 >
    // 1e-32.
    return high - low > std::max(std::fabs(low), std::fabs(high)) * 1e-12;
}

// Ticks every 1, 2 or 5 times a power of ten, about six to a range.
void SetRoundTicks(QValueAxis* axis, double low, double high) {
    // An unusable range keeps fixed ticks rather than deriving an interval from a zero, negative
    // or non-finite width.
    if (!RangeUsable(low, high)) {
        axis->setTickType(QValueAxis::TicksFixed);
        return;
    }
    // This aims at about six intervals. The power of ten at or below raw is scaled by the first of
    // 1, 2, 5 and 10 that reaches raw. For example, 0..100 gives raw 16.67 and power 10; factor 1
    // fails and factor 2 gives an interval of 20.
    const double raw = (high - low) / 6;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double interval = power;
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        interval = factor * power;
        if (interval >= raw) break;
    }
    // Anchoring at 0 puts ticks on multiples of the interval, such as 20, 40 and 60, not on
    // offsets from the range's low end.
    axis->setTickAnchor(0);
    axis->setTickInterval(interval);
    axis->setTickType(QValueAxis::TicksDynamic);  // last, once the interval suits the range
}

}  // namespace

// Builds the chart with both axes, ties axis range changes to marker placement, and sets up the
// rubber band and the application-wide Ctrl watch.
TChartView::TChartView(QWidget* parent) : QChartView(new QChart, parent) {
    setObjectName("ChartView");
    setRenderHint(QPainter::Antialiasing, false);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);  // moves without a button pressed, for the read-out
    // The built-in rubber band is off; the mouse handlers below do the dragging and draw band_
    // themselves.
    setRubberBand(QChartView::NoRubberBand);
    chart()->legend()->hide();
    chart()->setMargins(QMargins(4, 4, 12, 4));
    AxisX = new QValueAxis(this);
    AxisX->setObjectName("AxisX");
    AxisY = new QValueAxis(this);
    AxisY->setObjectName("AxisY");
    // The %.10g format shows up to ten significant digits with no trailing zeros.
    for (QValueAxis* axis : {AxisX, AxisY}) axis->setLabelFormat("%.10g");
    chart()->addAxis(AxisX, Qt::AlignBottom);
    chart()->addAxis(AxisY, Qt::AlignLeft);
    for (QValueAxis* axis : {AxisX, AxisY})
        connect(axis, &QValueAxis::rangeChanged, this, &TChartView::placeMarkers);
    band_ = new QRubberBand(QRubberBand::Rectangle, viewport());
    band_->hide();
    qApp->installEventFilter(this);  // Ctrl is pressed and released wherever the focus is
}

// The series is attached to AxisX and AxisY after it is added to the chart, so it is plotted
// against those two axes.
void TChartView::addSeries(QAbstractSeries* series) {
    chart()->addSeries(series);
    series->attachAxis(AxisX);
    series->attachAxis(AxisY);
}

void TChartView::setCaption(const QString& caption) {
    caption_ = caption;
    // A new caption ends any read-out, so the title matches caption_.
    reading_ = false;
    chart()->setTitle(caption);
}

TChartView::Range TChartView::view() const {
    return {AxisX->min(), AxisX->max(), AxisY->min(), AxisY->max()};
}

void TChartView::setRange(const Range& range) {
    // Every change of range comes through here. The chart lays an axis out as soon as its range
    // changes, with the tick interval it has then: an interval left from a narrow range would
    // put millions of ticks on a wide one. So the ticks are fixed while the range changes and
    // made round again for the new range.
    const auto apply = [](QValueAxis* axis, double low, double high) {
        axis->setTickType(QValueAxis::TicksFixed);
        axis->setRange(low, high);
        // SetRoundTicks runs only after the range is set; it leaves the ticks fixed when the range
        // is unusable.
        SetRoundTicks(axis, low, high);
    };
    apply(AxisX, range.xMin, range.xMax);
    apply(AxisY, range.yMin, range.yMax);
}

void TChartView::setDataView(const Range& range) {
    setRange(range);
    // zoomChanged(false) is sent only when a history existed, so listeners hear only real changes
    // of canUnZoom.
    const bool hadHistory = beforeZoom_.has_value();
    beforeZoom_.reset();
    if (hadHistory) emit zoomChanged(false);
}

void TChartView::zoomTo(const Range& range) {
    // A range that is too narrow or non-finite on either axis is ignored entirely: the view does
    // not change and no history is saved. An example is a pan that would push the view past finite
    // doubles.
    if (!RangeUsable(range.xMin, range.xMax) || !RangeUsable(range.yMin, range.yMax)) return;
    // Only the first zoom since the last setDataView or unZoom saves the view. Any number of later
    // zooms or pan steps therefore still return to the unzoomed view, and zoomChanged(true) fires
    // only for that first zoom.
    const bool first = !beforeZoom_.has_value();
    if (first) beforeZoom_ = view();
    setRange(range);
    if (first) emit zoomChanged(true);
}

void TChartView::unZoom() {
    // With no saved view there is nothing to return to, and no signal is sent.
    if (!beforeZoom_) return;
    setRange(*beforeZoom_);
    beforeZoom_.reset();
    emit zoomChanged(false);
}

QRectF TChartView::plotRectInViewport() const {
    // The plot area is in chart item coordinates. Mapping it to the scene and then to the view
    // gives a polygon whose bounding rectangle is the plot area in viewport pixels.
    return mapFromScene(chart()->mapToScene(chart()->plotArea())).boundingRect();
}

QPointF TChartView::valueAt(const QPointF& point) const {
    const QRectF plot = plotRectInViewport();
    const Range r = view();
    // A plot area with no size, such as before the first layout, would divide by zero, so the
    // view's lower-left corner is returned instead.
    if (plot.width() <= 0 || plot.height() <= 0) return {r.xMin, r.yMin};
    // This is a linear mapping. With plot left 50, width 400 and an x range of 0..10, viewport x
    // 150 gives 0 + 100/400*10 = 2.5.
    const double x = r.xMin + (point.x() - plot.left()) / plot.width() * (r.xMax - r.xMin);
    // Viewport y grows downward, so y is measured down from yMax. With top 20, height 200 and a
    // range of 0..1, viewport y 70 gives 1 - 50/200 = 0.75.
    const double y = r.yMax - (point.y() - plot.top()) / plot.height() * (r.yMax - r.yMin);
    return {x, y};
}

QString TChartView::readOut(const QPointF& point) const {
    const QPointF value = valueAt(point);
    // A window's readOutText, when set, replaces the default formatted pair.
    if (readOutText) return readOutText(value);
    return QString::fromStdString(FormatGeneral(value.x()) + " , " + FormatGeneral(value.y()));
}

void TChartView::showReadOut(const QPointF& point) {
    // reading_ records that the title shows a position, so endReadOut knows to restore the
    // caption.
    reading_ = true;
    chart()->setTitle(readOut(point));
}

void TChartView::endReadOut() {
    // Without this guard, every mouse move without Ctrl would reset the title to the caption.
    if (!reading_) return;
    reading_ = false;
    chart()->setTitle(caption_);
}

int TChartView::addMarkerLine(Qt::Orientation orientation, const QColor& color, int width,
                              bool draggable) {
    // The marker is a line series parented to this view and attached to both axes like a data
    // series; placeMarkers sets its two points.
    auto* series = new QLineSeries(this);
    QPen pen(color);
    pen.setWidth(width);
    series->setPen(pen);
    addSeries(series);
    // Marker numbers are indices into markers_. A new marker starts at value 0 and is placed at
    // once.
    markers_.push_back({series, orientation, 0.0, draggable});
    placeMarkers();
    return int(markers_.size()) - 1;
}

void TChartView::setMarkerPosition(int marker, double value) {
    // markers_ is indexed without a range check, so marker must be a number that addMarkerLine
    // returned.
    markers_[std::size_t(marker)].value = value;
    placeMarkers();
}

double TChartView::markerPosition(int marker) const { return markers_[std::size_t(marker)].value; }

QLineSeries* TChartView::markerSeries(int marker) const {
    return markers_[std::size_t(marker)].series;
}

void TChartView::placeMarkers() {
    const Range r = view();
    // A vertical marker runs from yMin to yMax at its x value, and a horizontal one from xMin to
    // xMax at its y value. These end points come from the current view on each call.
    for (const Marker& m : markers_) {
        if (m.orientation == Qt::Vertical)
            m.series->replace({QPointF(m.value, r.yMin), QPointF(m.value, r.yMax)});
        else
            m.series->replace({QPointF(r.xMin, m.value), QPointF(r.xMax, m.value)});
    }
}

std::optional<int> TChartView::draggableMarkerAt(const QPointF& point) const {
    const QRectF plot = plotRectInViewport();
    const Range r = view();
    if (plot.width() <= 0 || plot.height() <= 0) return std::nullopt;
    // This returns the first draggable marker whose line lies within kMarkerGrip pixels of the
    // point; an earlier marker wins where lines overlap.
    for (std::size_t i = 0; i < markers_.size(); ++i) {
        const Marker& m = markers_[i];
        if (!m.draggable) continue;
        // The value is turned into a viewport pixel, the inverse of valueAt. With plot left 50,
        // width 400 and an x range of 0..10, a vertical marker at 2.5 lies at pixel 150. A press
        // at x 153 takes it; a press at x 156 does not.
        const double at =
            m.orientation == Qt::Vertical
                ? plot.left() + (m.value - r.xMin) / (r.xMax - r.xMin) * plot.width()
                : plot.bottom() - (m.value - r.yMin) / (r.yMax - r.yMin) * plot.height();
        // Only the distance across the line is tested; the coordinate along it is not checked.
        const double pointer = m.orientation == Qt::Vertical ? point.x() : point.y();
        if (std::fabs(at - pointer) <= kMarkerGrip) return int(i);
    }
    return std::nullopt;
}

void TChartView::mousePressEvent(QMouseEvent* event) {
    // Other buttons keep QChartView's default handling.
    if (event->button() != Qt::LeftButton) return QChartView::mousePressEvent(event);
    // With picking on, a Ctrl left click only reports a position; it starts no drag and grabs no
    // marker.
    if (ctrlPicking_ && (event->modifiers() & Qt::ControlModifier)) {
        event->accept();
        emit ctrlClicked(valueAt(event->position()));
        return;
    }
    // A press on a draggable marker takes it ahead of any view drag.
    if (const auto marker = draggableMarkerAt(event->position())) {
        draggedMarker_ = marker;
        event->accept();
        return;
    }
    // Otherwise a view drag starts. dragFrom_ anchors the zoom rectangle, and lastPan_ is the
    // previous point for step-by-step panning.
    dragFrom_ = event->position();
    lastPan_ = *dragFrom_;
    event->accept();
}

void TChartView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    // While a marker is dragged, a move only moves that marker: there is no read-out, band or pan.
    if (draggedMarker_) {
        const Range r = view();
        const QPointF value = valueAt(at);
        Marker& m = markers_[std::size_t(*draggedMarker_)];
        // The marker is clamped to the visible range, so dragging past the edge leaves it at the
        // edge. For example, with an x range of 0..10, a pointer value of 12 gives 10.
        setMarkerPosition(*draggedMarker_,
                          m.orientation == Qt::Vertical ? std::clamp(value.x(), r.xMin, r.xMax)
                                                        : std::clamp(value.y(), r.yMin, r.yMax));
        // m.value already holds the clamped value that setMarkerPosition stored.
        emit markerDragged(*draggedMarker_, m.value);
        event->accept();
        return;
    }
    // The read-out follows the modifier state each move carries; a move without Ctrl ends it.
    if (event->modifiers() & Qt::ControlModifier) {
        showReadOut(at);
        if (ctrlPicking_) emit ctrlMoved(valueAt(at));
    } else {
        endReadOut();
    }
    // When no view drag is in progress or the left button is up, the move goes to QChartView; the
    // read-out above has already run.
    if (!dragFrom_ || !(event->buttons() & Qt::LeftButton))
        return QChartView::mouseMoveEvent(event);

    const QRectF plot = plotRectInViewport();
    switch (mode_) {
        case MouseMode::ZoomDrag:
            // ZoomDrag shows the dragged rectangle, normalized so that dragging up or left works
            // as well.
            band_->setGeometry(QRectF(*dragFrom_, at).normalized().toRect());
            band_->show();
            break;
        case MouseMode::ZoomWind:
            // ZoomWind shows the dragged x span over the whole plot height, since only the
            // horizontal range is chosen.
            band_->setGeometry(QRectF(QPointF(std::min(dragFrom_->x(), at.x()), plot.top()),
                                      QPointF(std::max(dragFrom_->x(), at.x()), plot.bottom()))
                                   .toRect());
            band_->show();
            break;
        case MouseMode::Pan: {
            // The curve follows the pointer.
            const QPointF from = valueAt(lastPan_), to = valueAt(at);
            const Range r = view();
            const double dx = from.x() - to.x(), dy = from.y() - to.y();
            // Because the pan goes through zoomTo, the first pan step saves the view for unZoom.
            zoomTo({r.xMin + dx, r.xMax + dx, r.yMin + dy, r.yMax + dy});
            // lastPan_ advances on each move, so each step applies only the motion since the
            // previous move.
            lastPan_ = at;
            break;
        }
    }
    event->accept();
}

void TChartView::mouseReleaseEvent(QMouseEvent* event) {
    // A release ends a marker drag, and the marker stays where it was last put.
    if (draggedMarker_ && event->button() == Qt::LeftButton) {
        draggedMarker_.reset();
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton || !dragFrom_)
        return QChartView::mouseReleaseEvent(event);
    const QPointF from = *dragFrom_, to = event->position();
    // The drag state is cleared and the band hidden before the decision, so a click or a drag that
    // is too small just ends the drag.
    dragFrom_.reset();
    band_->hide();
    event->accept();
    // Each direction is tested against kMinimumDrag pixels. A 10x2-pixel drag is wide but not
    // tall: ZoomDrag ignores it, while ZoomWind zooms. Pan mode does nothing here, since it has
    // already moved the view.
    const bool wide = std::fabs(to.x() - from.x()) >= kMinimumDrag;
    const bool tall = std::fabs(to.y() - from.y()) >= kMinimumDrag;
    const QPointF a = valueAt(from), b = valueAt(to);
    const double left = std::min(a.x(), b.x()), right = std::max(a.x(), b.x());
    if (mode_ == MouseMode::ZoomDrag && wide && tall) {
        zoomTo({left, right, std::min(a.y(), b.y()), std::max(a.y(), b.y())});
    } else if (mode_ == MouseMode::ZoomWind && wide) {
        // windowView, when set, chooses the whole view for the dragged x span.
        if (windowView) {
            zoomTo(windowView(left, right));
        } else {
            const Range r = view();
            zoomTo({left, right, r.yMin, r.yMax});
        }
    }
}

void TChartView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QChartView::mouseDoubleClickEvent(event);
    event->accept();
    unZoom();
}

void TChartView::leaveEvent(QEvent* event) {
    // Leaving the chart ends a read-out even while Ctrl is still held.
    endReadOut();
    QChartView::leaveEvent(event);
}

void TChartView::hideEvent(QHideEvent* event) {
    endReadOut();  // a window shown again starts with its caption
    QChartView::hideEvent(event);
}

bool TChartView::eventFilter(QObject* watched, QEvent* event) {
    // This filter is installed on the application, so it sees every key event. Only non-repeated
    // Ctrl presses and releases act, and the event is then handed on to QChartView's filter rather
    // than taken here.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Control && !key->isAutoRepeat()) {
            // A press shows the read-out at once at the cursor's viewport position, without
            // waiting for a move, but only when the visible chart is under the pointer.
            if (event->type() == QEvent::KeyRelease)
                endReadOut();
            else if (isVisible() && viewport()->underMouse())
                showReadOut(viewport()->mapFromGlobal(QCursor::pos()));
        }
    }
    return QChartView::eventFilter(watched, event);
}
