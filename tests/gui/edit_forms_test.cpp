// The three single-file edit windows driven through their object names: Cut, Concatenate and
// Null. What the algorithms compute is tested beside them; here the wiring, the captions, the
// resets and the behaviour during a run.
#include <signal.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBrowser>
#include <climits>
#include <functional>

#include "core/file_change.h"
#include "core/file_checks.h"
#include "tests/gui/gui_support.h"
#include "tests/support/faults.h"
#include "tests/support/program_runs.h"
#include "tests/support/segy_fixture.h"
#include "tools/edit/blank_form.h"
#include "tools/edit/concatenate_form.h"
#include "tools/edit/cut_form.h"
#include "tools/headers/headers_form.h"
#include "widgets/forms.h"
#include "widgets/status_progress.h"

namespace {

// A scripted Interaction that lets a test act while a run pumps events, as a user would.
class HookedInteraction : public WindowScriptedInteraction {
public:
    // Called after every event pump with the number of pumps so far. A test uses it to click or
    // close at a chosen point of a run.
    std::function<void(int pumpCount)> onPump;
    // The base pump runs first, so the hook acts on a window whose pending events have already
    // been processed, just as a user's click would.
    void pump() override {
        WindowScriptedInteraction::pump();
        if (onPump) onPump(pumps);
    }
};

class EditFormTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // Every window's dialogs and messages go to `user`, whatever widget asks. The pump hook
        // therefore sees each pump of a run.
        SetInteractionSource([this](QWidget*) -> Interaction& { return user; });
        ConcatenateForm->Reset();  // it keeps its fields between showings
    }
    template <typename T>
    static T* Child(QWidget* window, const char* name) {
        T* child = window->findChild<T*>(name);
        if (!child) ADD_FAILURE() << "no control named " << name;
        return child;
    }
    static void Click(QWidget* window, const char* name) {
        Child<QAbstractButton>(window, name)->click();
    }
    static QString Text(QWidget* window, const char* name) {
        return Child<QLineEdit>(window, name)->text();
    }
    static int Value(QWidget* window, const char* name) {
        return Child<QSpinBox>(window, name)->value();
    }
    static void SetValue(QWidget* window, const char* name, int value) {
        Child<QSpinBox>(window, name)->setValue(value);
    }
    // The caption beside a field: the label whose buddy it is.
    static QString Caption(QWidget* window, const char* field) {
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label->buddy() && label->buddy()->objectName() == field) return label->text();
        return QString();
    }
    // Shows `window` modally and runs `body` while it is open.
    static void WhileOpen(QDialog* window, std::function<void()> body) {
        WhenModal([&](QDialog*) { body(); });
        window->exec();
    }
    // Clicks the window's Help button and returns the page its help window shows.
    static QString HelpPage(QWidget* window) {
        Click(window, "HelpButton");
        auto* browser = window->findChild<QTextBrowser*>("HelpBrowser");
        if (!browser) return QString();
        const QString page = browser->source().fileName();
        browser->window()->close();
        delete browser->window();
        return page;
    }

    HookedInteraction user;
    TempDir dir;
};

// One row of the expected table for a spin box: its object name, its caption, and its minimum and
// maximum.
struct FieldCase {
    const char* name;
    const char* caption;
    int minimum, maximum;
};

// ---- Cut ---------------------------------------------------------------------------------------

class CutFormTest : public EditFormTest {
protected:
    // Six traces of ten samples. BrowsingTheInputFillsTheRanges shows these as trace range 1 to 6
    // and sample range 1 to 10.
    void SetUp() override {
        EditFormTest::SetUp();
        input = WriteSegy(dir.file("line.sgy"), SegyLayout{10, 1, 2000, 6});
        output = dir.file("cut.sgy");
    }
    // Fills both files through the browse buttons.
    void ChooseFiles() {
        user.answerPath(input);
        Click(CutForm, "InputBrowseButton");
        user.answerPath(output);
        Click(CutForm, "OutputBrowseButton");
    }
    // A reset window has both file names empty and every range field at 1.
    void ExpectReset() {
        EXPECT_TRUE(Text(CutForm, "SegyFileInput").isEmpty());
        EXPECT_TRUE(Text(CutForm, "SegyFileOutput").isEmpty());
        for (const char* field : {"FirstTrace",
                                  "LastTrace",
                                  "TraceDecimation",
                                  "FirstSample",
                                  "LastSample",
                                  "SampleDecimation"})
            EXPECT_EQ(Value(CutForm, field), 1) << field;
    }
    std::string input, output;
};

// Trace and sample bounds span the whole int range, while both decimations start at 1. Every spin
// box sits inside the range group.
TEST_F(CutFormTest, ControlsCaptionsAndRanges) {
    const FieldCase fields[] = {
        {"FirstTrace", "first trace", INT_MIN, INT_MAX},
        {"LastTrace", "last trace", INT_MIN, INT_MAX},
        {"TraceDecimation", "every n-th trace", 1, INT_MAX},
        {"FirstSample", "first sample", INT_MIN, INT_MAX},
        {"LastSample", "last sample", INT_MIN, INT_MAX},
        {"SampleDecimation", "every n-th sample", 1, INT_MAX},
    };
    WhileOpen(CutForm, [&] {
        EXPECT_EQ(CutForm->windowTitle(), "Cut");
        EXPECT_EQ(Caption(CutForm, "SegyFileInput"), "Segy file input");
        EXPECT_EQ(Caption(CutForm, "SegyFileOutput"), "Segy file output");
        EXPECT_TRUE(Child<QLineEdit>(CutForm, "SegyFileInput")->isReadOnly());
        EXPECT_TRUE(Child<QLineEdit>(CutForm, "SegyFileOutput")->isReadOnly());
        EXPECT_EQ(CutForm->RangeGroup->title(), "Trace and sample range");
        for (const FieldCase& f : fields) {
            auto* spin = Child<QSpinBox>(CutForm, f.name);
            EXPECT_EQ(Caption(CutForm, f.name), f.caption);
            EXPECT_EQ(spin->minimum(), f.minimum) << f.name;
            EXPECT_EQ(spin->maximum(), f.maximum) << f.name;
            EXPECT_EQ(spin->parentWidget(), CutForm->RangeGroup) << f.name;
        }
        EXPECT_EQ(Child<QPushButton>(CutForm, "CutButton")->text(), "Cut");
        EXPECT_EQ(Child<QPushButton>(CutForm, "HelpButton")->text(), "Help");
        EXPECT_EQ(Child<QPushButton>(CutForm, "CloseButton")->text(), "Close");
        ExpectCleanLayout(CutForm);
        EXPECT_EQ(HelpPage(CutForm), "cut2d.htm");
    });
    // Inspecting the window and opening its help raise no message.
    EXPECT_TRUE(user.messages.empty());
}

// Close resets the window while the modal loop is still running. Values set while the window is
// hidden are cleared again when it is next shown.
TEST_F(CutFormTest, ShowingAndClosingResetTheWindow) {
    WhileOpen(CutForm, [&] {
        ChooseFiles();
        SetValue(CutForm, "TraceDecimation", 3);
        Click(CutForm, "CloseButton");
        EXPECT_FALSE(CutForm->isVisible());
        ExpectReset();
    });
    CutForm->SegyFileInput->setText("left over");
    CutForm->SampleDecimation->setValue(9);
    WhileOpen(CutForm, [&] { ExpectReset(); });
}

TEST_F(CutFormTest, BrowsingTheInputFillsTheRanges) {
    WhileOpen(CutForm, [&] {
        user.answerPath(input);
        Click(CutForm, "InputBrowseButton");
        ASSERT_EQ(user.fileDialogs.size(), 1u);
        // The filter is a list of description|patterns pairs separated by '|', here one entry for
        // SEG-Y files and one for all files.
        EXPECT_EQ(user.fileDialogs[0].filter, "*sgy, *segy|*.sgy;*.segy|all|*.*");
        EXPECT_EQ(Text(CutForm, "SegyFileInput").toStdString(), input);
        EXPECT_EQ(Value(CutForm, "FirstTrace"), 1);
        EXPECT_EQ(Value(CutForm, "LastTrace"), 6);
        EXPECT_EQ(Value(CutForm, "FirstSample"), 1);
        EXPECT_EQ(Value(CutForm, "LastSample"), 10);

        // A file that fails the check, or a cancelled dialog, leaves the window as it was.
        WriteBytes(dir.file("bad.sgy"), std::vector<uint8_t>(100, 0));
        SetValue(CutForm, "LastTrace", 4);
        user.answerPath(dir.file("bad.sgy"));
        Click(CutForm, "InputBrowseButton");
        user.answerCancel();
        Click(CutForm, "InputBrowseButton");
        EXPECT_EQ(Text(CutForm, "SegyFileInput").toStdString(), input);
        EXPECT_EQ(Value(CutForm, "LastTrace"), 4);
        ASSERT_EQ(user.messages.size(), 1u);
        EXPECT_EQ(user.messages[0].text,
                  dir.file("bad.sgy") + "\nUnknown file format\nFile smaller than 3600 bytes");
    });
}

// Choosing the output only records the name. The save dialog is asked to confirm an overwrite, and
// the existing file keeps its bytes until a cut runs. Choosing the input as output is refused with
// a plain message, not an error.
TEST_F(CutFormTest, ChoosingTheOutputLeavesTheFileAlone) {
    WriteBytes(output, {'o', 'l', 'd'});
    WhileOpen(CutForm, [&] {
        ChooseFiles();
        EXPECT_EQ(Text(CutForm, "SegyFileOutput").toStdString(), output);
        const FileDialogOptions& save = user.fileDialogs.back();
        EXPECT_EQ(save.defaultExtension, "sgy");
        EXPECT_TRUE(save.askBeforeOverwrite);
        EXPECT_EQ(ReadBytes(output), (std::vector<uint8_t>{'o', 'l', 'd'}));

        user.answerPath(input);  // the input itself: refused, the field keeps the old choice
        Click(CutForm, "OutputBrowseButton");
        EXPECT_EQ(Text(CutForm, "SegyFileOutput").toStdString(), output);
        ASSERT_EQ(user.messages.size(), 1u);
        EXPECT_EQ(user.messages[0].text, "output file name must be different from input file name");
        EXPECT_EQ(user.messages[0].kind, MessageKind::Plain);
    });
    EXPECT_EQ(ReadBytes(output), (std::vector<uint8_t>{'o', 'l', 'd'})) << "closing without a cut";
}

// A successful cut reports the new file once, shows the input in the status text first, and resets
// the window. The window stays open for another cut.
TEST_F(CutFormTest, CutWritesTheFileAndResetsTheWindow) {
    WhileOpen(CutForm, [&] {
        ChooseFiles();
        SetValue(CutForm, "FirstTrace", 2);
        SetValue(CutForm, "LastTrace", 7);
        SetValue(CutForm, "TraceDecimation", 2);
        SetValue(CutForm, "FirstSample", 0);
        SetValue(CutForm, "SampleDecimation", 2);
        Click(CutForm, "CutButton");
        EXPECT_EQ(user.messageTexts(),
                  std::vector<std::string>{"File " + output + " has been created"});
        EXPECT_EQ(user.statusTexts.front(), "Processing file: " + input);
        ExpectReset();
        EXPECT_TRUE(CutForm->isVisible());
    });
    // Traces 2, 4, 6; samples 0, 2, .., 10 of which 0 is a zero: 6 samples of 4 bytes.
    EXPECT_EQ(ReadBytes(output).size(), 3600u + 3 * (240 + 6 * 4));
}

// A first sample after the last one is refused as an error. File names and ranges stay so the user
// can correct them, and no output file is created.
TEST_F(CutFormTest, RefusedRangesKeepTheWindowForACorrection) {
    WhileOpen(CutForm, [&] {
        ChooseFiles();
        SetValue(CutForm, "FirstSample", 8);
        SetValue(CutForm, "LastSample", 3);
        Click(CutForm, "CutButton");
        ASSERT_EQ(user.messages.size(), 1u);
        EXPECT_EQ(user.messages[0].kind, MessageKind::Error);
        EXPECT_EQ(Text(CutForm, "SegyFileInput").toStdString(), input);
        EXPECT_EQ(Value(CutForm, "FirstSample"), 8);
    });
    EXPECT_FALSE(FileExists(output));
}

// Without an input file the button only shows a message. With one, the header viewer opens modally
// with the input path as its title. The callback only reads titles from that viewer and ignores
// other modal dialogs.
TEST_F(CutFormTest, HeadersButtonShowsTheInputInTheViewer) {
    WhileOpen(CutForm, [&] {
        Click(CutForm, "InputHeadersButton");
        EXPECT_EQ(user.messageTexts(), std::vector<std::string>{"File has not been selected"});
        user.answerPath(input);
        Click(CutForm, "InputBrowseButton");
        QString shown;
        WhenModal([&](QDialog* dialog) {
            if (dialog == HeadersForm) shown = dialog->windowTitle();
        });
        Click(CutForm, "InputHeadersButton");
        EXPECT_EQ(shown.toStdString(), input);
        EXPECT_TRUE(CutForm->isVisible());
    });
}

TEST_F(CutFormTest, ClosingDuringARunStopsItAfterTheCurrentTrace) {
    // The RAII guard makes each copy step a single trace, so a pump falls between traces and the
    // test can stop the run at a trace boundary.
    TraceByTraceCopy oneAtATime;  // whole traces are copied in chunks; here a chunk a trace
    bool disabledDuringRun = false, stillOpenAfterClose = false;
    user.onPump = [&](int pumps) {
        // Acts only at the second pump, so the run is stopped once and after two traces.
        if (pumps != 2) return;
        disabledDuringRun = !CutForm->CutButton->isEnabled() &&
                            !CutForm->InputBrowseButton->isEnabled() &&
                            !CutForm->OutputBrowseButton->isEnabled() &&
                            !CutForm->InputHeadersButton->isEnabled() &&
                            !CutForm->FirstTrace->isEnabled() && CutForm->CloseButton->isEnabled();
        // Close stays enabled during a run so the user can stop it. The window stays visible until
        // the trace being copied is finished.
        Click(CutForm, "CloseButton");
        stillOpenAfterClose = CutForm->isVisible();
    };
    WhileOpen(CutForm, [&] {
        ChooseFiles();
        Click(CutForm, "CutButton");
    });
    EXPECT_TRUE(disabledDuringRun);
    EXPECT_TRUE(stillOpenAfterClose) << "the window waits for the trace in hand";
    EXPECT_FALSE(CutForm->isVisible());
    EXPECT_EQ(user.messageTexts(),
              std::vector<std::string>{"Cut stopped because the window was closed.\nFile " +
                                       output + " holds the first 2 of 6 traces."});
    // Each trace is 240 header bytes plus 10 samples of 4 bytes, which is 280 bytes, so two traces
    // follow the 3600-byte header.
    EXPECT_EQ(ReadBytes(output).size(), 3600u + 2 * 280);
    EXPECT_TRUE(CutForm->CutButton->isEnabled()) << "ready for the next showing";
    ExpectReset();
}

// ---- Concatenate -------------------------------------------------------------------------------

class ConcatenateFormTest : public EditFormTest {
protected:
    // A five-trace head and a four-trace tail with the same trace length, 280 bytes each.
    void SetUp() override {
        EditFormTest::SetUp();
        head = WriteSegy(dir.file("head.sgy"), SegyLayout{10, 1, 2000, 5});
        tail = WriteSegy(dir.file("tail.sgy"), SegyLayout{10, 1, 2000, 4});
        output = dir.file("joined.sgy");
    }
    void ChooseFiles() {
        user.answerPath(head);
        Click(ConcatenateForm, "HeadBrowseButton");
        user.answerPath(tail);
        Click(ConcatenateForm, "TailBrowseButton");
    }
    void ExpectReset() {
        EXPECT_TRUE(Text(ConcatenateForm, "HeadSegyFile").isEmpty());
        EXPECT_TRUE(Text(ConcatenateForm, "TailSegyFile").isEmpty());
        for (const char* field :
             {"FirstTraceHead", "LastTraceHead", "FirstTraceTail", "LastTraceTail"})
            EXPECT_EQ(Value(ConcatenateForm, field), 1) << field;
    }
    std::string head, tail, output;
};

// Unlike Cut, these four bounds start at 0.
TEST_F(ConcatenateFormTest, ControlsCaptionsAndRanges) {
    const FieldCase fields[] = {
        {"FirstTraceHead", "first trace (head)", 0, INT_MAX},
        {"LastTraceHead", "last trace (head)", 0, INT_MAX},
        {"FirstTraceTail", "first trace (tail)", 0, INT_MAX},
        {"LastTraceTail", "last trace (tail)", 0, INT_MAX},
    };
    WhileOpen(ConcatenateForm, [&] {
        EXPECT_EQ(ConcatenateForm->windowTitle(), "Concatenate segy files");
        EXPECT_EQ(Caption(ConcatenateForm, "HeadSegyFile"), "Segy file (head)");
        EXPECT_EQ(Caption(ConcatenateForm, "TailSegyFile"), "Segy file (tail)");
        EXPECT_EQ(ConcatenateForm->RangeGroup->title(), "Trace range");
        for (const FieldCase& f : fields) {
            auto* spin = Child<QSpinBox>(ConcatenateForm, f.name);
            EXPECT_EQ(Caption(ConcatenateForm, f.name), f.caption);
            EXPECT_EQ(spin->minimum(), f.minimum) << f.name;
            EXPECT_EQ(spin->maximum(), f.maximum) << f.name;
        }
        EXPECT_EQ(Child<QPushButton>(ConcatenateForm, "ConcatenateButton")->text(), "Concatenate");
        EXPECT_EQ(Child<QPushButton>(ConcatenateForm, "HelpButton")->text(), "Help");
        EXPECT_EQ(Child<QPushButton>(ConcatenateForm, "CloseButton")->text(), "Close");
        EXPECT_TRUE(Child<TStatusProgressBar>(ConcatenateForm, "StatusBar"));
        ExpectCleanLayout(ConcatenateForm);
        EXPECT_EQ(HelpPage(ConcatenateForm), "concatenate.htm");
    });
}

TEST_F(ConcatenateFormTest, BrowsingFillsEachFilesRange) {
    WhileOpen(ConcatenateForm, [&] {
        ChooseFiles();
        ASSERT_EQ(user.fileDialogs.size(), 2u);
        // The head and tail filters are different strings, so each dialog is checked on its own.
        EXPECT_EQ(user.fileDialogs[0].filter, "*.sgy, *.segy|*sgy;*segy|all|*.*");
        EXPECT_EQ(user.fileDialogs[1].filter, "*.sgy, *.segy|*.sgy;*segy|all|*.*");
        EXPECT_EQ(Text(ConcatenateForm, "HeadSegyFile").toStdString(), head);
        EXPECT_EQ(Text(ConcatenateForm, "TailSegyFile").toStdString(), tail);
        EXPECT_EQ(Value(ConcatenateForm, "LastTraceHead"), 5);
        EXPECT_EQ(Value(ConcatenateForm, "LastTraceTail"), 4);
        EXPECT_TRUE(user.messages.empty());
    });
}

// The head runs from trace 4 to its last, trace 5 (2 traces), and the tail from 1 to 2 (2 traces).
// That gives 3600 + 4 * 280 bytes. The output is only asked for when Concatenate is clicked, and
// the status bar is empty again afterwards.
TEST_F(ConcatenateFormTest, ConcatenateAsksForTheOutputWritesItAndResets) {
    WhileOpen(ConcatenateForm, [&] {
        ChooseFiles();
        SetValue(ConcatenateForm, "FirstTraceHead", 4);
        SetValue(ConcatenateForm, "LastTraceTail", 2);
        user.answerPath(output);
        Click(ConcatenateForm, "ConcatenateButton");
        EXPECT_EQ(user.messageTexts(),
                  std::vector<std::string>{"File" + output + " has been created"});
        EXPECT_EQ(user.statusTexts.front(), "Wait: Concatenating segy files... ");
        EXPECT_TRUE(ConcatenateForm->StatusBar->StatusText->text().isEmpty());
        ExpectReset();
    });
    EXPECT_EQ(ReadBytes(output).size(), 3600u + 4 * 280);
}

// A file that has gone missing keeps the window as it is for a correction. Mismatched trace sizes,
// a cancelled save dialog and Close each reset it. None of these cases writes the output.
TEST_F(ConcatenateFormTest, WhenTheWindowResets) {
    WhileOpen(ConcatenateForm, [&] {
        // A head that can no longer be read: the window stays for a correction.
        ChooseFiles();
        ::unlink(head.c_str());
        Click(ConcatenateForm, "ConcatenateButton");
        EXPECT_EQ(Text(ConcatenateForm, "HeadSegyFile").toStdString(), head);
        EXPECT_EQ(Value(ConcatenateForm, "LastTraceHead"), 5);

        // Different trace sizes: reset.
        WriteSegy(head, SegyLayout{20, 1, 2000, 5});
        user.clear();
        Click(ConcatenateForm, "ConcatenateButton");
        EXPECT_EQ(user.messageTexts(),
                  std::vector<std::string>{"Head and tail files have different trace size\n"
                                           "Use Cut tool to adjust trace lengths"});
        ExpectReset();

        // A cancelled save dialog: reset, no message, nothing written.
        WriteSegy(head, SegyLayout{10, 1, 2000, 5});
        ChooseFiles();
        user.clear();
        user.answerCancel();
        Click(ConcatenateForm, "ConcatenateButton");
        EXPECT_TRUE(user.messages.empty());
        ExpectReset();

        // Closing resets too.
        ChooseFiles();
        Click(ConcatenateForm, "CloseButton");
        ExpectReset();
    });
    EXPECT_FALSE(FileExists(output));
}

TEST_F(ConcatenateFormTest, HeadersButtonsShowEachFile) {
    WhileOpen(ConcatenateForm, [&] {
        ChooseFiles();
        // Each pair gives a header button and the file whose path the viewer must show as its
        // title.
        for (auto [button, file] :
             {std::pair{"HeadHeadersButton", head}, {"TailHeadersButton", tail}}) {
            QString shown;
            WhenModal([&](QDialog* dialog) {
                if (dialog == HeadersForm) shown = dialog->windowTitle();
            });
            Click(ConcatenateForm, button);
            EXPECT_EQ(shown.toStdString(), file) << button;
        }
    });
}

TEST_F(ConcatenateFormTest, ClosingDuringARunStopsItAfterTheCurrentTrace) {
    TraceByTraceCopy oneAtATime;  // whole traces are copied in chunks; here a chunk a trace
    bool disabledDuringRun = false;
    user.onPump = [&](int pumps) {
        // Stopping at the third pump leaves three of the 5 + 4 traces in the output.
        if (pumps != 3) return;
        disabledDuringRun = !ConcatenateForm->ConcatenateButton->isEnabled() &&
                            !ConcatenateForm->HeadBrowseButton->isEnabled() &&
                            !ConcatenateForm->TailHeadersButton->isEnabled() &&
                            !ConcatenateForm->LastTraceTail->isEnabled();
        // Closing through `close()` stops the run in the same way as the Close button.
        ConcatenateForm->close();  // the window's own close box
    };
    WhileOpen(ConcatenateForm, [&] {
        ChooseFiles();
        user.answerPath(output);
        Click(ConcatenateForm, "ConcatenateButton");
    });
    EXPECT_TRUE(disabledDuringRun);
    EXPECT_FALSE(ConcatenateForm->isVisible());
    EXPECT_EQ(
        user.messageTexts(),
        std::vector<std::string>{"Concatenation stopped because the window was closed.\nFile " +
                                 output + " holds the first 3 of 9 traces."});
    EXPECT_EQ(ReadBytes(output).size(), 3600u + 3 * 280);
    ExpectReset();
}

// ---- Null --------------------------------------------------------------------------------------

class BlankFormTest : public EditFormTest {
protected:
    // Six traces of ten samples, with 2 bytes per sample as the expected offsets below show. Each
    // trace is 240 + 10 * 2 = 260 bytes.
    void SetUp() override {
        EditFormTest::SetUp();
        path = WriteSegy(dir.file("line.sgy"), SegyLayout{10, 3, 2000, 6});
    }
    void ChooseFile() {
        user.answerPath(path);
        Click(BlankForm, "BrowseButton");
    }
    void ExpectReset() {
        EXPECT_TRUE(Text(BlankForm, "SegyFileEdit").isEmpty());
        for (const char* field : {"FirstTrace",
                                  "LastTrace",
                                  "TraceDecimation",
                                  "FirstSample",
                                  "LastSample",
                                  "SampleDecimation"})
            EXPECT_EQ(Value(BlankForm, field), 1) << field;
    }
    std::string path;
};

// Every bound here starts at 1, unlike the Cut window.
TEST_F(BlankFormTest, ControlsCaptionsAndRanges) {
    const FieldCase fields[] = {
        {"FirstTrace", "first trace", 1, INT_MAX},
        {"LastTrace", "last trace", 1, INT_MAX},
        {"TraceDecimation", "every n-th trace", 1, INT_MAX},
        {"FirstSample", "first sample", 1, INT_MAX},
        {"LastSample", "last sample", 1, INT_MAX},
        {"SampleDecimation", "every n-th sample", 1, INT_MAX},
    };
    WhileOpen(BlankForm, [&] {
        EXPECT_EQ(BlankForm->windowTitle(), "Null traces/samples");
        EXPECT_EQ(Caption(BlankForm, "SegyFileEdit"), "Segy file");
        EXPECT_TRUE(Child<QLineEdit>(BlankForm, "SegyFileEdit")->isReadOnly());
        EXPECT_EQ(BlankForm->RangeGroup->title(), "Trace and sample range");
        for (const FieldCase& f : fields) {
            auto* spin = Child<QSpinBox>(BlankForm, f.name);
            EXPECT_EQ(Caption(BlankForm, f.name), f.caption);
            EXPECT_EQ(spin->minimum(), f.minimum) << f.name;
            EXPECT_EQ(spin->maximum(), f.maximum) << f.name;
        }
        EXPECT_EQ(Child<QPushButton>(BlankForm, "BlankButton")->text(), "Null");
        EXPECT_EQ(Child<QPushButton>(BlankForm, "HelpButton")->text(), "Help");
        EXPECT_EQ(Child<QPushButton>(BlankForm, "CloseButton")->text(), "Close");
        ExpectCleanLayout(BlankForm);
        EXPECT_EQ(HelpPage(BlankForm), "nulltraces.htm");
        ChooseFile();
        EXPECT_EQ(user.fileDialogs.back().filter, "*sgy, *segy|*.sgy;*segy|all|*.*");
    });
}

// Null writes zeros into the chosen samples of the chosen traces in the file itself, with no
// output file. Every other byte stays as it was.
TEST_F(BlankFormTest, NullChangesTheFileInPlaceAndEmptiesTheWindow) {
    const auto before = ReadBytes(path);
    WhileOpen(BlankForm, [&] {
        ChooseFile();
        EXPECT_EQ(Text(BlankForm, "SegyFileEdit").toStdString(), path);
        EXPECT_EQ(Value(BlankForm, "LastTrace"), 6);
        EXPECT_EQ(Value(BlankForm, "LastSample"), 10);
        SetValue(BlankForm, "FirstTrace", 2);
        SetValue(BlankForm, "LastTrace", 2);
        SetValue(BlankForm, "FirstSample", 4);
        SetValue(BlankForm, "LastSample", 5);
        Click(BlankForm, "BlankButton");
        EXPECT_TRUE(user.messages.empty()) << "no message on success";
        ExpectReset();
    });
    auto expected = before;
    // 3600 + 260 skips the file header and trace 1. 240 skips trace 2's header. 3 * 2 skips
    // samples 1 to 3, and the next 2 * 2 bytes are samples 4 and 5.
    std::fill_n(expected.begin() + 3600 + 260 + 240 + 3 * 2,
                2 * 2,
                uint8_t(0));  // trace 2, samples 4-5
    EXPECT_EQ(ReadBytes(path), expected);
}

// With the file's mode set read-only, the run is refused with a message, the window resets, and no
// byte changes.
TEST_F(BlankFormTest, ReadOnlyFileIsReportedAndUntouched) {
    const auto before = ReadBytes(path);
    ::chmod(path.c_str(), 0444);
    WhileOpen(BlankForm, [&] {
        ChooseFile();
        Click(BlankForm, "BlankButton");
        EXPECT_EQ(user.messageTexts(),
                  std::vector<std::string>{"Cannot write to file \"" + path +
                                           "\". The file is read-only; nothing was written."});
        ExpectReset();
    });
    EXPECT_EQ(ReadBytes(path), before);
}

// The window refuses a file that a run on the command line holds, and takes it once that run
// has been killed.
TEST_F(BlankFormTest, NullIsRefusedWhileAnotherRunHoldsTheFile) {
    // The file is rewritten larger before the command-line run is started on it.
    WriteSegy(path, SegyLayout{4000, 3, 2000, 4000});
    // Returns the child's pid once it is seen holding the file, or a non-positive value otherwise.
    const pid_t other = StartAndHoldLock(TREVMAR_CLI, {"filter", path}, path, dir.file("o"),
                                         dir.file("e"));
    ASSERT_GT(other, 0) << "the command line was not seen holding the file";
    // The comparison uses the bytes as they are while the other run holds the file, not as they
    // were written.
    const auto held = ReadBytes(path);
    // The same null run is tried twice, once while the file is held and once after the holder is
    // killed.
    const auto null = [&] {
        WhileOpen(BlankForm, [&] {
            ChooseFile();
            SetValue(BlankForm, "LastTrace", 2);
            Click(BlankForm, "BlankButton");
        });
    };
    null();
    EXPECT_EQ(user.messageTexts(), std::vector<std::string>{FileInUseText(path)});
    EXPECT_EQ(ReadBytes(path), held);
    ::kill(other, SIGKILL);
    // The killed program's status is reported as 128 plus the signal number.
    EXPECT_EQ(WaitProgram(other), 128 + SIGKILL);
    user.messages.clear();
    null();
    // gtest evaluates the streamed message only on failure, so `front()` is read only when a
    // message exists.
    EXPECT_TRUE(user.messages.empty()) << user.messageTexts().front();
    EXPECT_NE(ReadBytes(path), held);
}

TEST_F(BlankFormTest, ClosingDuringARunStopsItAfterTheCurrentTrace) {
    const auto before = ReadBytes(path);
    bool disabledDuringRun = false;
    user.onPump = [&](int pumps) {
        // Rejecting at the first pump stops the run after trace 1. All ten samples of every trace
        // were selected by browsing.
        if (pumps != 1) return;
        disabledDuringRun =
            !BlankForm->BlankButton->isEnabled() && !BlankForm->BrowseButton->isEnabled() &&
            !BlankForm->HeadersButton->isEnabled() && !BlankForm->SampleDecimation->isEnabled();
        // `reject()` is what Escape does to a dialog, and it stops the run like Close.
        BlankForm->reject();  // Escape
    };
    WhileOpen(BlankForm, [&] {
        ChooseFile();
        Click(BlankForm, "BlankButton");
    });
    EXPECT_TRUE(disabledDuringRun);
    EXPECT_FALSE(BlankForm->isVisible());
    EXPECT_EQ(user.messageTexts(),
              std::vector<std::string>{
                  "Null stopped because the window was closed.\n1 of 6 selected traces of file " +
                  path +
                  " have been nulled: traces 1 to 1 of 6 are nulled where they were selected, the "
                  "others are as they were."});
    auto expected = before;
    // Only trace 1 is nulled: its ten 2-byte samples after the file header and its 240-byte trace
    // header.
    std::fill_n(expected.begin() + 3600 + 240, 10 * 2, uint8_t(0));
    EXPECT_EQ(ReadBytes(path), expected);
    ExpectReset();
}

}  // namespace
