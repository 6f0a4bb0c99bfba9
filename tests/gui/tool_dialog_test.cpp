// The one way a tool window runs a long command (TToolDialog::RunScope): what a run disables, how
// closing the window reaches the command through its Interaction, and what the window says
// before it closes. The tools' own window tests check which controls each of them disables.
#include <QCoreApplication>
#include <QPushButton>
#include <functional>
#include <optional>

#include "app/qt_interaction.h"
#include "core/interaction.h"
#include "tests/gui/gui_support.h"
#include "widgets/tool_dialog.h"

namespace {

class RunScopeTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        StartButton = new QPushButton("Start", &window);
        OtherButton = new QPushButton("Other", &window);
        CloseButton = new QPushButton("Close", &window);
        QObject::connect(CloseButton, &QPushButton::clicked, &window, &QDialog::reject);
    }
    TToolDialog window;
    QPushButton* StartButton;
    QPushButton* OtherButton;
    QPushButton* CloseButton;
};

TEST_F(RunScopeTest, ClosingDuringARunStopsTheCommandThenTheWindowSaysSoAndCloses) {
    struct Case {
        const char* how;
        std::function<void()> close;
        std::optional<std::string> stopMessage;  // none: the general one
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"close box, general message",
         [&] { window.close(); },
         std::nullopt,
         {TToolDialog::kStoppedByClose}},
        {"Escape, the tool's own message",
         [&] { window.reject(); },
         "Stopped after 3 of 9 traces.",
         {"Stopped after 3 of 9 traces."}},
        {"Close button, the command has said it", [&] { CloseButton->click(); }, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ui.clear();
        window.show();
        QtInteraction program(&window);  // the Interaction the program gives this window
        {
            TToolDialog::RunScope run(window, {StartButton});
            if (c.stopMessage) run.setStopMessage(*c.stopMessage);
            EXPECT_TRUE(window.isRunning());
            EXPECT_FALSE(StartButton->isEnabled());
            EXPECT_TRUE(OtherButton->isEnabled());
            EXPECT_TRUE(CloseButton->isEnabled()) << "the user can always ask for a stop";
            EXPECT_FALSE(program.stopRequested()) << "no request left over from the last run";
            EXPECT_FALSE(window.ui().stopRequested());

            c.close();
            EXPECT_TRUE(window.isVisible()) << "the window waits for the trace in hand";
            EXPECT_TRUE(program.stopRequested());
            EXPECT_TRUE(window.ui().stopRequested());
            EXPECT_TRUE(ui.messages.empty()) << "nothing is said before the command has ended";
        }
        EXPECT_EQ(ui.messageTexts(), c.said);
        EXPECT_FALSE(window.isRunning());
        EXPECT_TRUE(StartButton->isEnabled());
        EXPECT_FALSE(program.stopRequested());
        EXPECT_TRUE(window.isVisible()) << "the handler finishes before the window closes";
        QCoreApplication::processEvents();
        EXPECT_FALSE(window.isVisible());
    }
}

TEST_F(RunScopeTest, ARunNobodyStopsSaysNothingAndKeepsTheWindow) {
    OtherButton->setEnabled(false);  // disabled for a reason of its own
    window.show();
    {
        TToolDialog::RunScope run(window, {StartButton, OtherButton});
        EXPECT_FALSE(StartButton->isEnabled());
        EXPECT_FALSE(window.ui().stopRequested());
    }
    EXPECT_TRUE(StartButton->isEnabled());
    EXPECT_FALSE(OtherButton->isEnabled()) << "a run gives back only what it took";
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(ui.messages.empty());

    CloseButton->click();  // not running: closes at once
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
