// The power spectrum window (not modal): the average power spectrum of a range of traces and
// samples of one file, and the band-pass filter of the filter window applied to that range.
#pragma once

#include <string>

#include "tools/signal/filter_power_link.h"
#include "tools/signal/frequency_power.h"
#include "widgets/tool_dialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineSeries;
class QPushButton;
class QScrollBar;
class TChartView;
class TStatusProgressBar;

class TSpectrumForm : public TToolDialog, public SpectrumWindowLink {
    Q_OBJECT
public:
    TSpectrumForm();

    TChartView* RCFFT;
    QLineSeries* Curve;
    QComboBox* WindowCombo;
    QGroupBox* RangeGroup;
    QScrollBar* TraceMinBar;
    QScrollBar* TraceMaxBar;
    QScrollBar* SampleMinBar;
    QScrollBar* SampleMaxBar;
    QLabel* TraceMinDisplay;
    QLabel* TraceMaxDisplay;
    QLabel* SampleMinDisplay;
    QLabel* SampleMaxDisplay;
    QCheckBox* FixTraceCheckBox;
    QCheckBox* FixSampleCheckBox;
    QPushButton* SpectrumButton;
    QPushButton* ApplyFilterButton;
    QPushButton* StopButton;
    QPushButton* CloseButton;
    TStatusProgressBar* StatusBar;

    void SetFile(const std::string& path) { path_ = path; }
    std::vector<QWidget*> runCommands() const override;
    void showSpectrum(QWidget* owner, const std::string& path, bool resetRanges) override;
    void closeSpectrum() override;
    const std::string& file() const { return path_; }
    // Computes and draws the spectrum of the current file; `resetRanges` first sets the bars to
    // the whole file (a drop, the filter window's "Show spectrum").
    void SpectrumButtonClick(bool resetRanges);
    void ApplyFilterButtonClick();
    void StopButtonClick() { abort_ = true; }
    void FixTraceCheckBoxClick();
    void FixSampleCheckBoxClick();
    void TraceMinBarChange();
    void TraceMaxBarChange();
    void SampleMinBarChange();
    void SampleMaxBarChange();
    // The range the bars show.
    SpectrumRange Range() const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void ShowRange(const SpectrumRange& range, int64_t traceCount, int samplesPerTrace);
    void Draw(const SpectrumLines& lines);
    bool Stop() const;

    std::string path_;
    bool abort_ = false;
    bool adjusting_ = false;  // a bar moved by the code, not by the user
    int traceDistance_ = 0, sampleDistance_ = 0;
};
