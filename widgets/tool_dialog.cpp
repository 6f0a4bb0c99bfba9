/*
 * Shared behaviour of the tool windows. event() sends status tips to the hint bar. On each show
 * the program makes, it runs prepareToShow before QDialog's own handling and focusInitialField
 * after it. RunScope sets running_ on the window, and while it is set, reject and closeEvent only
 * set stopRequested_. The scope's destructor re-enables the widgets it turned off and resets the
 * bar. If a stop was asked, it then reports it and closes the window on a later turn of the event
 * loop.
 */
#include "widgets/tool_dialog.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextEdit>
#include <QTimer>

#include "core/interaction.h"

#include "widgets/form_interaction.h"
#include "widgets/help_viewer.h"
#include "widgets/keyboard_menu.h"
#include "widgets/status_progress.h"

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
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        if (auto* panels = qobject_cast<TStatusProgressBar*>(hintBar_))
            panels->showHint(tip);
        else
            hintBar_->showMessage(tip);
        // Returning true consumes the tip so QDialog does not handle it again; a window without a
        // hint bar falls through to the default handling below.
        return true;
    }
    // Spontaneous show events come from the window system rather than a show() call, so fields are
    // prepared and focused only when the program shows the dialog.
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        // QDialog picks its default button after the show event, so this comes first; the focus
        // comes last, after the window's own showEvent has filled or reset its fields.
        prepareToShow();
        const bool handled = QDialog::event(event);
        focusInitialField();
        return handled;
    }
    return QDialog::event(event);
}

void TToolDialog::prepareToShow() {
    for (QPushButton* button : findChildren<QPushButton*>())
        if (!button->isDefault()) button->setAutoDefault(false);
    if (auto* panels = qobject_cast<TStatusProgressBar*>(hintBar_)) panels->clearProgress();
    for (QAbstractItemView* view : findChildren<QAbstractItemView*>())
        if (view->contextMenuPolicy() == Qt::CustomContextMenu) EnableKeyboardContextMenu(view);
}

namespace {
bool TakesTyping(const QWidget* w) {
    if (auto* line = qobject_cast<const QLineEdit*>(w)) return !line->isReadOnly();
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) return !spin->isReadOnly();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return !plain->isReadOnly();
    if (auto* rich = qobject_cast<const QTextEdit*>(w)) return !rich->isReadOnly();
    if (auto* combo = qobject_cast<const QComboBox*>(w)) return combo->isEditable();
    return false;
}
}  // namespace

QWidget* TToolDialog::firstEditableField() const {
    QWidget* w = const_cast<TToolDialog*>(this);
    // The focus chain is circular and starts after the dialog itself, so coming back to the dialog
    // means no field qualified and nullptr is returned.
    while ((w = w->nextInFocusChain()) != this) {
        // Widgets of other top-level windows can sit in the same chain and are skipped.
        if (w->window() != this) continue;
        if (!w->isVisibleTo(this) || !w->isEnabled()) continue;
        if (!(w->focusPolicy() & Qt::TabFocus)) continue;
        if (TakesTyping(w)) return w;
    }
    return nullptr;
}

void TToolDialog::focusInitialField() {
    // A named initial control that is hidden or disabled falls back to the first editable field
    // instead of leaving the focus unset.
    QWidget* target =
        initialFocus_ && initialFocus_->isVisibleTo(this) && initialFocus_->isEnabled()
            ? initialFocus_
            : firstEditableField();
    if (!target) return;
    target->setFocus(Qt::OtherFocusReason);
    // Selecting the shown value lets the first keystroke replace it.
    if (auto* line = qobject_cast<QLineEdit*>(target)) line->selectAll();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(target)) spin->selectAll();
}

const char* const TToolDialog::kStoppedByClose =
    "The command was stopped because its window was closed.";

TToolDialog::RunScope::RunScope(TToolDialog& window, std::initializer_list<QWidget*> disabled,
                                const std::vector<QWidget*>& alsoDisabled)
    : window_(window), stopMessage_(kStoppedByClose) {
    window_.running_ = true;
    // Cleared at the start so only a close made during this run counts as a stop.
    window_.stopRequested_ = false;
    std::vector<QWidget*> all(disabled);
    all.insert(all.end(), alsoDisabled.begin(), alsoDisabled.end());
    for (QWidget* w : all) {
        // Null entries and widgets already disabled are not recorded, so the destructor re-enables
        // exactly what this scope turned off.
        if (w && w->isEnabled()) {
            w->setEnabled(false);
            disabled_.push_back(w);
        }
    }
}

TToolDialog::RunScope::~RunScope() {
    for (QWidget* w : disabled_) w->setEnabled(true);
    window_.running_ = false;
    // A finished run leaves its bar at the start, not full: "Processing done" beside a full bar
    // reads as a run still going.
    if (auto* bar = window_.findChild<QProgressBar*>("ProgressBar")) bar->setValue(bar->minimum());
    if (window_.stopRequested_) {
        window_.stopRequested_ = false;
        // An empty stop message skips the message box but still closes the window.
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
        // Ignoring the event keeps the window open until the run's scope ends and closes it.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
