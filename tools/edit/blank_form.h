// The "Null traces/samples" window: one file, changed in place, and the window of traces and
// samples to set to zero.
#pragma once

#include "tools/edit/edit_tool_form.h"
#include "tools/edit/null_traces.h"
#include "widgets/trace_sample_range.h"

class QLineEdit;
class QPushButton;
class QSpinBox;

class TBlankForm : public TEditToolForm, public TraceSampleFields {
    Q_OBJECT
public:
    TBlankForm();

    QLineEdit* SegyFileEdit;
    QPushButton* BrowseButton;
    QPushButton* HeadersButton;
    TTraceSampleRange* RangeGroup;  // its fields are this window's FirstTrace ... SampleDecimation
    QPushButton* BlankButton;
    QPushButton* HelpButton;
    QPushButton* CloseButton;

    void BrowseClick();
    void HeadersClick();
    void BlankButtonClick();
    // Empties the file field and sets all six numbers to 1.
    void Reset() override;
    NullSettings Settings() const;
};
