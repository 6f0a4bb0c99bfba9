// The chart control of the program's graph windows: a chart with one horizontal and one vertical
// value axis and the mouse actions a user of these windows expects:
//  - a drag zooms to the dragged rectangle (ZoomDrag), moves the view (Pan), or zooms to the
//    dragged window of the horizontal axis (ZoomWind);
//  - UnZoom returns to the view before the first zoom;
//  - while Ctrl is held, the chart's caption shows the position under the pointer as
//    "x , y"; releasing Ctrl (or moving without it) shows the caption again.
// Axis ticks fall on round numbers whatever the range, so the extents a window sets are kept
// exactly.
#pragma once

#include <QChartView>
#include <functional>
#include <optional>

class QAbstractSeries;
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

signals:
    void zoomChanged(bool canUnZoom);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setRange(const Range& range);
    void showReadOut(const QPointF& viewportPoint);
    void endReadOut();
    QRectF plotRectInViewport() const;

    QString caption_;
    MouseMode mode_ = MouseMode::ZoomDrag;
    std::optional<Range> beforeZoom_;
    QRubberBand* band_;
    std::optional<QPointF> dragFrom_;
    QPointF lastPan_;
    bool reading_ = false;
};
