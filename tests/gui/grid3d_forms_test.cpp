// The three 3D windows driven through their controls' names.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextBrowser>

#include "tests/gui/gui_support.h"
#include "tests/tools/3d/cube_fixture.h"
#include "tools/3d/pad3d_form.h"
#include "tools/3d/subset3d_form.h"
#include "tools/3d/write_nav3d_form.h"
#include "widgets/forms.h"

namespace {

// Drives the Cut 3D, Pad 3D and Write navigation 3D dialogs through their named controls and
// checks what they write into cube files.
class Grid3DFormTest : public GuiTest {
protected:
    template <typename T>
    static T* Child(QWidget* window, const char* name) {
        T* child = window->findChild<T*>(name);
        if (!child) ADD_FAILURE() << "no control named " << name;
        return child;
    }
    // Queues body and then blocks in exec. WhenModal closes the dialog after body if body left it
    // open.
    static void WhileOpen(QDialog* window, std::function<void()> body) {
        WhenModal([&](QDialog*) { body(); });
        window->exec();
    }
    static QString Caption(QWidget* window, const char* field) {
        // A field's caption is the text of the first label whose buddy has the field's object
        // name; a field with no such label gives an empty string.
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label->buddy() && label->buddy()->objectName() == field) return label->text();
        return QString();
    }
    TempDir dir;
};

TEST_F(Grid3DFormTest, ControlsCaptionsAndDefaults) {
    struct Control {
        QDialog* window;
        const char* name;
        const char* text;  // button caption, combo choice or field caption
        // -99 marks an entry whose value is not checked.
        int value;         // spin box value after a reset (-99: not checked here; the tools'
                           // defaults are checked against their tables in field_tables_test)
    };
    const Control controls[] = {
        {Subset3DForm, "FileNameField", "3D segy file", -99},
        {Subset3DForm, "InlineFormatCombo", "32 bit ibm int", -99},
        {Subset3DForm, "InlineByteLocField", "byte pos", -99},
        {Subset3DForm, "XlineByteLocField", "byte pos", -99},
        {Subset3DForm, "FirstInlineField", "inline min", -99},
        {Subset3DForm, "LastXlineField", "xline max", -99},
        {Subset3DForm, "NthInlineField", "inline number increment", -99},
        {Subset3DForm, "GetInlineRangeButton", "Get inline range", -99},
        {Subset3DForm, "GetXlineRangeButton", "Get xline range", -99},
        {Subset3DForm, "XbyteLocField", "X byte pos", -99},
        {Subset3DForm, "YbyteLocField", "Y byte pos", -99},
        {Subset3DForm, "LoadDataButton", "Load polygon", -99},
        {Subset3DForm, "SaveDataButton", "Save polygon", -99},
        {Subset3DForm, "ResizeTableButton", "Resize table", -99},
        {Subset3DForm, "EmptyTableButton", "Empty table", -99},
        {Subset3DForm, "RowsNumberField", "number of rows", 4},
        {Subset3DForm, "RunButton", "Extract", -99},
        {Subset3DForm, "BlankButton", "Blank", -99},
        {Subset3DForm, "CancelButton", "Close", -99},
        {Pad3DForm, "FlagValueField", "Flag value", -99},
        {Pad3DForm, "FlagFormatCombo", "16 bit ibm int", -99},
        {Pad3DForm, "FlagByteLocField", "Flag byte pos", -99},
        {Pad3DForm, "RunButton", "Pad to rectangle", -99},
        {Pad3DForm, "AddXlinesButton", "Pad missing xlines", -99},
        {Pad3DForm, "InlineByteLocField", "byte pos", -99},
        {WriteNav3DForm, "InlineByteLocField", "byte pos", -99},
        {WriteNav3DForm, "XFormatCombo", "32 bit ibm int", -99},
        {WriteNav3DForm, "Iline3Field", "Inline number 3", -99},
        {WriteNav3DForm, "Northing2Field", "Northing 2", -99},
        {WriteNav3DForm, "RunButton", "Write Navigation", -99},
    };
    // Each entry opens its window again and checks one control while it is showing.
    for (const Control& c : controls) {
        WhileOpen(c.window, [&] {
            QWidget* w = Child<QWidget>(c.window, c.name);
            if (!w) return;
            // Buttons are checked by their text and combo boxes by their current choice. Any other
            // control is checked by the caption of its buddy label.
            if (auto* button = qobject_cast<QPushButton*>(w))
                EXPECT_EQ(button->text(), c.text) << c.name;
            else if (auto* combo = qobject_cast<QComboBox*>(w))
                EXPECT_EQ(combo->currentText(), c.text) << c.name;
            else
                EXPECT_EQ(Caption(c.window, c.name), c.text) << c.name;
            // Only RowsNumberField has a value checked here: 4.
            if (c.value != -99) {
                EXPECT_EQ(qobject_cast<QSpinBox*>(w)->value(), c.value) << c.name;
            }
        });
    }
    EXPECT_EQ(Subset3DForm->windowTitle(), "Cut 3D");
    EXPECT_EQ(Pad3DForm->windowTitle(), "Pad 3D");
    EXPECT_EQ(WriteNav3DForm->windowTitle(), "Write navigation 3D");
    EXPECT_EQ(Subset3DForm->DataTable->columnCount(), 2);
    // ExpectCleanLayout only counts visible controls, so each window is checked while it is open.
    for (QDialog* window : {static_cast<QDialog*>(Subset3DForm), static_cast<QDialog*>(Pad3DForm),
                            static_cast<QDialog*>(WriteNav3DForm)})
        WhileOpen(window, [&] { ExpectCleanLayout(window); });
}

TEST_F(Grid3DFormTest, SubsetRadiosEnableTheirFieldsPaddingKeepsThemEnabled) {
    WhileOpen(Subset3DForm, [&] {
        // By default the range fields are disabled, but the inline increment field stays enabled.
        EXPECT_FALSE(Subset3DForm->FirstInlineField->isEnabled());
        EXPECT_TRUE(Subset3DForm->NthInlineField->isEnabled()) << "it applies to all inlines too";
        EXPECT_FALSE(Subset3DForm->NthXlineField->isEnabled());
        EXPECT_FALSE(Subset3DForm->XbyteLocField->isEnabled());
        // The inline and XY radios enable their own fields. The xline fields stay disabled because
        // their radio is not clicked.
        Subset3DForm->SetInlineRadio->click();
        Subset3DForm->SetXYradio->click();
        EXPECT_TRUE(Subset3DForm->FirstInlineField->isEnabled());
        EXPECT_TRUE(Subset3DForm->NthInlineField->isEnabled());
        EXPECT_FALSE(Subset3DForm->FirstXlineField->isEnabled());
        EXPECT_TRUE(Subset3DForm->XbyteLocField->isEnabled());
    });
    WhileOpen(Pad3DForm, [&] {
        // In Pad 3D, choosing all inlines still leaves the range fields enabled.
        EXPECT_TRUE(Pad3DForm->AllInlinesRadio->isChecked());
        EXPECT_TRUE(Pad3DForm->FirstInlineField->isEnabled());
        EXPECT_TRUE(Pad3DForm->NthXlineField->isEnabled());
    });
}

TEST_F(Grid3DFormTest, ExtractAndTheGetButtonsThroughTheWindow) {
    // A cube of inlines 100 to 110 and xlines 1 to 20, as the Get buttons read back below.
    const std::string cube = MakeCube(dir.file("cube.sgy"), Grid(100, 110, 1, 20));
    const std::string out = dir.file("out.sgy");
    WhileOpen(Subset3DForm, [&] {
        Subset3DForm->FileNameField->setText(QString::fromStdString(cube));
        Subset3DForm->GetInlineRangeButton->click();
        EXPECT_EQ(Subset3DForm->FirstInlineField->value(), 100);
        EXPECT_EQ(Subset3DForm->LastInlineField->value(), 110);
        Subset3DForm->GetXlineRangeButton->click();
        EXPECT_EQ(Subset3DForm->FirstXlineField->value(), 1);
        EXPECT_EQ(Subset3DForm->LastXlineField->value(), 20);
        Subset3DForm->SetInlineRadio->click();
        Subset3DForm->FirstInlineField->setValue(104);
        Subset3DForm->LastInlineField->setValue(105);
        Subset3DForm->SetXlineRadio->click();
        Subset3DForm->FirstXlineField->setValue(3);
        Subset3DForm->LastXlineField->setValue(4);
        // Gives the scripted answer to the request for an output path.
        ui.answerPath(out);
        Subset3DForm->RunButton->click();
    });
    // Only inlines 104 to 105 and xlines 3 to 4 are kept, in inline-major order.
    EXPECT_EQ(PositionsOf(out), (std::vector<Position3D>{{104, 3}, {104, 4}, {105, 3}, {105, 4}}));
    EXPECT_EQ(ui.messageTexts().back(), "Operation completed");
}

TEST_F(Grid3DFormTest, PadToRectangleKeepsTheRangesItTookFromTheFile) {
    // The full grid is inlines 5 to 7 by xlines 2 to 4, with one trace missing at (6, 3).
    const std::string cube = MakeCube(dir.file("cube.sgy"), Without(Grid(5, 7, 2, 4), {{6, 3}}));
    const std::string out = dir.file("out.sgy");
    WhileOpen(Pad3DForm, [&] {
        Pad3DForm->FileNameField->setText(QString::fromStdString(cube));
        ui.answerPath(out);
        Pad3DForm->RunButton->click();
        // Running fills the range fields from the file, and the fields keep those values
        // afterwards.
        EXPECT_EQ(Pad3DForm->FirstInlineField->value(), 5);
        EXPECT_EQ(Pad3DForm->LastInlineField->value(), 7);
        EXPECT_EQ(Pad3DForm->FirstXlineField->value(), 2);
        EXPECT_EQ(Pad3DForm->LastXlineField->value(), 4);
    });
    // The padded output holds every position of the rectangle.
    EXPECT_EQ(PositionsOf(out), Grid(5, 7, 2, 4));
}

TEST_F(Grid3DFormTest, NavigationCornersOutliveTheWindowTheRestResets) {
    // Four traces, in the order (104, 14), (104, 15), (105, 14), (105, 15).
    const std::string cube = MakeCube(dir.file("cube.sgy"), Grid(104, 105, 14, 15));
    WhileOpen(WriteNav3DForm, [&] {
        WriteNav3DForm->FileNameField->setText(QString::fromStdString(cube));
        WriteNav3DForm->XbyteLocField->setValue(181);
        WriteNav3DForm->YbyteLocField->setValue(185);
        // Three corners fix a linear grid. From the first corner, easting rises 25 for each xline
        // and northing rises 25 for each inline.
        const int il[3] = {100, 100, 110}, xl[3] = {10, 20, 10};
        const double e[3] = {1000, 1250, 1000}, n[3] = {5000, 5000, 5250};
        QSpinBox* inlines[3] = {WriteNav3DForm->Iline1Field, WriteNav3DForm->Iline2Field,
                                WriteNav3DForm->Iline3Field};
        QSpinBox* xlines[3] = {WriteNav3DForm->Xline1Field, WriteNav3DForm->Xline2Field,
                               WriteNav3DForm->Xline3Field};
        QDoubleSpinBox* eastings[3] = {WriteNav3DForm->Easting1Field,
                                       WriteNav3DForm->Easting2Field,
                                       WriteNav3DForm->Easting3Field};
        QDoubleSpinBox* northings[3] = {WriteNav3DForm->Northing1Field,
                                        WriteNav3DForm->Northing2Field,
                                        WriteNav3DForm->Northing3Field};
        for (int i = 0; i < 3; ++i) {
            inlines[i]->setValue(il[i]);
            xlines[i]->setValue(xl[i]);
            eastings[i]->setValue(e[i]);
            northings[i]->setValue(n[i]);
        }
        // Answers OK to the window's confirmation request.
        ui.answer(Answer::Ok);
        WriteNav3DForm->RunButton->click();
    });
    const auto bytes = ReadBytes(cube);
    // Skips the 3600-byte file header and the first three traces.
    const uint8_t* fourth = bytes.data() + 3600 + 3 * kCubeTraceSize;  // (105, 15)
    // At (105, 15), easting is 1000 + (15 - 10)*25 = 1125, written at byte 181. Northing is 5000 +
    // (105 - 100)*25 = 5125, written at byte 185.
    EXPECT_EQ(ReadInt32BE(fourth, 180), 1125);
    EXPECT_EQ(ReadInt32BE(fourth, 184), 5125);
    WhileOpen(WriteNav3DForm, [&] {
        // Reopening clears the file name and puts the X byte back to 73, but keeps the corner
        // values that were entered.
        EXPECT_TRUE(WriteNav3DForm->FileNameField->text().isEmpty());
        EXPECT_EQ(WriteNav3DForm->XbyteLocField->value(), 73);
        EXPECT_EQ(WriteNav3DForm->Iline3Field->value(), 110);
        EXPECT_EQ(WriteNav3DForm->Easting2Field->value(), 1250);
    });
}

}  // namespace
