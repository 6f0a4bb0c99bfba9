// "Edit header": one trace header word set over a range of traces, start value plus a step.
#pragma once

#include "tools/headers/header_edit.h"
#include "widgets/tool_dialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;

class TEditHeaderForm : public TToolDialog {
    Q_OBJECT
public:
    TEditHeaderForm();

    QSpinBox* ByteLocationField;
    QComboBox* FormatCombo;
    QStackedWidget* ValuePages;  // one page of initial/increment per format, each keeps its values
    QSpinBox* InitialInt32Field;
    QSpinBox* IncrementInt32Field;
    QLineEdit* InitialIbmField;
    QLineEdit* IncrementIbmField;
    QLineEdit* InitialIeeeField;
    QLineEdit* IncrementIeeeField;
    QSpinBox* InitialInt16Field;
    QSpinBox* IncrementInt16Field;
    QSpinBox* FirstTraceField;
    QSpinBox* LastTraceField;
    QPushButton* AllTracesButton;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    // Byte location, format and trace range for the next showing; the values stay as they were.
    void Prefill(int byteLocation, HeaderValueFormat format, int firstTrace, int traceCount);
    HeaderWordRange Settings() const;

    void AllTracesButtonClick();
    void accept() override;  // refuses a byte location that would pass the trace header

private:
    int traceCount_ = 1;
};
