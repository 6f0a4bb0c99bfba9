#include "widgets/tool_dialog.h"

#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>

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
