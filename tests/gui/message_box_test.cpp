// The program's message boxes (QtInteraction::message): a report's title that says what its text
// does not ("1200 traces converted" over "Conversion completed") is shown inside the box too, as
// a window manager may cut the title; the box's own text and title stay as the tool wrote them.
#include <QApplication>
#include <QMessageBox>

#include "app/qt_interaction.h"
#include "tests/gui/gui_support.h"

namespace {

struct Shown {
    QString title, text, informative;
};

// Says the message through a QtInteraction and reads the box it shows before closing it.
Shown ShowMessage(MessageKind kind, const std::string& text, const std::string& title,
                  MessageButtons buttons) {
    Shown shown;
    WhenModal([&shown](QDialog* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        shown = {box->windowTitle(), box->text(), box->informativeText()};
    });
    QtInteraction ui(nullptr);
    ui.message(kind, text, title, buttons);
    return shown;
}

class MessageBoxTest : public GuiTest {};

TEST_F(MessageBoxTest, AReportsTitleIsShownInsideTheBoxAsWell) {
    const Shown shown = ShowMessage(MessageKind::Plain,
                                    "Conversion completed",
                                    "1200 traces converted",
                                    MessageButtons::Ok);
    EXPECT_EQ(shown.title, "1200 traces converted");
    EXPECT_EQ(shown.text, "Conversion completed");
    EXPECT_EQ(shown.informative, "1200 traces converted");
}

TEST_F(MessageBoxTest, AKindsWordOrAQuestionsNameIsNotRepeated) {
    const struct {
        MessageKind kind;
        const char* text;
        const char* title;
        MessageButtons buttons;
    } cases[] = {
        {MessageKind::Error, "Cannot write", "Error", MessageButtons::Ok},
        {MessageKind::Warning, "Overwrite?", "Warning!", MessageButtons::YesNo},
        {MessageKind::Plain, "Undo the last run?", "Undo", MessageButtons::YesNo},
        {MessageKind::Information, "conversion completed", "", MessageButtons::Ok},
        {MessageKind::Information, "Filtering done: 3 files", "Filtering done", MessageButtons::Ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Shown shown = ShowMessage(c.kind, c.text, c.title, c.buttons);
        EXPECT_EQ(shown.text, c.text);
        EXPECT_TRUE(shown.informative.isEmpty()) << shown.informative.toStdString();
    }
}

}  // namespace
