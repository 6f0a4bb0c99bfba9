// The "Cut" window: one input file, one output file, and the trace and sample window to copy.
#pragma once

#include "tools/edit/cut_one.h"
#include "widgets/tool_dialog.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TStatusProgressBar;

class TCutForm : public TToolDialog {
    Q_OBJECT
public:
    TCutForm();

    QLineEdit* SegyFileInput;
    QPushButton* InputBrowseButton;
    QPushButton* InputHeadersButton;
    QLineEdit* SegyFileOutput;
    QPushButton* OutputBrowseButton;
    QGroupBox* RangeGroup;
    QSpinBox* FirstTrace;
    QSpinBox* LastTrace;
    QSpinBox* TraceDecimation;
    QSpinBox* FirstSample;
    QSpinBox* LastSample;
    QSpinBox* SampleDecimation;
    QPushButton* CutButton;
    QPushButton* HelpButton;
    QPushButton* CloseButton;
    TStatusProgressBar* StatusBar;

    void InputBrowseClick();
    void InputHeadersClick();
    void OutputBrowseClick();
    void CutButtonClick();
    // Empties both file fields and sets every number to 1.
    void Reset();
    CutSettings Settings() const;

protected:
    void showEvent(QShowEvent* event) override;
    // Closing resets the window; a close during a run takes effect once the run has stopped.
    void done(int result) override;
};
