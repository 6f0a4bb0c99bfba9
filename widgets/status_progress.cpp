#include "widgets/status_progress.h"

#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>

TStatusProgressBar::TStatusProgressBar(QWidget* parent) : QStatusBar(parent) {
    setObjectName("StatusBar");
    setSizeGripEnabled(false);
    StatusText = new QLabel(this);
    StatusText->setObjectName("StatusText");
    StatusText->setTextFormat(Qt::PlainText);
    // The text never asks for room: a long file name must not widen the window.
    StatusText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName("ProgressBar");
    ProgressBar->setTextVisible(false);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    addWidget(StatusText, 3);
    addPermanentWidget(ProgressBar, 1);
}

void TStatusProgressBar::clearProgress() {
    StatusText->clear();
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
}

void TStatusProgressBar::resizeEvent(QResizeEvent* event) {
    QStatusBar::resizeEvent(event);
    // Three quarters for the text, a quarter less 5 pixels for the bar. Only the bar's width is
    // fixed: fixing the text's too would make the bar's minimum wider than the window, and the
    // window would grow on every resize.
    const int width = event->size().width();
    StatusText->setMaximumWidth(width * 3 / 4);
    ProgressBar->setFixedWidth(std::max(20, width / 4 - 5));
}
