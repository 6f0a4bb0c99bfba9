#include "tools/headers/binary_header_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

TBinaryHeaderDialog::TBinaryHeaderDialog() {
    setObjectName("BinaryHeaderDialog");
    setWindowTitle("Set Header Value");
    ByteLocationField = new QLineEdit(this);
    ByteLocationField->setObjectName("ByteLocationField");
    ByteLocationField->setReadOnly(true);
    HeaderValueField = new QSpinBox(this);
    HeaderValueField->setObjectName("HeaderValueField");
    HeaderValueField->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setObjectName("CancelButton");
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow("Byte location", ByteLocationField);
    form->addRow("Header value", HeaderValueField);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
