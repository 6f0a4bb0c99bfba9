// The band-pass filter window: four corner frequencies, zero or minimum phase, and the batch list
// of files filtered in place. Opens the spectrum window on the selected file.
#pragma once

#include "tools/signal/butterworth.h"
#include "tools/signal/filter_power_link.h"
#include "widgets/field_binding.h"
#include "widgets/tool_dialog.h"

class QAction;
class QDoubleSpinBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class TSegyFileListView;
class TStatusProgressBar;

class TFilterForm : public TToolDialog, public FilterWindowLink {
    Q_OBJECT
public:
    TFilterForm();

    QGroupBox* ParametersGroup;
    QDoubleSpinBox* FStopLowField;
    QDoubleSpinBox* FPassLowField;
    QDoubleSpinBox* FPassHighField;
    QDoubleSpinBox* FStopHighField;
    QGroupBox* RadioGroup1;
    QRadioButton* ZeroPhaseButton;
    QRadioButton* MinimumPhaseButton;
    TSegyFileListView* FileList;
    QListWidget* SegyCheckListBox;
    QAction* PowerSpectrum1;
    QPushButton* FilterButton;
    QPushButton* PreviewButton;  // the chosen file filtered with these values, not written
    QPushButton* ShowSpectrumButton;
    QPushButton* Help4Button;
    QPushButton* CancelButton;
    TStatusProgressBar* StatusBar;

    // The four frequencies, the fixed amplitudes and the filter type as the fields show them.
    FilterParameters Parameters() const override;
    std::vector<QWidget*> runCommands() const override;

    void FilterButtonClick();
    void PreviewButtonClick();
    // "Show spectrum" resets the spectrum's ranges to the whole file; the list's "Power
    // Spectrum" keeps them.
    void PowerSpectrum1Click(bool resetRanges);

protected:
    void done(int result) override;

private:
    TFieldBinding fields_;  // the four frequencies
};
