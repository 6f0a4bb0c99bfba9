// Shared set-up for window tests: every window created once, one scripted Interaction for all
// of them (which passes on a closed window's request to stop), help pages from the source folder,
// and a way to act inside a modal dialog.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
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
