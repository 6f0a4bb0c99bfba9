/*
 * Tests the interpolation dialog opened from the header viewer, by its fields and by the words it
 * leaves in the file. The fixture writes 12 traces, each with 1000 + t at byte 181 and 10 t at
 * byte 21, so the ends the dialog reads and the results it writes are known numbers. `WithDialog`
 * works inside the viewer: it sets the start byte, moves to a trace, selects a row, registers the
 * dialog body and then sends the interpolate command, so the dialog opens with that row and trace
 * as its defaults. After the dialog closes, it checks that the dialog let go of the file, runs
 * `after` and restores start byte 1. `Words` reads one word per trace straight from the bytes on
 * disk.
 */
#include <sys/stat.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

#include "core/number_formats.h"
#include "core/segy_file.h"
#include "tests/gui/gui_support.h"
#include "tests/support/segy_fixture.h"
#include "tools/headers/headers_form.h"
#include "tools/headers/interpolate_header_form.h"
#include "widgets/forms.h"
#include "widgets/header_value_pairs.h"

namespace {

constexpr int kTraces = 12;

// A file of 12 traces whose word at byte 181 holds 1000 + t and whose 16-bit word at byte 21
// holds 10 t; the dialog is opened from the header viewer's context-menu command.
class InterpolateFormTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // 4 samples make each trace 240 + 16 = 256 bytes long, the stride `Words` uses.
        path = WriteSegy(dir.file("line.sgy"), SegyLayout{4, 1, 2000, kTraces});
        auto file = SegyFile::Open(path, ui);
        uint8_t header[240];
        for (int t = 1; t <= kTraces; ++t) {
            file->ReadTraceHeader(t, header);
            // Offset 180 is byte 181, and offset 20 is byte 21.
            WriteInt32BE(1000 + t, 180, header);
            WriteInt16BE(10 * t, 20, header);
            file->WriteTraceHeader(t, header);
        }
    }
    // Opens the viewer at `currentTrace`, selects `row` of a list and runs `body` in the dialog
    // opened from there; `after` runs in the viewer once the dialog has closed.
    void WithDialog(bool fourByteList, int row, int currentTrace,
                    std::function<void(TInterpolateHeaderForm*)> body,
                    std::function<void()> after = {}, int startByteIndex = 0) {
        WhenModal([&](QDialog*) {
            // Set before the row is chosen, since the start byte decides which byte each row
            // stands for.
            HeadersForm->StartByteCombo->setCurrentIndex(startByteIndex);
            HeadersForm->GoToTrace(currentTrace);
            QTreeWidget* list =
                fourByteList ? HeadersForm->TraceHeaderList4 : HeadersForm->TraceHeaderList2;
            list->setCurrentItem(list->topLevelItem(row));
            WhenModal([&](QDialog* dialog) { body(static_cast<TInterpolateHeaderForm*>(dialog)); });
            HeadersForm->InterpolateHeaderClick(list);
            // The dialog holds the file only while it is open.
            EXPECT_EQ(InterpolateHeaderForm->file(), nullptr);
            if (after) after();
            // Back to byte 1 for the next use of the shared viewer.
            HeadersForm->StartByteCombo->setCurrentIndex(0);
        });
        HeadersForm->ShowFile(path);
    }
    std::vector<int> Words(int byte, HeaderValueFormat format) {
        const auto bytes = ReadBytes(path);
        std::vector<int> words;
        for (int t = 1; t <= kTraces; ++t)
            words.push_back(
                int(ReadHeaderValue(bytes.data() + 3600 + (t - 1) * 256, byte - 1, format, ByteOrder::BigEndian)));
        return words;
    }
    TempDir dir;
    std::string path;
};

TEST_F(InterpolateFormTest, ReadsTheEndsThenInterpolates) {
    bool interpolated = false;
    WithDialog(
        true,
        45,
        3,
        [&](TInterpolateHeaderForm* d) {  // byte 181 at trace 3
            EXPECT_EQ(d->windowTitle(), "Interpolate Headers");
            // Row 45 of the 4-byte list is 1 + 4 × 45 = 181, and trace 3 was current.
            EXPECT_EQ(d->ByteLocationField->value(), 181);
            EXPECT_EQ(d->FormatCombo->currentText(), "32 bit ibm int");
            EXPECT_EQ(d->FirstTraceField->value(), 3);
            // The last trace defaults to the file's last, 12.
            EXPECT_EQ(d->LastTraceField->value(), kTraces);
            EXPECT_EQ(d->ReadHeadersButton->text(), "Read headers");
            EXPECT_EQ(d->InterpolateButton->text(), "Interpolate");
            EXPECT_TRUE(d->InterpolateButton->isDefault());
            EXPECT_EQ(d->CancelButton->text(), "Cancel");
            QStringList labels;
            for (QLabel* label : d->findChildren<QLabel*>()) labels << label->text();
            for (const char* text : {"Byte location",
                                     "Format",
                                     "First trace value",
                                     "Last trace value",
                                     "First trace",
                                     "Last trace"})
                EXPECT_TRUE(labels.contains(text)) << text;

            // Every format's pair holds what the two traces store now.
            THeaderValuePairs* values = d->ValuePages;
            EXPECT_EQ(values->currentIndex(), 0) << "only the chosen format's pair shows";
            // Trace 3 holds 1003 and trace 12 holds 1012.
            EXPECT_EQ(values->Int32Fields[0]->value(), 1003);
            EXPECT_EQ(values->Int32Fields[1]->value(), 1012);
            EXPECT_EQ(values->Int16Fields[1]->value(), 0) << "the high half of 1012";
            uint8_t word[4];
            WriteInt32BE(1003, 0, word);
            // The same four bytes, read as IBM and as IEEE floats, fill the float fields.
            EXPECT_EQ(S(values->IbmFields[0]->text()), FormatGeneral(IbmToFloat(word, 0)));
            EXPECT_EQ(S(values->IeeeFields[0]->text()), FormatGeneral(ReadIeeeBE(word, 0)));
            // The pair's fields carry the object names looked up here.
            EXPECT_EQ(d->findChild<QSpinBox*>("FirstValueInt32Field"), values->Int32Fields[0]);
            EXPECT_EQ(d->findChild<QLineEdit*>("LastValueIeeeField"), values->IeeeFields[1]);

            // "Read headers" reads the traces now in the fields.
            d->FirstTraceField->setValue(1);
            d->LastTraceField->setValue(5);
            values->Int32Fields[0]->setValue(7);
            // Reads traces 1 and 5 again, replacing the typed 7.
            d->ReadHeadersButton->click();
            EXPECT_EQ(values->Int32Fields[0]->value(), 1001);
            EXPECT_EQ(values->Int32Fields[1]->value(), 1005);

            values->Int32Fields[0]->setValue(100);
            values->Int32Fields[1]->setValue(200);
            // From 100 at trace 1 to 200 at trace 5 the step is (200 - 100) / 4 = 25.
            d->InterpolateButton->click();
            EXPECT_FALSE(d->isVisible());
            interpolated = true;
        },
        [&] {
            // Current trace 3 now holds 150.
            EXPECT_EQ(HeadersForm->TraceHeaderList4->topLevelItem(45)->text(1), "150")
                << "the viewer shows its current trace again";
        });
    ASSERT_TRUE(interpolated);
    EXPECT_EQ(
        Words(181, HeaderValueFormat::Int32),
        (std::vector<int>{100, 125, 150, 175, 200, 1006, 1007, 1008, 1009, 1010, 1011, 1012}));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(InterpolateFormTest, TwoByteWordRoundsHalvesToEven) {
    // Row 10 of the 2-byte list is 1 + 2 × 10 = 21.
    WithDialog(false, 10, 1, [&](TInterpolateHeaderForm* d) {  // byte 21 of the 2-byte list
        EXPECT_EQ(d->ByteLocationField->value(), 21);
        EXPECT_EQ(d->FormatCombo->currentText(), "16 bit ibm int");
        // Page 3 is the 16-bit pair.
        EXPECT_EQ(d->ValuePages->currentIndex(), 3);
        EXPECT_EQ(d->ValuePages->Int16Fields[0]->value(), 10);
        // Trace 1 holds 10 and trace 12 holds 120.
        EXPECT_EQ(d->ValuePages->Int16Fields[1]->value(), 120);
        d->LastTraceField->setValue(5);
        d->ValuePages->Int16Fields[0]->setValue(0);
        d->ValuePages->Int16Fields[1]->setValue(1);
        // From 0 to 1 over five traces gives 0, 0.25, 0.5, 0.75, 1; rounding half to even turns
        // 0.5 into 0, so traces 1-5 get 0, 0, 0, 1, 1.
        d->InterpolateButton->click();
    });
    EXPECT_EQ(Words(21, HeaderValueFormat::Int16),
              (std::vector<int>{0, 0, 0, 1, 1, 60, 70, 80, 90, 100, 110, 120}));
}

TEST_F(InterpolateFormTest, RefusalsChangeNothing) {
    const auto before = ReadBytes(path);
    WithDialog(true, 45, 1, [&](TInterpolateHeaderForm* d) {
        d->FirstTraceField->setValue(3);
        d->LastTraceField->setValue(3);
        // Equal ends leave no range to interpolate over, so the dialog refuses with an error.
        d->InterpolateButton->click();
        EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{"First trace equals last trace"});
        EXPECT_EQ(ui.messages.back().kind, MessageKind::Error);
        EXPECT_TRUE(d->isVisible()) << "the dialog stays open for a correction";

        d->FormatCombo->setCurrentIndex(2);
        d->LastTraceField->setValue(8);
        // "1e" has no exponent digits, so it is not a number and the dialog refuses it.
        d->ValuePages->IeeeFields[1]->setText("1e");
        d->InterpolateButton->click();
        ASSERT_EQ(ui.messages.size(), 2u);
        EXPECT_NE(ui.messages.back().text.find("must be numbers"), std::string::npos);

        d->FormatCombo->setCurrentIndex(0);
        d->FirstTraceField->setValue(10);
        d->LastTraceField->setValue(3);
        // Last before first closes the dialog with no message and no write, where Edit header
        // instead runs such a range downward.
        d->InterpolateButton->click();
        EXPECT_FALSE(d->isVisible()) << "last before first: nothing done, nothing said";
    });
    // Only the two refusals above were reported.
    EXPECT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(InterpolateFormTest, FourByteWordPastTheHeaderIsRefused) {
    const auto before = ReadBytes(path);
    // Start byte 2: the last row of the 4-byte list is byte 238.
    WithDialog(
        true,
        59,
        1,
        [&](TInterpolateHeaderForm* d) {
            // Start byte 2 and row 59 give 2 + 4 × 59 = 238.
            EXPECT_EQ(d->ByteLocationField->value(), 238);
            EXPECT_TRUE(ui.messages.empty()) << "the 16-bit word there is read";
            // Opening reads the 16-bit word at bytes 238-239, high byte first, rather than
            // failing.
            EXPECT_EQ(
                d->ValuePages->Int16Fields[0]->value(),
                int16_t(SegyLayout::PatternByte(1, 237) << 8 | SegyLayout::PatternByte(1, 238)));
            // A 4-byte word at 238 would end at byte 241, past the 240-byte header.
            d->InterpolateButton->click();
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].text.rfind("Byte location 238 is outside", 0), 0u)
                << ui.messages[0].text;
            EXPECT_TRUE(d->isVisible());

            // Even a 2-byte word at 240 would end at byte 241.
            d->ByteLocationField->setValue(240);
            d->ReadHeadersButton->click();
            ASSERT_EQ(ui.messages.size(), 2u) << "no word at all fits at byte 240";
            EXPECT_EQ(ui.messages[1].text.rfind("Byte location 240 is outside", 0), 0u);
            d->CancelButton->click();
        },
        {},
        1);
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(InterpolateFormTest, ReadOnlyFileIsReportedAndKeptAsItWas) {
    ::chmod(path.c_str(), 0444);
    const auto before = ReadBytes(path);
    WithDialog(true, 45, 1, [&](TInterpolateHeaderForm* d) {
        // Interpolating with the defaults still tries to write, and that write fails.
        d->InterpolateButton->click();
        // The dialog closes after the error.
        EXPECT_FALSE(d->isVisible());
    });
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    // The error names the file.
    EXPECT_NE(ui.messages[0].text.find(path), std::string::npos) << ui.messages[0].text;
    EXPECT_EQ(ReadBytes(path), before);
}

}  // namespace
