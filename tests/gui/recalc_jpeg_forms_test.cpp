// The header recalculation and SEG-Y to JPEG windows: their controls, and the wiring of their
// commands.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "core/number_formats.h"
#include "tests/gui/gui_support.h"
#include "tests/support/segy_fixture.h"
#include "tests/tools/image/section_test_support.h"
#include "tools/expr/modify_headers_form.h"
#include "tools/image/jpeg_file.h"
#include "tools/image/segy_to_jpeg_form.h"
#include "widgets/file_list_view.h"
#include "widgets/forms.h"

namespace {

// Fixture shared by every test below; the forms it touches are application-wide objects, so
// anything a test adds to their file lists would still be there in the next test unless removed
// here.
class RecalcJpegFormsTest : public GuiTest {
protected:
    // Empties both file lists and redraws their views before the base teardown, so files written
    // in one test's temporary folder never remain listed for another.
    void TearDown() override {
        for (TSegyFileListView* list : {ModifyHeadersForm->FileList, SegyToJpegForm->FileList}) {
            list->list().RemoveAll();
            list->refresh();
        }
        GuiTest::TearDown();
    }
    // Fresh temporary folder for each test, where the SEG-Y fixtures and the images made from them
    // are written.
    TempDir dir;
};

// Collects a combo box's item texts in display order, so the whole list can be compared with one
// QStringList in a single expectation.
QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

TEST_F(RecalcJpegFormsTest, RecalculationWindowControlsAndDefaults) {
    TModifyHeadersForm* f = ModifyHeadersForm;
    EXPECT_EQ(f->windowTitle(), "Reformat/Recalculate");
    // All three format combos must offer these four entries in this order, with the first one
    // selected.
    const QStringList formats = {
        "32 bit ibm int", "32 bit ibm float", "32 bit ieee", "16 bit ibm int"};
    const struct {
        QComboBox* combo;
        const char* hint;
    } combos[] = {{f->Header1FormatIn, "Input H1 header format"},
                  {f->Header2FormatIn, "Input H2 header format"},
                  {f->Header3FormatOut, "Output header format"}};
    for (const auto& c : combos) {
        EXPECT_EQ(Items(c.combo), formats);
        EXPECT_EQ(c.combo->currentText(), "32 bit ibm int");
        EXPECT_EQ(c.combo->toolTip(), c.hint);
    }
    // Each row gives a spin box's bounds, its default and its tooltip; 237 + 3 = 240, so a
    // four-byte value starting at the highest byte position still ends inside a 240-byte trace
    // header, and the last trace defaults to INT_MAX so the range covers every trace.
    const struct {
        QSpinBox* field;
        int minimum, maximum, value;
        const char* hint;
    } fields[] = {
        {f->Header1ByteLocIn, 1, 237, 1, "H1 byte position  (input)"},
        {f->Header2ByteLocIn, 1, 237, 1, "H2 byte position  (input)"},
        {f->Header3ByteLocOut, 1, 237, 1, "Byte position (output)"},
        {f->FirstTraceField, 1, 2147483647, 1, "First trace to convert"},
        {f->LastTraceField, 1, 2147483647, 2147483647, "Last trace to convert"},
    };
    for (const auto& c : fields) {
        // Table rows look alike in gtest output, so each failure is tagged with the field's object
        // name.
        SCOPED_TRACE(S(c.field->objectName()));
        EXPECT_EQ(c.field->minimum(), c.minimum);
        EXPECT_EQ(c.field->maximum(), c.maximum);
        EXPECT_EQ(c.field->value(), c.value);
        EXPECT_EQ(c.field->toolTip(), c.hint);
    }
    EXPECT_EQ(f->ExprEdit->text(), "H1");
    EXPECT_EQ(f->ExprEdit->toolTip(),
              "Mathematical expression used to calculate value of the output header");
    EXPECT_EQ(f->TraceRangeCheckBox->text(), "Select trace range");
    EXPECT_FALSE(f->TraceRangeCheckBox->isChecked());
    EXPECT_EQ(f->HeadersGroup->title(), "input and output headers");
    QStringList groups;
    // findChildren searches the whole subtree, so nested group boxes count too; contains() lets
    // other groups exist alongside the four required titles.
    for (QGroupBox* g : f->HeadersGroup->findChildren<QGroupBox*>()) groups << g->title();
    for (const char* title : {"Input headers", "Output header", "Expression", "Trace range"})
        EXPECT_TRUE(groups.contains(title)) << title;
    EXPECT_EQ(f->Convert->text(), "Convert");
    EXPECT_EQ(f->Help2Button->text(), "Help");
    EXPECT_EQ(f->CloseButton->text(), "Close");
    EXPECT_EQ(f->FileList->SegyDataButton->toolTip(), "Select segy files");
    // Every one of these object names must resolve to some QWidget under the form.
    for (const char* name : {"Header1FormatIn",
                             "Header1ByteLocIn",
                             "Header2FormatIn",
                             "Header2ByteLocIn",
                             "ExprEdit",
                             "Header3FormatOut",
                             "Header3ByteLocOut",
                             "TraceRangeCheckBox",
                             "FirstTraceField",
                             "LastTraceField",
                             "SegyCheckListBox",
                             "Convert",
                             "Help2Button",
                             "CloseButton"})
        EXPECT_TRUE(f->findChild<QWidget*>(name)) << name;
    // No push button may be default or auto-default; otherwise Return in a line edit such as the
    // expression field would click a button, which the Enter test relies on never happening.
    for (QPushButton* button : f->findChildren<QPushButton*>())
        EXPECT_FALSE(button->autoDefault() || button->isDefault()) << S(button->objectName());

    // The range fields show only while the box is checked.
    f->show();
    EXPECT_FALSE(f->FirstTraceField->isVisible());
    EXPECT_FALSE(f->LastTraceField->isEnabled());
    f->TraceRangeCheckBox->click();
    EXPECT_TRUE(f->FirstTraceField->isVisible());
    EXPECT_TRUE(f->LastTraceField->isVisible());
    EXPECT_TRUE(f->LastTraceField->isEnabled());
    // The resize is followed by processEvents so the layout has settled before ExpectCleanLayout
    // inspects the geometry.
    f->resize(900, 660);
    QApplication::processEvents();
    ExpectCleanLayout(f);
    // The second click unchecks the box again, leaving the shared form in its default state for
    // later tests.
    f->TraceRangeCheckBox->click();
    EXPECT_FALSE(f->LastTraceField->isVisible());
    f->hide();
}

TEST_F(RecalcJpegFormsTest, EnterInTheExpressionEvaluatesItAndPressesNoButton) {
    TModifyHeadersForm* f = ModifyHeadersForm;
    f->show();
    bool converted = false;
    // The lambda captures a local by reference, so the connection handle is kept and disconnected
    // before the local goes out of scope.
    const auto watch =
        QObject::connect(f->Convert, &QPushButton::clicked, [&converted] { converted = true; });
    // ^ binds tighter than *: 4^2 = 16, 3*16 = 48, 2+48 = 50, and the text is replaced with that
    // result.
    f->ExprEdit->setText("2+3*4^2");
    QTest::keyClick(f->ExprEdit, Qt::Key_Return);
    EXPECT_EQ(f->ExprEdit->text(), "50");
    f->ExprEdit->setText("sqrt(2)");
    // The keypad Enter key must behave like Return.
    QTest::keyClick(f->ExprEdit, Qt::Key_Enter);
    EXPECT_EQ(f->ExprEdit->text(), "1.4142135623731");
    // A failure leaves the text and puts the caret where it went wrong.
    f->ExprEdit->setText("2 * H1 + 1");
    f->ExprEdit->setCursorPosition(0);
    QTest::keyClick(f->ExprEdit, Qt::Key_Return);
    EXPECT_EQ(f->ExprEdit->text(), "2 * H1 + 1");
    EXPECT_EQ(f->ExprEdit->cursorPosition(), 4);
    EXPECT_EQ(ui.statusTexts.back(),
              "unable to evaluate expression: unknown name \"h1\" at position 5");
    // The failure is reported only on the status bar, never in a message box, and Convert must not
    // have been clicked.
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(converted);
    QObject::disconnect(watch);
    f->ExprEdit->setText("H1");
    f->hide();
}

TEST_F(RecalcJpegFormsTest, ConvertRecalculatesTheCheckedFiles) {
    TModifyHeadersForm* f = ModifyHeadersForm;
    // Each trace takes 240 header bytes plus 16 data bytes, and the expected values below show
    // four samples per trace.
    const std::string path = WriteSegy(dir.file("a.sgy"), SegyLayout{4, 1, 2000, 3});
    f->FileList->AddFiles({path});
    f->Header1ByteLocIn->setValue(181);
    f->Header3FormatOut->setCurrentText("16 bit ibm int");
    // Output byte position 21 is offset 20 inside a trace header; traces start after the 3600-byte
    // SEG-Y file header, so trace n's header starts at 3600 + (n-1)*traceSize.
    f->Header3ByteLocOut->setValue(21);
    f->ExprEdit->setText("TN*1000+NSAMP");
    // Only traces 2 and 3 are converted: TN*1000+NSAMP gives 2*1000+4 = 2004 and 3*1000+4 = 3004,
    // and the summary counts 2 traces.
    f->TraceRangeCheckBox->setChecked(true);
    f->FirstTraceField->setValue(2);
    f->LastTraceField->setValue(3);
    f->show();
    f->Convert->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Conversion completed");
    EXPECT_EQ(ui.messages[0].title, "2 traces converted");
    // The value is stored big-endian in 16 bits; the int16_t cast keeps its sign.
    const std::vector<uint8_t> bytes = ReadBytes(path);
    const std::size_t traceSize = 240 + 16;
    EXPECT_EQ(int16_t(ReadInt16BE(bytes.data(), 3600 + traceSize + 20)), 2004);
    EXPECT_EQ(int16_t(ReadInt16BE(bytes.data(), 3600 + 2 * traceSize + 20)), 3004);
    // The button must be enabled again once the run has ended.
    EXPECT_TRUE(f->Convert->isEnabled());

    // An expression error: the Abort box, the summary, and the caret at the error.
    ui.clear();
    // H4 is unknown: the error gives 1-based position 6, and the caret lands on 0-based index 5,
    // the 'H' of H4.
    f->ExprEdit->setText("H1 + H4");
    // Queues the reply for the error box; Abort ends the run, so the summary reports 0 traces, and
    // allRepliesUsed shows the box was really asked.
    ui.answer(Answer::Abort);
    f->Convert->click();
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text,
              "unable to evaluate expression\r\nH1 + H4\r\nunknown name \"h4\" at position 6");
    EXPECT_EQ(ui.messages[1].title, "0 traces converted");
    EXPECT_EQ(f->ExprEdit->cursorPosition(), 5);
    EXPECT_TRUE(ui.allRepliesUsed());

    // Restores the defaults of the shared form for the tests that follow.
    f->ExprEdit->setText("H1");
    f->Header1ByteLocIn->setValue(1);
    f->Header3FormatOut->setCurrentIndex(0);
    f->Header3ByteLocOut->setValue(1);
    f->TraceRangeCheckBox->setChecked(false);
    f->hide();
}

TEST_F(RecalcJpegFormsTest, JpegWindowControlsAndDefaults) {
    TSegyToJpegForm* f = SegyToJpegForm;
    EXPECT_EQ(f->windowTitle(), "SEGY to JPEG");
    // Same table layout as the recalculation window: bounds, default value and tooltip for each
    // spin box.
    const struct {
        QSpinBox* field;
        int minimum, maximum, value;
        const char* hint;
    } fields[] = {
        {f->PicWidthField, 0, 2147483647, 1188, "Width of the image in pixels"},
        {f->PicHeightField, 0, 2147483647, 840, "Height of the image in pixels"},
        {f->PicCompressionField, 0, 100, 25, "Image compression [1 to 100]"},
        {f->TimeLengthField, 1, 2147483647, 4000, "Set trace TWT length in miliseconds"},
        {f->TWTLabelField, 0, 2147483647, 500, "Set labels increment in milliseconds"},
        {f->SpByteLoc, 1, 237, 17, "Shotpoint byte location in trace headers"},
        {f->XByteLoc, 1, 237, 73, "X coordinate byte location in trace headers"},
        {f->YByteLoc, 1, 237, 77, "Y coordinate byte location in trace headers"},
    };
    for (const auto& c : fields) {
        SCOPED_TRACE(S(c.field->objectName()));
        EXPECT_EQ(c.field->minimum(), c.minimum);
        EXPECT_EQ(c.field->maximum(), c.maximum);
        EXPECT_EQ(c.field->value(), c.value);
        EXPECT_EQ(c.field->toolTip(), c.hint);
    }
    // Caption and default checked state of each check box.
    const struct {
        QCheckBox* box;
        const char* caption;
        bool checked;
    } boxes[] = {
        {f->CheckBox2, "Set length", false},
        {f->PositiveFillCheckBox, "positive fill", true},
        {f->NegativeFillCheckBox, "negative fill", false},
        {f->CheckBox3, "Draw labels", true},
        {f->SPCheckBox, "Annotate first and last SP", true},
        {f->LineDirCheckBox, "Annotate line direction", true},
        {f->TFSCheckBox, "TFS  ( if recorded at byte 109)", false},
    };
    for (const auto& c : boxes) {
        EXPECT_EQ(c.box->text(), c.caption);
        EXPECT_EQ(c.box->isChecked(), c.checked) << c.caption;
    }
    EXPECT_EQ(f->CheckBox2->toolTip(), "if checked all images will have the same TWT length");
    EXPECT_EQ(f->TFSCheckBox->toolTip(),
              "if checked TFS (time of first sample) is read from byte position 109 using 16 bit "
              "integer format");
    EXPECT_DOUBLE_EQ(f->AmplifierField->value(), 1.25);
    EXPECT_EQ(f->AmplifierField->decimals(), 2);
    EXPECT_DOUBLE_EQ(f->AmplifierField->maximum(), 1.7e38);
    EXPECT_EQ(f->AmplifierField->toolTip(), "Wiggle gain relative to median rms value");
    // The two format combos list their entries in different orders, so index 0 means a different
    // format in each; Settings() must map each combo on its own.
    EXPECT_EQ(Items(f->SpFormat),
              (QStringList{"32 bit ibm float", "32 bit ibm int", "32 bit ieee"}));
    EXPECT_EQ(Items(f->XYFormat),
              (QStringList{"32 bit ibm int", "32 bit ibm float", "32 bit ieee float"}));
    EXPECT_EQ(f->SpFormat->currentText(), "32 bit ibm float");
    EXPECT_EQ(f->XYFormat->currentText(), "32 bit ibm int");
    EXPECT_TRUE(f->DirField->text().isEmpty());
    EXPECT_EQ(f->DirField->maxLength(), 255);
    EXPECT_EQ(f->DirField->toolTip(), "if left blank images are stored in segy directories");
    EXPECT_EQ(f->OvcAttachedButton1->toolTip(), "Select images output directory");
    EXPECT_EQ(f->SegyCheckListBox->toolTip(), "segy file list box");
    EXPECT_EQ(f->Button1->text(), "Make Images");
    EXPECT_EQ(f->Button1->toolTip(), "Make images");
    EXPECT_EQ(f->HelpButton->text(), "Help");
    EXPECT_EQ(f->BitBtn1->text(), "Close");
    EXPECT_EQ(f->ImageGroup->title(), "Image details");
    EXPECT_EQ(f->AnnotationGroup->title(), "Annotation ");
    QStringList groups;
    // Unlike the recalculation window, the search starts at the form itself, because these groups
    // are not all under one parent group.
    for (QGroupBox* g : f->findChildren<QGroupBox*>()) groups << g->title();
    for (const char* title : {"TWT length",
                              "Wiggle fill",
                              "TWT labels",
                              "Shotpoints",
                              "Geographical direction",
                              "SEGY files"})
        EXPECT_TRUE(groups.contains(title)) << title;
    for (QPushButton* button : f->findChildren<QPushButton*>())
        EXPECT_FALSE(button->autoDefault() || button->isDefault()) << S(button->objectName());
    // The layout check needs the form shown and its pending layout events processed first.
    f->show();
    QApplication::processEvents();
    ExpectCleanLayout(f);
    f->hide();

    // The settings as the fields give them.
    f->SpFormat->setCurrentText("32 bit ieee");
    f->XYFormat->setCurrentText("32 bit ieee float");
    const SectionSettings s = f->Settings();
    EXPECT_EQ(s.spFormat, HeaderValueFormat::IeeeFloat);
    EXPECT_EQ(s.xyFormat, HeaderValueFormat::IeeeFloat);
    EXPECT_EQ(s.width, 1188);
    EXPECT_DOUBLE_EQ(s.gain, 1.25);
    // Index 0 is each combo's default, which restores the shared form.
    f->SpFormat->setCurrentIndex(0);
    f->XYFormat->setCurrentIndex(0);
}

TEST_F(RecalcJpegFormsTest, MakeImagesSavesAPictureWithItsTexts) {
    TSegyToJpegForm* f = SegyToJpegForm;
    const std::string path = dir.file("line7.sgy");
    // The lambda gives each sample a smooth sine value, so the section has non-zero amplitudes to
    // draw.
    WriteSectionFile(
        path, 60, 200, 4000, [](int t, int k) { return float(100 * std::sin(k * 0.2 + t * 0.1)); });
    f->FileList->AddFiles({path});
    // Raised only for this run and set back to 25 at the end, since the form is shared.
    f->PicCompressionField->setValue(90);
    f->show();
    f->Button1->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "conversion completed");
    // The first status text names the file by its base name, not by its full path.
    EXPECT_EQ(ui.statusTexts.front(), "Processing file:  line7.sgy");
    DecodedJpeg jpeg;
    // DirField is blank, so the image is expected beside the SEG-Y file under the same name with a
    // .jpg extension.
    ASSERT_TRUE(LoadJpeg(dir.file("line7.jpg"), jpeg));
    EXPECT_EQ(jpeg.width, int(ComputeSectionGeometry(1188, 840, 60).width));
    // The file name is written in bold at the top centre: dark pixels there.
    int dark = 0;
    // Scans rows 0 to 13 and the 40 columns from width/2-30 to width/2+10 (560 pixels), counting
    // those whose red byte is below 100; rgb is row-major with three bytes per pixel.
    for (int y = 0; y < 14; ++y)
        for (int x = jpeg.width / 2 - 30; x < jpeg.width / 2 + 10; ++x)
            dark += jpeg.rgb[(std::size_t(y) * jpeg.width + x) * 3] < 100;
    EXPECT_GT(dark, 20);
    EXPECT_TRUE(f->Button1->isEnabled());
    f->PicCompressionField->setValue(25);
    f->hide();
}

TEST_F(RecalcJpegFormsTest, ARefusedSizeAndTheOutputFolderButton) {
    TSegyToJpegForm* f = SegyToJpegForm;
    // The spin box itself accepts 0, since its minimum is 0; the refusal comes only when the run
    // starts, and it is reported in a message box.
    f->PicWidthField->setValue(0);
    f->show();
    f->Button1->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "The width must be between 2 and 65500 pixels.");
    f->PicWidthField->setValue(1188);

    // answerPath queues the folder the directory dialog returns; answerCancel makes the next
    // dialog return nothing, which must leave the field unchanged.
    ui.answerPath(dir.path());
    f->OvcAttachedButton1->click();
    EXPECT_EQ(S(f->DirField->text()), dir.path());
    ui.answerCancel();
    f->OvcAttachedButton1->click();
    EXPECT_EQ(S(f->DirField->text()), dir.path()) << "a cancelled choice keeps the folder";
    // Clearing the folder restores the default of saving images beside the SEG-Y files.
    f->DirField->clear();
    f->hide();
}

TEST_F(RecalcJpegFormsTest, ClosingEitherWindowStopsItsRunAfterTheCurrentTrace) {
    const std::string path = WriteSegy(dir.file("a.sgy"), SegyLayout{4, 1, 2000, 6});
    ModifyHeadersForm->FileList->AddFiles({path});
    // A constant expression, so every trace can be written without reading any input header.
    ModifyHeadersForm->ExprEdit->setText("-5");
    ModifyHeadersForm->show();
    // onPump runs while the conversion processes events; on the second pump Close is clicked
    // mid-run, and the run stops only after the trace it is on.
    ui.onPump = [](int pumps) {
        if (pumps == 2) ModifyHeadersForm->CloseButton->click();
    };
    ModifyHeadersForm->Convert->click();
    // Removed before the extra processEvents, so later pumps cannot click Close again.
    ui.onPump = nullptr;
    // The window hides only after the run has returned, so pending events are processed before
    // visibility is checked.
    QApplication::processEvents();
    EXPECT_FALSE(ModifyHeadersForm->isVisible()) << "the window closes once the run has ended";
    ASSERT_EQ(ui.messages.size(), 1u);
    // The text names the file and the last finished trace; the title counts the traces that were
    // written.
    EXPECT_EQ(ui.messages[0].text, "Conversion stopped in " + path + " after trace 2.");
    EXPECT_EQ(ui.messages[0].title, "2 traces converted");
    ModifyHeadersForm->ExprEdit->setText("H1");

    ui.clear();
    const std::string line = dir.file("line.sgy");
    WriteSectionFile(line, 6, 10, 4000, [](int, int k) { return float(k); });
    SegyToJpegForm->FileList->AddFiles({line});
    SegyToJpegForm->show();
    // Closing the JPEG window mid-run: no image is saved for the file in progress, and the message
    // counts the images saved before it.
    ui.onPump = [](int pumps) {
        if (pumps == 8) SegyToJpegForm->BitBtn1->click();
    };
    SegyToJpegForm->Button1->click();
    ui.onPump = nullptr;
    QApplication::processEvents();
    EXPECT_FALSE(SegyToJpegForm->isVisible());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "Making images stopped in " + line +
                  "; no image was saved for it. 0 images were saved before it.");
}

}  // namespace
