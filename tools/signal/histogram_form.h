// The amplitude histogram window: how many traces reach which largest amplitude, the maximum
// of every trace, the file's medians, and a clipping amplitude picked with the mouse (Ctrl) or
// typed, which "Clip samples" applies to the file at once. Not modal.
#pragma once

#include <string>

#include "tools/signal/histogram.h"
#include "widgets/tool_dialog.h"

class QAreaSeries;
class QDoubleSpinBox;
class QLineEdit;
class QLineSeries;
class QPushButton;
class TChartView;
class TStatusProgressBar;

class THistogramForm : public TToolDialog {
    Q_OBJECT
public:
    THistogramForm();

    TChartView* RCHisto;
    TChartView* RCMax;
    QLineSeries* HistoOutline;
    QAreaSeries* HistoBars;
    QLineSeries* MaxSeries;
    QDoubleSpinBox* ClipAmpValueField;
    QPushButton* ClipSampButton;
    QLineEdit* MedianRmsField;
    QLineEdit* MedianMaxField;
    QPushButton* CloseButton;
    TStatusProgressBar* StatusBar;

    static constexpr const char* kChartHint =
        "Use Ctrl and left mouse button to select clipping value";

    // Makes `path` the current file and shows its histogram.
    void ShowFile(const std::string& path);
    void ShowHistogram();
    void ClipSampButtonClick();
    void RCHistoMouseMoveInChart(QPointF value);
    void RCMaxMouseMoveInChart(QPointF value);
    void RCHistoMouseDown();  // both charts: Ctrl and a click
    void RCMaxCrossHairMove(double trace);

    const std::string& currentFile() const { return path_; }
    const AmplitudeHistogram& histogram() const { return histogram_; }
    double clipLinePosition() const;
    double traceLinePosition() const;
    void setClipLines(double amplitude);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void Draw();

    std::string path_;
    AmplitudeHistogram histogram_;
    int histoClipLine_ = 0;
    int maxClipLine_ = 0;
    int traceLine_ = 0;
};
