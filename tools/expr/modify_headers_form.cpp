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
#include "widgets/status_progress.h"
#include "widgets/header_word_control.h"

namespace {

template <typename Widget>
Widget* Hinted(Widget* widget, const char* name, const QString& hint) {
    widget->setObjectName(name);
    widget->setToolTip(hint);
    widget->setStatusTip(hint);
    return widget;
}

QComboBox* FormatBox(QWidget* parent, const char* name, const QString& hint) {
    auto* combo = Hinted(new QComboBox(parent), name, hint);
    AddHeaderFormats(combo, AllHeaderValueFormats());
    return combo;
}

QSpinBox* BytePosition(QWidget* parent, const char* name, const QString& hint) {
    auto* field = Hinted(new QSpinBox(parent), name, hint);
    field->setRange(1, LastTraceHeaderBytePosition(CoordinateFormats()));  // a 4-byte word fits
    field->setValue(1);
    return field;
}

}  // namespace

void TExpressionEdit::keyPressEvent(QKeyEvent* event) {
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
    Header1FormatIn = FormatBox(input, "Header1FormatIn", "Input H1 header format");
    Header1ByteLocIn = BytePosition(input, "Header1ByteLocIn", "H1 byte position  (input)");
    Header2FormatIn = FormatBox(input, "Header2FormatIn", "Input H2 header format");
    Header2ByteLocIn = BytePosition(input, "Header2ByteLocIn", "H2 byte position  (input)");
    auto* inputGrid = new QGridLayout(input);
    inputGrid->addWidget(FieldLabel(input, "H1 header format", Header1FormatIn), 0, 0);
    inputGrid->addWidget(Header1FormatIn, 0, 1);
    inputGrid->addWidget(FieldLabel(input, "H1 header byte pos", Header1ByteLocIn), 0, 2);
    inputGrid->addWidget(Header1ByteLocIn, 0, 3);
    inputGrid->addWidget(FieldLabel(input, "H2 header format", Header2FormatIn), 1, 0);
    inputGrid->addWidget(Header2FormatIn, 1, 1);
    inputGrid->addWidget(FieldLabel(input, "H2 header byte pos", Header2ByteLocIn), 1, 2);
    inputGrid->addWidget(Header2ByteLocIn, 1, 3);
    inputGrid->setColumnStretch(4, 1);

    auto* expression = new QGroupBox("Expression", HeadersGroup);
    ExprEdit = Hinted(new TExpressionEdit("H1", expression),
                      "ExprEdit",
                      "Mathematical expression used to calculate value of the output header");
    ExprEdit->setMinimumWidth(360);
    auto* expressionRow = new QHBoxLayout(expression);
    expressionRow->addWidget(FieldLabel(expression, "H3 =", ExprEdit));
    expressionRow->addWidget(ExprEdit, 1);

    auto* output = new QGroupBox("Output header", HeadersGroup);
    Header3FormatOut = FormatBox(output, "Header3FormatOut", "Output header format");
    Header3ByteLocOut = BytePosition(output, "Header3ByteLocOut", "Byte position (output)");
    auto* outputGrid = new QGridLayout(output);
    outputGrid->addWidget(FieldLabel(output, "H3 header format", Header3FormatOut), 0, 0);
    outputGrid->addWidget(Header3FormatOut, 0, 1);
    outputGrid->addWidget(FieldLabel(output, "H3 header pos", Header3ByteLocOut), 0, 2);
    outputGrid->addWidget(Header3ByteLocOut, 0, 3);
    outputGrid->setColumnStretch(4, 1);

    auto* range = new QGroupBox("Trace range", HeadersGroup);
    TraceRangeCheckBox = new QCheckBox("Select trace range", range);
    TraceRangeCheckBox->setObjectName("TraceRangeCheckBox");
    FirstTraceField =
        WholeNumberField(range, "FirstTraceField", 1, 2147483647, "First trace to convert");
    FirstTraceField->setValue(1);
    LastTraceField =
        WholeNumberField(range, "LastTraceField", 1, 2147483647, "Last trace to convert");
    LastTraceField->setValue(2147483647);
    FirstTraceLabel = FieldLabel(range, "First trace", FirstTraceField);
    LastTraceLabel = FieldLabel(range, "Last trace", LastTraceField);
    auto* rangeGrid = new QGridLayout(range);
    rangeGrid->addWidget(TraceRangeCheckBox, 0, 0, 1, 2);
    rangeGrid->addWidget(FirstTraceLabel, 1, 0);
    rangeGrid->addWidget(FirstTraceField, 1, 1);
    rangeGrid->addWidget(LastTraceLabel, 2, 0);
    rangeGrid->addWidget(LastTraceField, 2, 1);
    rangeGrid->setRowStretch(3, 1);

    auto* headersGrid = new QGridLayout(HeadersGroup);
    headersGrid->addWidget(input, 0, 0);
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
    for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);
    TraceRangeCheckBoxClick();
    resize(860, 620);
}

RecalcSettings TModifyHeadersForm::Settings() const {
    RecalcSettings s;
    s.h1Format = FormatInCombo(Header1FormatIn);
    s.h1Byte = Header1ByteLocIn->value();
    s.h2Format = FormatInCombo(Header2FormatIn);
    s.h2Byte = Header2ByteLocIn->value();
    s.expression = S(ExprEdit->text());
    s.h3Format = FormatInCombo(Header3FormatOut);
    s.h3Byte = Header3ByteLocOut->value();
    s.traceRange = TraceRangeCheckBox->isChecked();
    s.firstTrace = FirstTraceField->value();
    s.lastTrace = LastTraceField->value();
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
        RunScope run(*this, {HeadersGroup, FileList, Convert});
        run.setStopMessage(std::string());  // the summary says where the run stopped
        result = RecalculateHeaders(FileList->list().CheckedPaths(), Settings(), ui());
    }
    StatusBar->clearProgress();
    if (result.expressionError && isVisible()) {
        ExprEdit->setFocus();
        ExprEdit->setCursorPosition(result.errorPosition >= 0 ? result.errorPosition
                                                              : int(ExprEdit->text().size()));
    }
}

void TModifyHeadersForm::ExprEditEvaluate() {
    double value = 0;
    ExpressionError error;
    // Outside a run the header names are not known: only constant expressions have a value.
    if (EvaluateConstantExpression(S(ExprEdit->text()), value, error)) {
        ExprEdit->setText(Q(FormatGeneral(value)));
        ui().setStatus(std::string());
        return;
    }
    ExprEdit->setCursorPosition(error.position >= 0 ? error.position
                                                    : int(ExprEdit->text().size()));
    ui().setStatus("unable to evaluate expression: " + error.description);
}
