#include "widgets/status_progress.h"

#include <QLabel>
#include <QProgressBar>

TStatusProgressBar::TStatusProgressBar(QWidget* parent) : QStatusBar(parent) {
    setObjectName("StatusBar");
    setSizeGripEnabled(false);
    StatusText = new QLabel(this);
    StatusText->setObjectName("StatusText");
    StatusText->setTextFormat(Qt::PlainText);
    // A long path must not widen the window: the text panel takes what the layout gives it.
    StatusText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    HintText = new QLabel(this);
    HintText->setObjectName("HintText");
    HintText->setTextFormat(Qt::PlainText);
    HintText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    HintText->setForegroundRole(QPalette::PlaceholderText);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName("ProgressBar");
    ProgressBar->setTextVisible(false);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    // Fixed shares of the width: half for the status text, a quarter for the hint, the last
    // quarter for the bar. Nothing hides a part, so no part ever takes another's room.
    ProgressBar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    addWidget(StatusText, 2);
    addWidget(HintText, 1);
    addPermanentWidget(ProgressBar, 1);
}

void TStatusProgressBar::showHint(const QString& hint) {
    HintText->setText(hint);
    HintText->setToolTip(hint);
}

void TStatusProgressBar::clearProgress() {
    StatusText->clear();
    showHint(QString());
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
}
