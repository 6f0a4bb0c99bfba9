// The 2D navigation writer window with its navigation data window, and the duplicate and zero
// interpolation window: their controls, and the wiring of their commands.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

#include <cstdio>
#include <fstream>

#include "core/number_formats.h"
#include "tests/gui/gui_support.h"
#include "tests/support/segy_fixture.h"
#include "tools/nav/duplicate_form.h"
#include "tools/nav/nav_data_form.h"
#include "tools/nav/write_nav2d_form.h"
#include "widgets/file_list_view.h"
#include "widgets/forms.h"
#include "widgets/status_progress.h"

namespace {

// Fixture for the Write XY window (FormatForm) and the duplicate window (DuplicateForm). These
// windows are globals that outlive each test, so SetUp resets them. dir gives each test its own
// folder for the navigation and segy files it writes.
class Nav2DFormsTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        FormatForm->RemoveAllButton->click();  // the window keeps its list between tests
        // Index 0 is the UKOOA preset, so the column spin boxes start from the defaults that
        // NavFile writes to.
        FormatForm->PredifinedFormats->setCurrentIndex(0);
        // Empties the duplicate window's file list and runs its FormCreate before every test; the
        // defaults test checks the state this leaves.
        DuplicateForm->FileList->RemoveAllButton->click();
        DuplicateForm->FormCreate();
    }
    template <typename T>
    static T* Child(QWidget* window, const char* name) {
        // A missing control is recorded as a non-fatal failure that names it, and null is returned
        // to the caller.
        T* child = window->findChild<T*>(name);
        if (!child) ADD_FAILURE() << "no control named " << name;
        return child;
    }
    // The caption beside a field: the label whose buddy it is.
    static QString Caption(QWidget* window, const char* field) {
        // Scans every label for one whose buddy has the given objectName. If none exists it
        // returns an empty string, which then fails the caption comparison.
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label->buddy() && label->buddy()->objectName() == field) return label->text();
        return QString();
    }
    static QString Hint(QWidget* window, const char* name) {
        return Child<QWidget>(window, name)->statusTip();
    }
    static QStringList Entries(QComboBox* combo) {
        QStringList entries;
        // Items are listed in index order, so comparing lists also checks the order.
        for (int i = 0; i < combo->count(); ++i) entries << combo->itemText(i);
        return entries;
    }
    // A UKOOA navigation file of the given records (name, sp, easting, northing).
    std::string NavFile(const std::vector<std::tuple<std::string, int, int, int>>& records,
                        const std::string& trailer = std::string()) {
        // Every call writes the same survey.nav, so a later NavFile replaces the earlier one. The
        // trailer is appended raw; for example, "\r\n" adds an empty last line.
        const std::string path = dir.file("survey.nav");
        // Binary mode keeps "\r\n" exactly as written on every platform.
        std::ofstream out(path, std::ios::binary);
        for (const auto& [name, sp, x, y] : records) {
            char line[128];
            // The fixed widths match the UKOOA defaults. The name fills columns 1 to 16, sp 17 to
            // 24, blanks 25 to 44, easting 45 to 52 and northing 53 to 60. A name longer than 16
            // characters is not cut, and it shifts every later column.
            std::snprintf(line, sizeof line, "%-16s%8d%20s%8d%8d\r\n", name.c_str(), sp, "", x, y);
            out << line;
        }
        out << trailer;
        return path;
    }
    // A line of `traces` traces whose shotpoints (IBM float at byte 17) run 100, 101, ...
    std::string Line(const std::string& name, int traces = 4) {
        // Offset 3600 skips the 3200-byte text header and the 400-byte binary header. Trace t
        // starts at 3600 + (t-1) * traceSize, and offset 16 within it is header byte 17, where
        // trace t gets the value 99 + t.
        SegyLayout layout;
        layout.traceCount = traces;
        std::vector<uint8_t> bytes = MakeSegyBytes(layout);
        for (int t = 1; t <= traces; ++t)
            FloatToIbm(
                float(99 + t), 3600 + std::size_t(t - 1) * layout.traceSize() + 16, bytes.data());
        const std::string path = dir.file(name);
        WriteBytes(path, bytes);
        return path;
    }
    static int32_t X(const std::string& path, int trace) {
        const auto bytes = ReadBytes(path);
        // Reads the big-endian int32 at header offset 72, which is byte 73, the default X byte
        // location. The 280-byte trace size is fixed here, so this matches only files built with
        // that size.
        return ReadInt32BE(bytes.data(), 3600 + std::size_t(trace - 1) * 280 + 72);
    }
    void ReadNavigation(const std::string& path) {
        // The path is queued as the answer to the next file dialog, so it must be set before
        // NavFileButton asks for it. ReadNavButton then parses the chosen file.
        ui.answerPath(path);
        FormatForm->NavFileButton->click();
        FormatForm->ReadNavButton->click();
    }
    // Column 0 holds the segy path and its check state; column 1 holds the linked navigation line.
    QTreeWidgetItem* Row(int index) { return FormatForm->ListView1->topLevelItem(index); }
    TempDir dir;
};

TEST_F(Nav2DFormsTest, WriteXYControlsCaptionsHintsAndDefaults) {
    TFormatForm* f = FormatForm;
    EXPECT_EQ(f->windowTitle(), "Write XY");
    const struct {
        const char* name;
        const char* caption;
        const char* hint;
        int value;
    } fields[] = {
        {"SkipLines", "skip lines", "number of lines to skip in the navigation file", 0},
        {"LineNameStart",
         "line name start",
         "column number at which to start reading line name",
         1},
        {"LineNameEnd", "line name end", "column number at which to end reading line name", 16},
        {"SpStartColumn",
         "sp start",
         "column number at which to start reading shotpoint number",
         17},
        {"SpEndColumn", "sp end", "column number at which to end reading shotpoint number", 24},
        {"EastingStartColumn",
         "easting start",
         "column number at which to start reading easting value",
         45},
        {"EastingEndColumn",
         "easting end",
         "column number at which to end reading easting value",
         52},
        {"NorthingStartColumn",
         "northing start",
         "column number at which to start reading northing value",
         53},
        {"NorthingEndColumn",
         "northing end",
         "column number at which to end reading northing value",
         60},
        {"SpByteLoc", "sp byte loc", "sp byte loc", 17},
        {"SpScaler", "sp scaler", "scaler to divide sp header", 1},
        {"XByteLoc", "X byte loc", "easting byte location", 73},
        {"YByteLoc", "Y byte loc", "northing byte location", 77},
    };
    // Each field's caption comes from its buddy label and its hint from its statusTip. The default
    // values are the UKOOA columns that NavFile writes to.
    for (const auto& field : fields) {
        EXPECT_EQ(Caption(f, field.name), field.caption) << field.name;
        EXPECT_EQ(Hint(f, field.name), field.hint) << field.name;
        EXPECT_EQ(Child<QSpinBox>(f, field.name)->value(), field.value) << field.name;
    }
    EXPECT_EQ(Caption(f, "TabSizeCombo"), " tab size");
    EXPECT_EQ(Hint(f, "TabSizeCombo"), "expand tabs to blanks in nav file");
    EXPECT_EQ(Entries(f->TabSizeCombo), (QStringList{"8", "4"}));
    EXPECT_EQ(f->TabSizeCombo->currentText(), "8");
    EXPECT_EQ(Caption(f, "PredifinedFormats"), "Navigation file format");
    EXPECT_EQ(Entries(f->PredifinedFormats), (QStringList{"UKOOA", "SEG P1 EN"}));
    EXPECT_EQ(Caption(f, "SpFormat"), "sp format");
    EXPECT_EQ(Entries(f->SpFormat),
              (QStringList{"32 bit ibm float", "32 bit ibm int", "32 bit ieee", "16 bit ibm int"}));
    EXPECT_EQ(f->SpFormat->currentText(), "32 bit ibm float");
    EXPECT_EQ(Caption(f, "XYFormat"), "XY format");
    EXPECT_EQ(Hint(f, "XYFormat"), "format to write coordinates to trace headers");
    EXPECT_EQ(
        Entries(f->XYFormat),
        (QStringList{"32 bit ibm int", "32 bit ibm float", "32 bit ieee float", "16 bit ibm int"}));
    EXPECT_EQ(f->XYFormat->currentText(), "32 bit ibm int");
    EXPECT_EQ(f->CheckBox1->text(), "extrapolate coordinates");
    EXPECT_TRUE(f->CheckBox1->isChecked());
    EXPECT_EQ(f->FormatGroup->title(), "Edit navigation file format");
    EXPECT_EQ(f->SpGroup->title(), "SP format in segy trace header");
    EXPECT_EQ(f->XYGroup->title(), "XY format in segy trace header");
    EXPECT_EQ(Caption(f, "NavFileEdit"), "Navigation file");
    const struct {
        const char* name;
        const char* caption;
        const char* hint;
    } buttons[] = {
        {"NavFileButton", "Select navigation file", "seect navigation file "},
        {"ReadNavButton", "Read navigation", "Read navigation from navigation file"},
        {"SegyDataButton", "Select segy", "Select segy files"},
        {"WriteNavButton",
         "Write navigation",
         "Write navigation to specified header location in segy files"},
        {"RemoveAllButton", "Remove All", "Remove all segy files"},
        {"RemoveAllCheckedButton", "Remove Checked", "Remove checked segy files"},
        {"RemoveUncheckedButton", "Remove Unchecked", "Remove unchecked segy files"},
        {"CheckAllButton", "Check All", "Check all segy files"},
        {"UncheckedAllButton", "Uncheck All", "Uncheck all segy files"},
        {"ClearNavButton", "Clear All Navigation", "remove associated navigation"},
        {"Help3Button", "Help", nullptr},
        {"CloseButton", "Close", nullptr},
    };
    for (const auto& b : buttons) {
        EXPECT_EQ(Child<QPushButton>(f, b.name)->text(), b.caption) << b.name;
        // Help and Close have no hint in the table, and null skips the status tip check.
        if (b.hint) {
            EXPECT_EQ(Hint(f, b.name), b.hint) << b.name;
        }
    }
    EXPECT_EQ(Hint(f, "SpeedButton2"),
              "Automatically associate navigation line list with coresponding segy files based on "
              "line names");
    EXPECT_EQ(Hint(f, "SpeedButton1"),
              "Manually associate individual navigation line to segy file");
    EXPECT_EQ(Hint(f, "NavListBox"), "Navigation line list");
    EXPECT_EQ(Hint(f, "ListView1"), "segy files with associated navigation");
    EXPECT_EQ(f->ListView1->headerItem()->text(0), "segy files");
    EXPECT_EQ(f->ListView1->headerItem()->text(1), "navigation");
    EXPECT_TRUE(Child<TStatusProgressBar>(f, "StatusBar"));
    EXPECT_EQ(NavDataForm->windowTitle(), "Navigation Data");

    // The second preset fills the columns; the first puts them back.
    f->PredifinedFormats->setCurrentIndex(1);
    // Layout() reads the spin boxes and the tab combo into a NavFileLayout. The second preset sets
    // 36 lines to skip and its own columns.
    const NavFileLayout seg = f->Layout();
    EXPECT_EQ(seg.skipLines, 36);
    EXPECT_EQ(seg.lineNameStart, 2);
    EXPECT_EQ(seg.lineNameEnd, 13);
    EXPECT_EQ(seg.spStart, 20);
    EXPECT_EQ(seg.spEnd, 25);
    EXPECT_EQ(seg.eastingStart, 47);
    EXPECT_EQ(seg.eastingEnd, 55);
    EXPECT_EQ(seg.northingStart, 56);
    EXPECT_EQ(seg.northingEnd, 64);
    // Index 1 of the tab combo is "4", giving a tab size of 4.
    f->TabSizeCombo->setCurrentIndex(1);
    EXPECT_EQ(f->Layout().tabSize, 4);
    f->TabSizeCombo->setCurrentIndex(0);
    // Going back to index 0 restores the UKOOA columns. Because the window outlives this test,
    // everything changed here is put back at the end.
    f->PredifinedFormats->setCurrentIndex(0);
    EXPECT_EQ(f->Layout().skipLines, 0);
    EXPECT_EQ(f->Layout().northingEnd, 60);

    // Index 2 is "32 bit ieee" in both combos; Settings() maps it to HeaderValueFormat::IeeeFloat.
    f->SpFormat->setCurrentIndex(2);
    f->XYFormat->setCurrentIndex(2);
    f->CheckBox1->setChecked(false);
    const WriteNav2DSettings s = f->Settings();
    EXPECT_EQ(s.spFormat, HeaderValueFormat::IeeeFloat);
    EXPECT_EQ(s.xyFormat, HeaderValueFormat::IeeeFloat);
    EXPECT_FALSE(s.extrapolate);
    f->SpFormat->setCurrentIndex(0);
    f->XYFormat->setCurrentIndex(0);
    f->CheckBox1->setChecked(true);
}

TEST_F(Nav2DFormsTest, ReadAssociateWriteAndClear) {
    TFormatForm* f = FormatForm;
    // Three distinct names in order of first appearance: A12, then LINE_A12 with two records, then
    // OTHER. This gives three list entries even though there are four records.
    const std::string nav = NavFile({{"A12", 100, 5000, 9000},
                                     {"LINE_A12", 100, 1000, 2000},
                                     {"LINE_A12", 110, 1100, 2100},
                                     {"OTHER", 1, 1, 1}});
    ReadNavigation(nav);
    EXPECT_EQ(f->NavFileEdit->text(), QString::fromStdString(nav));
    ASSERT_EQ(f->NavListBox->count(), 3);
    EXPECT_EQ(f->NavListBox->item(0)->text(), "A12");
    EXPECT_EQ(f->NavListBox->item(1)->text(), "LINE_A12");
    EXPECT_TRUE(ui.messages.empty());

    const std::string line = Line("MYLINE_A12.sgy"), lone = Line("unmatched.sgy");
    // The paths are answered in reverse order. The list sorts by path, and "MYLINE_A12.sgy" sorts
    // before "unmatched.sgy", so the matched file lands in row 0.
    ui.answerPaths({lone, line});
    f->SegyDataButton->click();
    ASSERT_EQ(f->ListView1->topLevelItemCount(), 2);
    EXPECT_EQ(ui.fileDialogs.back().filter, "*sgy ; *segy|*.sgy;*.segy|all|*.*");
    EXPECT_EQ(Row(0)->text(0), QString::fromStdString(line)) << "sorted by path";
    EXPECT_EQ(Row(0)->checkState(0), Qt::Unchecked) << "added unchecked";
    EXPECT_EQ(Row(0)->text(1), "");

    // Matching is by line name. Both A12 and LINE_A12 occur in MYLINE_A12, and the longer name
    // must win. A linked row becomes checked, while the unmatched file stays unlinked and
    // unchecked.
    f->SpeedButton2->click();
    EXPECT_EQ(Row(0)->text(1), "LINE_A12") << "the longer of the two names";
    EXPECT_EQ(Row(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(Row(1)->text(1), "");
    EXPECT_EQ(Row(1)->checkState(0), Qt::Unchecked);

    // LINE_A12 puts sp 100 at easting 1000 and sp 110 at 1100. The trace shotpoints 100 to 103
    // therefore get 1000, 1010, 1020 and 1030, written as 32-bit int at byte 73, where X reads
    // them.
    f->WriteNavButton->click();
    ASSERT_EQ(ui.messageTexts(), std::vector<std::string>{"Writing coordinates done"});
    EXPECT_EQ(X(line, 1), 1000);
    EXPECT_EQ(X(line, 4), 1030);
    EXPECT_EQ(f->StatusBar->StatusText->text(), "") << "the status is cleared after the run";

    // After clearing, a file checked again by hand is not written with its former line.
    ui.clear();
    // Clearing removes the link and unchecks the row.
    f->ClearNavButton->click();
    EXPECT_EQ(Row(0)->text(1), "");
    EXPECT_EQ(Row(0)->checkState(0), Qt::Unchecked);
    // Checking the row by hand must reach the window's file model, as files() shows.
    Row(0)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(f->files().item(0).checked);
    const auto before = ReadBytes(line);
    // With float output, any write would change the int bytes already stored, so unchanged bytes
    // prove the file got nothing once it had no line.
    f->XYFormat->setCurrentIndex(1);
    f->WriteNavButton->click();
    f->XYFormat->setCurrentIndex(0);
    EXPECT_EQ(ReadBytes(line), before);
    // The run still reports completion, even though the only checked file has no line.
    EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{"Writing coordinates done"});
}

// Manual association needs both a selected segy row and a selected navigation line. If either is
// missing, a plain "Unable to make association" message is shown and nothing is linked.
TEST_F(Nav2DFormsTest, ManualAssociationAndTheLineData) {
    TFormatForm* f = FormatForm;
    ReadNavigation(NavFile({{"L1", 100, 1000, 2000}, {"L1", 105, 1050, 2050}, {"L2", 1, 7, 8}}));
    const std::string line = Line("x.sgy");
    f->AddFiles({line});
    f->SpeedButton1->click();  // nothing chosen
    EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{"Unable to make association"});
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Plain);
    ui.clear();
    f->ListView1->setCurrentItem(Row(0));
    f->SpeedButton1->click();  // still no line
    EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{"Unable to make association"});
    ui.clear();
    // Row 1 of the navigation list is L2.
    f->NavListBox->setCurrentRow(1);
    f->SpeedButton1->click();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(Row(0)->text(1), "L2");
    EXPECT_EQ(Row(0)->checkState(0), Qt::Checked);

    f->NavListBox->setCurrentRow(0);
    QString shown;
    // Double-clicking a line shows NavDataForm modally, with one text row per record of that line
    // and no trailing newline.
    WhenModal([&](QDialog* dialog) {
        EXPECT_EQ(dialog, NavDataForm);
        shown = NavDataForm->Memo1->toPlainText();
    });
    f->NavListBoxDblClick();
    EXPECT_EQ(shown,
              "L1            100            1000            2000\n"
              "L1            105            1050            2050");

    // Adding the file again leaves it unchecked and unlinked.
    f->AddFiles({line});
    EXPECT_EQ(Row(0)->text(1), "");
    EXPECT_EQ(Row(0)->checkState(0), Qt::Unchecked);
}

// The trailer adds an empty second line. The read reports it under the title "Navigation line
// number 2", and the queued Abort answer ends with "Unable to continue". After that the line list
// is empty and the earlier link is dropped.
TEST_F(Nav2DFormsTest, AnUnreadableNavigationFileLeavesNoLineAndNoLink) {
    TFormatForm* f = FormatForm;
    ReadNavigation(NavFile({{"LINE_A", 1, 1, 1}, {"LINE_A", 2, 2, 2}}));
    const std::string line = Line("LINE_A.sgy");
    f->AddFiles({line});
    f->SpeedButton2->click();
    ASSERT_EQ(Row(0)->text(1), "LINE_A");
    ui.answerPath(NavFile({{"LINE_A", 1, 1, 1}}, "\r\n"));
    f->NavFileButton->click();
    // The answer has to be queued before the read that asks it.
    ui.answer(Answer::Abort);
    f->ReadNavButton->click();
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].title, "Navigation line number 2");
    EXPECT_EQ(ui.messages[1].text, "Unable to continue");
    EXPECT_EQ(f->NavListBox->count(), 0);
    EXPECT_EQ(Row(0)->text(1), "");
    EXPECT_EQ(Row(0)->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(f->links().empty());
    // A missing file changes nothing.
    ui.clear();
    // A valid file is read again, giving one line before the missing-file check.
    ReadNavigation(NavFile({{"LINE_A", 1, 1, 1}, {"LINE_A", 2, 2, 2}}));
    ASSERT_EQ(f->NavListBox->count(), 1);
    // gone.nav is never written. Reading it keeps the current list and shows no message.
    ReadNavigation(dir.file("gone.nav"));
    EXPECT_EQ(f->NavListBox->count(), 1);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Nav2DFormsTest, DuplicateWindowControlsAndDefaults) {
    TDuplicateForm* f = DuplicateForm;
    EXPECT_EQ(f->windowTitle(), "Duplicate and zero header interpolation");
    EXPECT_EQ(f->DuplicatesCheckBox->text(), "Interpolate duplicate");
    EXPECT_TRUE(f->DuplicatesCheckBox->isChecked());
    EXPECT_EQ(f->ZeroCheckBox->text(), "Interpolate zero");
    EXPECT_TRUE(f->ZeroCheckBox->isChecked());
    EXPECT_EQ(Caption(f, "ByteLoc"), "Input byte loc");
    // Input and output both default to byte 17.
    EXPECT_EQ(f->ByteLoc->value(), 17);
    EXPECT_EQ(Caption(f, "ByteLocOut"), "Output byte loc");
    EXPECT_EQ(f->ByteLocOut->value(), 17);
    const QStringList formats = {"32 bit ibm int", "32 bit ibm float", "32 bit ieee float"};
    EXPECT_EQ(Caption(f, "InputFormat"), "Input format");
    EXPECT_EQ(Entries(f->InputFormat), formats);
    EXPECT_EQ(f->InputFormat->currentText(), "32 bit ibm int");
    EXPECT_EQ(Caption(f, "OutputFormat"), "Output format");
    EXPECT_EQ(Entries(f->OutputFormat), formats);
    EXPECT_EQ(f->OutputFormat->currentText(), "32 bit ibm float");
    EXPECT_EQ(f->InterpolateButton->text(), "Interpolate");
    EXPECT_EQ(f->InterpolateButton->statusTip(), "Interpolate duplicate or zero header");
    EXPECT_EQ(f->HelpButton->text(), "Help");
    EXPECT_EQ(f->CloseButton->text(), "Close");
    const struct {
        const char* name;
        const char* caption;
        const char* hint;
    } buttons[] = {{"SegyDataButton", "Select segy", "Select segy files"},
                   {"RemoveAllButton", "Remove All", "Remove all files"},
                   {"RemoveCheckedButton", "Remove Checked", "Remove checked files"},
                   {"RemoveUncheckedButton", "Remove Unchecked", "Remove unchecked files"},
                   {"CheckAllButton", "Check All", "Check all files"},
                   {"UncheckAllButton", "Uncheck All", "Uncheck all files"}};
    for (const auto& b : buttons) {
        EXPECT_EQ(Child<QPushButton>(f, b.name)->text(), b.caption) << b.name;
        EXPECT_EQ(Hint(f, b.name), b.hint) << b.name;
    }
    EXPECT_TRUE(Child<QListWidget>(f, "SegyCheckListBox"));
    // Input index 2 is ieee float and output index 0 is ibm int, which maps to Int32. The zero
    // checkbox stays checked, so only the duplicates flag turns off.
    f->InputFormat->setCurrentIndex(2);
    f->OutputFormat->setCurrentIndex(0);
    f->DuplicatesCheckBox->setChecked(false);
    const DuplicateSettings s = f->Settings();
    EXPECT_EQ(s.inputFormat, HeaderValueFormat::IeeeFloat);
    EXPECT_EQ(s.outputFormat, HeaderValueFormat::Int32);
    EXPECT_FALSE(s.duplicates);
    EXPECT_TRUE(s.zeros);
}

TEST_F(Nav2DFormsTest, InterpolateRewritesTheCheckedFilesAndStopsWhenClosed) {
    TDuplicateForm* f = DuplicateForm;
    // Shotpoints 100, 100, 101, 101, ... as 32-bit integers at byte 17.
    SegyLayout layout;
    layout.traceCount = 8;
    std::vector<uint8_t> bytes = MakeSegyBytes(layout);
    for (int t = 1; t <= 8; ++t)
        WriteInt32BE(100 + (t - 1) / 2, 3600 + std::size_t(t - 1) * 280 + 16, bytes.data());
    const std::string path = dir.file("dup.sgy");
    WriteBytes(path, bytes);
    f->FileList->AddFiles({path});
    // A file that passes the window's check is added already checked, so the run picks it up.
    ASSERT_TRUE(f->FileList->list().item(0).checked) << "a file that passes the check";
    f->OutputFormat->setCurrentIndex(0);
    // Output goes to byte 21 (offset 20), as 32-bit int, so the input at byte 17 stays as it was
    // and the results are read apart from it.
    f->ByteLocOut->setValue(21);
    f->InterpolateButton->click();
    EXPECT_TRUE(ui.messages.empty()) << "no closing message";
    auto after = ReadBytes(path);
    // Nodes (3, 101), (5, 102), (7, 103): trace 2 gets 100.5, stored as 101.
    const int32_t expected[] = {100, 101, 101, 102, 102, 103, 103, 104};
    // Trace 1 holds 100, so trace 2 lies halfway to (3, 101). Past the last node, trace 8
    // continues the slope of 0.5 to 103.5, which is stored as 104.
    for (int t = 1; t <= 8; ++t)
        EXPECT_EQ(ReadInt32BE(after.data(), 3600 + std::size_t(t - 1) * 280 + 20), expected[t - 1])
            << t;
    EXPECT_EQ(f->StatusBar->StatusText->text(), "");

    // Closed in the middle of a run: the window waits for the trace in hand, then says so.
    WriteBytes(path, bytes);
    // onPump runs at every event pump during the run. At pump 12 it records that the run controls
    // are disabled while Close stays enabled, then clicks Close.
    ui.pumps = 0;
    bool disabled = false;
    ui.onPump = [&](int pumps) {
        if (pumps != 12) return;
        disabled = !f->InterpolateButton->isEnabled() && !f->FileList->isEnabled() &&
                   !f->SettingsGroup->isEnabled() && f->CloseButton->isEnabled();
        f->CloseButton->click();
    };
    // The run is started from inside the window's own modal loop: WhenModal clicks Interpolate
    // once f->exec() shows the window.
    WhenModal([&](QDialog*) { f->InterpolateButton->click(); });
    f->exec();
    ui.onPump = nullptr;
    EXPECT_TRUE(disabled);
    EXPECT_FALSE(f->isVisible());
    ASSERT_EQ(ui.messages.size(), 1u);
    // The stop came after three of the eight traces, and the single message reports that span.
    EXPECT_NE(ui.messages[0].text.find("traces 1 to 3 of 8"), std::string::npos)
        << ui.messages[0].text;
    after = ReadBytes(path);
    // Trace 3 (offset 2 * 280) was finished with 101, while trace 4 still holds its original
    // bytes, so no trace is left half written.
    EXPECT_EQ(ReadInt32BE(after.data(), 3600 + 2 * 280 + 20), 101);
    EXPECT_EQ(ReadInt32BE(after.data(), 3600 + 3 * 280 + 20),
              ReadInt32BE(bytes.data(), 3600 + 3 * 280 + 20));
    // After the stop, the button is enabled again.
    EXPECT_TRUE(f->InterpolateButton->isEnabled()) << "ready for the next showing";
}

TEST_F(Nav2DFormsTest, BothWindowsLayOutCleanly) {
    // Both windows are filled first, with a line, a file and a link, so that their lists hold rows
    // when the layout is checked.
    ReadNavigation(NavFile({{"LINE_A", 1, 1, 1}, {"LINE_A", 2, 2, 2}}));
    FormatForm->AddFiles({Line("LINE_A.sgy")});
    FormatForm->SpeedButton2->click();
    for (QDialog* window :
         {static_cast<QDialog*>(FormatForm), static_cast<QDialog*>(DuplicateForm)}) {
        SCOPED_TRACE(window->objectName().toStdString());
        window->show();
        QApplication::processEvents();
        ExpectCleanLayout(window);
        window->hide();
    }
}

}  // namespace
