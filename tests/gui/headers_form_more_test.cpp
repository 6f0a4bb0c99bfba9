// Header viewer: progress of its long commands, the question before typed textual-header changes
// are dropped, the standard field names and the trace position.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidget>

#include "core/number_formats.h"
#include "core/segy_file.h"
#include "tests/gui/gui_support.h"
#include "tests/support/segy_fixture.h"
#include "tools/headers/edit_header_form.h"
#include "tools/headers/headers_form.h"
#include "widgets/forms.h"
#include "widgets/status_progress.h"

namespace {

// Fixture for the header viewer on a 25-trace file: each test drives the viewer through
// `WithViewer`, whose body runs while the window is open, and checks what `ui` recorded once it
// has closed.
class HeaderViewerTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The layout gives 10 samples, a 2000 sample interval and 25 traces; the 25 is what the
        // progress, status and position checks below count against.
        path = WriteSegy(dir.file("line.sgy"), SegyLayout{10, 1, 2000, 25});
    }
    void WithViewer(std::function<void(THeadersForm*)> body) {
        // The handler is registered before `ShowFile` because the body can only run once the
        // window is up, and `ShowFile` is the call that brings it up.
        WhenModal([&](QDialog*) { body(HeadersForm); });
        HeadersForm->ShowFile(path);
    }
    std::string TextHeaderLine1() {
        // Reopened on each call so the line comes from the bytes on disk, not from the viewer's
        // text box.
        auto file = SegyFile::Open(path, ui);
        std::string line(80, ' ');
        for (int i = 0; i < 80; ++i)
            line[std::size_t(i)] = char(EbcdicToAsciiByte(file->textHeader[std::size_t(i)]));
        // Trailing spaces are cut; for an all-space line `find_last_not_of` gives npos, npos + 1
        // wraps to 0, and the result is empty.
        return line.substr(0, line.find_last_not_of(' ') + 1);
    }
    TempDir dir;
    std::string path;
};

TEST_F(HeaderViewerTest, EditHeaderOverAllTracesShowsStatusAndProgress) {
    WithViewer([&](THeadersForm* f) {
        // A second handler, registered inside the viewer, answers the edit dialog that
        // `EditHeaderClick` opens: byte 189 over all traces.
        WhenModal([&](QDialog* dialog) {
            auto* edit = static_cast<TEditHeaderForm*>(dialog);
            edit->ByteLocationField->setValue(189);
            edit->AllTracesButton->click();
            edit->OKButton->click();
        });
        f->EditHeaderClick(f->TraceHeaderList4);
    });
    ASSERT_FALSE(ui.statusTexts.empty());
    // The first and last status texts bracket the run, and the 25 in the last one is the file's
    // trace count.
    EXPECT_EQ(ui.statusTexts.front(), "Processing file: " + path);
    EXPECT_EQ(ui.statusTexts.back(), "Processing done: 25 trace headers written");
    EXPECT_EQ(ui.progressMaximum, 25) << "the bar counts the traces";
}

TEST_F(HeaderViewerTest, ReverseTracesShowsStatusAndProgress) {
    WithViewer([&](THeadersForm* f) { f->ReverseTracesMenuItem->trigger(); });
    ASSERT_FALSE(ui.statusTexts.empty());
    EXPECT_EQ(ui.statusTexts.front(), "Processing file: " + path);
    EXPECT_EQ(ui.statusTexts.back(), "Processing done: 25 traces in reverse order");
    // Reversing sets the bar to 12, half of 25 rounded down, not to the trace count.
    EXPECT_EQ(ui.progressMaximum, 12);
}

TEST_F(HeaderViewerTest, ClosingWithTypedTextualHeaderChangesAsks) {
    // Read before any case runs; the Yes case is last, so the two earlier cases still compare
    // against the untouched line.
    const std::string original = TextHeaderLine1();
    struct Case {
        Answer answer;
        bool staysOpen;
        bool written;
    } cases[] = {
        {Answer::Cancel, true, false}, {Answer::No, false, false}, {Answer::Yes, false, true}};
    for (const Case& c : cases) {
        // Labels any failure with the answer's numeric value so the three runs can be told apart.
        SCOPED_TRACE(int(c.answer));
        // Clears what earlier cases recorded so each case counts only its own questions.
        ui.clear();
        WithViewer([&](THeadersForm* f) {
            f->TextHeaderMemo->setPlainText("C 1 TYPED BY THE USER");
            // Typing alone enables Update, and that is what makes closing ask.
            ASSERT_TRUE(f->UpdateButton->isEnabled());
            ui.answer(c.answer);
            f->CloseButton->click();
            EXPECT_EQ(f->isVisible(), c.staysOpen);
            if (c.staysOpen) {
                EXPECT_EQ(f->TextHeaderMemo->toPlainText(), "C 1 TYPED BY THE USER");
                // Cancel kept the window open, so a second close is needed; it asks again, which
                // is why this case expects two messages.
                ui.answer(Answer::No);  // now let it go
                f->reject();
            }
        });
        // One question per close: two for Cancel because the window was closed twice.
        ASSERT_EQ(ui.messages.size(), c.staysOpen ? 2u : 1u);
        EXPECT_EQ(ui.messages[0].text, "Save the changes to the textual header?");
        EXPECT_EQ(ui.messages[0].buttons, MessageButtons::YesNoCancel);
        EXPECT_EQ(TextHeaderLine1(), c.written ? "C 1 TYPED BY THE USER" : original);
    }
}

TEST_F(HeaderViewerTest, ClosingWithoutTypedChangesAsksNothing) {
    WithViewer([&](THeadersForm* f) { f->CloseButton->click(); });
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(HeaderViewerTest, ListsNameTheStandardFieldsAndTheTracePosition) {
    WithViewer([&](THeadersForm* f) {
        auto fieldOf = [](QTreeWidget* list, int row) {
            return list->topLevelItem(row)->text(list->columnCount() - 1);
        };
        // start byte 1: row i of the 4-byte list is byte 1 + 4i, of the 2-byte list 1 + 2i
        EXPECT_EQ(fieldOf(f->TraceHeaderList4, 45), "CDP X");                              // 181
        EXPECT_EQ(fieldOf(f->TraceHeaderList4, 47), "Inline");                             // 189
        EXPECT_EQ(fieldOf(f->TraceHeaderList4, 48), "Crossline");                          // 193
        EXPECT_EQ(fieldOf(f->TraceHeaderList2, 57), "Samples in this trace");              // 115
        EXPECT_EQ(fieldOf(f->TraceHeaderList4, 7), "Trace identification code (16 bit)");  // 29
        EXPECT_EQ(fieldOf(f->TraceHeaderList2, 90), "CDP X (32 bit)");                     // 181
        EXPECT_EQ(fieldOf(f->TraceHeaderList2, 91), "") << "byte 183 is inside CDP X";
        EXPECT_EQ(f->BinaryHeaderGrid->item(5, 3)->text(), "Sample interval");  // bytes 17-18
        // The label counts from 1 and names the file's trace total.
        EXPECT_EQ(f->TracePositionLabel->text(), "Trace 1 of 25");
        f->LastTraceClick();
        EXPECT_EQ(f->TracePositionLabel->text(), "Trace 25 of 25");

        // The float columns are wide enough for the longest value they can show.
        QTreeWidget* list = f->TraceHeaderList4;
        // Measured in the list's own font so the check holds whatever font is in use.
        const int needed = list->fontMetrics().horizontalAdvance("-1.40129846432482e-45");
        EXPECT_EQ(list->columnWidth(2), list->columnWidth(3));
        EXPECT_GT(list->columnWidth(2), needed);
        // Index 1 starts the rows at byte 2, so row 45 becomes byte 182, which begins no standard
        // field.
        f->StartByteCombo->setCurrentIndex(1);
        EXPECT_EQ(fieldOf(f->TraceHeaderList4, 45), "") << "byte 182 starts no field";
        // Put back to byte 1 because `HeadersForm` is one object that later views reuse.
        f->StartByteCombo->setCurrentIndex(0);
    });
}

}  // namespace
