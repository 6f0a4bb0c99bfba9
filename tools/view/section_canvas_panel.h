// One pane of the section view: the picture the reading thread drew, the time axis on the left,
// the trace axis at the top, the colour bar on the right, and the mouse and keys that move the
// view. The pane only shows and reports; the window owns the view and asks for pictures.
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <memory>

#include "tools/view/section_loader.h"

class TSectionCanvas : public QWidget {
    Q_OBJECT
public:
    TSectionCanvas(int pane, QWidget* parent);

    // Space around the picture for the axes and the colour bar.
    static constexpr int kLeftMargin = 64, kTopMargin = 44, kRightMargin = 78, kBottomMargin = 6;
    // The picture's place in the pane and its size in pixels (what to ask the reader for).
    QRect pictureRect() const;

    void setResult(std::shared_ptr<const ViewResult> result, std::shared_ptr<const SectionSource> source);
    // The view the window wants shown now; until its picture arrives the last one is moved and
    // stretched to match.
    void setView(const Viewport& view) { view_ = view; update(); }
    void setTitle(const QString& title) { title_ = title; update(); }
    void setColourBar(bool shown, ColourMap map) { colourBar_ = shown; map_ = map; update(); }
    void setAxisName(const QString& name) { axisName_ = name; update(); }
    // The picture with its axes, as exported.
    QImage snapshot();

signals:
    void viewRequested(const Viewport& view);
    void pointerAt(int pane, int x, int y);  // picture pixels; x < 0 when the pointer left
    void traceDoubleClicked(int pane, int x, int y);
    void keyPressed(QKeyEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void drawAxes(class QPainter& painter, const QRect& area);
    QPointF fractionAt(const QPoint& at) const;

    int pane_;
    std::shared_ptr<const ViewResult> result_;
    std::shared_ptr<const SectionSource> source_;
    QImage image_;
    Viewport view_;
    QString title_, axisName_ = "Trace";
    bool colourBar_ = true;
    ColourMap map_ = ColourMap::Grey;
    // A drag: panning from the view it started in, or a rubber band.
    bool dragging_ = false, banding_ = false;
    QPoint pressAt_, dragAt_;
    Viewport pressView_;
};
