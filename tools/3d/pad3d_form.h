// The 3D padding window ("Pad 3D"): inline and xline ranges, the flag of padded traces, and
// "Pad to rectangle" and "Pad missing xlines".
#pragma once

#include "tools/3d/grid3d_form.h"
#include "tools/3d/pad3d.h"

class QComboBox;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TLineRangeGroups;

class TPad3DForm : public TLineRangeForm {
    Q_OBJECT
public:
    TPad3DForm();

    QSpinBox* FlagValueField;
    QComboBox* FlagFormatCombo;
    QSpinBox* FlagByteLocField;
    QPushButton* RunButton;
    QPushButton* AddXlinesButton;
    QPushButton* HelpButton;
    QPushButton* CancelButton;

    void RunButtonClick(PadAction action);  // both pad buttons
    void GetInlineRangeButtonClick();
    void GetXlineRangeButtonClick();
    Pad3DSettings Settings() const;
    void Reset();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    TFieldBinding flagFields_;  // the grid's fields are the range groups'
};
