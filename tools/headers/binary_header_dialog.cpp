/*
 * Builds the "Set Header Value" dialog: a read-only byte location, a value field and OK/Cancel
 * buttons wired to accept and reject. The caller fills the location before showing it and reads
 * the value once the dialog returns accepted. The fixed size constraint keeps the window at the
 * size of its layout.
 */
#include "tools/headers/binary_header_dialog.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

#include "widgets/entry_fields.h"

TBinaryHeaderDialog::TBinaryHeaderDialog() {
    setObjectName("BinaryHeaderDialog");
    setWindowTitle("Set Header Value");
    ByteLocationField = new QLineEdit(this);
    ByteLocationField->setObjectName("ByteLocationField");
    ByteLocationField->setReadOnly(true);
    // The range is the whole int range, so any 32-bit signed value can be typed, negative ones
    // included.
    HeaderValueField = NumberField(
        this, "HeaderValueField", std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    OKButton = HintedButton(this, "OKButton", "OK");
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    CancelButton = HintedButton(this, "CancelButton", "Cancel");
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow("Byte location", ByteLocationField);
    form->addRow("Header value", HeaderValueField);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(CommandRow({OKButton, CancelButton}));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
