#include "widgets/tool_dialog.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>

#include "core/interaction.h"

#include "widgets/form_interaction.h"
#include "widgets/help_viewer.h"

TToolDialog::TToolDialog(QWidget* parent) : QDialog(parent) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

Interaction& TToolDialog::ui() { return FormInteraction(this); }

QPushButton* TToolDialog::makeHelpButton(const std::string& topic) {
    auto* button = new QPushButton(tr("Help"), this);
    button->setObjectName("HelpButton");
    connect(button, &QPushButton::clicked, this, [this, topic] { ShowHelpTopic(this, topic); });
    return button;
}

bool TToolDialog::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip && hintBar_) {
        hintBar_->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

const char* const TToolDialog::kStoppedByClose =
    "The command was stopped because its window was closed.";

TToolDialog::RunScope::RunScope(TToolDialog& window, std::initializer_list<QWidget*> disabled)
    : window_(window), stopMessage_(kStoppedByClose) {
    window_.running_ = true;
    window_.stopRequested_ = false;
    for (QWidget* w : disabled) {
        if (w && w->isEnabled()) {
            w->setEnabled(false);
            disabled_.push_back(w);
        }
    }
}

TToolDialog::RunScope::~RunScope() {
    for (QWidget* w : disabled_) w->setEnabled(true);
    window_.running_ = false;
    if (window_.stopRequested_) {
        window_.stopRequested_ = false;
        if (!stopMessage_.empty()) window_.ui().message(MessageKind::Information, stopMessage_);
        // Close once this handler has returned to the event loop.
        QTimer::singleShot(0, &window_, [w = &window_] { w->reject(); });
    }
}

void TToolDialog::reject() {
    if (running_) {
        stopRequested_ = true;  // the running command ends after its current step
        return;
    }
    QDialog::reject();
}

void TToolDialog::closeEvent(QCloseEvent* event) {
    if (running_) {
        stopRequested_ = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
