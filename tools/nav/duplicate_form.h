// "Duplicate and zero header interpolation": the input and output words and the batch list of
// files whose output word is rewritten in place.
#pragma once

#include "tools/nav/duplicate_interpolation.h"
#include "widgets/field_binding.h"
#include "widgets/tool_dialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QSpinBox;
class TSegyFileListView;
class TStatusProgressBar;

class TDuplicateForm : public TToolDialog {
    Q_OBJECT
public:
    TDuplicateForm();

    QGroupBox* SettingsGroup;
    QCheckBox* DuplicatesCheckBox;
    QCheckBox* ZeroCheckBox;
    QSpinBox* ByteLoc;
    QComboBox* InputFormat;
    QSpinBox* ByteLocOut;
    QComboBox* OutputFormat;
    TSegyFileListView* FileList;
    QListWidget* SegyCheckListBox;
    QPushButton* InterpolateButton;
    QPushButton* HelpButton;
    QPushButton* CloseButton;
    TStatusProgressBar* StatusBar;

    DuplicateSettings Settings() const;
    void FormCreate();  // the defaults
    void InterpolateButtonClick();

private:
    TFieldBinding fields_;  // DuplicateFields
};
