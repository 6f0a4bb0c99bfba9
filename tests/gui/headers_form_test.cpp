/*
 * Drives the header viewer against generated SEG-Y files and checks both its widgets and the bytes
 * left on disk. The fixture writes a 25-trace file and stamps each trace's own number into its
 * bytes 1-4, so the value in row 0, column 1 of the 4-byte list tells which trace is shown.
 * `WithViewer` registers the test body with `WhenModal` before `ShowFile` opens the window; a
 * dialog the body opens from inside is answered by a second `WhenModal` registered just before the
 * click. Messages, questions and file choices go through `ui`, whose canned answers must be set
 * before the command that asks. Checks on the file run after `WithViewer` returns, once the window
 * has closed.
 */
#include <sys/stat.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

#include "core/number_formats.h"
#include "core/segy_file.h"
#include "tests/gui/gui_support.h"
#include "tests/support/layout_fixture.h"
#include "tests/support/segy_fixture.h"
#include "tools/headers/binary_header_dialog.h"
#include "tools/headers/edit_header_form.h"
#include "tools/headers/headers_form.h"
#include "widgets/forms.h"
#include "widgets/status_progress.h"

namespace {

class HeadersFormTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // 10 samples of 4 bytes make each trace 240 + 40 = 280 bytes long, the stride used below
        // when bytes are read straight from the file.
        path = WriteSegy(dir.file("line.sgy"), SegyLayout{10, 1, 2000, 25});
        // Trace numbers in bytes 1-4, so the displayed trace is easy to tell.
        auto file = SegyFile::Open(path, ui);
        uint8_t header[240];
        for (int t = 1; t <= 25; ++t) {
            // Each header is read, patched and written back so only bytes 1-4 change.
            file->ReadTraceHeader(t, header);
            // Offset 0 is byte 1; trace t holds t, so trace 12 shows "12".
            WriteInt32BE(t, 0, header);
            file->WriteTraceHeader(t, header);
        }
    }
    // Shows the viewer modally on `file` and runs `body` while it is open.
    void WithViewer(const std::string& file, std::function<void(THeadersForm*)> body) {
        WhenModal([&](QDialog*) { body(HeadersForm); });
        HeadersForm->ShowFile(file);
    }
    // Column 1 holds the value; column 0 holds the byte label, such as "001".
    QString Cell4(int row, int column) {
        return HeadersForm->TraceHeaderList4->topLevelItem(row)->text(column);
    }
    TempDir dir;
    std::string path;
};

// A revision 2 file written little-endian, with an ASCII textual header and one additional
// trace header: the layout line above the pages, the words read in the file's byte order, and
// the additional header on request.
TEST_F(HeadersFormTest, ShowsTheLayoutAndTheAdditionalHeaderOfARevisionTwoFile) {
    LayoutPlan plan;
    plan.order = ByteOrder::LittleEndian;
    plan.text = TextEncoding::Ascii;
    plan.revisionMajor = 2;
    plan.marker = true;
    plan.additionalTraceHeaders = 1;
    plan.extendedTextHeaders = 2;
    const std::string file = WriteLayoutFile(dir.file("rev2.sgy"), plan);
    WithViewer(file, [&](THeadersForm* f) {
        // The label sums up how the layout was read: revision, byte order, text encoding and the
        // counts of extra headers.
        EXPECT_EQ(f->LayoutLabel->text().toStdString(),
                  "SEG-Y 2.0, little-endian, ASCII textual header, 2 extended textual headers, 1 "
                  "additional trace header");
        // A 1 stored little-endian would read as 16777216 big-endian, so "1" shows the file's byte
        // order was followed.
        EXPECT_EQ(Cell4(0, 1), "1") << "trace sequence number, read little-endian";
        EXPECT_EQ(Cell4(45, 1), "1001") << "CDP X at byte 181";
        EXPECT_TRUE(f->TextHeaderMemo->toPlainText().startsWith("C 1 LAYOUT TEST FILE"));
        // Two entries: the standard trace header and the one additional header.
        ASSERT_EQ(f->TraceHeaderCombo->count(), 2);
        EXPECT_FALSE(f->TraceHeaderCombo->isHidden());
        // Index 1 switches both lists to the additional header.
        f->TraceHeaderCombo->setCurrentIndex(1);
        // Bytes 157-158 of the additional header give the number of additional headers.
        EXPECT_EQ(f->TraceHeaderList2->topLevelItem(78)->text(1), "1");
        f->reject();
    });
    WithViewer(path, [&](THeadersForm* f) {
        // The fixture file reads as revision 0, big-endian, with no additional header, so the
        // header choice is hidden.
        EXPECT_TRUE(f->LayoutLabel->text().startsWith("SEG-Y 0.0, big-endian"));
        EXPECT_TRUE(f->TraceHeaderCombo->isHidden());
        f->reject();
    });
}

// A file the tools refuse (its last trace cut short) still opens, to show what is in it, but
// the viewer says so with the tools' own reason, and reads its words where the tools would.
TEST_F(HeadersFormTest, AFileTheToolsRefuseIsShownWithTheirReason) {
    LayoutPlan plan;
    plan.revisionMajor = 1;
    plan.extendedTextHeaders = 1;
    plan.traces = 28;
    // Twenty-eight traces after one extended textual header, then the last 100 bytes cut so the
    // final trace is short.
    auto bytes = MakeLayoutFile(plan);
    bytes.resize(bytes.size() - 100);
    const std::string file = dir.file("short.sgy");
    WriteBytes(file, bytes);
    // Drops whatever setup recorded so the count below sees only the viewer's warning.
    ui.messages.clear();
    WithViewer(file, [&](THeadersForm* f) {
        EXPECT_TRUE(f->LayoutLabel->text().endsWith("refused by the tools"))
            << f->LayoutLabel->text().toStdString();
        EXPECT_TRUE(f->LayoutLabel->toolTip().contains("possible: variable trace length"));
        // Trace 1 starts after the 3200-byte extended header, where the tools would look for it.
        EXPECT_EQ(Cell4(0, 1), "1") << "trace 1's sequence number, after the extended header";
        f->reject();
    });
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Warning);
    // `rfind` from position 0 is a prefix test: it returns 0 only when the text starts with the
    // path, the reason and the hint.
    EXPECT_EQ(ui.messages[0].text.rfind(file + "\nUnknown file format\npossible: variable trace "
                                        "length", 0),
              0u)
        << ui.messages[0].text;
}

TEST_F(HeadersFormTest, ShowsAllThreeHeadersOfAFile) {
    WithViewer(path, [&](THeadersForm* f) {
        EXPECT_EQ(f->windowTitle(), QString::fromStdString(path));
        EXPECT_EQ(f->PageControl->tabText(0), "EBCIDIC");
        EXPECT_EQ(f->PageControl->tabText(1), "BINARY");
        EXPECT_EQ(f->PageControl->tabText(2), "TRACE");
        // The viewer opens on the trace page, index 2.
        EXPECT_EQ(f->PageControl->currentIndex(), 2);
        EXPECT_EQ(f->CurrentTraceField->text(), "1");
        // Byte labels are zero-padded to three digits.
        EXPECT_EQ(Cell4(0, 0), "001");
        EXPECT_EQ(Cell4(0, 1), "1");
        // The 240 header bytes make 60 rows of 4 bytes and 120 rows of 2 bytes.
        EXPECT_EQ(f->TraceHeaderList4->topLevelItemCount(), 60);
        EXPECT_EQ(f->TraceHeaderList2->topLevelItemCount(), 120);
        EXPECT_EQ(f->BinaryHeaderGrid->rowCount(), 197);
        EXPECT_EQ(f->BinaryHeaderGrid->item(5, 0)->text(), "[17-18] Sample interval");
        // Column 1 shows what the fixture wrote: 2000 for the sample interval here, 10 samples per
        // trace at row 7.
        EXPECT_EQ(f->BinaryHeaderGrid->item(5, 1)->text(), "2000");
        EXPECT_EQ(f->BinaryHeaderGrid->item(7, 1)->text(), "10");
        // Column 2 holds a button only for words that may be edited here; none appears for samples
        // per trace or the format code.
        EXPECT_FALSE(f->BinaryHeaderGrid->cellWidget(7, 2))
            << "samples per trace is not edited here";
        EXPECT_FALSE(f->BinaryHeaderGrid->cellWidget(9, 2)) << "nor the format code";
        EXPECT_TRUE(f->BinaryHeaderGrid->cellWidget(5, 2));
        // The 3200-byte textual header shows as 40 lines, labelled C01 to C40.
        const QStringList lines = f->TextHeaderMemo->toPlainText().split('\n');
        EXPECT_EQ(lines.size(), 40);
        EXPECT_EQ(lines[0], "C01");
        EXPECT_EQ(lines[39], "C40");
        // Nothing has been typed, so Update starts disabled.
        EXPECT_FALSE(f->UpdateButton->isEnabled());
    });
    // Checked after the window closed, since only closing lets go of the file.
    EXPECT_EQ(HeadersForm->file(), nullptr) << "closing releases the file";
}

TEST_F(HeadersFormTest, NoFileLeavesTheWindowEmptyAndCommandsDoNothing) {
    // An empty path opens no file; navigation and reverse must then do nothing and fill nothing.
    WithViewer("", [&](THeadersForm* f) {
        EXPECT_EQ(f->windowTitle(), "Headers editor");
        f->NextTraceButton->click();
        f->LastTraceButton->click();
        f->ReverseTracesMenuItem->trigger();
        EXPECT_TRUE(f->CurrentTraceField->text().isEmpty());
        EXPECT_TRUE(Cell4(0, 1).isEmpty());
    });
    // A path that does not exist is treated like no path, without a message.
    WithViewer(dir.file("missing.sgy"), [&](THeadersForm* f) {
        EXPECT_EQ(f->windowTitle(), "Headers editor");
        EXPECT_EQ(f->file(), nullptr);
    });
    EXPECT_TRUE(ui.messages.empty()) << "a missing file is passed over quietly";
}

TEST_F(HeadersFormTest, NavigationClampsToTheFile) {
    WithViewer(path, [&](THeadersForm* f) {
        // The default step of 10 is what the step buttons below move by.
        EXPECT_EQ(f->StepField->value(), 10);
        struct Step {
            QAbstractButton* button;
            int expected;
        } steps[] = {
            {f->PreviousTraceButton, 1},
            {f->NextTraceButton, 2},
            {f->StepForwardButton, 12},
            {f->StepForwardButton, 22},
            {f->StepForwardButton, 25},
            {f->NextTraceButton, 25},
            {f->StepBackButton, 15},
            {f->FirstTraceButton, 1},
            {f->LastTraceButton, 25},
            {f->PreviousTraceButton, 24},
            {f->StepBackButton, 14},
            {f->StepBackButton, 4},
            {f->StepBackButton, 1},
        };
        // Each click starts where the previous one left off: forward steps go 2 → 12 → 22 and then
        // stop at 25, backward steps go 14 → 4 and then stop at 1.
        for (const Step& s : steps) {
            s.button->click();
            EXPECT_EQ(f->currentTrace(), s.expected) << s.button->objectName().toStdString();
            // Row 0 holds the stamped trace number, so the header shown matches the position.
            EXPECT_EQ(Cell4(0, 1), QString::number(s.expected));
        }
        // Typed numbers below 1 go to trace 1, and numbers past the end go to trace 25.
        for (auto [typed, expected] : {std::pair{0, 1}, {-3, 1}, {7, 7}, {999, 25}}) {
            f->TraceNumberField->setValue(typed);
            f->GoToTraceButton->click();
            EXPECT_EQ(f->CurrentTraceField->text(), QString::number(expected)) << typed;
        }
    });
}

// Opened at a trace (a double-click in a list), the trace field shows that trace, and it
// follows every step, so leaving it or pressing its button stays where the viewer is.
TEST_F(HeadersFormTest, TheTraceFieldShowsTheTraceOpenedAt) {
    // Registered before `ShowFileAt`, which opens the window at trace 12.
    WhenModal([&](QDialog*) {
        EXPECT_EQ(HeadersForm->currentTrace(), 12);
        EXPECT_EQ(HeadersForm->TraceNumberField->value(), 12);
        HeadersForm->NextTraceButton->click();
        EXPECT_EQ(HeadersForm->TraceNumberField->value(), 13);
        // The field already holds 13 after the step, so Go stays at the trace shown.
        HeadersForm->GoToTraceButton->click();
        EXPECT_EQ(HeadersForm->currentTrace(), 13);
        EXPECT_EQ(Cell4(0, 1), "13");
        HeadersForm->reject();
    });
    HeadersForm->ShowFileAt(path, 12);
}

TEST_F(HeadersFormTest, StartByteRelabelsBothLists) {
    WithViewer(path, [&](THeadersForm* f) {
        // Index 1 starts the rows at byte 2.
        f->StartByteCombo->setCurrentIndex(1);
        EXPECT_EQ(Cell4(0, 0), "002");
        // Row 59 is byte 2 + 4 × 59 = 238; a 4-byte word there would run to byte 241, so no value
        // is shown.
        EXPECT_EQ(Cell4(59, 0), "238");
        EXPECT_TRUE(Cell4(59, 1).isEmpty());
        // In the 2-byte list row 119 is byte 2 + 2 × 119 = 240, and bytes 240-241 also run past
        // the 240-byte header.
        EXPECT_EQ(f->TraceHeaderList2->topLevelItem(119)->text(0), "240");
        EXPECT_TRUE(f->TraceHeaderList2->topLevelItem(119)->text(1).isEmpty());
        // Put back to byte 1 for the next use of the shared form.
        f->StartByteCombo->setCurrentIndex(0);
    });
}

TEST_F(HeadersFormTest, EditHeaderOverADescendingRange) {
    WithViewer(path, [&](THeadersForm* f) {
        // Trace 10 becomes current, and the dialog takes it as its default first trace.
        f->TraceNumberField->setValue(10);
        f->GoToTraceButton->click();
        f->TraceHeaderList4->setCurrentItem(f->TraceHeaderList4->topLevelItem(45));  // byte 181
        WhenModal([&](QDialog* dialog) {
            auto* edit = static_cast<TEditHeaderForm*>(dialog);
            EXPECT_EQ(edit->windowTitle(), "Edit header");
            // The byte comes from the selected row, and the 4-byte list gives a 32-bit format.
            EXPECT_EQ(edit->ByteLocationField->value(), 181);
            EXPECT_EQ(edit->FormatCombo->currentText(), "32 bit ibm int");
            EXPECT_EQ(edit->FirstTraceField->value(), 10);
            // The last trace defaults to the file's final trace.
            EXPECT_EQ(edit->LastTraceField->value(), 25);
            edit->AllTracesButton->click();
            EXPECT_EQ(edit->FirstTraceField->value(), 1);
            // First trace after last: the run goes downward from 10 to 7.
            edit->FirstTraceField->setValue(10);
            edit->LastTraceField->setValue(7);
            // 1000 at trace 10, then +25 per step: trace 9 gets 1025, trace 8 gets 1050, trace 7
            // gets 1075.
            edit->InitialInt32Field->setValue(1000);
            edit->IncrementInt32Field->setValue(25);
            edit->OKButton->click();
        });
        f->EditHeaderClick(f->TraceHeaderList4);
        // Trace 10 got 1000, and the lists were filled again from the file.
        EXPECT_EQ(Cell4(45, 1), "1000") << "the current trace is shown again";
        const int expected[] = {1075, 1050, 1025, 1000};
        for (int t = 7; t <= 10; ++t) {
            uint8_t header[240];
            f->file()->ReadTraceHeader(t, header);
            // Offset 180 is byte 181.
            EXPECT_EQ(ReadInt32BE(header, 180), expected[t - 7]);
        }
    });
}

TEST_F(HeadersFormTest, EditHeaderRefusesAByteLocationPastTheHeader) {
    // Snapshot of the whole file; any write would show up as a difference.
    const auto before = ReadBytes(path);
    WithViewer(path, [&](THeadersForm* f) {
        // Row 119 of the 2-byte list is 1 + 2 × 119 = 239.
        f->TraceHeaderList2->setCurrentItem(f->TraceHeaderList2->topLevelItem(119));  // byte 239
        WhenModal([&](QDialog* dialog) {
            auto* edit = static_cast<TEditHeaderForm*>(dialog);
            EXPECT_EQ(edit->ByteLocationField->value(), 239);
            EXPECT_EQ(edit->FormatCombo->currentText(), "16 bit ibm int");
            edit->FormatCombo->setCurrentIndex(1);  // a 4-byte word cannot start at 239
            edit->OKButton->click();
            EXPECT_TRUE(edit->isVisible()) << "the dialog stays open for a correction";
            // One message reports the refusal; Cancel then closes the dialog without writing.
            EXPECT_EQ(ui.messages.size(), 1u);
            edit->CancelButton->click();
        });
        f->EditHeaderClick(f->TraceHeaderList2);
    });
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(HeadersFormTest, BinaryHeaderWordIsWrittenAtOnce) {
    WithViewer(path, [&](THeadersForm* f) {
        WhenModal([&](QDialog* dialog) {
            auto* d = static_cast<TBinaryHeaderDialog*>(dialog);
            EXPECT_EQ(d->windowTitle(), "Set Header Value");
            // The byte location counts within the binary header: 17 is the first byte of the
            // sample interval.
            EXPECT_EQ(d->ByteLocationField->text(), "17");
            EXPECT_EQ(d->HeaderValueField->value(), 2000);
            d->HeaderValueField->setValue(4000);
            // OK writes straight to the file, with no Update step.
            d->OKButton->click();
        });
        // The button in column 2 of row 5 opens the dialog for the sample interval.
        static_cast<QToolButton*>(f->BinaryHeaderGrid->cellWidget(5, 2))->click();
        EXPECT_EQ(f->BinaryHeaderGrid->item(5, 1)->text(), "4000");
    });
    // 3200 bytes of textual header plus 16 put byte 17 of the binary header at offset 3216.
    EXPECT_EQ(ReadInt16BE(ReadBytes(path).data(), 3216), 4000);
}

TEST_F(HeadersFormTest, FailedWriteIsReportedAndChangesNothing) {
    const auto before = ReadBytes(path);
    ::chmod(path.c_str(), 0444);
    WithViewer(path, [&](THeadersForm* f) {
        WhenModal([&](QDialog* dialog) {
            static_cast<TBinaryHeaderDialog*>(dialog)->HeaderValueField->setValue(4000);
            static_cast<TBinaryHeaderDialog*>(dialog)->OKButton->click();
        });
        static_cast<QToolButton*>(f->BinaryHeaderGrid->cellWidget(5, 2))->click();
        // The grid keeps the old value because the write failed.
        EXPECT_EQ(f->BinaryHeaderGrid->item(5, 1)->text(), "2000");
        f->ReverseTracesMenuItem->trigger();
    });
    // One error per failed command, each naming the file.
    ASSERT_EQ(ui.messages.size(), 2u);
    for (const auto& m : ui.messages) {
        EXPECT_EQ(m.kind, MessageKind::Error);
        EXPECT_NE(m.text.find(path), std::string::npos) << m.text;
    }
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(HeadersFormTest, TextHeaderEditUpdateAndReset) {
    WithViewer(path, [&](THeadersForm* f) {
        // Two typed lines enable both Update and Reset.
        f->TextHeaderMemo->setPlainText("C01 CLIENT TREVMAR\nC02 LINE 7");
        EXPECT_TRUE(f->UpdateButton->isEnabled());
        EXPECT_TRUE(f->ResetButton->isEnabled());
        // Reset brings back the 40 lines from the file and disables Update again.
        f->ResetButton->click();
        EXPECT_FALSE(f->UpdateButton->isEnabled());
        EXPECT_EQ(f->TextHeaderMemo->toPlainText().split('\n').size(), 40);

        f->TextHeaderMemo->setPlainText("C01 CLIENT TREVMAR\nC02 LINE 7");
        // Update writes the text and disables itself; the box keeps the two lines as typed.
        f->UpdateButton->click();
        EXPECT_FALSE(f->UpdateButton->isEnabled());
        EXPECT_EQ(f->TextHeaderMemo->toPlainText(), "C01 CLIENT TREVMAR\nC02 LINE 7");
    });
    const auto bytes = ReadBytes(path);
    uint8_t ascii[3200];
    // The header on disk is EBCDIC and is converted to ASCII for the comparison.
    EbcdicToAscii(ascii, bytes.data());
    // Each typed line fills an 80-character line padded with spaces, and the unused rest is spaces
    // up to 3200 bytes.
    std::string expected = "C01 CLIENT TREVMAR";
    expected.resize(80, ' ');
    expected += "C02 LINE 7";
    expected.resize(3200, ' ');
    EXPECT_EQ(std::string(reinterpret_cast<char*>(ascii), 3200), expected);
}

TEST_F(HeadersFormTest, TextTooLongIsRefused) {
    WithViewer(path, [&](THeadersForm* f) {
        const QString before = f->TextHeaderMemo->toPlainText();
        // One line of 81 characters is over the 80 allowed, so the text reverts.
        f->TextHeaderMemo->setPlainText(QString(81, 'x'));
        EXPECT_EQ(f->TextHeaderMemo->toPlainText(), before);
        // A 41st line is over the 40 allowed and reverts as well.
        f->TextHeaderMemo->setPlainText(before + "\nC41");
        EXPECT_EQ(f->TextHeaderMemo->toPlainText(), before);
    });
    // Each refusal reports once.
    EXPECT_EQ(ui.messageTexts(), (std::vector<std::string>{"Text too long", "Text too long"}));
}

TEST_F(HeadersFormTest, GetEbcidicFromAnotherFileThenUpdate) {
    // A second, 2-trace file whose textual header is a single line, to copy from.
    const std::string other = WriteSegy(dir.file("other.sgy"), SegyLayout{5, 3, 1000, 2});
    {
        // Scoped so this handle is gone before the viewer opens the file.
        auto file = SegyFile::Open(other, ui);
        file->SetTextHeader(TextHeaderFromLines({"FROM OTHER"}, TextEncoding::Ebcdic).data());
        file->WriteTextHeader();
    }
    WithViewer(path, [&](THeadersForm* f) {
        // Sets the path the next file choice returns.
        ui.answerPath(other);
        f->GetEbcidicButton->click();
        // The copied text only fills the box; Update is still needed to write it.
        EXPECT_EQ(f->TextHeaderMemo->toPlainText(), "FROM OTHER");
        EXPECT_TRUE(f->UpdateButton->isEnabled());
        f->UpdateButton->click();
    });
    const auto bytes = ReadBytes(path);
    EXPECT_EQ(TextHeaderLines(bytes.data(), TextEncoding::Ebcdic), std::vector<std::string>{"FROM OTHER"});

    WithViewer(path, [&](THeadersForm* f) {
        // A missing file leaves the box and the Update state as they were.
        ui.answerPath(dir.file("missing.sgy"));
        f->GetEbcidicButton->click();
        EXPECT_EQ(f->TextHeaderMemo->toPlainText(), "FROM OTHER");
        EXPECT_FALSE(f->UpdateButton->isEnabled());
    });
    // Counted over both views: the only message is the missing-file report.
    EXPECT_EQ(ui.messages.size(), 1u) << "the file check reports the missing file";
}

TEST_F(HeadersFormTest, ClosingDuringEditHeaderStopsItAndKeepsTheFileOpen) {
    WithViewer(path, [&](THeadersForm* f) {
        bool lockedDuringRun = true;
        // Called on each event pump during the run with a running count.
        ui.onPump = [&](int count) {
            // Stays true only if the pages were disabled at every pump.
            lockedDuringRun = lockedDuringRun && !f->PageControl->isEnabled();
            // Closing at the third pump stops the run after three traces.
            if (count == 3) f->reject();  // the user closes the window
        };
        WhenModal([&](QDialog* dialog) {
            auto* edit = static_cast<TEditHeaderForm*>(dialog);
            edit->ByteLocationField->setValue(181);
            edit->FormatCombo->setCurrentIndex(0);
            edit->FirstTraceField->setValue(1);
            edit->LastTraceField->setValue(25);
            edit->InitialInt32Field->setValue(7);
            // Increment 0 writes 7 into every trace reached.
            edit->IncrementInt32Field->setValue(0);
            edit->OKButton->click();
        });
        f->EditHeaderClick(f->TraceHeaderList4);
        // Cleared so later pumps neither call `reject` again nor touch the captured flag.
        ui.onPump = nullptr;
        EXPECT_TRUE(lockedDuringRun) << "nothing may close or replace the file during the run";
        EXPECT_TRUE(f->file()) << "the file stays open until the command has ended";
        // The close asked for during the run takes effect only after the command has ended, here
        // when events are processed.
        QApplication::processEvents();  // the window closes once the command has ended
        EXPECT_FALSE(f->isVisible());
    });
    EXPECT_EQ(ui.messageTexts(),
              std::vector<std::string>{"Edit header was stopped: 3 of 25 traces were written."});
    const auto bytes = ReadBytes(path);
    // Trace 3 starts at 3600 + 2 × 280, and offset 180 in its header is byte 181.
    EXPECT_EQ(ReadInt32BE(bytes.data() + 3600 + 2 * 280, 180), 7);
    EXPECT_NE(ReadInt32BE(bytes.data() + 3600 + 3 * 280, 180), 7) << "trace 4 was not reached";
}

TEST_F(HeadersFormTest, ReverseTracesMovesTheShownTrace) {
    WithViewer(path, [&](THeadersForm* f) {
        f->ReverseTracesMenuItem->trigger();
        // The position stays 1, but it now holds the header that was trace 25, stamped 25.
        EXPECT_EQ(f->CurrentTraceField->text(), "1");
        EXPECT_EQ(Cell4(0, 1), "25");
    });
}

TEST_F(HeadersFormTest, OpenMenuAndDroppedFileSwitchFiles) {
    const std::string other = WriteSegy(dir.file("other.sgy"), SegyLayout{5, 3, 1000, 2});
    WithViewer(path, [&](THeadersForm* f) {
        // Typed text makes switching files ask whether to save it.
        f->TextHeaderMemo->setPlainText("edited");
        ui.answerPath(other);
        ui.answer(Answer::No);  // the typed text is dropped
        // The open command asks about the typed text first, then opens the chosen file.
        f->OpenMenuItem->trigger();
        EXPECT_EQ(f->windowTitle(), QString::fromStdString(other));
        EXPECT_EQ(f->file()->traceCount, 2);
        EXPECT_FALSE(f->UpdateButton->isEnabled());

        // With two dropped paths, the first one is opened.
        f->FilesDropped({path, other});
        EXPECT_EQ(f->windowTitle(), QString::fromStdString(path));
        EXPECT_EQ(f->file()->traceCount, 25);
    });
}

TEST_F(HeadersFormTest, HintsShowInTheStatusBar) {
    WithViewer(path, [&](THeadersForm* f) {
        // Sends the tip event that Qt raises on hover, so no mouse movement is needed.
        QStatusTipEvent tip(f->UpdateButton->statusTip());
        QApplication::sendEvent(f->UpdateButton, &tip);
        EXPECT_EQ(f->StatusBar->HintText->text(), "Write edited ebcidic header to segy file");
    });
}

}  // namespace
