#include "tools/headers/interpolate_header_form.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TInterpolateHeaderForm::TInterpolateHeaderForm() {
    setObjectName("InterpolateHeaderForm");
    setWindowTitle("Interpolate Headers");
    CloseButton = new QPushButton("Close", this);
    CloseButton->setObjectName("CloseButton");
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(640, 420);
}
