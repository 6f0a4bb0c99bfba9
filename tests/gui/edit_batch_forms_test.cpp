/*
 * Drives the batch edit windows through their public controls: the multi-file cut by trace range
 * or XY polygon with its polygon editor, the multi-file concatenation, and the trace header
 * report. Each test writes SEG-Y files into its own temporary directory and scripts the file
 * dialog answers through `ui`. It then checks captions and defaults, the sizes of the files
 * written, and the messages and status texts recorded. The windows are shared globals, so the
 * tests that add files first empty the window's file list.
 */
#include <filesystem>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include "core/number_formats.h"
#include "tests/gui/gui_support.h"
#include "tests/support/segy_fixture.h"
#include "tools/edit/concatenate_many_form.h"
#include "tools/edit/cut_batch_form.h"
#include "tools/edit/report_form.h"
#include "widgets/file_list_view.h"
#include "widgets/forms.h"
#include "widgets/polygon_editor.h"

namespace {

class EditBatchFormsTest : public GuiTest {
protected:
    TempDir dir;
};

// The maximum of 237 is the last one-based start at which a four-byte value still fits in the
// 240-byte trace header (237 + 3 = 240).
TEST_F(EditBatchFormsTest, BatchCutControlsAndDefaults) {
    TCutForm2* f = CutForm2;
    EXPECT_EQ(f->windowTitle(), "Cut multiple segy files by trace or XY");
    EXPECT_EQ(f->SegyCheckListBox->toolTip(), "Double click on file to launch header viewer");
    EXPECT_EQ(f->XbyteLocField->value(), 73);
    EXPECT_EQ(f->YbyteLocField->value(), 77);
    EXPECT_EQ(f->XbyteLocField->maximum(), 237);
    EXPECT_EQ(f->XFormatCombo->count(), 3);
    EXPECT_EQ(f->XFormatCombo->currentText(), "32 bit ibm int");
    EXPECT_EQ(f->CheckBox1->text(), "Copy whole file, if only part inside polygon");
    EXPECT_FALSE(f->CheckBox1->isChecked());
    EXPECT_EQ(f->XYButton->text(), "Cut by XY");
    EXPECT_EQ(f->TraceButton->statusTip(), "Cut using  trace selction");
    EXPECT_EQ(f->BothButton->text(), "Cut by XY and trace");
    QTableWidget* table = f->PolygonEditor->DataTable;
    EXPECT_EQ(table->rowCount(), 4);
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), "Easting");
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), "Northing");
    // Only digits, commas and dashes can be typed into the range field.
    f->TraceSelectField->clear();
    // Letters and spaces are dropped as they are typed, so "1-5,a 7" keeps only "1-5,7".
    QTest::keyClicks(f->TraceSelectField, "1-5,a 7");
    EXPECT_EQ(f->TraceSelectField->text(), "1-5,7");
}

// First a four-corner square is saved and loaded through the editor, which fills the table. Then a
// file whose data row holds 'a' where a number belongs is refused as a whole, and the previous
// four rows stay. Last come resizing, a non-numeric cell, and emptying the table.
TEST_F(EditBatchFormsTest, PolygonLoadRejectsAMalformedFileAndKeepsTheTable) {
    TPolygonEditor* editor = CutForm2->PolygonEditor;
    PolygonTable square;
    const double xy[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 2; ++c) square.rows[r][c] = PolygonCell::Of(xy[r][c]);
    ASSERT_TRUE(WritePolygonFile(square, dir.file("square.txt")));
    ui.answerPath(dir.file("square.txt"));
    editor->LoadPolyButton->click();
    EXPECT_EQ(editor->DataTable->item(2, 0)->text(), "10");
    EXPECT_EQ(editor->RowsNumberField->value(), 4);

    // The data row is "0 a 1 2". The 'a' makes the file invalid even though the lines before it
    // are accepted.
    const std::string broken = "c\n2\n9\nTRUE TRUE TRUE FALSE\n Easting Northing\n0 a 1 2\n";
    WriteBytes(dir.file("broken.txt"), std::vector<uint8_t>(broken.begin(), broken.end()));
    ui.answerPath(dir.file("broken.txt"));
    editor->LoadPolyButton->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "polygon");
    EXPECT_EQ(ui.messages[0].text, "Not valid data file");
    EXPECT_EQ(editor->polygon().size(), 4) << "the table is as it was before the load";
    EXPECT_EQ(editor->DataTable->rowCount(), 4);

    // Growing the table to six rows adds empty rows and keeps the existing four.
    editor->RowsNumberField->setValue(6);
    editor->ResizeTableButton->click();
    EXPECT_EQ(editor->DataTable->rowCount(), 6);
    EXPECT_TRUE(editor->DataTable->item(5, 0)->text().isEmpty());
    editor->DataTable->item(4, 0)->setText("abc");
    EXPECT_EQ(editor->table().rows[4][0].kind, PolygonCell::Kind::NotNumber);
    editor->EmptyTableButton->click();
    EXPECT_EQ(editor->polygon().size(), 0);
}

// The range "2-3" keeps two of the five traces, and each output trace here is 256 bytes. The
// result is read from line.sgy beside the line.segy input. After the run, an empty range is
// refused with the message "invalid entry: ".
TEST_F(EditBatchFormsTest, CutByTraceFromTheWindow) {
    const std::string input = WriteSegy(dir.file("line.segy"), SegyLayout{4, 1, 2000, 5});
    CutForm2->FileList->list().RemoveAll();
    ui.answerPaths({input});
    CutForm2->FileList->SegyDataButton->click();
    EXPECT_EQ(CutForm2->SegyCheckListBox->item(0)->checkState(), Qt::Checked);
    CutForm2->TraceSelectField->setText("2-3");
    CutForm2->TraceButton->click();
    EXPECT_EQ(ReadBytes(dir.file("line.sgy")).size(), 3600u + 2 * 256);
    EXPECT_TRUE(CutForm2->TraceButton->isEnabled()) << "buttons come back after the run";
    CutForm2->TraceSelectField->clear();
    CutForm2->TraceButton->click();
    EXPECT_EQ(ui.messageTexts().back(), "invalid entry: ");
}

// Files are listed in the order they are added, b before a, not sorted by name. So the 2 + 3
// traces are joined in that order, giving 3600 + 5 * 256 bytes. A cancelled save dialog then does
// nothing and shows no message.
TEST_F(EditBatchFormsTest, ConcatenateKeepsTheOrderOfAdding) {
    TConcatenateForm2* f = ConcatenateForm2;
    EXPECT_EQ(f->windowTitle(), "Concatenate multiple segy files");
    EXPECT_EQ(f->ConcatenateBitBtn->text(), "Concatenate");
    const std::string b = WriteSegy(dir.file("b.sgy"), SegyLayout{4, 1, 2000, 2});
    const std::string a = WriteSegy(dir.file("a.sgy"), SegyLayout{4, 1, 2000, 3});
    f->FileList->list().RemoveAll();
    f->FileList->AddFiles({b, a});
    EXPECT_EQ(f->SegyCheckListBox->item(0)->text().toStdString(), b);
    ui.answerPath(dir.file("out.sgy"));
    f->ConcatenateBitBtn->click();
    EXPECT_EQ(ReadBytes(dir.file("out.sgy")).size(), 3600u + 5 * 256);
    EXPECT_EQ(ui.statusTexts.back(), "Number of files concatenated = 2, 5 traces written");
    ui.answerCancel();
    f->ConcatenateBitBtn->click();
    EXPECT_TRUE(ui.messages.empty());
}

// All four byte positions accept 0 to 239. A report with position 238 is refused with one message
// before any save dialog is asked for. The EBCDIC report then writes a file whose size combines
// fixed lines, the input path length and the textual header.
TEST_F(EditBatchFormsTest, ReportWindowControlsAndARun) {
    TReportDupSP* f = ReportDupSP;
    EXPECT_EQ(f->windowTitle(), "Report");
    EXPECT_EQ(f->Report->text(), "Report all trace headers");
    EXPECT_EQ(f->ReportNoDupButton->text(), "Report all with no duplicates for H2");
    EXPECT_EQ(f->ReportNoZeroButton->text(), "Report all with no zero for H2");
    EXPECT_EQ(f->ReportBinaryButton->text(), "Report binary +  first and last trace headers");
    EXPECT_EQ(f->ReportEbcidicButton->text(), "Report all EBCIDIC headers");
    EXPECT_EQ(f->CancelButton->text(), "Close");
    for (QSpinBox* edit : {f->ByteEdit1, f->ByteEdit2, f->ByteEdit3, f->ByteEdit4}) {
        EXPECT_EQ(edit->minimum(), 0);
        EXPECT_EQ(edit->maximum(), 239);
    }
    EXPECT_EQ(f->HeaderCombo4->itemText(3), "16 bit ibm int");

    const std::string a = WriteSegy(dir.file("a.sgy"), SegyLayout{4, 1, 2000, 3});
    f->FileList->list().RemoveAll();
    f->FileList->AddFiles({a});
    f->ByteEdit1->setValue(238);
    f->Report->click();  // refused before a file is asked for
    ASSERT_EQ(ui.messages.size(), 1u);
    f->ByteEdit1->setValue(1);
    ui.answerPath(dir.file("report.txt"));
    f->ReportEbcidicButton->click();
    EXPECT_EQ(ui.messages.back().title, "Report done");
    // 40 * 82 matches the 40 card images of 80 characters in a SEG-Y textual header, each with a
    // two-byte line end. `a.size()` is the length of the input path written into the report.
    EXPECT_EQ(ReadBytes(dir.file("report.txt")).size(), 2u + 18 + a.size() + 16 + 2 + 40 * 82);
}

}  // namespace
