// The clipping and scaling window and the amplitude histogram window, driven through their
// controls.
#include <QAreaSeries>
#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QLineSeries>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QValueAxis>
#include <cmath>

#include "core/number_formats.h"
#include "core/segy_file.h"
#include "tests/gui/gui_support.h"
#include "tests/support/segy_fixture.h"
#include "tests/tools/signal/amplitude_test_support.h"
#include "tools/signal/histogram_form.h"
#include "tools/signal/scale_amp_form.h"
#include "widgets/chart_view.h"
#include "widgets/file_list_view.h"
#include "widgets/forms.h"
#include "widgets/status_progress.h"

namespace {

using ScaleAmpFormTest = GuiTest;

// Builds a mouse event at a viewport point and delivers it synchronously to the chart's viewport;
// for a move the held-button set is always empty, whatever button is passed.
void SendMouse(TChartView* chart, QEvent::Type type, QPointF at, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers) {
    QWidget* viewport = chart->viewport();
    QMouseEvent event(type,
                      at,
                      viewport->mapToGlobal(at),
                      button,
                      type == QEvent::MouseMove ? Qt::MouseButtons(Qt::NoButton) : button,
                      modifiers);
    QApplication::sendEvent(viewport, &event);
}

// The viewport point of a chart position.
QPointF PointOf(TChartView* chart, double x, double y) {
    // Maps the chart's plot area through scene coordinates into viewport coordinates, then
    // interpolates linearly within the current view range; y is flipped because screen y grows
    // downward. For a view of 0..10, x = 5 lands in the middle of the plot width.
    const QRectF plot =
        chart->mapFromScene(chart->chart()->mapToScene(chart->chart()->plotArea())).boundingRect();
    const TChartView::Range r = chart->view();
    return {plot.left() + (x - r.xMin) / (r.xMax - r.xMin) * plot.width(),
            plot.bottom() - (y - r.yMin) / (r.yMax - r.yMin) * plot.height()};
}

TEST_F(ScaleAmpFormTest, ControlsCaptionsDefaultsAndTheFieldsThatFollowTheChoices) {
    TScaleAmpForm* f = ScaleAmpForm;
    f->show();
    EXPECT_EQ(f->windowTitle(), "Clipping and scaling samples");
    EXPECT_TRUE(f->MedianMaximumItem->isChecked());
    EXPECT_EQ(f->MedianPercentageField->value(), 300);
    EXPECT_EQ(f->SetValueField->value(), 0);
    EXPECT_EQ(f->SetValueField->decimals(), 6);
    EXPECT_EQ(f->ScalerField->value(), 1.0);
    EXPECT_EQ(f->AgcWinSimpleField->value(), 0.5);
    EXPECT_EQ(f->AgcWinSimpleField->decimals(), 2);
    EXPECT_EQ(f->ClipButton->text(), "Clip samples");
    EXPECT_EQ(f->ScaleAmpButton->text(), "Scale samples");
    EXPECT_EQ(f->AgcButton->text(), "AGC");
    EXPECT_EQ(f->AgcButton->toolTip(), "Perform AGC scaling");
    EXPECT_EQ(f->RemoveGlyphButton->text(), "Clipped files only");
    EXPECT_EQ(f->Histogram->text(), "Histogram");
    EXPECT_EQ(f->Histogram->toolTip(), "Show histogram for selected file");
    EXPECT_EQ(f->Showhistogram1->text(), "Show histogram");
    EXPECT_EQ(f->MedianClipAttachedButton->toolTip(), "Check for clipped files");
    EXPECT_EQ(f->SetClipAttachedButton->toolTip(), "check for clipped files");
    EXPECT_EQ(f->ScalerField->toolTip(), "use 1 when converting samples to ibm float format");
    EXPECT_EQ(f->Help4Button->text(), "Help");
    EXPECT_EQ(f->CancelButton->text(), "Close");
    for (const char* name : {"RadioGroup1", "RadioGroup2", "SegyCheckListBox", "Help4Button"})
        EXPECT_TRUE(f->findChild<QWidget*>(name)) << name;

    // The median-maximum choice is selected by default, so only its percentage field shows;
    // choosing a set value swaps in the other field and its check button.
    EXPECT_TRUE(f->MedianPercentageField->isVisible());
    EXPECT_FALSE(f->SetValueField->isVisible());
    EXPECT_FALSE(f->ScalerField->isVisible());
    f->SetValueItem->click();
    EXPECT_FALSE(f->MedianPercentageField->isVisible());
    EXPECT_FALSE(f->MedianClipAttachedButton->isVisible());
    EXPECT_TRUE(f->SetValueField->isVisible());
    EXPECT_TRUE(f->SetClipAttachedButton->isVisible());
    // Of the second group, choice 2 shows the scaler field and its label, and choice 3 hides them
    // again.
    f->RadioGroup2Items->button(2)->click();
    EXPECT_TRUE(f->ScalerField->isVisible());
    EXPECT_TRUE(f->ScalerLabel->isVisible());
    f->resize(1100, 600);
    QApplication::processEvents();
    ExpectCleanLayout(f);
    f->RadioGroup2Items->button(3)->click();
    EXPECT_FALSE(f->ScalerField->isVisible());
    // Restores the default choices of the shared form.
    f->MedianMaximumItem->click();
    f->RadioGroup2Items->button(0)->click();
    f->hide();
}

TEST_F(ScaleAmpFormTest, ClipCheckMarksFilesAndClippedFilesOnlyKeepsThem) {
    TempDir dir;
    // Clipping level is 300% of the median trace maximum: for loud the maxima are 2, 9, 2, so the
    // level is 6 and 9 exceeds it; for quiet every maximum is 2, so nothing exceeds 6.
    const std::string loud = WriteTraces(dir.file("loud.sgy"), {{1, 2}, {1, 9}, {2, 1}}, 3);
    const std::string quiet = WriteTraces(dir.file("quiet.sgy"), {{1, 2}, {1, 2}, {2, 1}}, 3);
    // Kept so the test can show that the check writes nothing to the file.
    const auto loudBefore = ReadBytes(loud);
    TScaleAmpForm* f = ScaleAmpForm;
    f->FileList->list().RemoveAll();
    f->FileList->AddFiles({quiet, loud});
    // Newly added files come in checked but not yet marked.
    EXPECT_EQ(f->FileList->list().CheckedPaths().size(), 2u) << "added checked, untested";
    f->show();
    f->MedianClipAttachedButton->click();
    EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{"number of files required clipping = 1"});
    EXPECT_EQ(ReadBytes(loud), loudBefore);
    const SegyFileList& list = f->FileList->list();
    EXPECT_TRUE(list.item(list.IndexOf(loud)).marked);
    EXPECT_FALSE(list.item(list.IndexOf(quiet)).marked);
    // A marked file is shown with an icon in the list box.
    EXPECT_FALSE(f->SegyCheckListBox->item(list.IndexOf(loud))->icon().isNull());

    // A file added later comes in checked; the marked file stays marked.
    const std::string other = WriteTraces(dir.file("other.sgy"), {{1, 2}}, 3);
    // After UncheckAll, adding another file leaves loud checked again and still marked.
    f->FileList->list().UncheckAll();
    f->FileList->AddFiles({other});
    EXPECT_TRUE(list.item(list.IndexOf(loud)).checked);
    EXPECT_TRUE(list.item(list.IndexOf(loud)).marked);

    // "Clipped files only" removes every unmarked file, so only loud remains.
    f->RemoveGlyphButton->click();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.item(0).path, loud);
    EXPECT_TRUE(list.item(0).checked && list.item(0).marked);

    ui.clear();
    // Clipping rewrites loud's second trace from {1, 9} to {1, 6}, and the progress bar returns to
    // its minimum afterwards.
    f->ClipButton->click();
    EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{"number of files clipped = 1"});
    EXPECT_EQ(ReadTraces(loud)[1], (std::vector<double>{1, 6}));
    EXPECT_EQ(f->StatusBar->ProgressBar->value(), f->StatusBar->ProgressBar->minimum());
    ui.clear();
    // The maxima are now 2, 6, 2, so the level is still 6 and 6 is not above it.
    f->ClipButton->click();  // nothing beyond the level now: the mark goes
    EXPECT_FALSE(list.item(0).marked);
    f->hide();
}

TEST_F(ScaleAmpFormTest, ScaleAndAgcButtons) {
    TempDir dir;
    // Absolute max is 8, so each sample is divided by 8: {2,4} becomes {0.25, 0.5} and {4,8}
    // becomes {0.5, 1}.
    const std::string path = WriteTraces(dir.file("s.sgy"), {{2, 4}, {4, 8}}, 3);
    TScaleAmpForm* f = ScaleAmpForm;
    f->FileList->list().RemoveAll();
    f->FileList->AddFiles({path});
    f->show();
    f->RadioGroup2Items->button(1)->click();  // "Absolute max"
    f->ScaleAmpButton->click();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ReadTraces(path), (std::vector<std::vector<double>>{{0.25, 0.5}, {0.5, 1}}));
    EXPECT_EQ(ReadBytes(path)[3225], 1);
    // A very short AGC window; the test only requires that the run raises no message.
    f->AgcWinSimpleField->setValue(0.01);
    f->AgcButton->click();
    EXPECT_TRUE(ui.messages.empty());
    f->RadioGroup2Items->button(0)->click();
    f->AgcWinSimpleField->setValue(0.5);
    f->hide();
}

TEST_F(ScaleAmpFormTest, HistogramFromTheButtonWithItsLinesAndClipping) {
    TempDir dir;
    std::vector<std::vector<double>> traces;
    // Each trace's maximum absolute amplitude is 10*i, so the ten maxima run from 10 to 100.
    for (int i = 1; i <= 10; ++i) traces.push_back({double(i * 10), -double(i * 5), 0});
    const std::string path = WriteTraces(dir.file("h.sgy"), traces);
    TScaleAmpForm* f = ScaleAmpForm;
    f->FileList->list().RemoveAll();
    f->FileList->AddFiles({path});
    f->show();
    f->Histogram->click();
    THistogramForm* h = HistogramForm;
    ASSERT_TRUE(h->isVisible());
    EXPECT_FALSE(h->isModal());
    EXPECT_EQ(h->windowTitle().toStdString(), path);
    EXPECT_NE(std::find(ui.statusTexts.begin(), ui.statusTexts.end(), "Preparing histogram"),
              ui.statusTexts.end());
    EXPECT_EQ(h->MedianMaxField->text(), "50");  // position 5 of 10 .. 100
    EXPECT_EQ(h->histogram().counts[48], 1);
    // The outline holds four points per bar.
    EXPECT_EQ(h->HistoOutline->count(), 4 * kHistogramBars);
    // One point per trace, with x as the 1-based trace number and y as that trace's maximum.
    EXPECT_EQ(h->MaxSeries->count(), 10);
    EXPECT_EQ(h->MaxSeries->at(0), QPointF(1, 10));
    EXPECT_EQ(h->traceLinePosition(), 5);
    EXPECT_EQ(h->RCHisto->AxisX->titleText(), "Max amplitude");
    EXPECT_EQ(h->RCMax->AxisY->titleText(), "Max amplitude");
    EXPECT_EQ(h->RCHisto->toolTip(), THistogramForm::kChartHint);

    h->resize(900, 700);
    QApplication::processEvents();
    // Ctrl over the trace-maximum chart moves both red lines and reads the amplitude.
    SendMouse(
        h->RCMax, QEvent::MouseMove, PointOf(h->RCMax, 5, 60), Qt::NoButton, Qt::ControlModifier);
    EXPECT_NEAR(h->clipLinePosition(), 60, 1.0);
    EXPECT_TRUE(h->RCMax->chart()->title().startsWith("Amplitude = "));
    // Ctrl and a click copy the line into the field.
    SendMouse(h->RCHisto,
              QEvent::MouseMove,
              PointOf(h->RCHisto, 70, 1),
              Qt::NoButton,
              Qt::ControlModifier);
    SendMouse(h->RCHisto,
              QEvent::MouseButtonPress,
              PointOf(h->RCHisto, 70, 1),
              Qt::LeftButton,
              Qt::ControlModifier);
    SendMouse(h->RCHisto,
              QEvent::MouseButtonRelease,
              PointOf(h->RCHisto, 70, 1),
              Qt::LeftButton,
              Qt::ControlModifier);
    EXPECT_NEAR(h->ClipAmpValueField->value(), 70, 1.0);
    EXPECT_EQ(h->ClipAmpValueField->value(), h->clipLinePosition());
    // An x range still above 100 shows the click did not zoom into a rectangle.
    EXPECT_TRUE(h->RCHisto->view().xMax > 100) << "a Ctrl click does not zoom";

    // The green line follows a drag and names its trace.
    const QPointF green = PointOf(h->RCMax, 5, 30);
    SendMouse(h->RCMax, QEvent::MouseButtonPress, green, Qt::LeftButton, Qt::NoModifier);
    SendMouse(
        h->RCMax, QEvent::MouseMove, PointOf(h->RCMax, 8.4, 30), Qt::LeftButton, Qt::NoModifier);
    SendMouse(h->RCMax,
              QEvent::MouseButtonRelease,
              PointOf(h->RCMax, 8.4, 30),
              Qt::LeftButton,
              Qt::NoModifier);
    EXPECT_NEAR(h->traceLinePosition(), 8.4, 0.2);
    EXPECT_EQ(h->RCMax->chart()->title(), "trace nr = 8");

    // A clipping amplitude of 0 is refused before anything is written.
    ui.clear();
    const auto before = ReadBytes(path);
    // Zero is refused with a message, and the file bytes must be unchanged.
    h->ClipAmpValueField->setValue(0);
    h->ClipSampButton->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "A clipping level of 0 would set every sample to 0; no file was changed.");
    EXPECT_EQ(ReadBytes(path), before);

    // Clip samples: no message, then drawn again; no maximum is above the level.
    ui.clear();
    // The last trace {100, -50, 0} becomes {45.5, -45.5, 0}, and after redrawing no trace maximum
    // exceeds the level.
    h->ClipAmpValueField->setValue(45.5);
    h->ClipSampButton->click();
    EXPECT_TRUE(ui.messages.empty());
    for (float m : h->histogram().maxima) EXPECT_LE(m, 45.5f);
    EXPECT_EQ(ReadTraces(path)[9], (std::vector<double>{45.5, -45.5, 0}));

    // Closing the scaling window closes the histogram.
    f->CancelButton->click();
    EXPECT_FALSE(h->isVisible());
}

TEST_F(ScaleAmpFormTest, AFileDroppedOnTheHistogramIsShown) {
    TempDir dir;
    const std::string path = WriteTraces(dir.file("d.sgy"), {{1, 2}, {3, 4}, {5, 6}});
    THistogramForm* h = HistogramForm;
    h->show();
    QMimeData data;
    // The second URL names a file that does not exist; the expectations show the first file is the
    // one loaded and that no message is raised.
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path)),
                  QUrl::fromLocalFile("/nowhere/else.sgy")});
    // The drag enter must be accepted, or the drop that follows is not delivered.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h, &drop);
    EXPECT_EQ(h->currentFile(), path);
    EXPECT_EQ(h->windowTitle().toStdString(), path);
    // The maxima 2, 4, 6 give a median field of 2: both this case and the ten-trace one take the
    // sorted maximum at 1-based position n/2 rounded down (3/2 → 1, 10/2 → 5).
    EXPECT_EQ(h->histogram().maxima, (std::vector<float>{2, 4, 6}));
    EXPECT_EQ(h->MedianMaxField->text(), "2");
    EXPECT_TRUE(ui.messages.empty());
    h->hide();
}

TEST_F(ScaleAmpFormTest, HistogramOfAnAllZeroFileAndTheKeyboardMenu) {
    TempDir dir;
    const std::string path = WriteTraces(dir.file("z.sgy"), {{0, 0}, {0, 0}});
    TScaleAmpForm* f = ScaleAmpForm;
    f->FileList->list().RemoveAll();
    f->FileList->AddFiles({path});
    f->show();
    bool opened = false;
    // The context menu runs its own event loop, so this zero-delay timer fires while the menu is
    // open; it records whether the active popup is ListMenu and closes it so keyClick can return.
    QTimer::singleShot(0, [&opened, f] {
        QWidget* popup = QApplication::activePopupWidget();
        opened = popup == f->ListMenu;
        if (popup) popup->close();
    });
    // Shift+F10 is the keyboard shortcut for opening the context menu.
    QTest::keyClick(f->SegyCheckListBox, Qt::Key_F10, Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_TRUE(opened);
    // Triggering the menu action directly opens the histogram window for the selected file.
    f->Showhistogram1->trigger();
    THistogramForm* h = HistogramForm;
    ASSERT_TRUE(h->isVisible());
    // An all-zero file gives an empty histogram, zero medians, no outline points and no message.
    EXPECT_TRUE(h->histogram().empty());
    EXPECT_EQ(h->MedianRmsField->text(), "0");
    EXPECT_EQ(h->MedianMaxField->text(), "0");
    EXPECT_EQ(h->HistoOutline->count(), 0);
    EXPECT_TRUE(ui.messages.empty());
    f->hide();
    h->hide();
}

}  // namespace
