// The chart control of the program's graph windows: a chart with one horizontal and one vertical
// value axis and the mouse actions a user of these windows expects:
//  - a drag zooms to the dragged rectangle (ZoomDrag), moves the view (Pan), or zooms to the
//    dragged window of the horizontal axis (ZoomWind);
//  - UnZoom (or a double-click) returns to the view before the first zoom;
//  - while Ctrl is held, the chart's caption shows the position under the pointer as
//    "x , y"; releasing Ctrl (or moving without it) shows the caption again.
// Axis ticks fall on round numbers whatever the range, so the extents a window sets are kept
// exactly.
//
// A window may also draw marker lines across the view (a vertical line at an x value, a
// horizontal one at a y value), let the user drag a marker, and pick positions with Ctrl: then a
// move with Ctrl held reports the position under the pointer and a left click with Ctrl picks it
// instead of starting a drag.
#pragma once

#include <QChartView>
#include <functional>
#include <optional>
#include <vector>

class QAbstractSeries;
class QLineSeries;
class QRubberBand;
class QValueAxis;

class TChartView : public QChartView {
    Q_OBJECT
public:
    enum class MouseMode { ZoomDrag = 0, Pan = 1, ZoomWind = 2 };
    struct Range {
        double xMin = 0, xMax = 1, yMin = 0, yMax = 1;
    };

    explicit TChartView(QWidget* parent = nullptr);

    QValueAxis* AxisX;
    QValueAxis* AxisY;

    // Adds a series to the chart on the two axes.
    void addSeries(QAbstractSeries* series);

    // The caption shown while no position is being read; shown at once.
    void setCaption(const QString& caption);
    QString caption() const { return caption_; }

    void setMouseMode(MouseMode mode) { mode_ = mode; }
    MouseMode mouseMode() const { return mode_; }

    Range view() const;
    // The view of newly drawn data: the zoom history is forgotten.
    void setDataView(const Range& range);
    // A zoom or pan: the first one remembers the view before it, for unZoom.
    void zoomTo(const Range& range);
    bool canUnZoom() const { return beforeZoom_.has_value(); }
    void unZoom();

    // What a ZoomWind drag from `from` to `to` on the horizontal axis zooms to; without it the
    // vertical range is kept.
    std::function<Range(double from, double to)> windowView;

    // The chart position under a point of the viewport, and its read-out text "x , y".
    QPointF valueAt(const QPointF& viewportPoint) const;
    QString readOut(const QPointF& viewportPoint) const;
    bool readingPosition() const { return reading_; }
    // The read-out text for a chart position, instead of "x , y".
    std::function<QString(const QPointF& value)> readOutText;

    // Adds a marker line and returns its number; it starts at 0.
    int addMarkerLine(Qt::Orientation orientation, const QColor& color, int width,
                      bool draggable = false);
    void setMarkerPosition(int marker, double value);
    double markerPosition(int marker) const;
    QLineSeries* markerSeries(int marker) const;
    // Ctrl with the pointer over the chart reports positions (ctrlMoved, ctrlClicked).
    void setCtrlPicking(bool on) { ctrlPicking_ = on; }

signals:
    void zoomChanged(bool canUnZoom);
    void ctrlMoved(QPointF value);
    void ctrlClicked(QPointF value);
    void markerDragged(int marker, double value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;  // back to the view before zooming
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setRange(const Range& range);
    void showReadOut(const QPointF& viewportPoint);
    void endReadOut();
    QRectF plotRectInViewport() const;
    void placeMarkers();
    std::optional<int> draggableMarkerAt(const QPointF& viewportPoint) const;

    struct Marker {
        QLineSeries* series;
        Qt::Orientation orientation;
        double value;
        bool draggable;
    };
    std::vector<Marker> markers_;
    std::optional<int> draggedMarker_;
    bool ctrlPicking_ = false;

    QString caption_;
    MouseMode mode_ = MouseMode::ZoomDrag;
    std::optional<Range> beforeZoom_;
    QRubberBand* band_;
    std::optional<QPointF> dragFrom_;
    QPointF lastPan_;
    bool reading_ = false;
};
