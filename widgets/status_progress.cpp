#include "widgets/status_progress.h"

#include <QHBoxLayout>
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
    // The bar keeps the last quarter of the width. The texts share the rest: two to one while
    // both are shown, and either one alone takes all of it, so a hint is readable whenever no
    // run is telling anything.
    ProgressBar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* texts = new QWidget(this);
    texts->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts_ = new QHBoxLayout(texts);
    texts_->setContentsMargins(0, 0, 0, 0);
    texts_->addWidget(StatusText, 2);
    texts_->addWidget(HintText, 1);
    addWidget(texts, 3);
    addPermanentWidget(ProgressBar, 1);
}

void TStatusProgressBar::showHint(const QString& hint) {
    HintText->setText(hint);
    HintText->setToolTip(hint);
    shareWidth();
}

void TStatusProgressBar::setStatusText(const QString& text) {
    StatusText->setText(text);
    shareWidth();
}

void TStatusProgressBar::shareWidth() {
    const bool status = !StatusText->text().isEmpty(), hint = !HintText->text().isEmpty();
    texts_->setStretch(0, status || !hint ? 2 : 0);
    texts_->setStretch(1, hint || !status ? 1 : 0);
}

void TStatusProgressBar::clearProgress() {
    StatusText->clear();
    showHint(QString());
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
}
