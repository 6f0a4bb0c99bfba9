// Shared set-up for window tests: every window created once, one scripted Interaction for all
// of them (which passes on a closed window's request to stop), help pages from the source folder,
// and a way to act inside a modal dialog.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QTimer>
#include <functional>

#include "app/windows.h"
#include "tests/support/scripted_interaction.h"
#include "widgets/form_interaction.h"
#include "widgets/help_viewer.h"
#include "widgets/tool_dialog.h"

// The scripted Interaction of window tests. Like QtInteraction, it tells a running command to
// stop once the user has closed the tool window that runs it; as one Interaction serves every
// window here, any tool window asking counts.
class WindowScriptedInteraction : public ScriptedInteraction {
public:
    bool stopRequested() override {
        if (ScriptedInteraction::stopRequested()) return true;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* tool = qobject_cast<TToolDialog*>(w); tool && tool->stopRequested())
                return true;
        return false;
    }
};

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetInteractionSource([this](QWidget*) -> Interaction& { return ui; });
        SetHelpFolder(std::string(TREVMAR_SOURCE_DIR) + "/help");
        CreateAllWindows();
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) w->hide();
        SetInteractionSource(nullptr);
    }
    WindowScriptedInteraction ui;
};

// Runs `body` on the modal dialog once it is showing, then closes it if `body` did not.
inline void WhenModal(std::function<void(QDialog*)> body) {
    QTimer::singleShot(0, [body] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no modal dialog is showing";
            return;
        }
        body(dialog);
        if (dialog->isVisible()) dialog->reject();
    });
}

// No caption shorter than its text, no two controls of one parent on top of each other.
inline void ExpectCleanLayout(QWidget* window) {
    QList<QWidget*> controls;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisible() &&
            (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
             qobject_cast<QSpinBox*>(w) || qobject_cast<QLineEdit*>(w) ||
             qobject_cast<QGroupBox*>(w) || qobject_cast<QProgressBar*>(w)) &&
            !qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
            controls << w;
    EXPECT_GE(controls.size(), 12) << "the window shows its controls";
    for (QWidget* w : controls) {
        const QString name =
            w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName();
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
            EXPECT_GE(label->width(), label->sizeHint().width()) << name.toStdString();
        }
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            EXPECT_GE(button->width(), button->minimumSizeHint().width()) << name.toStdString();
        }
        if (auto* spin = qobject_cast<QSpinBox*>(w)) {
            EXPECT_GE(spin->width(), spin->sizeHint().width()) << name.toStdString();
        }
        EXPECT_TRUE(window->rect().contains(QRect(w->mapTo(window, QPoint(0, 0)), w->size())))
            << name.toStdString() << " lies outside the window";
        for (QWidget* other : controls) {
            if (other != w && other->parentWidget() == w->parentWidget()) {
                EXPECT_FALSE(w->geometry().intersects(other->geometry()))
                    << name.toStdString() << " overlaps " << other->objectName().toStdString();
            }
        }
    }
}
