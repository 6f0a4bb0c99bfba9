/*
 * Builds the "Reformat/Recalculate" window and connects it to RecalculateHeaders. Widgets are made
 * from the RecalcFields table via fields_, looked up by field name, with a defaults struct
 * supplying their initial values. Settings() reads them back through the same table into a fresh
 * RecalcSettings and then adds the expression and range check box, which the table does not cover.
 * Convert runs the recalculation and, after an expression error, puts the cursor where the error
 * was. Enter in the expression field evaluates it as a constant expression.
 */
#include "tools/expr/modify_headers_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/interaction.h"
#include "core/number_formats.h"
#include "tools/expr/expression.h"
#include "widgets/entry_fields.h"
#include "widgets/file_list_view.h"
#include "widgets/header_word_control.h"
#include "widgets/status_progress.h"

namespace {

template <typename Widget>
Widget* Hinted(Widget* widget, const char* name, const QString& hint) {
    widget->setObjectName(name);
    widget->setToolTip(hint);
    widget->setStatusTip(hint);
    return widget;
}

}  // namespace

void TExpressionEdit::keyPressEvent(QKeyEvent* event) {
    // The key is accepted and QLineEdit's own handling is skipped, so Enter only evaluates the
    // expression.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit evaluateRequested();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

TModifyHeadersForm::TModifyHeadersForm() {
    setObjectName("ModifyHeadersForm");
    setWindowTitle("Reformat/Recalculate");

    HeadersGroup = new QGroupBox("input and output headers", this);
    HeadersGroup->setObjectName("HeadersGroup");

    auto* input = new QGroupBox("Input headers", HeadersGroup);
    // Used for the widgets' initial values and the expression text; the field table built from it
    // is used only while the widgets are created.
    RecalcSettings defaults;
    const ToolFields fields = RecalcFields(defaults);
    Header1FormatIn = fields_.formatField(input, fields, "h1-format");
    Header1ByteLocIn = fields_.wholeField(input, fields, "h1-byte");
    Header2FormatIn = fields_.formatField(input, fields, "h2-format");
    Header2ByteLocIn = fields_.wholeField(input, fields, "h2-byte");
    auto* inputGrid = new QGridLayout(input);
    inputGrid->addWidget(fields_.label(input, fields, "h1-format"), 0, 0);
    inputGrid->addWidget(Header1FormatIn, 0, 1);
    inputGrid->addWidget(fields_.label(input, fields, "h1-byte"), 0, 2);
    inputGrid->addWidget(Header1ByteLocIn, 0, 3);
    inputGrid->addWidget(fields_.label(input, fields, "h2-format"), 1, 0);
    inputGrid->addWidget(Header2FormatIn, 1, 1);
    inputGrid->addWidget(fields_.label(input, fields, "h2-byte"), 1, 2);
    inputGrid->addWidget(Header2ByteLocIn, 1, 3);
    inputGrid->setColumnStretch(4, 1);

    auto* expression = new QGroupBox("Expression", HeadersGroup);
    ExprEdit = Hinted(new TExpressionEdit(Q(defaults.expression), expression),
                      "ExprEdit",
                      "Mathematical expression used to calculate value of the output header");
    ExprEdit->setMinimumWidth(360);
    auto* expressionRow = new QHBoxLayout(expression);
    expressionRow->addWidget(FieldLabel(expression, "H3 =", ExprEdit));
    expressionRow->addWidget(ExprEdit, 1);

    auto* output = new QGroupBox("Output header", HeadersGroup);
    Header3FormatOut = fields_.formatField(output, fields, "h3-format");
    Header3ByteLocOut = fields_.wholeField(output, fields, "h3-byte");
    auto* outputGrid = new QGridLayout(output);
    outputGrid->addWidget(fields_.label(output, fields, "h3-format"), 0, 0);
    outputGrid->addWidget(Header3FormatOut, 0, 1);
    outputGrid->addWidget(fields_.label(output, fields, "h3-byte"), 0, 2);
    outputGrid->addWidget(Header3ByteLocOut, 0, 3);
    outputGrid->setColumnStretch(4, 1);

    auto* range = new QGroupBox("Trace range", HeadersGroup);
    TraceRangeCheckBox = new QCheckBox("Select trace range", range);
    TraceRangeCheckBox->setObjectName("TraceRangeCheckBox");
    TraceRangeCheckBox->setChecked(defaults.traceRange);
    using Look = TFieldBinding::Look;
    // The trace numbers use the entry look, while the other fields keep the default look.
    FirstTraceField = fields_.wholeField(range, fields, "first-trace", Look::Entry);
    LastTraceField = fields_.wholeField(range, fields, "last-trace", Look::Entry);
    FirstTraceLabel = fields_.label(range, fields, "first-trace");
    LastTraceLabel = fields_.label(range, fields, "last-trace");
    auto* rangeGrid = new QGridLayout(range);
    rangeGrid->addWidget(TraceRangeCheckBox, 0, 0, 1, 2);
    rangeGrid->addWidget(FirstTraceLabel, 1, 0);
    rangeGrid->addWidget(FirstTraceField, 1, 1);
    rangeGrid->addWidget(LastTraceLabel, 2, 0);
    rangeGrid->addWidget(LastTraceField, 2, 1);
    rangeGrid->setRowStretch(3, 1);

    auto* headersGrid = new QGridLayout(HeadersGroup);
    headersGrid->addWidget(input, 0, 0);
    // The trace-range box spans the three rows of the input, expression and output boxes, to their
    // right.
    headersGrid->addWidget(range, 0, 1, 3, 1);
    headersGrid->addWidget(expression, 1, 0);
    headersGrid->addWidget(output, 2, 0);
    headersGrid->setColumnStretch(0, 1);

    auto* filesGroup = new QGroupBox("Segy files", this);
    FileListOptions options;
    FileList = new TSegyFileListView(options, filesGroup);
    FileList->SegyDataButton->setToolTip("Select segy files");
    FileList->SegyDataButton->setStatusTip("Select segy files");
    SegyCheckListBox = FileList->SegyCheckListBox;
    (new QVBoxLayout(filesGroup))->addWidget(FileList);

    Convert = HintedButton(this, "Convert", "Convert");
    Help2Button = makeHelpButton("reformat");
    Help2Button->setObjectName("Help2Button");
    CloseButton = HintedButton(this, "CloseButton", "Close");
    StatusBar = new TStatusProgressBar(this);
    setHintBar(StatusBar);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(HeadersGroup);
    layout->addWidget(filesGroup, 1);
    layout->addLayout(CommandRow({Convert, Help2Button, CloseButton}));
    layout->addWidget(StatusBar);

    connect(Convert, &QPushButton::clicked, this, &TModifyHeadersForm::ConvertClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(TraceRangeCheckBox,
            &QCheckBox::toggled,
            this,
            &TModifyHeadersForm::TraceRangeCheckBoxClick);
    connect(
        ExprEdit, &TExpressionEdit::evaluateRequested, this, &TModifyHeadersForm::ExprEditEvaluate);
    // Turning off auto-default on every button means that no button takes a default role when it
    // gets focus.
    for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);
    // Called once so that the trace fields start hidden and disabled to match the unchecked box;
    // after that it runs on each toggle.
    TraceRangeCheckBoxClick();
    resize(860, 620);
}

RecalcSettings TModifyHeadersForm::Settings() const {
    RecalcSettings s;
    // RecalcFields binds the table to s, so the read fills s's words, formats and trace numbers.
    // traceRange is then set from the check box, whatever the table's marks may have done.
    fields_.read(RecalcFields(s));
    s.expression = S(ExprEdit->text());
    s.traceRange = TraceRangeCheckBox->isChecked();
    return s;
}

void TModifyHeadersForm::TraceRangeCheckBoxClick() {
    const bool on = TraceRangeCheckBox->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{
             FirstTraceField, LastTraceField, FirstTraceLabel, LastTraceLabel}) {
        w->setVisible(on);
        w->setEnabled(on);
    }
}

void TModifyHeadersForm::ConvertClick() {
    RecalcResult result;
    {
        // The run's scope is closed by the braces, so it ends before the progress is cleared and
        // the cursor is placed.
        RunScope run(*this, {HeadersGroup, FileList, Convert});
        run.setStopMessage(std::string());  // the summary says where the run stopped
        result = RecalculateHeaders(FileList->list().CheckedPaths(), Settings(), ui());
    }
    StatusBar->clearProgress();
    // The window may have been closed during the run. Then there is no field to put the cursor in.
    if (result.expressionError && isVisible()) {
        ExprEdit->setFocus();
        // A position of -1 means the error has no particular place, so the cursor goes to the end
        // of the text.
        ExprEdit->setCursorPosition(result.errorPosition >= 0 ? result.errorPosition
                                                              : int(ExprEdit->text().size()));
    }
}

void TModifyHeadersForm::ExprEditEvaluate() {
    double value = 0;
    ExpressionError error;
    // Outside a run the header names are not known: only constant expressions have a value.
    if (EvaluateConstantExpression(S(ExprEdit->text()), value, error)) {
        // Replaces the text with the value, so the field now holds a plain number.
        ExprEdit->setText(Q(FormatGeneral(value)));
        ui().setStatus(std::string());
        return;
    }
    // As with Convert, an error without a place puts the cursor at the end; the message goes to
    // the status bar, not to a dialog.
    ExprEdit->setCursorPosition(error.position >= 0 ? error.position
                                                    : int(ExprEdit->text().size()));
    ui().setStatus("unable to evaluate expression: " + error.description);
}
