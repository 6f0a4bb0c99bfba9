/*
 * The "Edit header" dialog: a byte location, a value format, an initial value and an increment for
 * that format, and a trace range. The format combo switches the value page, so each format keeps
 * its own entries. Prefill sets location, format and range before a showing, Settings reads them
 * back into a HeaderWordRange, and accept refuses a byte location that CheckByteLocation rejects
 * for a trace header.
 */
#include "tools/headers/edit_header_form.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <limits>

#include "core/interaction.h"
#include "core/segy_file.h"
#include "widgets/entry_fields.h"
#include "widgets/header_value_pairs.h"
#include "widgets/header_word_control.h"

TEditHeaderForm::TEditHeaderForm() {
    setObjectName("EditHeaderForm");
    setWindowTitle("Edit header");
    // The byte location takes any int, so an out-of-range number stays as typed and it is accept's
    // check, not the spin box, that refuses it.
    constexpr int kIntMin = std::numeric_limits<int>::min();
    constexpr int kIntMax = std::numeric_limits<int>::max();

    ByteLocationField = NumberField(this, "ByteLocationField", kIntMin, kIntMax);
    ByteLocationField->setValue(1);
    FormatCombo = new QComboBox(this);
    FormatCombo->setObjectName("FormatCombo");
    // The combo's index order has to match HeaderValueFormat: Prefill sets the index int(format),
    // Settings maps the index back, and the page shown is the one with the same index.
    AddHeaderFormats(FormatCombo, AllHeaderValueFormats());

    auto* pages =
        new THeaderValuePairs("Initial value", "Initial", "Increment value", "Increment", this);
    ValuePages = pages;
    InitialInt32Field = pages->Int32Fields[0];
    IncrementInt32Field = pages->Int32Fields[1];
    InitialIbmField = pages->IbmFields[0];
    IncrementIbmField = pages->IbmFields[1];
    InitialIeeeField = pages->IeeeFields[0];
    IncrementIeeeField = pages->IeeeFields[1];
    InitialInt16Field = pages->Int16Fields[0];
    IncrementInt16Field = pages->Int16Fields[1];
    connect(FormatCombo,
            qOverload<int>(&QComboBox::currentIndexChanged),
            ValuePages,
            &QStackedWidget::setCurrentIndex);

    // Trace numbers start at 1.
    FirstTraceField = NumberField(this, "FirstTraceField", 1, kIntMax);
    LastTraceField = NumberField(this, "LastTraceField", 1, kIntMax);
    AllTracesButton = new QPushButton("All traces", this);
    AllTracesButton->setObjectName("AllTracesButton");
    connect(AllTracesButton, &QPushButton::clicked, this, &TEditHeaderForm::AllTracesButtonClick);

    OKButton = HintedButton(this, "OKButton", "OK");
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &TEditHeaderForm::accept);
    CancelButton = HintedButton(this, "CancelButton", "Cancel");
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow("Byte location", ByteLocationField);
    form->addRow("Format", FormatCombo);
    form->addRow(ValuePages);
    form->addRow("First trace", FirstTraceField);
    form->addRow("Last trace", LastTraceField);
    form->addRow(QString(), AllTracesButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(CommandRow({OKButton, CancelButton}));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The last trace is set to the trace count, so the range runs from firstTrace to the end; the
// count is kept for All traces. For example, Prefill(9, Int32, 1, 500) shows byte 9, Int32 and
// traces 1 to 500.
void TEditHeaderForm::Prefill(int byteLocation, HeaderValueFormat format, int firstTrace,
                              int traceCount) {
    traceCount_ = traceCount;
    ByteLocationField->setValue(byteLocation);
    FormatCombo->setCurrentIndex(int(format));
    FirstTraceField->setValue(firstTrace);
    LastTraceField->setValue(traceCount);
}

HeaderWordRange TEditHeaderForm::Settings() const {
    HeaderWordRange range;
    range.byteLocation = ByteLocationField->value();
    range.format = HeaderValueFormatFromIndex(FormatCombo->currentIndex());
    range.firstTrace = FirstTraceField->value();
    range.lastTrace = LastTraceField->value();
    // Only the chosen format's pair is read; the other value fields of the range keep their
    // defaults.
    switch (range.format) {
        case HeaderValueFormat::Int32:
            range.integerInitial = InitialInt32Field->value();
            range.integerIncrement = IncrementInt32Field->value();
            break;
        case HeaderValueFormat::Int16:
            range.integerInitial = InitialInt16Field->value();
            range.integerIncrement = IncrementInt16Field->value();
            break;
        case HeaderValueFormat::IbmFloat:
            // Parsed in the C locale, so the decimal separator is '.'; text that does not parse
            // gives 0.
            range.realInitial = QLocale::c().toDouble(InitialIbmField->text());
            range.realIncrement = QLocale::c().toDouble(IncrementIbmField->text());
            break;
        case HeaderValueFormat::IeeeFloat:
            range.realInitial = QLocale::c().toDouble(InitialIeeeField->text());
            range.realIncrement = QLocale::c().toDouble(IncrementIeeeField->text());
            break;
    }
    return range;
}

// Before any Prefill the count is 1, so the range becomes 1 to 1.
void TEditHeaderForm::AllTracesButtonClick() {
    FirstTraceField->setValue(1);
    LastTraceField->setValue(traceCount_);
}

// On a refused location an error box is shown and the dialog stays open, since QDialog::accept is
// not reached.
void TEditHeaderForm::accept() {
    const HeaderWordRange range = Settings();
    const std::string problem =
        CheckByteLocation(range.byteLocation, range.format, kTraceHeaderBytes);
    if (!problem.empty()) {
        ui().message(MessageKind::Error, problem, "Edit header");
        return;
    }
    QDialog::accept();
}
