// A file's geometry in the windows: the header viewer's "Geometry" page, the validation tool's
// "Geometry" command, and the 3D windows filling in and remembering the words of a file.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "tests/gui/gui_support.h"
#include "tests/tools/3d/cube_words_fixture.h"
#include "tools/3d/line_words.h"
#include "tools/3d/pad3d_form.h"
#include "tools/3d/subset3d_form.h"
#include "tools/3d/write_nav3d_form.h"
#include "tools/headers/check_form.h"
#include "tools/headers/geometry_panel.h"
#include "tools/headers/headers_form.h"
#include "tools/headers/edit_header_form.h"
#include "widgets/file_list_view.h"
#include "widgets/forms.h"

namespace {

// Remembered line words are forgotten both before and after each test. Otherwise a choice
// remembered in one test would be filled in by another, and RememberedLineWords would see stale
// entries.
class GeometryFormsTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ForgetLineWords();
    }
    void TearDown() override {
        ForgetLineWords();
        GuiTest::TearDown();
    }
    // Registers the body to run once the window is open modally, then runs exec(), which blocks
    // until the window closes. Capturing by reference is sound because exec() returns before
    // WhileOpen does.
    static void WhileOpen(QDialog* window, std::function<void()> body) {
        WhenModal([&](QDialog*) { body(); });
        window->exec();
    }
    // Writes a cube to the temporary folder with inlines 100 to 99+inlines and crosslines 200 to
    // 209. Inline and crossline are stored as 32-bit ints at bytes 189 and 193, and X at 181 (Y is
    // found at 185 below). The default of 5 gives inlines 100 to 104, which is 50 traces.
    std::string Standard(const std::string& name, int inlines = 5) {
        return MakeCubeAt(dir.file(name), Grid(100, 99 + inlines, 200, 209), 189, 193,
                          HeaderValueFormat::Int32, 181);
    }
    // Temporary folder holding each test's files.
    TempDir dir;
};

// Matches a whole line exactly, so text that only begins a line does not count.
bool Shows(const QPlainTextEdit* view, const QString& line) {
    return view->toPlainText().split('\n').contains(line);
}

// The cube has 2400 inlines of 10 crosslines, which is 24000 traces. The page first shows a
// sampled answer, then a full scan replaces it. After an edit zeroes the inline word, the page is
// scanned again.
TEST_F(GeometryFormsTest, TheHeaderViewerShowsTheGeometryAndScansAgainAfterAnEdit) {
    // 6000 inlines of 10: more traces than the quick answer reads.
    const std::string cube = Standard("big.sgy", 2400);
    WhenModal([&](QDialog*) {
        THeadersForm* f = HeadersForm;
        EXPECT_EQ(f->PageControl->tabText(3), "Geometry");
        EXPECT_TRUE(f->GeometryMemo->toPlainText().isEmpty()) << "scanned when shown, not before";
        f->PageControl->setCurrentIndex(3);
        EXPECT_TRUE(Shows(f->GeometryMemo,
                          "Inlines:     100 to 2499, step 1 (from the sample)"))
            << f->GeometryMemo->toPlainText().toStdString();
        // A fast scan may already be complete when this runs, so either the progress text or
        // completion is accepted.
        EXPECT_TRUE(f->GeometryMemo->toPlainText().endsWith("Reading every trace header...") ||
                    f->GeometryScanner->complete());
        QTRY_VERIFY_WITH_TIMEOUT(f->GeometryScanner->complete(), 20000);
        EXPECT_TRUE(Shows(f->GeometryMemo, "Traces:      24000, every trace header read"));
        EXPECT_TRUE(Shows(f->GeometryMemo,
                          "Inlines:     100 to 2499, step 1: 2400 inlines, none missing"));

        // The inline word set to 0 in every trace: the page no longer finds the grid there.
        f->PageControl->setCurrentIndex(2);
        // The edit dialog is set to write 0 with increment 0 at byte 189 into all traces, which
        // zeroes the inline word everywhere.
        WhenModal([&](QDialog* dialog) {
            auto* edit = static_cast<TEditHeaderForm*>(dialog);
            edit->ByteLocationField->setValue(189);
            edit->FormatCombo->setCurrentIndex(0);
            edit->InitialInt32Field->setValue(0);
            edit->IncrementInt32Field->setValue(0);
            edit->AllTracesButton->click();
            edit->OKButton->click();
        });
        // This opens the edit dialog modally, and the handler registered just above answers it.
        f->EditHeaderClick(f->TraceHeaderList4);
        f->PageControl->setCurrentIndex(3);
        QTRY_VERIFY_WITH_TIMEOUT(f->GeometryScanner->complete(), 20000);
        EXPECT_FALSE(f->GeometryMemo->toPlainText().contains("Inline:"))
            << f->GeometryMemo->toPlainText().toStdString();
    });
    // ShowFile opens the viewer modally, which runs the outer handler. The handler must therefore
    // be registered before this call.
    HeadersForm->ShowFile(cube);
}

TEST_F(GeometryFormsTest, TheValidationToolReportsTheGeometryOfTheChosenFile) {
    const std::string cube = Standard("cube.sgy");
    const std::string line = WriteSegy(dir.file("plain.sgy"), SegyLayout{4, 1, 4000, 12});
    TCheckForm* f = CheckForm;
    // The file list is emptied so the first Geometry command has no file to report on.
    f->FileList->list().RemoveAll();
    f->FileList->refresh();
    EXPECT_EQ(f->GeometryItem->text(), "Geometry");
    EXPECT_TRUE(f->RepairMenu->actions().contains(f->GeometryItem));
    f->GeometryItem->trigger();
    EXPECT_EQ(f->CheckMemo->toPlainText(), "No file selected");

    // The next file dialog answers with both paths, and the SEG-Y button then adds both files to
    // the list.
    ui.answerPaths({cube, line});
    f->FileList->SegyDataButton->click();
    f->SegyCheckListBox->setCurrentRow(0);  // cube.sgy, the list being sorted
    f->GeometryItem->trigger();
    EXPECT_TRUE(Shows(f->CheckMemo, "Inline:      bytes 189-192, 32 bit ibm int (sure: X and Y "
                                    "fit their grid)"))
        << f->CheckMemo->toPlainText().toStdString();
    EXPECT_TRUE(Shows(f->CheckMemo, "Corners:     inline 100, crossline 200: X 6000, Y 7500"));
    // Choosing another file shows its validation report again.
    f->SegyCheckListBox->setCurrentRow(1);
    EXPECT_TRUE(f->CheckMemo->toPlainText().startsWith("File name:  "));
    // Choosing another file also clears the path the geometry scanner shows.
    EXPECT_TRUE(f->GeometryScanner->shownPath().empty());
}

TEST_F(GeometryFormsTest, TheThreeDWindowsFillInTheWordsOfTheFileChosen) {
    const std::string cube = Standard("cube.sgy");
    WhileOpen(Subset3DForm, [&] {
        ui.answerPath(cube);
        Subset3DForm->BrowseButton->click();
        // Browsing detects the words from the file and fills all four byte fields, as the status
        // text confirms.
        EXPECT_EQ(Subset3DForm->InlineByteLocField->value(), 189);
        EXPECT_EQ(Subset3DForm->XlineByteLocField->value(), 193);
        EXPECT_EQ(Subset3DForm->XbyteLocField->value(), 181);
        EXPECT_EQ(Subset3DForm->YbyteLocField->value(), 185);
        EXPECT_EQ(ui.statusTexts.back(),
                  "inline and crossline found at bytes 189 and 193; X and Y found at bytes 181 "
                  "and 185");
    });
    // Pad3DForm and Subset3DForm share TLineRangeForm. Subset3DForm was filled with 189 in the
    // previous opening, so seeing 197 shows that showing resets the fields.
    for (TLineRangeForm* window : {static_cast<TLineRangeForm*>(Pad3DForm),
                                   static_cast<TLineRangeForm*>(Subset3DForm)}) {
        WhileOpen(window, [&] {
            EXPECT_EQ(window->InlineByteLocField->value(), 197) << "reset on showing";
            // A path typed and confirmed counts as chosen.
            window->FileNameField->setFocus();
            window->FileNameField->setText(QString::fromStdString(cube));
            // Emitting editingFinished stands for the user confirming a typed path, which starts
            // detection just as browsing does.
            emit window->FileNameField->editingFinished();
            EXPECT_EQ(window->InlineByteLocField->value(), 189);
            EXPECT_EQ(window->XlineByteLocField->value(), 193);
            EXPECT_EQ(window->InlineFormatCombo->currentText(), "32 bit ibm int");
        });
    }
    WhileOpen(WriteNav3DForm, [&] {
        ui.answerPath(cube);
        WriteNav3DForm->BrowseButton->click();
        EXPECT_EQ(WriteNav3DForm->InlineByteLocField->value(), 189);
        EXPECT_EQ(WriteNav3DForm->XlineByteLocField->value(), 193);
        // In WriteNav3DForm the X and Y fields name where coordinates are written, so detection
        // leaves them unchanged.
        EXPECT_EQ(WriteNav3DForm->XbyteLocField->value(), 73) << "X and Y are written here";
    });
}

// Detection alone picks 189 and 193. Running Get inline range with 9 and 13 remembers those bytes
// for the file, and the other 3D windows then fill them in instead.
TEST_F(GeometryFormsTest, TheWordsLastUsedWithAFileComeBack) {
    // The same numbers at 9 and 13 as at 189 and 193: the user prefers 9 and 13.
    const std::string cube = Standard("cube.sgy");
    {
        auto bytes = ReadBytes(cube);
        // Trace data starts after the 3600-byte file header. Each pass handles one whole trace of
        // kCubeTraceSize bytes, and a partial trace at the end is skipped.
        for (std::size_t o = 3600; o + kCubeTraceSize <= bytes.size(); o += kCubeTraceSize) {
            // Offsets are zero-based, so 188 and 192 are bytes 189 and 193, and 8 and 12 are bytes
            // 9 and 13.
            WriteInt32BE(ReadInt32BE(bytes.data() + o, 188), 8, bytes.data() + o);
            WriteInt32BE(ReadInt32BE(bytes.data() + o, 192), 12, bytes.data() + o);
        }
        WriteBytes(cube, bytes);
    }
    WhileOpen(Pad3DForm, [&] {
        ui.answerPath(cube);
        Pad3DForm->BrowseButton->click();
        EXPECT_EQ(Pad3DForm->InlineByteLocField->value(), 189);
        Pad3DForm->InlineByteLocField->setValue(9);
        Pad3DForm->XlineByteLocField->setValue(13);
        Pad3DForm->GetInlineRangeButton->click();
        // The range found over bytes 9 and 13 ends at 104, the last of the five inlines starting
        // at 100.
        EXPECT_EQ(Pad3DForm->LastInlineField->value(), 104);
    });
    for (TGrid3DForm* window : {static_cast<TGrid3DForm*>(Subset3DForm),
                                static_cast<TGrid3DForm*>(WriteNav3DForm)}) {
        WhileOpen(window, [&] {
            ui.answerPath(cube);
            window->BrowseButton->click();
            EXPECT_EQ(window->WordsInFields().inlineWord.byteLocation, 9);
            EXPECT_EQ(window->WordsInFields().xlineWord.byteLocation, 13);
            // rfind with position 0 only matches at the start, so this is a starts-with test.
            EXPECT_EQ(ui.statusTexts.back().rfind("inline and crossline at bytes 9 and 13", 0), 0u)
                << ui.statusTexts.back();
        });
    }
}

// The words of the fields hold 0 in every trace: Get inline range warns instead of running.
TEST_F(GeometryFormsTest, TheRangeCommandsAskBeforeUsingAWordOfZeros) {
    const std::string cube = Standard("cube.sgy");
    WhileOpen(Subset3DForm, [&] {
        // Setting the text without editingFinished does not count as choosing the file, so the
        // fields keep 197.
        Subset3DForm->FileNameField->setText(QString::fromStdString(cube));  // not confirmed
        EXPECT_EQ(Subset3DForm->InlineByteLocField->value(), 197);
        Subset3DForm->FirstInlineField->setValue(5);
        // The warning is answered No, so the range is not read and the first inline keeps 5.
        ui.answer(Answer::No);
        Subset3DForm->GetInlineRangeButton->click();
        EXPECT_EQ(Subset3DForm->FirstInlineField->value(), 5) << "nothing was run";
        ASSERT_FALSE(ui.messages.empty());
        EXPECT_EQ(ui.messages.back().buttons, MessageButtons::YesNo);
        EXPECT_NE(ui.messages.back().text.find("look to be at bytes 189 and 193"),
                  std::string::npos);
    });
    // Because the range command did not run, the words in the fields are not stored for this file.
    EXPECT_FALSE(RememberedLineWords(cube)) << "words not used are not remembered";
}

}  // namespace
