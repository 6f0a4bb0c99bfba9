// The filter, spectrum and resample windows: their controls, and the wiring of their commands.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QValueAxis>

#include "core/number_formats.h"
#include "tests/gui/gui_support.h"
#include "tests/support/segy_fixture.h"
#include "tests/tools/signal/signal_test_support.h"
#include "tools/signal/filter_form.h"
#include "tools/signal/resample_form.h"
#include "tools/signal/frequency_power_form.h"
#include "widgets/chart_view.h"
#include "widgets/file_list_view.h"
#include "widgets/forms.h"

namespace {

class SignalFormsTest : public GuiTest {
protected:
    TempDir dir;
};

// Checks the filter window's fixed texts, that each control is reachable by its object name, that
// no button reacts to Enter, and that Parameters() reads the phase choice from the radio buttons
// at the time it is called.
TEST_F(SignalFormsTest, FilterWindowControlsAndDefaults) {
    TFilterForm* f = FilterForm;
    EXPECT_EQ(f->windowTitle(), "FilterForm");
    // The frequencies' defaults and ranges: field_tables_test.cpp, against the filter's table.
    EXPECT_EQ(f->RadioGroup1->title(), "Filter type");
    EXPECT_TRUE(f->ZeroPhaseButton->isChecked());
    EXPECT_EQ(f->MinimumPhaseButton->text(), "minimum phase");
    EXPECT_EQ(f->FilterButton->text(), "Apply filter");
    EXPECT_EQ(f->FilterButton->statusTip(), "Apply filter to all checked segy files");
    EXPECT_EQ(f->ShowSpectrumButton->text(), "Show spectrum");
    EXPECT_EQ(f->Help4Button->text(), "Help");
    EXPECT_EQ(f->CancelButton->text(), "Close");
    EXPECT_EQ(f->SegyCheckListBox->toolTip(),
              "Select file and right mouse click to display power spectrum");
    EXPECT_EQ(f->PowerSpectrum1->text(), "Power Spectrum");
    // Each name is looked up among the window's children, so renaming a control's object name
    // fails here even if its member pointer still works.
    for (const char* name : {"FStopLowField",
                             "FPassLowField",
                             "FPassHighField",
                             "FStopHighField",
                             "RadioGroup1",
                             "SegyCheckListBox",
                             "FilterButton",
                             "ShowSpectrumButton",
                             "Help4Button",
                             "CancelButton"})
        EXPECT_TRUE(f->findChild<QWidget*>(name)) << name;
    // Enter presses no button.
    for (QPushButton* button : f->findChildren<QPushButton*>())
        EXPECT_FALSE(button->autoDefault() || button->isDefault()) << S(button->objectName());
    // Both directions are set so the test shows that the two radio buttons exclude each other and
    // that zeroPhase follows whichever one is checked.
    f->MinimumPhaseButton->setChecked(true);
    EXPECT_FALSE(f->Parameters().zeroPhase);
    f->ZeroPhaseButton->setChecked(true);
    EXPECT_TRUE(f->Parameters().zeroPhase);
}

TEST_F(SignalFormsTest, ApplyFilterFiltersTheCheckedFilesAndCounts) {
    const std::string path = dir.file("a.sgy");
    // Three traces of 100 samples; one checked file gives the count of 1 in the closing message.
    WriteSignalFile(path, 5, 4000, 3, 100);
    const std::vector<uint8_t> before = ReadBytes(path);
    FilterForm->FileList->AddFiles({path});
    FilterForm->FilterButton->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Filtering done");
    EXPECT_EQ(ui.messages[0].text, "1 files processed");
    // The filter rewrites the file in place, so the bytes must differ from the copy taken before
    // the run.
    EXPECT_NE(ReadBytes(path), before);
    EXPECT_TRUE(FilterForm->FilterButton->isEnabled());
    // The same FilterForm is used by later tests, so its list is emptied and redrawn to keep this
    // file out of them.
    FilterForm->FileList->list().RemoveAll();
    FilterForm->FileList->refresh();
}

TEST_F(SignalFormsTest, SpectrumWindowControlsAndDefaults) {
    TSpectrumForm* s = SpectrumForm;
    EXPECT_EQ(s->RCFFT->caption(), "Power Spectrum");
    EXPECT_EQ(s->RCFFT->AxisX->titleText(), "Frequency [Hz]");
    EXPECT_EQ(s->RCFFT->AxisY->titleText(), "Power");
    EXPECT_EQ(s->WindowCombo->currentText(), "Hamming");
    EXPECT_EQ(s->WindowCombo->count(), 2);
    // All four range bars share a lower end of 1 and a page step of 10.
    for (QScrollBar* bar : {s->TraceMinBar, s->TraceMaxBar, s->SampleMinBar, s->SampleMaxBar}) {
        EXPECT_EQ(bar->minimum(), 1);
        EXPECT_EQ(bar->pageStep(), 10);
    }
    EXPECT_EQ(s->FixTraceCheckBox->text(), "Fix trace range");
    EXPECT_EQ(s->FixSampleCheckBox->text(), "Fix sample range");
    EXPECT_EQ(s->SpectrumButton->text(), "Power spec");
    EXPECT_EQ(s->SpectrumButton->statusTip(), "Update power spectrum");
    EXPECT_EQ(s->ApplyFilterButton->text(), "Apply filter");
    EXPECT_EQ(s->StopButton->text(), "Abort");
    EXPECT_EQ(s->StopButton->statusTip(), "Abort processing current file");
    // The spectrum window does not block the filter window while it is open.
    EXPECT_FALSE(s->isModal());
}

// The trace bar is first moved to 3 so the test can show that Show spectrum puts it back to 1 and
// stretches the range to the file's 6 traces and 1000 samples.
TEST_F(SignalFormsTest, ShowSpectrumResetsTheRangesAndDrawsFromTheOrigin) {
    const std::string path = dir.file("a.sgy");
    WriteSignalFile(path, 5, 4000, 6, 1000);
    FilterForm->FileList->AddFiles({path});
    SpectrumForm->TraceMinBar->setMaximum(3);
    SpectrumForm->TraceMinBar->setValue(3);
    FilterForm->ShowSpectrumButton->click();
    TSpectrumForm* s = SpectrumForm;
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(s->windowTitle(), QString::fromStdString(path));
    EXPECT_EQ(s->TraceMinBar->value(), 1);
    EXPECT_EQ(s->TraceMaxBar->value(), 6);
    EXPECT_EQ(s->TraceMaxBar->maximum(), 6);
    EXPECT_EQ(s->SampleMaxBar->value(), 1000);
    EXPECT_EQ(s->SampleMaxDisplay->text(), "1000");
    // The 513 lines run from 0 Hz to the last point at 125 Hz, the same Nyquist value the filter's
    // error message quotes for files written this way.
    ASSERT_EQ(s->Curve->count(), 514);  // (0, 0) and 513 lines
    EXPECT_EQ(s->Curve->at(0), QPointF(0, 0));
    EXPECT_DOUBLE_EQ(s->Curve->at(513).x(), 125.0);
    EXPECT_DOUBLE_EQ(s->RCFFT->AxisX->max(), 125.0);
    double largest = 0;
    // The Y axis is expected to end exactly at the largest power among all points, origin
    // included.
    for (int i = 0; i < s->Curve->count(); ++i) largest = std::max(largest, s->Curve->at(i).y());
    EXPECT_DOUBLE_EQ(s->RCFFT->AxisY->max(), largest);

    // The power spectrum button keeps the bars: a narrower range gives another curve.
    const QPointF line10 = s->Curve->at(11);
    s->TraceMaxBar->setValue(2);
    s->SpectrumButton->click();
    EXPECT_EQ(s->TraceMaxBar->value(), 2);
    EXPECT_NE(s->Curve->at(11), line10);
    // Closing the filter window closes the spectrum window.
    FilterForm->show();
    // The filter window's Close button also hides the spectrum window it opened.
    FilterForm->CancelButton->click();
    EXPECT_FALSE(s->isVisible());
    FilterForm->FileList->list().RemoveAll();
    FilterForm->FileList->refresh();
}

// Stops a spectrum run from inside its own event pumping and checks which buttons are enabled at
// that moment, that an aborted run draws nothing, and that the buttons come back afterwards.
TEST_F(SignalFormsTest, AbortStaysEnabledDuringARunAndNothingIsDrawnAfterIt) {
    const std::string path = dir.file("a.sgy");
    WriteSignalFile(path, 5, 4000, 50, 200);
    TSpectrumForm* s = SpectrumForm;
    // The curve is cleared first, so any point found after the aborted run could only have come
    // from that run.
    s->Curve->clear();
    s->SetFile(path);
    bool abortEnabled = false, specDisabled = false;
    // On the third pump of the run, the handler records whether Abort is enabled and the two run
    // buttons are disabled, then presses Abort.
    ui.onPump = [&](int pumps) {
        if (pumps != 3) return;
        abortEnabled = s->StopButton->isEnabled();
        specDisabled = !s->SpectrumButton->isEnabled() && !s->ApplyFilterButton->isEnabled();
        s->StopButton->click();
    };
    s->SpectrumButtonClick(true);
    ui.onPump = nullptr;
    EXPECT_TRUE(abortEnabled);
    EXPECT_TRUE(specDisabled);
    EXPECT_EQ(s->Curve->count(), 0);
    EXPECT_TRUE(s->SpectrumButton->isEnabled());
    // Without an abort the next run draws.
    s->SpectrumButtonClick(false);
    // 130 points are the origin plus 129 lines for the 200-sample file.
    EXPECT_EQ(s->Curve->count(), 130);
}

// Filtering from the spectrum window takes its frequencies from the filter window and its traces
// from the bars. An invalid stop-high frequency is rejected before any byte is written, and a
// valid run leaves the traces before the minimum bar untouched.
TEST_F(SignalFormsTest, ApplyFilterUsesTheFilterWindowsFrequenciesOnTheRange) {
    const std::string path = dir.file("a.sgy");
    WriteSignalFile(path, 5, 4000, 4, 100);
    const std::vector<uint8_t> before = ReadBytes(path);
    TSpectrumForm* s = SpectrumForm;
    s->SetFile(path);
    s->SpectrumButtonClick(true);
    FilterForm->FStopHighField->setValue(200);  // above 125 Hz
    // The error about the Nyquist limit is answered with Abort, and the unchanged bytes below
    // confirm that nothing was written.
    ui.answer(Answer::Abort);
    s->ApplyFilterButton->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "fstophi must be < nyquist  125.000000");
    EXPECT_EQ(ReadBytes(path), before);
    FilterForm->FStopHighField->setValue(90);
    // With the minimum bar at 4, traces 1 to 3 must be left as they were.
    s->TraceMinBar->setValue(4);
    s->ApplyFilterButton->click();
    const std::vector<uint8_t> after = ReadBytes(path);
    // Each trace is a 240-byte header plus 100 samples of 4 bytes. The unchanged prefix is the
    // 3600 bytes of file headers plus 3 × 640 = 1920 bytes, 5520 bytes in all.
    const long traceBytes = 240 + 400;
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 3600 + 3 * traceBytes, after.begin()));
    EXPECT_NE(after, before);
}

// With the range fixed at width 20 (10 to 30), moving one bar moves the other. A move that would
// push either bar past its end is clamped: setting the minimum to 95 would ask for a maximum of
// 115, so the pair stops at 80 to 100.
TEST_F(SignalFormsTest, FixedTraceRangeMovesBothBars) {
    TSpectrumForm* s = SpectrumForm;
    for (QScrollBar* bar : {s->TraceMinBar, s->TraceMaxBar}) bar->setMaximum(100);
    s->TraceMinBar->setValue(10);
    s->TraceMaxBar->setValue(30);
    s->FixTraceCheckBox->click();
    s->TraceMinBar->setValue(50);
    EXPECT_EQ(s->TraceMaxBar->value(), 70);
    s->TraceMinBar->setValue(95);  // would push the max bar beyond its end
    EXPECT_EQ(s->TraceMinBar->value(), 80);
    EXPECT_EQ(s->TraceMaxBar->value(), 100);
    s->TraceMaxBar->setValue(5);  // below the min bar's minimum + 20
    EXPECT_EQ(s->TraceMaxBar->value(), 100);
    EXPECT_EQ(s->TraceMinBar->value(), 80);
    // Moving the maximum to 60 pulls the minimum to 40 and updates its display text as well.
    s->TraceMaxBar->setValue(60);
    EXPECT_EQ(s->TraceMinBar->value(), 40);
    EXPECT_EQ(s->TraceMinDisplay->text(), "40");
    // The second click unchecks the box, so the shared form is left with a free range.
    s->FixTraceCheckBox->click();
}

// Checks the resample window's defaults and that each check box enables only its own spin box.
TEST_F(SignalFormsTest, ResampleWindowFieldsFollowTheirCheckBoxes) {
    TResampleForm* r = ResampleForm;
    EXPECT_EQ(r->windowTitle(), "Resample");
    EXPECT_EQ(r->ParametersGroup->title(), "Resampling parameters");
    EXPECT_EQ(r->NewTFSField->value(), 0);
    EXPECT_EQ(r->TimeLengthField->value(), 4000);
    EXPECT_EQ(r->TimeLengthField->minimum(), 0);
    EXPECT_EQ(r->NewSampleRateField->value(), 4000);
    EXPECT_EQ(r->SetTFSCheckBox->text(), "set new TFS");
    EXPECT_EQ(r->TimeLengthCheckBox->text(), "set new trace time length");
    EXPECT_EQ(r->SampIntCheckBox->text(), "set new sample interval");
    EXPECT_EQ(r->ResampleButton->text(), "Resample");
    const std::vector<std::pair<QCheckBox*, QSpinBox*>> pairs = {
        {r->SetTFSCheckBox, r->NewTFSField},
        {r->TimeLengthCheckBox, r->TimeLengthField},
        {r->SampIntCheckBox, r->NewSampleRateField}};
    // Each box is clicked twice, so every pair ends unchecked and disabled as it started.
    for (auto [box, field] : pairs) {
        EXPECT_FALSE(box->isChecked());
        EXPECT_FALSE(field->isEnabled());
        box->click();
        EXPECT_TRUE(field->isEnabled());
        box->click();
        EXPECT_FALSE(field->isEnabled());
    }
}

// 100 samples at 4000 resampled to 2000 keep the trace length, so the count doubles to 200. Both
// values are read back from the binary header at file offsets 3216 and 3220. A finished run
// reports only a status text, not a message box.
TEST_F(SignalFormsTest, ResampleRunsOverTheCheckedFiles) {
    const std::string path = dir.file("a.sgy");
    WriteSignalFile(path, 1, 4000, 3, 100);
    TResampleForm* r = ResampleForm;
    r->FileList->AddFiles({path});
    r->SampIntCheckBox->click();
    r->NewSampleRateField->setValue(2000);
    r->ResampleButton->click();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.statusTexts.back(), "Resampling done");
    const std::vector<uint8_t> after = ReadBytes(path);
    EXPECT_EQ(ReadInt16BE(after.data(), 3216), 2000);
    EXPECT_EQ(ReadInt16BE(after.data(), 3220), 200);
    // Unchecked again so later users of ResampleForm find the field disabled.
    r->SampIntCheckBox->click();
    r->FileList->list().RemoveAll();
    r->FileList->refresh();
}

}  // namespace
