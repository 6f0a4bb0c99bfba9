/*
 * Tests of the Validate form, run through the GUI fixture with its scripted dialogs. SetUp empties
 * the form's file list and writes two files into a temporary folder: a consistent one and one
 * whose last trace is longer than its binary header says. AddBoth answers the file dialog with
 * both paths, so the tests start from the same two unchecked rows. Report splits the report pane
 * into lines for comparison. The tests cover the captions, the check marks, the report and its
 * fields, saving, the two repairs and copying.
 */
#include <filesystem>

#include <sys/stat.h>

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

#include "core/number_formats.h"
#include "tests/gui/gui_support.h"
#include "tests/support/segy_fixture.h"
#include "tools/headers/check_form.h"
#include "widgets/file_list_view.h"
#include "widgets/forms.h"

namespace {

class CheckFormTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        CheckForm->FileList->list().RemoveAll();
        CheckForm->FileList->refresh();
        // Ten samples of format 1 (4 bytes each), 2000 µs, three traces: each trace is 240 + 10·4
        // = 280 bytes after the 3600-byte file header.
        good = WriteSegy(dir.file("b-good.sgy"), SegyLayout{10, 1, 2000, 3});
        // Its last trace is ten samples longer than the binary header says, and its trace
        // headers say so.
        auto longer = MakeSegyBytes(SegyLayout{10, 1, 2000, 3});
        for (int t = 0; t < 3; ++t) {
            // Trace header offsets 114 and 116 are the SEG-Y sample count and sample interval, so
            // trace t's header starts at 3600 + t·280. The third trace claims 20 samples.
            WriteInt16BE(t == 2 ? 20 : 10, 3600 + t * 280 + 114, longer.data());
            WriteInt16BE(2000, 3600 + t * 280 + 116, longer.data());
        }
        // The 10 extra samples of 4 bytes give the 40 bytes the third trace's header claims.
        longer.resize(longer.size() + 40);
        // The "a-" and "b-" prefixes make the sorted list put the bad file in row 0 and the good
        // one in row 1.
        bad = dir.file("a-bad.sgy");
        WriteBytes(bad, longer);
    }
    void AddBoth() {
        ui.answerPaths({good, bad});
        CheckForm->FileList->SegyDataButton->click();
    }
    // Each test reads the report again after every action, so it sees the text as it is at that
    // moment.
    QStringList Report() { return CheckForm->CheckMemo->toPlainText().split('\n'); }
    TempDir dir;
    std::string good, bad;
};

TEST_F(CheckFormTest, ControlsCaptionsAndHints) {
    TCheckForm* f = CheckForm;
    EXPECT_EQ(f->windowTitle(), "Validate");
    EXPECT_EQ(f->FileList->SegyDataButton->text(), "Select");
    EXPECT_EQ(f->FileList->CheckAllButton, nullptr);
    EXPECT_EQ(f->FileList->RemoveUncheckedButton, nullptr);
    EXPECT_EQ(f->findChild<QPushButton*>("ReverseChecksButton")->statusTip(),
              "Change checked to unchecked and unchecked to checked");
    EXPECT_EQ(f->findChild<QPushButton*>("CopyFilesButton")->text(), "Copy Files");
    EXPECT_EQ(f->findChild<QPushButton*>("CheckButton")->text(), "Validate all");
    EXPECT_EQ(f->findChild<QPushButton*>("UpdateButton")->text(), "Validate current");
    EXPECT_EQ(f->findChild<QPushButton*>("SaveButton")->statusTip(),
              "Save parameters to currently highlighted file");
    EXPECT_EQ(f->findChild<QSpinBox*>("SampCode")->statusTip(),
              "Format code [1-ibm, 2-int32, 3-int16, 5-int8, 6-ieee]");
    EXPECT_TRUE(f->findChild<QPushButton*>("Help5Button"));
    EXPECT_EQ(f->FixVariableTraceLengthItem->text(), "Fix variable trace length");
    EXPECT_EQ(f->SetFormatCodeItem->text(), "Set format code");
}

TEST_F(CheckFormTest, SelectAddsUncheckedThenValidateAllMarks) {
    AddBoth();
    QListWidget* box = CheckForm->SegyCheckListBox;
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->item(0)->text().toStdString(), bad) << "kept sorted";
    EXPECT_EQ(box->item(0)->checkState(), Qt::Unchecked);
    // Select only adds files. The marks come from Validate all, which checks only the file that
    // passes, and Reverse then swaps the two marks.
    EXPECT_EQ(box->item(1)->checkState(), Qt::Unchecked) << "no test when adding here";
    CheckForm->CheckButton->click();
    EXPECT_EQ(box->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(box->item(1)->checkState(), Qt::Checked);
    CheckForm->ReverseChecksButton->click();
    EXPECT_EQ(box->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(box->item(1)->checkState(), Qt::Unchecked);
}

TEST_F(CheckFormTest, ClickReportsAndValidateCurrentUsesTheFields) {
    AddBoth();
    CheckForm->SegyCheckListBox->setCurrentRow(0);
    EXPECT_EQ(Report().value(0).toStdString(), "File name:  " + bad);
    EXPECT_EQ(Report().last(), "Error: incorrect number of samples");
    EXPECT_EQ(CheckForm->NumberSamples->value(), 10);
    EXPECT_EQ(CheckForm->SampInt->value(), 2000);
    EXPECT_EQ(CheckForm->SampCode->value(), 1);
    // With no samples a trace is its 240-byte header alone, which the next report shows.
    CheckForm->NumberSamples->setValue(0);
    CheckForm->UpdateButton->click();
    EXPECT_EQ(Report().value(2), "Trace size:  240");

    // With no current row, Validate current reports a single line and tests nothing.
    CheckForm->SegyCheckListBox->clearSelection();
    CheckForm->SegyCheckListBox->setCurrentRow(-1);
    CheckForm->UpdateButton->click();
    EXPECT_EQ(Report(), QStringList{"No file selected"});
}

TEST_F(CheckFormTest, AFileThatCannotBeReadSaysWhyInTheReport) {
    const std::string pipe = dir.file("c-pipe.sgy");
    // A named pipe exists under the name but is not a regular file, so opening it fails with a
    // reason.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    ui.answerPaths({pipe});
    CheckForm->FileList->SegyDataButton->click();
    CheckForm->SegyCheckListBox->setCurrentRow(0);
    EXPECT_EQ(Report().last().toStdString(),
              "Error: Cannot open file \"" + pipe + "\". It is not a regular file.");
}

TEST_F(CheckFormTest, SaveCurrentWritesTheFields) {
    AddBoth();
    CheckForm->SegyCheckListBox->setCurrentRow(1);
    CheckForm->SampInt->setValue(4000);
    CheckForm->SaveButton->click();
    // Byte 3216 is the binary header's sample interval (SEG-Y bytes 3217–3218).
    EXPECT_EQ(ReadInt16BE(ReadBytes(good).data(), 3216), 4000);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(CheckFormTest, RepairsAskFirstAndActOnUncheckedFiles) {
    AddBoth();
    CheckForm->CheckButton->click();
    const auto goodBefore = ReadBytes(good);
    ui.answer(Answer::Cancel);
    CheckForm->FixVariableTraceLengthItem->trigger();
    // 3600 + 3·280 + 40 = 4480 bytes: after Cancel the bad file keeps its length.
    EXPECT_EQ(ReadBytes(bad).size(), 3600u + 3 * 280 + 40) << "cancel changes nothing";
    CheckForm->SegyCheckListBox->setCurrentRow(0);
    EXPECT_EQ(Report().last(), "Error: incorrect number of samples");
    ui.answer(Answer::Ok);
    CheckForm->FixVariableTraceLengthItem->trigger();
    EXPECT_EQ(ui.statusTexts.back(), "Processing done: 1 file repaired");
    // The repaired file is checked again: its mark and its report say what it is now.
    EXPECT_EQ(CheckForm->SegyCheckListBox->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(Report().value(1).toStdString(),
              "File size:  " + std::to_string(ReadBytes(bad).size()));
    EXPECT_FALSE(Report().join('\n').contains("Error")) << Report().join('\n').toStdString();
    // Repaired again, it has nothing to repair.
    CheckForm->FileList->list().SetChecked(0, false);
    CheckForm->FileList->refresh();
    const auto repaired = ReadBytes(bad);
    ui.answer(Answer::Ok);
    CheckForm->FixVariableTraceLengthItem->trigger();
    EXPECT_EQ(ui.statusTexts.back(), "Processing done: 0 files repaired, 1 with nothing to repair");
    EXPECT_EQ(ReadBytes(bad), repaired);

    CheckForm->FileList->list().SetChecked(0, false);
    CheckForm->FileList->refresh();
    // Format code 0 is undefined, so the changed file then fails its check and loses its mark.
    CheckForm->SampCode->setValue(0);
    ui.answer(Answer::Ok);
    CheckForm->SetFormatCodeItem->trigger();
    EXPECT_EQ(ui.messages.back().buttons, MessageButtons::OkCancel);
    // Byte 3224 is the binary header's format code (SEG-Y bytes 3225–3226). The good file is
    // checked, so it keeps code 1.
    EXPECT_EQ(ReadInt16BE(ReadBytes(good).data(), 3224), 1) << "checked files are left alone";
    EXPECT_EQ(ui.statusTexts.back(), "Processing done: 1 file changed");
    EXPECT_EQ(Report().last(), "Error: undefined sample code") << "the report is checked again";
    EXPECT_EQ(CheckForm->SegyCheckListBox->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(ReadBytes(good), goodBefore);
}

TEST_F(CheckFormTest, CopyFilesCopiesCheckedFilesOnly) {
    AddBoth();
    CheckForm->CheckButton->click();
    TempDir target;
    // A file of one byte 9 already has the good file's name in the target folder. The test expects
    // that byte to stay and one message that names the good file.
    WriteBytes(target.file("b-good.sgy"), {9});
    ui.answerPath(target.path());
    CheckForm->CopyFilesButton->click();
    EXPECT_EQ(ReadBytes(target.file("b-good.sgy")), std::vector<uint8_t>{9});
    // The bad file is unchecked, so it is not copied.
    EXPECT_FALSE(std::filesystem::exists(target.file("a-bad.sgy")));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find(good), std::string::npos);
    EXPECT_EQ(ui.statusTexts.back(), "Copying done ");
}

}  // namespace
