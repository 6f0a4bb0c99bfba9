/*
 * Shows one pane of a section: the picture a ViewResult carries for this pane, the vertical and
 * trace axes, any error text and an optional colour bar. setResult and setView only store their
 * input and repaint; paintEvent and drawAxes then read result_, source_ and view_ together. Wheel,
 * drag and rubber-band input never changes view_ here. Each one becomes a Viewport from ZoomAbout,
 * PanBy or ZoomToRectangle and is sent through viewRequested, and the new view arrives only
 * through setView.
 */
#include "tools/view/section_canvas_panel.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace {

QString AxisNumber(double value, double step) {
    // As many decimals as the step needs, none for whole numbers.
    int decimals = 0;
    // The decimals come from the step's power of ten: step 0.1 gives ceil(1 - 1e-9) = 1 and step
    // 0.05 gives ceil(1.30) = 2. The 1e-9 keeps an exact power of ten from asking for one decimal
    // more. The count is capped at 6.
    if (step < 1 && step > 0) decimals = std::min(6, int(std::ceil(-std::log10(step) - 1e-9)));
    return QString::number(value, 'f', decimals);
}

// A whole value under 1e15 in magnitude prints as an integer (123456789, where 'g' with 8 digits
// would give 1.2345679e+08), and the bound keeps llround within 64 bits. Any other value gets 8
// significant digits.
QString LabelNumber(double value) {
    if (std::fabs(value - std::round(value)) < 1e-9 && std::fabs(value) < 1e15)
        return QString::number(qint64(std::llround(value)));
    return QString::number(value, 'g', 8);
}

}  // namespace

// Strong focus lets keyPressEvent receive keys after a click. Mouse tracking makes mouseMoveEvent,
// and so pointerAt, fire with no button held. The minimum size leaves 120 pixels of picture inside
// the margins.
TSectionCanvas::TSectionCanvas(int pane, QWidget* parent) : QWidget(parent), pane_(pane) {
    setObjectName(pane == 0 ? "SectionCanvas" : "CompareCanvas");
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setMinimumSize(kLeftMargin + kRightMargin + 120, kTopMargin + kBottomMargin + 120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// The right margin shrinks to 8 pixels without a colour bar. Both sizes stay at least 1, so
// fractionAt and the pixel mappings never divide by zero.
QRect TSectionCanvas::pictureRect() const {
    return QRect(kLeftMargin, kTopMargin,
                 std::max(1, width() - kLeftMargin - (colourBar_ ? kRightMargin : 8)),
                 std::max(1, height() - kTopMargin - kBottomMargin));
}

void TSectionCanvas::setResult(std::shared_ptr<const ViewResult> result,
                               std::shared_ptr<const SectionSource> source) {
    result_ = std::move(result);
    source_ = std::move(source);
    image_ = QImage();
    if (result_) {
        const ViewPicture& picture = result_->panes[pane_].picture;
        // The QImage wraps the pane's pixel vector without copying it, and result_ keeps that
        // buffer alive. RGB32 with a stride of width * 4 reads each uint32 as one pixel. An empty
        // picture leaves image_ null, so only the background is painted.
        if (!picture.pixels.empty())
            image_ = QImage(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width,
                            picture.height, picture.width * 4, QImage::Format_RGB32);
    }
    update();
}

// At the picture's centre this gives (0.5, 0.5). Points outside give values below 0 or above 1,
// which the callers clamp.
QPointF TSectionCanvas::fractionAt(const QPoint& at) const {
    const QRect area = pictureRect();
    return QPointF(double(at.x() - area.left()) / area.width(),
                   double(at.y() - area.top()) / area.height());
}

// The order keeps the error text above the picture and the rubber band above everything else.
void TSectionCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const QRect area = pictureRect();
    painter.fillRect(area, QColor::fromRgb(kViewBackground));
    if (!image_.isNull() && result_) {
        // The last picture where its view lies in the view now shown.
        const Viewport& drawn = result_->view;
        // These are the edges of the viewport the picture was drawn for, placed in pixels of the
        // view shown now. If view_ was zoomed in by 2 before the new picture arrived, the old
        // image is drawn twice as large and clipped to the area.
        const double x0 = PixelOfColumn(view_, area.width(), drawn.left);
        const double x1 = PixelOfColumn(view_, area.width(), drawn.right);
        const double y0 = PixelOfRow(view_, area.height(), drawn.top);
        const double y1 = PixelOfRow(view_, area.height(), drawn.bottom);
        painter.save();
        painter.setClipRect(area);
        painter.drawImage(QRectF(area.left() + x0, area.top() + y0, x1 - x0, y1 - y0), image_);
        painter.restore();
    }
    if (result_ && !result_->panes[pane_].error.empty()) {
        painter.setPen(Qt::darkRed);
        painter.drawText(area.adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                         QString::fromStdString(result_->panes[pane_].error));
    }
    painter.setPen(palette().windowText().color());
    painter.drawRect(area.adjusted(-1, -1, 0, 0));
    drawAxes(painter, area);
    if (banding_) {
        painter.setPen(QPen(Qt::blue, 1, Qt::DashLine));
        painter.setBrush(QColor(0, 0, 255, 40));
        painter.drawRect(QRect(pressAt_, dragAt_).normalized());
    }
}

void TSectionCanvas::drawAxes(QPainter& painter, const QRect& area) {
    if (!source_) return;
    const QFontMetrics metrics(font());
    const int textHeight = metrics.height();
    // Title and the names of the axes.
    painter.drawText(QRect(area.left(), 2, area.width(), textHeight), Qt::AlignLeft,
                     title_);
    // The trace axis's name beside its labels, the vertical axis's unit in the corner above.
    const QString name = source_->kind() == SectionSource::Kind::TimeSlice ? "Inline" : axisName_;
    painter.drawText(QRect(2, area.top() - textHeight - 5, kLeftMargin - 8, textHeight),
                     Qt::AlignRight, name);
    painter.drawText(QRect(2, 2, kLeftMargin - 8, textHeight), Qt::AlignRight,
                     QString::fromStdString(source_->RowUnit()));
    // The vertical axis: times (or xlines) at round values.
    const double perRow = source_->RowValue(1) - source_->RowValue(0);
    const double pixelsPerValue = area.height() / (view_.height() * std::fabs(perRow));
    const double step = TickStep(pixelsPerValue, 2.2 * textHeight);
    // Row r's centre lies at r + 0.5, so these are the values at the view's top and bottom edges.
    // Ticks start at the first multiple of step not below low: low 37 with step 20 gives 40, 60,
    // and so on. The 1e-9 keeps a tick that lands exactly on high.
    const double v0 = source_->RowValue(view_.top - 0.5), v1 = source_->RowValue(view_.bottom - 0.5);
    const double low = std::min(v0, v1), high = std::max(v0, v1);
    for (double v = std::ceil(low / step) * step; v <= high + 1e-9; v += step) {
        const double row = source_->RowOfValue(v) + 0.5;
        const int y = area.top() + int(std::lround(PixelOfRow(view_, area.height(), row)));
        if (y < area.top() || y > area.bottom()) continue;
        painter.drawLine(area.left() - 5, y, area.left() - 1, y);
        if (y - textHeight / 2 < area.top()) {
            // The label of a tick at the very top goes just below it.
            painter.drawText(QRect(0, y, kLeftMargin - 8, textHeight), Qt::AlignRight | Qt::AlignTop,
                             AxisNumber(v, step));
            continue;
        }
        painter.drawText(QRect(0, y - textHeight / 2, kLeftMargin - 8, textHeight),
                         Qt::AlignRight | Qt::AlignVCenter, AxisNumber(v, step));
    }
    // The trace axis: the label of the columns read, far enough apart to read.
    if (result_ && !result_->panes[pane_].labels.empty()) {
        const ReadPlan& plan = result_->plan;
        const auto& labels = result_->panes[pane_].labels;
        int lastRight = area.left() - 1000;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const int64_t column = plan.firstColumn + int64_t(i) * plan.columnStep;
            if (column >= result_->extent.columns) break;
            const int x = area.left() +
                          int(std::lround(PixelOfColumn(view_, area.width(), double(column) + 0.5)));
            if (x < area.left() || x > area.right() || x < lastRight + 16) continue;
            const QString text = LabelNumber(labels[i]);
            const int w = metrics.horizontalAdvance(text);
            if (x - w / 2 < lastRight + 12) continue;
            painter.drawLine(x, area.top() - 5, x, area.top() - 1);
            painter.drawText(QRect(x - w / 2 - 2, area.top() - textHeight - 5, w + 4, textHeight),
                             Qt::AlignCenter, text);
            lastRight = x + w / 2;
        }
    }
    // The colour bar, from the clip (top) to its opposite.
    if (colourBar_ && result_) {
        // The bar is half the picture's height, but at least 20 pixels. Row y holds 1 - 2y / (h -
        // 1): with h = 20, y = 0 gives 1 and y = 19 gives -1, coloured by the same MapColour as
        // the picture.
        const QRect bar(area.right() + 12, area.top() + textHeight, 14,
                        std::max(20, area.height() / 2));
        for (int y = 0; y < bar.height(); ++y) {
            const double value = 1 - 2.0 * y / std::max(bar.height() - 1, 1);
            painter.setPen(QColor::fromRgb(MapColour(map_, value)));
            painter.drawLine(bar.left(), bar.top() + y, bar.right(), bar.top() + y);
        }
        painter.setPen(palette().windowText().color());
        painter.drawRect(bar.adjusted(0, 0, -1, -1));
        const QString top = QString::number(result_->clip, 'g', 3);
        const QString bottom = QString::number(-result_->clip, 'g', 3);
        painter.drawText(QRect(bar.right() + 3, bar.top() - textHeight / 2, kRightMargin, textHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, top);
        painter.drawText(QRect(bar.right() + 3, bar.center().y() - textHeight / 2, kRightMargin,
                               textHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, "0");
        painter.drawText(QRect(bar.right() + 3, bar.bottom() - textHeight / 2, kRightMargin,
                               textHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, bottom);
    }
}

QImage TSectionCanvas::snapshot() { return grab().toImage(); }

void TSectionCanvas::wheelEvent(QWheelEvent* event) {
    if (!source_) return;
    const QPoint angle = event->angleDelta();
    // A horizontal wheel counts when the vertical delta is zero. Each 120-unit notch multiplies
    // the factor by 1.25: two notches give 1.5625, and one notch back gives 0.8.
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    if (delta == 0) return;
    const double factor = std::pow(1.25, delta / 120.0);
    // Ctrl zooms time alone, Shift traces alone.
    const bool timeOnly = event->modifiers() & Qt::ControlModifier;
    const bool tracesOnly = event->modifiers() & Qt::ShiftModifier;
    // Ctrl sets the trace factor to 1 and Shift the time factor, so holding both changes nothing.
    // The fractions are clamped, so a wheel outside the picture zooms about its nearest edge.
    const QPointF f = fractionAt(event->position().toPoint());
    emit viewRequested(ZoomAbout(view_, source_->extent(), std::clamp(f.x(), 0.0, 1.0),
                                 std::clamp(f.y(), 0.0, 1.0), timeOnly ? 1.0 : factor,
                                 tracesOnly ? 1.0 : factor));
    event->accept();
}

// pressView_ keeps the view at the moment of the press. The right button, or Shift with the left,
// starts a band; the plain left button pans; any other button does neither.
void TSectionCanvas::mousePressEvent(QMouseEvent* event) {
    setFocus();
    pressAt_ = dragAt_ = event->pos();
    pressView_ = view_;
    const bool band = event->button() == Qt::RightButton ||
                      (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier));
    banding_ = band;
    dragging_ = !band && event->button() == Qt::LeftButton;
}

void TSectionCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QRect area = pictureRect();
    dragAt_ = event->pos();
    if (dragging_ && source_) {
        // Each move pans from pressView_ by the whole distance since the press, so the moves don't
        // compound. Dragging 100 pixels right in a 500-pixel picture moves the start view by -0.2
        // of its width.
        const QPoint moved = event->pos() - pressAt_;
        emit viewRequested(PanBy(pressView_, source_->extent(), -double(moved.x()) / area.width(),
                                 -double(moved.y()) / area.height()));
    }
    if (banding_) update();
    if (area.contains(event->pos()))
        emit pointerAt(pane_, event->pos().x() - area.left(), event->pos().y() - area.top());
    else
        emit pointerAt(pane_, -1, -1);
}

void TSectionCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (banding_ && source_) {
        banding_ = false;
        const QRect band = QRect(pressAt_, event->pos()).normalized();
        // A band of 4 pixels or less in either direction counts as a click. The corners are
        // clamped, so a band dragged past the picture zooms only as far as its edge.
        if (band.width() > 4 && band.height() > 4) {
            const QPointF a = fractionAt(band.topLeft()), b = fractionAt(band.bottomRight());
            emit viewRequested(ZoomToRectangle(view_, source_->extent(), std::clamp(a.x(), 0.0, 1.0),
                                               std::clamp(a.y(), 0.0, 1.0),
                                               std::clamp(b.x(), 0.0, 1.0),
                                               std::clamp(b.y(), 0.0, 1.0)));
        }
        update();
    }
    dragging_ = false;
}

void TSectionCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    const QRect area = pictureRect();
    if (area.contains(event->pos()))
        emit traceDoubleClicked(pane_, event->pos().x() - area.left(),
                                event->pos().y() - area.top());
}

void TSectionCanvas::leaveEvent(QEvent*) { emit pointerAt(pane_, -1, -1); }

// Keys go to the window unhandled.
void TSectionCanvas::keyPressEvent(QKeyEvent* event) { emit keyPressed(event); }
