// The header recalculation window: two input header words, the expression, the output word, an
// optional trace range and the batch list of files changed in place.
#pragma once

#include <QLineEdit>

#include "tools/expr/header_recalc.h"
#include "widgets/field_binding.h"
#include "widgets/tool_dialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class TSegyFileListView;
class TStatusProgressBar;

// The expression field: Enter evaluates the text here and goes no further, so it never presses a
// button of the window.
class TExpressionEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
signals:
    void evaluateRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class TModifyHeadersForm : public TToolDialog {
    Q_OBJECT
public:
    TModifyHeadersForm();

    QGroupBox* HeadersGroup;  // "input and output headers"
    QComboBox* Header1FormatIn;
    QSpinBox* Header1ByteLocIn;
    QComboBox* Header2FormatIn;
    QSpinBox* Header2ByteLocIn;
    TExpressionEdit* ExprEdit;
    QComboBox* Header3FormatOut;
    QSpinBox* Header3ByteLocOut;
    QCheckBox* TraceRangeCheckBox;
    QSpinBox* FirstTraceField;
    QSpinBox* LastTraceField;
    QLabel* FirstTraceLabel;
    QLabel* LastTraceLabel;
    TSegyFileListView* FileList;
    QListWidget* SegyCheckListBox;
    QPushButton* Convert;
    QPushButton* Help2Button;
    QPushButton* CloseButton;
    TStatusProgressBar* StatusBar;

    RecalcSettings Settings() const;

    void ConvertClick();
    void TraceRangeCheckBoxClick();
    // Enter in the expression field: the value replaces the text, or the caret goes to the error.
    void ExprEditEvaluate();

private:
    TFieldBinding fields_;  // RecalcFields
};
