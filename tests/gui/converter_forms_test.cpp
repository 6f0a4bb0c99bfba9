// The two coordinate converter windows and their About dialog: controls and defaults, the fields
// each projection shows, the hemisphere coupling, the scaler keys, and the commands' wiring.
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "core/number_formats.h"
#include "tests/gui/gui_support.h"
#include "tests/support/segy_fixture.h"
#include "tools/nav/about_datconv_form.h"
#include "tools/nav/ascii_xy_converter_form.h"
#include "tools/nav/converter_form.h"
#include "tools/nav/coordinate_panel.h"
#include "widgets/file_list_view.h"
#include "widgets/forms.h"

namespace {

// Adds a temporary directory to GuiTest, so the files each test writes stay apart from those of
// other tests.
class ConverterFormsTest : public GuiTest {
protected:
    TempDir dir;
};

// Both converter windows carry the same coordinate-panel controls under the same member and object
// names, so one template checks their defaults for either window type. The defaults are the first
// datum on both sides, UTM zone 54, southern hemisphere, and the fixed texts of the parameter
// fields. `w->template findChild` needs the `template` keyword because `Window` is a dependent
// type.
template <typename Window>
void ExpectPanelDefaults(Window* w) {
    EXPECT_EQ(w->InputDatumCombo->currentIndex(), 0);
    // Only the first eight characters are compared, which is the padded datum code at the start of
    // the entry text.
    EXPECT_EQ(w->InputDatumCombo->currentText().left(8), "WGE     ");
    // A lower bound rather than an exact count, so the datum list can grow without breaking the
    // test.
    EXPECT_GT(w->InputDatumCombo->count(), 500);
    EXPECT_EQ(w->OutputDatumCombo->currentIndex(), 0);
    // This is an ASSERT rather than an EXPECT, because `itemText(5)` below and the projection loop
    // in EachProjectionShowsItsFields index into these seven entries.
    ASSERT_EQ(w->InputProjectionCombo->count(), 7);
    EXPECT_EQ(w->InputProjectionCombo->currentText(), "Universal Transverse Mercator (UTM)");
    EXPECT_EQ(w->OutputProjectionCombo->itemText(5), "New Zealand Map Grid (NZMG)");
    EXPECT_EQ(w->ZoneInCombo->currentText(), "54");
    EXPECT_EQ(w->ZoneOutCombo->currentText(), "54");
    EXPECT_EQ(w->ZoneInCombo->count(), 60);
    EXPECT_EQ(w->InputPanel->hemisphere(), 'S');
    EXPECT_EQ(w->CentralMeridianInputField->text(), "000 00 00.0E");
    EXPECT_EQ(w->OriginLatitudeInputField->text(), "45 00 00.0S");
    EXPECT_EQ(w->FirstStandardParallelInputField->text(), "00 00 00.0S");
    EXPECT_EQ(w->SecondStandardParallelInputField->text(), "00 00 0.0S");
    EXPECT_EQ(w->SecondStandardParallelOutputField->text(), "00 00 00.0S");
    EXPECT_EQ(w->FalseEastingInputField->text(), "0.0");
    EXPECT_EQ(w->ScaleFactorOutputField->text(), "1.0");
    EXPECT_EQ(w->InputDatumCombo->toolTip(), "Select input datum");
    EXPECT_EQ(w->HemisphereInput->title(), "Hemisphere");
    EXPECT_EQ(w->CentralMeridianOutputField->toolTip(), "ddd mm ss.sE or ddd mm ss.sW");
    // Every named control is found by its name.
    for (const char* name : {"InputDatumCombo",
                             "OutputDatumCombo",
                             "InputProjectionCombo",
                             "OutputProjectionCombo",
                             "ZoneInCombo",
                             "ZoneOutCombo",
                             "HemisphereInput",
                             "HemisphereOutput",
                             "CentralMeridianInputField",
                             "OriginLatitudeOutputField",
                             "FirstStandardParallelInputField",
                             "SecondStandardParallelOutputField",
                             "FalseEastingInputField",
                             "FalseNorthingOutputField",
                             "ScaleFactorInputField"})
        EXPECT_TRUE(w->template findChild<QWidget*>(name)) << name;
}

// The datum converter also has the SEG-Y byte positions, scalers and number formats. The ASCII
// converter also has column, tab and point controls. Both windows get the shared panel checks.
TEST_F(ConverterFormsTest, ControlsAndDefaults) {
    TConverterForm2* f = ConverterForm2;
    EXPECT_EQ(f->windowTitle(), "Convert datum/projection");
    ExpectPanelDefaults(f);
    // These are one-based byte positions in the trace header: X in at 73 and Y in at 77, X out at
    // 81 and Y out at 85. ConvertRunsOverTheCheckedFiles writes at zero-based offsets 72 and 76
    // and reads back at 80 to match them.
    EXPECT_EQ(f->XByteIn->value(), 73);
    EXPECT_EQ(f->YByteIn->value(), 77);
    EXPECT_EQ(f->XByteOut->value(), 81);
    EXPECT_EQ(f->YByteOut->value(), 85);
    EXPECT_EQ(f->ScalerIn->currentText(), "1");
    EXPECT_EQ(f->ScalerIn->count(), 5);
    EXPECT_EQ(f->ScalerOut->itemText(2), "100");
    EXPECT_EQ(f->XYFormatIn->currentText(), "32 bit ibm int");
    EXPECT_EQ(f->XYFormatOut->itemText(2), "32 bit ieee");
    EXPECT_EQ(f->ScalerOut->toolTip(), "Scaler to multiply trace coordinates (otput)");
    EXPECT_EQ(f->InputSegyGroup->title(), "Input segy parameters");
    EXPECT_EQ(f->AboutButton->text(), "About software");

    TAsciiXYConverter* a = AsciiXYConverter;
    EXPECT_EQ(a->windowTitle(), "Ascii XY converter");
    ExpectPanelDefaults(a);
    EXPECT_EQ(a->TabSizeCombo->currentText(), "8");
    EXPECT_EQ(a->ScalerIn->currentText(), "1");
    // 0.3048 is metres per foot. The output list's 3.280839895 at the same index is its
    // reciprocal, feet per metre.
    EXPECT_EQ(a->ScalerIn->itemText(1), "0.3048");
    EXPECT_EQ(a->ScalerOut->itemText(1), "3.280839895");
    EXPECT_EQ(a->StartColumnFieldX->value(), 0);
    EXPECT_EQ(a->WidthColumnFieldX->statusTip(),
              "number of columns including dot and decimal places");
    EXPECT_EQ(a->ConvertButton->toolTip(), "Convert coordinates in ascii file");
    EXPECT_EQ(a->ConvertPointButton->toolTip(), "Convert point coordinates");
    EXPECT_EQ(a->OvcAttachedButton6->toolTip(), "save format");
}

// Each projection type is chosen on the input side in turn. The test checks that the stored type
// equals the combo index, and that exactly the fields marked for that type are visible.
TEST_F(ConverterFormsTest, EachProjectionShowsItsFields) {
    TConverterForm2* f = ConverterForm2;
    QWidget* fields[] = {f->ZoneInCombo,
                         f->HemisphereInput,
                         f->CentralMeridianInputField,
                         f->OriginLatitudeInputField,
                         f->FirstStandardParallelInputField,
                         f->SecondStandardParallelInputField,
                         f->FalseEastingInputField,
                         f->FalseNorthingInputField,
                         f->ScaleFactorInputField};
    // Row `type` holds one character per entry of `fields`, where '1' means visible. Type 0 (UTM),
    // "110000000", shows only the zone combo and the hemisphere. Type 2, "001100111", shows
    // central meridian, origin latitude, false easting, false northing and scale factor. Type 5
    // (NZMG) shows none of them.
    const char* shown[7] = {
        "110000000", "001111110", "001100111", "001111110", "001100111", "000000000", "001100111"};
    // `isVisible()` is false for every child of a hidden window, so the form must be shown for the
    // visibility checks to mean anything.
    f->show();
    for (int type = 0; type < 7; ++type) {
        f->InputProjectionCombo->setCurrentIndex(type);
        EXPECT_EQ(int(f->InputPanel->storedType()), type);
        for (int k = 0; k < 9; ++k)
            EXPECT_EQ(fields[k]->isVisible(), shown[type][k] == '1')
                << "system " << type << " field " << k;
    }
    // The form is a shared global, so UTM is restored and the window hidden to leave the defaults
    // for later tests.
    f->InputProjectionCombo->setCurrentIndex(0);
    f->hide();
}

// The output hemisphere is tied to the input. Clicking an output button is undone at once, while
// clicking an input button carries the output with it.
TEST_F(ConverterFormsTest, OutputHemisphereFollowsTheInput) {
    TAsciiXYConverter* a = AsciiXYConverter;
    a->InputPanel->SouthButton->click();
    a->OutputPanel->NorthButton->click();  // snaps back
    EXPECT_EQ(a->OutputPanel->hemisphere(), 'S');
    a->InputPanel->NorthButton->click();
    EXPECT_EQ(a->OutputPanel->hemisphere(), 'N');
    a->OutputPanel->SouthButton->click();
    EXPECT_EQ(a->OutputPanel->hemisphere(), 'N');
    a->InputPanel->SouthButton->click();
    EXPECT_EQ(a->OutputPanel->hemisphere(), 'S');
}

// Characters outside digits, '.' and '-' are dropped as they are typed. So "0a.3 0,4x-8" becomes
// "0.304-8": the 'a', the spaces, the ',' and the 'x' are lost. The input is checked key by key,
// not as a valid number.
TEST_F(ConverterFormsTest, ScalerTakesOnlyNumberKeys) {
    for (QComboBox* scaler : {ConverterForm2->ScalerIn,
                              ConverterForm2->ScalerOut,
                              AsciiXYConverter->ScalerIn,
                              AsciiXYConverter->ScalerOut}) {
        // Starts from an empty edit, so the typed keys alone make up the text.
        scaler->setCurrentText("");
        QTest::keyClicks(scaler->lineEdit(), "0a.3 0,4x-8");
        EXPECT_EQ(scaler->currentText(), "0.304-8");
        QTest::keyClick(scaler->lineEdit(), Qt::Key_Backspace);
        EXPECT_EQ(scaler->currentText(), "0.304-");
        // Puts back the first list entry ("1"), so the shared windows keep their default scaler.
        scaler->setCurrentIndex(0);
    }
}

// A two-trace SEG-Y file is written with X and Y at the default input positions. Both sides use
// the same datum and projection, so a conversion copies X unchanged to the output position. The
// test then checks two refusals: a scaler that is not a number, and an invalid output panel
// parameter.
TEST_F(ConverterFormsTest, ConvertRunsOverTheCheckedFiles) {
    TConverterForm2* f = ConverterForm2;
    SegyLayout layout;
    layout.traceCount = 2;
    auto bytes = MakeSegyBytes(layout);
    for (int t = 0; t < 2; ++t) {
        // The 3600-byte file header comes first, then trace `t` starts at `3600 + t *
        // traceSize()`. Offsets 72 and 76 within the trace header are one-based bytes 73 and 77.
        WriteInt32BE(500000 + t, 3600 + t * layout.traceSize() + 72, bytes.data());
        WriteInt32BE(6000000, 3600 + t * layout.traceSize() + 76, bytes.data());
    }
    const std::string path = dir.file("line.sgy");
    WriteBytes(path, bytes);
    f->FileList->AddFiles({path});
    f->ConvertButton->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Conversion completed");
    EXPECT_EQ(ui.messages[0].title, "2 traces converted");
    const auto after = ReadBytes(path);
    // Offset 80 is one-based byte 81, the default X output position. Trace 0's 500000 arrives
    // unchanged.
    EXPECT_EQ(ReadInt32BE(after.data(), 3600 + 80), 500000);
    EXPECT_EQ(ReadInt32BE(after.data(), 3600 + layout.traceSize() + 80), 500001);

    // A scaler that is no number stops before anything is done.
    ui.clear();
    f->ScalerIn->setCurrentText("1..2");
    f->ConvertButton->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "'1..2' is not a valid floating point value");
    f->ScalerIn->setCurrentIndex(0);

    // Parameter errors of the panels.
    ui.clear();
    // Output projection 1 is the Albers conic, which reads the central meridian. "N" is not a
    // valid longitude hemisphere, so the panel reports the field first and then the window adds
    // the summary message.
    f->OutputProjectionCombo->setCurrentIndex(1);
    f->CentralMeridianOutputField->setText("000 00 00.0N");
    f->ConvertButton->click();
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text,
              "Error:\nOutput Albers Equal Area Conic Projection:\n\nInvalid Central Meridian\n");
    EXPECT_EQ(ui.messages[1].text, "Output parameters incorrect");
    // Restores the output panel and empties the file list, so the shared form starts clean for the
    // next test.
    f->CentralMeridianOutputField->setText("000 00 00.0E");
    f->OutputProjectionCombo->setCurrentIndex(0);
    f->FileList->list().RemoveAll();
    f->FileList->refresh();
}

// With identical datum and projection on both sides, a point converts to itself. The second half
// converts a one-line ASCII file, using fixed one-based columns for X and Y.
TEST_F(ConverterFormsTest, AsciiPointAndFile) {
    TAsciiXYConverter* a = AsciiXYConverter;
    a->InputEastingField->setText("500000");
    a->InputNorthingField->setText("6000000");
    a->ConvertPointButton->click();
    EXPECT_EQ(a->OutputEastingField->text(), "500000");
    EXPECT_EQ(a->OutputNorthingField->text(), "6000000");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "conversion completed");

    ui.clear();
    const std::string input = dir.file("nav.txt");
    // The line is "SP1 500000 6000000". With one-based columns, X starts at 5 with width 6
    // ("500000") and Y starts at 12 with width 7 ("6000000").
    WriteBytes(input,
               {'S',
                'P',
                '1',
                ' ',
                '5',
                '0',
                '0',
                '0',
                '0',
                '0',
                ' ',
                '6',
                '0',
                '0',
                '0',
                '0',
                '0',
                '0',
                '\n'});
    a->AsciiFileNameField->setText(Q(input));
    a->StartColumnFieldX->setValue(5);
    a->WidthColumnFieldX->setValue(6);
    a->NumberDecPlacesFieldX->setValue(0);
    a->StartColumnFieldY->setValue(12);
    a->WidthColumnFieldY->setValue(7);
    a->NumberDecPlacesFieldY->setValue(0);
    // An output scaler of 2 doubles both values, to 1000000 and 12000000. The expected line below
    // holds them side by side after the unchanged prefix "SP1 ".
    a->ScalerOut->setCurrentText("2");
    // Scripts the path the save dialog returns, so the conversion writes into the temporary
    // directory.
    ui.answerPath(dir.file("out.txt"));
    a->ConvertButton->click();
    const auto out = ReadBytes(dir.file("out.txt"));
    EXPECT_EQ(std::string(out.begin(), out.end()), "SP1 100000012000000\n");
    EXPECT_EQ(ui.messages.back().text, "conversion completed");
    a->ScalerOut->setCurrentIndex(0);
}

// Column formats are saved by name under `settingsFolder`, which points into the temporary
// directory so the test starts with an empty list. The name "p190" is saved twice. The second save
// asks whether to overwrite and is answered Yes, so the list ends with two names rather than
// three.
TEST_F(ConverterFormsTest, FormatsAreSavedChosenAndDeleted) {
    TAsciiXYConverter* a = AsciiXYConverter;
    a->settingsFolder = dir.file("settings");
    a->show();
    EXPECT_EQ(a->AsciiFormatCombo->count(), 0);
    a->SkipLinesField->setValue(36);
    a->StartColumnFieldX->setValue(47);
    a->WidthColumnFieldX->setValue(9);
    a->StartColumnFieldY->setValue(56);
    a->ScalerIn->setCurrentText("0.3048");
    ui.answerText("p190");
    a->OvcAttachedButton6->click();
    ui.answerText("other");
    a->OvcAttachedButton6->click();
    ui.answerText("p190");
    ui.answer(Answer::Yes);
    a->OvcAttachedButton6->click();
    EXPECT_EQ(a->AsciiFormatCombo->count(), 2);
    EXPECT_EQ(a->AsciiFormatCombo->currentText(), "p190");

    // Shown again: each format listed once, none chosen; choosing one fills the fields.
    a->hide();
    a->show();
    EXPECT_EQ(a->AsciiFormatCombo->count(), 2);
    // Showing the window again reloads the list without choosing an entry. Index -1 means nothing
    // is selected.
    EXPECT_EQ(a->AsciiFormatCombo->currentIndex(), -1);
    EXPECT_TRUE(a->AsciiFileNameField->text().isEmpty());
    a->SkipLinesField->setValue(0);
    a->ScalerIn->setCurrentIndex(0);
    // `setCurrentIndex` does not emit `activated`, which is the signal Qt emits only for a user's
    // choice. The test therefore emits it itself to make the form load the saved fields.
    a->AsciiFormatCombo->setCurrentIndex(0);
    emit a->AsciiFormatCombo->activated(0);
    EXPECT_EQ(a->SkipLinesField->value(), 36);
    EXPECT_EQ(a->StartColumnFieldY->value(), 56);
    EXPECT_EQ(a->ScalerIn->currentText(), "0.3048");

    ui.answer(Answer::Yes);
    // Deletes the chosen format ("p190") after a Yes to the confirmation, leaving "other".
    // `allRepliesUsed` then proves that every scripted answer, including the overwrite question,
    // was actually asked for.
    a->OvcAttachedButton7->click();
    EXPECT_EQ(a->AsciiFormatCombo->count(), 1);
    EXPECT_EQ(a->AsciiFormatCombo->itemText(0), "other");
    EXPECT_TRUE(ui.allRepliesUsed());
    a->hide();
    a->ScalerIn->setCurrentIndex(0);
}

TEST_F(ConverterFormsTest, AboutNamesTheEngineOrigin) {
    // The callback runs once the About dialog is open modally. It checks the read-only text and
    // then closes the dialog with OK. A failing ASSERT inside it only leaves the lambda.
    WhenModal([](QDialog* dialog) {
        auto* about = qobject_cast<TAboutDatConvForm*>(dialog);
        ASSERT_TRUE(about);
        EXPECT_EQ(about->windowTitle(), "About");
        const QString text = about->Memo->toPlainText();
        EXPECT_TRUE(text.contains("PROJ"));
        EXPECT_TRUE(text.contains("EPSG"));
        EXPECT_TRUE(text.contains("endorsed"));
        EXPECT_TRUE(about->Memo->isReadOnly());
        about->OKButton->click();
    });
    ConverterForm2->AboutButton->click();
    EXPECT_FALSE(AboutDatConvForm->isVisible());
}

}  // namespace
