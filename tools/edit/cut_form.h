// The "Cut" window: one input file, one output file, and the trace and sample window to copy.
#pragma once

#include "tools/edit/cut_one.h"
#include "tools/edit/edit_tool_form.h"
#include "widgets/trace_sample_range.h"

class QLineEdit;
class QPushButton;
class QSpinBox;

class TCutForm : public TEditToolForm, public TraceSampleFields {
    Q_OBJECT
public:
    TCutForm();

    QLineEdit* SegyFileInput;
    QPushButton* InputBrowseButton;
    QPushButton* InputHeadersButton;
    QLineEdit* SegyFileOutput;
    QPushButton* OutputBrowseButton;
    TTraceSampleRange* RangeGroup;  // its fields are this window's FirstTrace ... SampleDecimation
    QPushButton* CutButton;
    QPushButton* HelpButton;
    QPushButton* CloseButton;

    void InputBrowseClick();
    void InputHeadersClick();
    void OutputBrowseClick();
    void CutButtonClick();
    // Empties both file fields and sets every number to 1.
    void Reset() override;
    CutSettings Settings() const;
};
