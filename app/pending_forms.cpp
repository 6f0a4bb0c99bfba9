/*
 * Builds the window for a tool that is not built yet: a note, an optional Help button and a Close
 * button that rejects the dialog.
 */
#include "app/pending_forms.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TPendingToolForm::TPendingToolForm(const char* caption, const char* helpTopic) {
    setWindowTitle(caption);
    auto* note = new QLabel(tr("This tool is not available in this version yet."), this);
    note->setObjectName("PendingNote");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // A null help topic leaves the Help button out.
    if (helpTopic) buttons->addWidget(makeHelpButton(helpTopic));
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName("CloseButton");
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(420, 160);
}
