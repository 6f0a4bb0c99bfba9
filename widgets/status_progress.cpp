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
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName("ProgressBar");
    ProgressBar->setTextVisible(false);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    // Three quarters for the text, the last quarter for the bar.
    addWidget(StatusText, 3);
    addPermanentWidget(ProgressBar, 1);
}

void TStatusProgressBar::clearProgress() {
    StatusText->clear();
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
}
