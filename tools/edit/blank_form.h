// The "Null traces/samples" window: one file, changed in place, and the window of traces and
// samples to set to zero.
#pragma once

#include "tools/edit/null_traces.h"
#include "widgets/tool_dialog.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TStatusProgressBar;

class TBlankForm : public TToolDialog {
    Q_OBJECT
public:
    TBlankForm();

    QLineEdit* SegyFileEdit;
    QPushButton* BrowseButton;
    QPushButton* HeadersButton;
    QGroupBox* RangeGroup;
    QSpinBox* FirstTrace;
    QSpinBox* LastTrace;
    QSpinBox* TraceDecimation;
    QSpinBox* FirstSample;
    QSpinBox* LastSample;
    QSpinBox* SampleDecimation;
    QPushButton* BlankButton;
    QPushButton* HelpButton;
    QPushButton* CloseButton;
    TStatusProgressBar* StatusBar;

    void BrowseClick();
    void HeadersClick();
    void BlankButtonClick();
    // Empties the file field and sets all six numbers to 1.
    void Reset();
    NullSettings Settings() const;

protected:
    void showEvent(QShowEvent* event) override;
    // Closing resets the window; a close during a run takes effect once the run has stopped.
    void done(int result) override;
};
