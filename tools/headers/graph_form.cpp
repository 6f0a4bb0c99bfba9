#include "tools/headers/graph_form.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TGraphForm::TGraphForm() {
    setObjectName("GraphForm");
    setWindowTitle("File: ");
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
