// The "Concatenate segy files" window: a head file and a tail file, each with its trace range.
// The output is chosen when the user presses Concatenate.
#pragma once

#include "tools/edit/concatenate_two.h"
#include "tools/edit/edit_tool_form.h"
#include "widgets/field_binding.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TConcatenateForm : public TEditToolForm {
    Q_OBJECT
public:
    TConcatenateForm();

    QLineEdit* HeadSegyFile;
    QPushButton* HeadBrowseButton;
    QPushButton* HeadHeadersButton;
    QLineEdit* TailSegyFile;
    QPushButton* TailBrowseButton;
    QPushButton* TailHeadersButton;
    QGroupBox* RangeGroup;
    QSpinBox* FirstTraceHead;
    QSpinBox* LastTraceHead;
    QSpinBox* FirstTraceTail;
    QSpinBox* LastTraceTail;
    QPushButton* ConcatenateButton;
    QPushButton* HelpButton;
    QPushButton* CloseButton;

    void HeadBrowseClick();
    void TailBrowseClick();
    void HeadHeadersClick();
    void TailHeadersClick();
    void ConcatenateButtonClick();
    // Empties both file fields and sets the four trace numbers to 1.
    void Reset() override;
    ConcatenateSettings Settings() const;

private:
    TFieldBinding fields_;  // ConcatenateFields
    void BrowseFile(QLineEdit* field, QSpinBox* first, QSpinBox* last, const char* title,
                    const char* filter);
    void ShowHeaders(QLineEdit* field);
};
