// The "Resample" window: new interval, trace length and/or time of first sample for every
// checked file of its list; each file is replaced by its resampled version.
#pragma once

#include "tools/signal/resample.h"
#include "widgets/field_binding.h"
#include "widgets/tool_dialog.h"

class QCheckBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QSpinBox;
class TSegyFileListView;
class TStatusProgressBar;

class TResampleForm : public TToolDialog {
    Q_OBJECT
public:
    TResampleForm();

    QGroupBox* ParametersGroup;
    QCheckBox* SetTFSCheckBox;
    QSpinBox* NewTFSField;
    QCheckBox* TimeLengthCheckBox;
    QSpinBox* TimeLengthField;
    QCheckBox* SampIntCheckBox;
    QSpinBox* NewSampleRateField;
    TSegyFileListView* FileList;
    QListWidget* SegyCheckListBox;
    QPushButton* ResampleButton;
    QPushButton* HelpButton;
    QPushButton* CloseButton;
    TStatusProgressBar* StatusBar;

    ResampleSettings Settings() const;
    void ResampleButtonClick();
    void SetTFSCheckBoxClick();
    void TimeLengthCheckBoxClick();
    void SampIntCheckBoxClick();

private:
    TFieldBinding fields_;  // ResampleFields
};
