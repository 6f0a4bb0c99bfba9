/*
 * Tests of the section view window, each run on SEG-Y files written into a temporary folder. The
 * tests open windows through TSectionViewForm::Open, the main window, the file lists or a filter
 * preview, and then drive them with key, wheel, mouse and drop events. WaitForPicture serves the
 * event loop until a drawing has finished, and the checks read view(), lastResult(), Readout() and
 * which canvases are visible. The fixture finds the section views among all application widgets
 * and deletes them after each test, so the window counts in one test are not affected by the tests
 * before it. Messages and file questions go through the fixture's ui, which records messages and
 * answers paths chosen in advance.
 */
#include "tools/view/section_view_form.h"

#include <fcntl.h>
#include <unistd.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QImage>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <QMouseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QThread>
#include <QWheelEvent>
#include <cmath>
#include <cstdio>

#include "app/application.h"
#include "app/main_form.h"
#include "core/segy_file.h"
#include "tests/gui/gui_support.h"
#include "tests/support/layout_fixture.h"
#include "tests/support/segy_fixture.h"
#include "tools/headers/check_form.h"
#include "tools/headers/headers_form.h"
#include "tools/signal/scale_amp_form.h"
#include "tools/signal/filter_form.h"
#include "tools/view/section_canvas_panel.h"
#include "widgets/file_list_view.h"
#include "widgets/forms.h"

namespace {

// Serves the event loop until the window has drawn what it was last asked for.
bool WaitForPicture(TSectionViewForm* window, int milliseconds = 10000) {
    // Returns true only when no drawing is running and a result exists. It gives up after the
    // limit, which is 10 s by default. Events already queued are served first, then the loop turns
    // in 10 ms slices with short sleeps.
    QElapsedTimer clock;
    clock.start();
    QApplication::processEvents();
    while ((window->drawing() || !window->lastResult()) && clock.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    // One more turn delivers whatever was posted as the drawing ended, before the state is read.
    QApplication::processEvents();
    return !window->drawing() && window->lastResult();
}

// Windows from Open, from buttons and from file-list menus are not held by the test, so they are
// found through every live widget of the application.
std::vector<TSectionViewForm*> SectionViews() {
    std::vector<TSectionViewForm*> views;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* view = qobject_cast<TSectionViewForm*>(w)) views.push_back(view);
    return views;
}

class SectionViewTest : public GuiTest {
protected:
    // Deletes every section view before the base teardown, so the next test's SectionViews()
    // starts empty.
    void TearDown() override {
        for (TSectionViewForm* view : SectionViews()) delete view;
        GuiTest::TearDown();
    }
    // Each call rewrites line.sgy in the same folder and returns its path.
    std::string Line(int traces = 100, int samples = 50) {
        LayoutPlan layout;
        layout.traces = traces;
        layout.samples = samples;
        return WriteLayoutFile(dir.file("line.sgy"), layout);
    }
    TempDir dir;
};

}  // namespace

TEST_F(SectionViewTest, CaptionControlsAndSeveralWindowsAtOnce) {
    const std::string path = Line();
    TSectionViewForm* first = TSectionViewForm::Open(path);
    TSectionViewForm* second = TSectionViewForm::Open(path);
    ASSERT_TRUE(first && second);
    // The caption joins the words and the file's base name with an em dash.
    EXPECT_EQ(first->windowTitle(), QString::fromUtf8("Section view \u2014 line.sgy"));
    EXPECT_FALSE(first->isModal());
    EXPECT_TRUE(first->isVisible() && second->isVisible());
    // The layout is checked only after the first picture has been drawn.
    ASSERT_TRUE(WaitForPicture(first));
    // Every control carries its member's name.
    const std::pair<QObject*, const char*> named[] = {
        {first->DisplayCombo, "DisplayCombo"},       {first->ColourMapCombo, "ColourMapCombo"},
        {first->FillCombo, "FillCombo"},             {first->ClipField, "ClipField"},
        {first->GainSlider, "GainSlider"},           {first->GainLabel, "GainLabel"},
        {first->AgcCheck, "AgcCheck"},               {first->AgcWindowField, "AgcWindowField"},
        {first->ReverseCheck, "ReverseCheck"},       {first->AxisWordCombo, "AxisWordCombo"},
        {first->AxisByteField, "AxisByteField"},     {first->AxisFormatCombo, "AxisFormatCombo"},
        {first->ReadoutWordsField, "ReadoutWordsField"},
        {first->GoToTraceField, "GoToTraceField"},   {first->GoToTraceButton, "GoToTraceButton"},
        {first->HomeButton, "HomeButton"},           {first->SectionKindCombo, "SectionKindCombo"},
        {first->InlineByteField, "InlineByteField"}, {first->XlineByteField, "XlineByteField"},
        {first->LineSlider, "LineSlider"},           {first->LineField, "LineField"},
        {first->CompareButton, "CompareButton"},     {first->SideBySideCheck, "SideBySideCheck"},
        {first->FlipButton, "FlipButton"},           {first->SingleButton, "SingleButton"},
        {first->ExportButton, "ExportButton"},       {first->CopyButton, "CopyButton"},
        {first->HelpButton, "HelpButton"},           {first->SectionCanvas, "SectionCanvas"},
        {first->CompareCanvas, "CompareCanvas"},
    };
    for (const auto& [object, name] : named) EXPECT_EQ(object->objectName(), name);
    ExpectCleanLayout(first);
    // A file that is no SEG-Y file opens no window and says why.
    WriteBytes(dir.file("junk.sgy"), std::vector<uint8_t>(100, 7));
    EXPECT_EQ(TSectionViewForm::Open(dir.file("junk.sgy")), nullptr);
    EXPECT_FALSE(ui.messages.empty());
}

TEST_F(SectionViewTest, SamplesInFormatFourAreRefusedNotDrawnAsZeros) {
    // The samples of this file are in format 4, as the expected message states.
    const std::string path = WriteSegy(dir.file("four.sgy"), SegyLayout{50, 4, 2000, 4});
    EXPECT_EQ(TSectionViewForm::Open(path), nullptr);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(ui.messages[0].text,
              path + "\nThe samples of this file are in format 4 (fixed point with gain), which "
                     "this program cannot decode; the file was not changed.");
    // A refused file leaves no window behind.
    EXPECT_TRUE(SectionViews().empty());
}

TEST_F(SectionViewTest, TheEventLoopIsServedWhileALargeFileIsDrawn) {
    // A file of 1 GB (sparse past its first traces), drawn whole and then panned: the window's
    // thread must never go 50 ms without serving its events.
    LayoutPlan layout;
    layout.samples = 1000;
    layout.traces = 16;
    const std::string path = WriteLayoutFile(dir.file("large.sgy"), layout);
    // Each trace has a 240-byte header and four bytes per sample: 240 + 4·1000 = 4240 bytes.
    const int64_t traceSize = 240 + 4 * 1000;
    // 2^30 / 4240 gives 253240 whole traces.
    const int64_t traces = (int64_t(1) << 30) / traceSize;
    // The file is extended to the 3600 bytes of the text and binary headers plus every trace. The
    // bytes past the 16 written traces read as zeros.
    ASSERT_EQ(::truncate(path.c_str(), 3600 + traces * traceSize), 0);

    QElapsedTimer clock;
    int64_t last = 0, longest = 0;
    QTimer tick;
    tick.setInterval(5);
    // The timer asks for a tick every 5 ms, so the widest gap between ticks measures the longest
    // time the event loop went unserved.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const int64_t now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    tick.start();
    TSectionViewForm* window = TSectionViewForm::Open(path);
    ASSERT_TRUE(window);
    window->DisplayCombo->setCurrentIndex(2);  // wiggles over density: the most drawing
    window->AgcCheck->setChecked(true);
    // The window's first layout and paint of its controls cost what they cost for any file; the
    // time that counts starts after them, with the large file's picture still on its way.
    QApplication::processEvents();
    // Drawing is still running at this point, so the gap being measured covers the large file's
    // picture.
    EXPECT_TRUE(window->drawing());
    last = clock.elapsed();
    longest = 0;
    ASSERT_TRUE(WaitForPicture(window));
    // The sparse tail counts as traces: the picture spans all 253240 of them.
    EXPECT_EQ(window->lastResult()->extent.columns, traces);
    for (int i = 0; i < 6; ++i) {
        // Even turns zoom in with Plus and odd turns page with PageDown, and each one waits for
        // its new picture.
        QKeyEvent key(QEvent::KeyPress, i % 2 ? Qt::Key_PageDown : Qt::Key_Plus, Qt::NoModifier);
        QApplication::sendEvent(window->SectionCanvas, &key);
        ASSERT_TRUE(WaitForPicture(window));
    }
    std::printf("longest time between two turns of the event loop: %lld ms\n",
                static_cast<long long>(longest));
    EXPECT_LT(longest, 50) << "ms between two turns of the event loop";
}

TEST_F(SectionViewTest, MouseKeysAndReadout) {
    const std::string path = Line(100, 50);
    TSectionViewForm* window = TSectionViewForm::Open(path);
    window->resize(900, 600);
    ASSERT_TRUE(WaitForPicture(window));
    const Viewport whole = window->view();
    EXPECT_DOUBLE_EQ(whole.width(), 100);
    // The wheel zooms about the pointer; with Ctrl only in time.
    TSectionCanvas* canvas = window->SectionCanvas;
    const QRect area = canvas->pictureRect();
    const QPointF middle = area.center();
    // A wheel delta of 240 is two steps of 120. Holding Ctrl must zoom only in time, so the width
    // stays 100 while the height shrinks.
    QWheelEvent wheel(middle, canvas->mapToGlobal(middle), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &wheel);
    EXPECT_DOUBLE_EQ(window->view().width(), 100);
    EXPECT_LT(window->view().height(), whole.height());
    QWheelEvent both(middle, canvas->mapToGlobal(middle), QPoint(), QPoint(0, 240), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &both);
    EXPECT_LT(window->view().width(), 100);
    const double width = window->view().width();
    const double left = window->view().left;
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(canvas, &right);
    // Right moves the view by a tenth of its width, without changing that width.
    EXPECT_NEAR(window->view().left, left + 0.1 * width, 1e-9);
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QApplication::sendEvent(canvas, &home);
    EXPECT_DOUBLE_EQ(window->view().width(), 100);
    // Go to trace: the view is centred on it.
    window->setView(Viewport{0, 20, 0, 50});
    window->GoToTraceField->setValue(70);
    window->GoToTraceButton->click();
    // The test expects trace 70 to be centred at 69.5, half a column below its number.
    EXPECT_DOUBLE_EQ((window->view().left + window->view().right) / 2, 69.5);
    ASSERT_TRUE(WaitForPicture(window));
    // The read-out: trace, time, sample (k + 10 * trace) and the header words (CDP X 1000 +
    // trace) under the pointer.
    const int x = int(std::lround((69.5 - window->view().left) / window->view().width() *
                                  area.width()));
    // 7.5 is the middle of sample row 7. The expected time of 28 ms, the value 7 + 10·70 = 707 and
    // CDP X 1000 + 70 = 1070 all follow from that.
    const int y = int(std::lround((7.5 - window->view().top) / window->view().height() *
                                  area.height()));
    const QString readout = window->Readout(0, x, y);
    EXPECT_TRUE(readout.contains("Trace 70 ")) << readout.toStdString();
    EXPECT_TRUE(readout.contains("Time 28 ms")) << readout.toStdString();
    EXPECT_TRUE(readout.contains("Value 707")) << readout.toStdString();
    EXPECT_TRUE(readout.contains("CDP X 1070")) << readout.toStdString();
    // A point outside the picture gives an empty read-out.
    EXPECT_EQ(window->Readout(0, -1, -1), QString());
    // A double-click opens the header viewer at the trace under the pointer.
    int shownTrace = 0;
    std::string shownFile;
    // The header viewer opens modally, so what it shows is recorded while it is open.
    WhenModal([&](QDialog*) {
        shownTrace = HeadersForm->currentTrace();
        shownFile = HeadersForm->fileName();
    });
    const QPointF at(area.left() + x, area.top() + y);
    QMouseEvent click(QEvent::MouseButtonDblClick, at, canvas->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &click);
    EXPECT_EQ(shownTrace, 70);
    EXPECT_EQ(shownFile, path);
}

TEST_F(SectionViewTest, OpenedFromTheMainWindowTheFileListsAndTheHeaderViewer) {
    const std::string path = Line();
    // The next file question is answered with this path, so the button opens the file without a
    // dialog.
    ui.answerPath(path);
    Form1->SectionViewButton->click();
    ASSERT_EQ(SectionViews().size(), 1u);
    EXPECT_EQ(SectionViews()[0]->fileName(), path);

    FilterForm->FileList->AddFiles({path});
    FilterForm->FileList->SegyCheckListBox->setCurrentRow(0);
    // The destructor empties the filter window's list even when an assertion returns early.
    // Without it the shared window would keep the file for later tests.
    struct Emptied {
        ~Emptied() { FilterForm->FileList->RemoveAllButton->click(); }
    } emptied;
    EXPECT_TRUE(FilterForm->SegyCheckListBox->actions().contains(FilterForm->FileList->ShowSectionItem));
    EXPECT_EQ(FilterForm->FileList->ShowSectionItem->text(), "Show section");
    FilterForm->FileList->ShowSectionItem->trigger();
    EXPECT_EQ(SectionViews().size(), 2u);
    // Windows with a list menu of their own carry the item in it.
    EXPECT_TRUE(CheckForm->RepairMenu->actions().contains(CheckForm->FileList->ShowSectionItem));
    EXPECT_TRUE(ScaleAmpForm->ListMenu->actions().contains(ScaleAmpForm->FileList->ShowSectionItem));

    bool opened = false;
    // The section view opened from inside the modal viewer must have the viewer as its parent, or
    // it could not take input while the viewer is open.
    WhenModal([&](QDialog*) {
        HeadersForm->SectionButton->click();
        for (TSectionViewForm* view : SectionViews())
            if (view->isVisible() && view->parentWidget() == HeadersForm) opened = true;
    });
    HeadersForm->ShowFile(path);
    EXPECT_TRUE(opened) << "a section view that takes input beside the modal viewer";

    QString file;
    bool section = false;
    // For --section, the parser returns 0, sets the flag and hands back the file after it.
    EXPECT_EQ(StartupFileArgument({"trevmar", "--section", "/data/a.sgy"}, file, nullptr, &section),
              0);
    EXPECT_TRUE(section);
    EXPECT_EQ(file, "/data/a.sgy");
}

TEST_F(SectionViewTest, AFilterPreviewShowsTheFileBesideWhatTheFilterWrites) {
    const std::string path = Line(40, 200);
    FilterForm->FileList->AddFiles({path});
    FilterForm->PreviewButton->click();
    // Emptying the list after the preview opens shows that the window keeps its own pair of
    // sources.
    FilterForm->FileList->RemoveAllButton->click();
    ASSERT_EQ(SectionViews().size(), 1u) << (ui.messages.empty() ? "" : ui.messages[0].text);
    TSectionViewForm* window = SectionViews()[0];
    ASSERT_TRUE(window->source(1));
    ASSERT_TRUE(WaitForPicture(window));
    EXPECT_TRUE(window->CompareCanvas->isVisible());
    const auto result = window->lastResult();
    EXPECT_EQ(result->panes[1].error, "");
    // Pane 1 holds what the filter would write, so its samples must differ from the raw pane 0.
    EXPECT_NE(result->panes[0].raw, result->panes[1].raw);
    // The file itself is as it was.
    SilentInteraction quiet;
    auto file = SegyFile::Open(path, quiet);
    std::vector<float> samples(200);
    file->ReadSamples(3, 1, 200, samples.data());
    // Sample index 4 of trace 3 still holds 4 + 10·3, so the preview did not write to the file.
    EXPECT_FLOAT_EQ(samples[4], 4 + 30);
}

TEST_F(SectionViewTest, CompareFlipExportAndAFileChangedOnDisk) {
    const std::string path = Line(30, 40);
    LayoutPlan other;
    other.traces = 30;
    other.samples = 40;
    // Sample format 1 makes the second file differ from the first in how its samples are stored.
    other.formatCode = 1;
    const std::string second = WriteLayoutFile(dir.file("other.sgy"), other);
    TSectionViewForm* window = TSectionViewForm::Open(path);
    ASSERT_TRUE(window->CompareWith(second));
    ASSERT_TRUE(WaitForPicture(window));
    EXPECT_TRUE(window->SectionCanvas->isVisible() && window->CompareCanvas->isVisible());
    // Unchecking side by side leaves one canvas showing, and F swaps which canvas that is.
    window->SideBySideCheck->setChecked(false);
    EXPECT_TRUE(window->SectionCanvas->isVisible());
    EXPECT_FALSE(window->CompareCanvas->isVisible());
    QKeyEvent flip(QEvent::KeyPress, Qt::Key_F, Qt::NoModifier);
    QApplication::sendEvent(window->SectionCanvas, &flip);
    EXPECT_FALSE(window->SectionCanvas->isVisible());
    EXPECT_TRUE(window->CompareCanvas->isVisible());
    window->SingleButton->click();
    // The single button drops the compared file.
    EXPECT_FALSE(window->source(1));
    ASSERT_TRUE(WaitForPicture(window));

    ui.answerPath(dir.file("view.png"));
    window->ExportButton->click();
    const QImage saved(QString::fromStdString(dir.file("view.png")));
    EXPECT_FALSE(saved.isNull());
    // The exported picture has the size of the window's snapshot.
    EXPECT_EQ(saved.size(), window->snapshot().size());

    // Two files dropped on the window: the first in its place, the second compared with it.
    QMimeData mime;
    // The first URL replaces the open file and the second one is compared with it.
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(second)),
                  QUrl::fromLocalFile(QString::fromStdString(path))});
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    EXPECT_EQ(window->fileName(), second);
    ASSERT_TRUE(window->source(1));
    EXPECT_EQ(window->source(1)->file().fileName, path);
    window->StopComparing();
    // Reopening the first file alone sets up the change made on disk below.
    ASSERT_TRUE(window->OpenFile(path));
    ASSERT_TRUE(WaitForPicture(window));

    // Another program writes the file: the view draws it again.
    const float before = window->lastResult()->panes[0].raw[0];
    {
        SilentInteraction quiet;
        auto file = SegyFile::Open(path, quiet);
        std::vector<float> values(40, 5000.0f);
        // The first trace is overwritten with 5000 through a separate file object, the way another
        // program would write it.
        file->WriteSamples(1, 1, 40, values.data());
    }
    QElapsedTimer clock;
    clock.start();
    // Polls for up to 8 s until pane 0's first raw value changes from what was drawn before.
    while (clock.elapsed() < 8000 &&
           (!window->lastResult() || window->lastResult()->panes[0].raw[0] == before)) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    EXPECT_FLOAT_EQ(window->lastResult()->panes[0].raw[0], 5000);
}

// A cube that keeps its line numbers at bytes 9 and 21: the view takes the words the geometry
// scan finds, shows them in its fields, and offers the cube's sections.
TEST_F(SectionViewTest, ACubeIsShownByTheWordsTheScanFinds) {
    const std::string path = dir.file("cube921.sgy");
    {
        SilentInteraction quiet;
        // A cube of 6 inlines (10 to 15) by 10 xlines (200 to 218 in steps of 2), 60 traces in
        // all.
        auto file = SegyFile::Create(path, 6, 5, 4000, quiet);
        file->WriteTextHeader();
        file->WriteBinaryHeader();
        std::vector<uint8_t> trace(std::size_t(file->traceSize), 0);
        for (int il = 10; il < 16; ++il)
            for (int xl = 200; xl < 220; xl += 2) {
                // Offsets 8 and 20 are bytes 9 and 21 counted from one. These are where the scan
                // must find the line numbers.
                WriteInt32BE(il, 8, trace.data());
                WriteInt32BE(xl, 20, trace.data());
                // Each sample holds the inline plus a thousandth of the xline, so every trace is
                // different.
                for (int k = 1; k <= 6; ++k) file->SetSample(trace.data(), {k, il + xl / 1000.0});
                file->AppendTrace(trace.data());
            }
        file->Flush();
    }
    TSectionViewForm* window = TSectionViewForm::Open(path);
    ASSERT_TRUE(window);
    ASSERT_TRUE(WaitForPicture(window));
    auto* model = qobject_cast<QStandardItemModel*>(window->SectionKindCombo->model());
    ASSERT_TRUE(model);
    QElapsedTimer clock;
    clock.start();
    // The kind combo's item 1 is enabled once the scan has taken the file for a cube. The wait
    // lasts up to 10 s, and the tooltip is printed if it fails.
    while (!model->item(1)->isEnabled() && clock.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    EXPECT_TRUE(model->item(1)->isEnabled()) << window->SectionKindCombo->toolTip().toStdString();
    EXPECT_EQ(window->InlineByteField->value(), 9);
    EXPECT_EQ(window->XlineByteField->value(), 21);
    EXPECT_TRUE(window->SectionKindCombo->toolTip().startsWith(
        "A 3D file of 6 inlines (10 to 15) and xlines 200 to 218"))
        << window->SectionKindCombo->toolTip().toStdString();
}
