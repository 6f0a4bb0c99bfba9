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
    bool running() const { return running_; }

protected:
    void showEvent(QShowEvent* event) override;
    // Closing resets the window; during a run it asks the run to stop and closes once it has.
    void done(int result) override;

private:
    void SetRunning(bool running);

    bool running_ = false;
    bool closeAfterRun_ = false;
    StopRequest stop_;
};
