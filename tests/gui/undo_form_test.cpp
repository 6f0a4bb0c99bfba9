// The Undo window and the main window's Edit menu: the changes kept are listed newest first,
// undoing one undoes the later changes of its file too, and a run that did not finish is
// offered for rollback.
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/main_form.h"
#include "core/file_change.h"
#include "core/segy_file.h"
#include "core/undo_journal.h"
#include "tests/gui/gui_support.h"
#include "tests/support/segy_fixture.h"
#include "tools/edit/undo_form.h"
#include "widgets/forms.h"

namespace {

// Points the undo journal folder and the config folder at the test's temporary directory through
// environment variables, and restores the previous values afterwards.
class UndoFormTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The earlier values are kept so TearDown can put them back. An empty optional means the
        // variable was unset and is removed again.
        if (const char* was = std::getenv("TREVMAR_UNDO_DIR")) oldRoot_ = was;
        if (const char* was = std::getenv("XDG_CONFIG_HOME")) oldConfig_ = was;
        ::setenv("TREVMAR_UNDO_DIR", dir.file("undo").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
    }
    void TearDown() override {
        oldRoot_ ? ::setenv("TREVMAR_UNDO_DIR", oldRoot_->c_str(), 1)
                 : ::unsetenv("TREVMAR_UNDO_DIR");
        oldConfig_ ? ::setenv("XDG_CONFIG_HOME", oldConfig_->c_str(), 1)
                   : ::unsetenv("XDG_CONFIG_HOME");
        // Resets the settings applied in this process, so that one test saving undo settings does
        // not change what later tests see.
        ApplyUndoSettings(UndoSettings{});
        GuiTest::TearDown();
    }
    // A run of the tool `tool` that sets the samples of trace `trace` to `value`.
    void change(const std::string& path, const std::string& tool, int trace, uint8_t value) {
        // The label and the change scope are held until the function returns, so the single trace
        // write below is kept as one change listed under the name `tool`.
        const UndoLabel label(tool, std::string());
        ScriptedInteraction quiet;
        auto file = SegyFile::Open(path, quiet);
        ASSERT_TRUE(file);
        const auto scope = FileChangeScope::Begin(*file, FileChangeKind::InPlace, quiet);
        ASSERT_TRUE(scope);
        // The buffer is exactly one trace long, so the whole of trace `trace` is overwritten with
        // `value`.
        std::vector<uint8_t> bytes(std::size_t(file->traceSize), value);
        file->WriteTraces(trace, 1, bytes.data());
    }
    TempDir dir;

private:
    std::optional<std::string> oldRoot_, oldConfig_;
};

// Three changes are made: a (trace 3), then b (trace 4), then a (trace 5). The list shows them
// newest first, so undoing row 2, the oldest change of a, also undoes row 0 and leaves b's row 1
// done. Afterwards a matches its original bytes and b keeps its change.
TEST_F(UndoFormTest, TheEditMenuOpensTheListAndUndoTakesBackTheLaterChangesToo) {
    QMenu* edit = Form1->menuBar()->findChild<QMenu*>("EditMenu");
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->title(), "&Edit");
    EXPECT_EQ(Form1->UndoMenuItem->text(), "&Undo last change...");
    EXPECT_EQ(Form1->UndoMenuItem->shortcut(), QKeySequence(QKeySequence::Undo));
    EXPECT_TRUE(edit->actions().contains(Form1->UndoMenuItem));

    const std::string a = WriteSegy(dir.file("a.sgy"), SegyLayout{20, 1, 2000, 30});
    const std::string b = WriteSegy(dir.file("b.sgy"), SegyLayout{20, 1, 2000, 30});
    const auto original = ReadBytes(a);
    change(a, "Null traces/samples", 3, 0x11);
    change(b, "Filter", 4, 0x22);
    change(a, "Clipping and scaling samples", 5, 0x33);
    const auto bChanged = ReadBytes(b);

    // The handler runs inside the Undo dialog that the menu item opens at the end of the test.
    WhenModal([&](QDialog* dialog) {
        auto* form = qobject_cast<TUndoForm*>(dialog);
        ASSERT_TRUE(form);
        ASSERT_EQ(form->RunList->topLevelItemCount(), 3);
        EXPECT_EQ(form->RunList->topLevelItem(0)->text(1), "Clipping and scaling samples");
        EXPECT_EQ(form->RunList->topLevelItem(0)->text(2), QString::fromStdString(a));
        EXPECT_EQ(form->RunList->topLevelItem(0)->text(4), "done");
        EXPECT_EQ(form->RunList->topLevelItem(2)->text(1), "Null traces/samples");
        // Keeping undo copies is on by default.
        EXPECT_TRUE(form->KeepUndoCheck->isChecked());
        EXPECT_EQ(form->focusWidget(), form->RunList);
        // The oldest change of a: the later one of a goes first, b keeps its own.
        form->RunList->setCurrentItem(form->RunList->topLevelItem(2));
        ui.answer(Answer::Yes);
        form->UndoButton->click();
        ASSERT_FALSE(ui.messages.empty());
        EXPECT_NE(ui.messages[0].text.find("The later run on the same file is undone first."),
                  std::string::npos)
            << ui.messages[0].text;
        EXPECT_EQ(form->RunList->topLevelItem(0)->text(4), "undone");
        EXPECT_EQ(form->RunList->topLevelItem(1)->text(4), "done");
        EXPECT_EQ(form->RunList->topLevelItem(2)->text(4), "undone");
        // The journals gone meanwhile (another program cleared them): the list empties.
        std::filesystem::remove_all(dir.file("undo"));
        // After the journal folder is deleted, Refresh empties the list and disables Undo, since
        // nothing is left to select.
        form->Refresh();
        EXPECT_EQ(form->RunList->topLevelItemCount(), 0);
        EXPECT_FALSE(form->UndoButton->isEnabled());
    });
    Form1->UndoMenuItem->trigger();
    EXPECT_EQ(ReadBytes(a), original);
    EXPECT_EQ(ReadBytes(b), bChanged);
}

// Field value 3 is stored and applied as 3 × 1,000,000,000 bytes. The box is unchecked after the
// explicit save, yet both the stored and the applied settings show copies off.
TEST_F(UndoFormTest, TheChoicesAreSavedAndTakeEffect) {
    WhenModal([&](QDialog* dialog) {
        auto* form = qobject_cast<TUndoForm*>(dialog);
        ASSERT_TRUE(form);
        form->UndoLimitEdit->setValue(3);
        form->SaveSettings();
        form->KeepUndoCheck->setChecked(false);
    });
    UndoForm->exec();
    const UndoSettings saved = ReadUndoSettings();
    EXPECT_FALSE(saved.enabled);
    EXPECT_EQ(saved.limitBytes, int64_t(3) * 1000000000);
    EXPECT_FALSE(UndoEnabled());
    EXPECT_EQ(UndoLimit(), int64_t(3) * 1000000000);
    // With copies off, a change keeps none.
    const std::string a = WriteSegy(dir.file("a.sgy"), SegyLayout{20, 1, 2000, 30});
    change(a, "Null traces/samples", 3, 0x11);
    // With undo off, a change records no run in the history.
    EXPECT_TRUE(UndoHistory().empty());
}

TEST_F(UndoFormTest, ARunThatDidNotFinishIsOfferedForRollback) {
    const std::string a = WriteSegy(dir.file("a.sgy"), SegyLayout{20, 1, 2000, 30});
    const auto original = ReadBytes(a);
    // A journal left as a killed process leaves it: begun, bytes kept, never finished.
    {
        ScriptedInteraction quiet;
        auto file = SegyFile::Open(a, quiet);
        auto journal = UndoJournal::Begin(a, "Filter", "", UndoRoot());
        // The journal is handed over as a raw pointer and stays alive until after the write, so
        // the four traces' old bytes are recorded in it.
        file->SetUndoJournal(journal.get());
        std::vector<uint8_t> bytes(std::size_t(file->traceSize) * 4, 0x44);
        file->WriteTraces(2, 4, bytes.data());
        // Renamed as another process's run: this process's own runs are under way.
        const std::string folder = journal->run().folder;
        journal.reset();
        // std::rename returns 0 on success.
        ASSERT_EQ(std::rename(folder.c_str(), (UndoRoot() + "/000000000001-1-0").c_str()), 0);
    }
    ASSERT_NE(ReadBytes(a), original);
    // Answering No leaves the file in its changed state. The question names both the tool and the
    // file.
    ui.answer(Answer::No);
    OfferUnfinishedRuns(ui);
    EXPECT_NE(ReadBytes(a), original);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("The Filter run of"), std::string::npos);
    EXPECT_NE(ui.messages[0].text.find(" on " + a + " did not finish"), std::string::npos)
        << ui.messages[0].text;
    // Answering Yes rolls the file back to its original bytes, and a third offer afterwards finds
    // nothing to ask about.
    ui.answer(Answer::Yes);
    OfferUnfinishedRuns(ui);
    EXPECT_EQ(ReadBytes(a), original);
    ui.clear();
    OfferUnfinishedRuns(ui);
    EXPECT_TRUE(ui.messages.empty()) << "nothing is left to offer";
}

}  // namespace
