/*
 * Runs the power spectrum window: range bars, fixed-distance checkboxes, weighting choice, chart
 * and commands. "Power spec" packs the bar values and chosen weighting into a SpectrumRequest for
 * SpectrumOfFile, then shows the range it returns and draws the lines if they were computed.
 * "Apply filter" takes the filter window's parameters and sends the bar range to FilterFileRange.
 * While either runs, RunScope is given this window's commands and the filter window's commands.
 * Stop() is polled after each trace and reads abort_, which the Abort button sets. adjusting_
 * marks bar moves made by code, so the fixed-distance rules react only to the user.
 */
#include "tools/signal/frequency_power_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QValueAxis>

#include "core/interaction.h"
#include "widgets/chart_view.h"
#include "widgets/entry_fields.h"
#include "widgets/file_list_view.h"
#include "widgets/forms.h"
#include "widgets/status_progress.h"

namespace {

// The bar starts at 1..1 with value 1; ShowRange later sets the maximum from the file. The page
// step of 10 is how far a click in the trough moves it.
QScrollBar* RangeBar(QWidget* parent, const char* name) {
    auto* bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setObjectName(name);
    bar->setRange(1, 1);
    bar->setPageStep(10);
    bar->setValue(1);
    bar->setMinimumWidth(220);
    return bar;
}

// Starts at "1", matching the starting value of its bar.
QLabel* NumberDisplay(QWidget* parent, const char* name) {
    auto* display = new QLabel("1", parent);
    display->setObjectName(name);
    display->setFrameShape(QFrame::StyledPanel);
    display->setMinimumWidth(90);
    display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return display;
}

}  // namespace

TSpectrumForm::TSpectrumForm() {
    setObjectName("SpectrumForm");
    setWindowTitle("SpectrumForm");
    setAcceptDrops(true);

    auto* chartGroup = new QGroupBox("Power spectrum", this);
    RCFFT = new TChartView(chartGroup);
    RCFFT->setObjectName("RCFFT");
    RCFFT->setMinimumSize(520, 300);
    RCFFT->AxisX->setTitleText("Frequency [Hz]");
    RCFFT->AxisY->setTitleText("Power");
    Curve = new QLineSeries(this);
    Curve->setObjectName("Curve");
    RCFFT->addSeries(Curve);
    RCFFT->setCaption("Power Spectrum");
    // The view before any spectrum is drawn; Draw replaces it with 0..nyquist by 0..largest.
    RCFFT->setDataView({0, 256, 0, 2});
    (new QVBoxLayout(chartGroup))->addWidget(RCFFT);

    WindowCombo = new QComboBox(this);
    WindowCombo->setObjectName("WindowCombo");
    WindowCombo->addItems({"Hamming", "Rectangle"});
    WindowCombo->setCurrentIndex(0);

    RangeGroup = new QGroupBox("Trace and sample ranges", this);
    RangeGroup->setObjectName("RangeGroup");
    TraceMinBar = RangeBar(RangeGroup, "TraceMinBar");
    TraceMaxBar = RangeBar(RangeGroup, "TraceMaxBar");
    SampleMinBar = RangeBar(RangeGroup, "SampleMinBar");
    SampleMaxBar = RangeBar(RangeGroup, "SampleMaxBar");
    TraceMinDisplay = NumberDisplay(RangeGroup, "TraceMinDisplay");
    TraceMaxDisplay = NumberDisplay(RangeGroup, "TraceMaxDisplay");
    SampleMinDisplay = NumberDisplay(RangeGroup, "SampleMinDisplay");
    SampleMaxDisplay = NumberDisplay(RangeGroup, "SampleMaxDisplay");
    FixTraceCheckBox = new QCheckBox("Fix trace range", RangeGroup);
    FixTraceCheckBox->setObjectName("FixTraceCheckBox");
    FixSampleCheckBox = new QCheckBox("Fix sample range", RangeGroup);
    FixSampleCheckBox->setObjectName("FixSampleCheckBox");
    auto* grid = new QGridLayout(RangeGroup);
    // Puts caption, bar and display in columns 0, 1 and 2 of row r; each Fix checkbox sits under
    // its pair of bars in column 1.
    const auto row = [&](int r, const char* caption, QScrollBar* bar, QLabel* display) {
        grid->addWidget(new QLabel(caption, RangeGroup), r, 0);
        grid->addWidget(bar, r, 1);
        grid->addWidget(display, r, 2);
    };
    row(0, "Trace min", TraceMinBar, TraceMinDisplay);
    row(1, "Trace max", TraceMaxBar, TraceMaxDisplay);
    grid->addWidget(FixTraceCheckBox, 2, 1);
    row(3, "Sample min", SampleMinBar, SampleMinDisplay);
    row(4, "Sample max", SampleMaxBar, SampleMaxDisplay);
    grid->addWidget(FixSampleCheckBox, 5, 1);
    grid->setColumnStretch(1, 1);

    // valueChanged fires for setValue calls made by code too, so each handler checks adjusting_
    // before applying a fixed distance.
    connect(TraceMinBar, &QScrollBar::valueChanged, this, &TSpectrumForm::TraceMinBarChange);
    connect(TraceMaxBar, &QScrollBar::valueChanged, this, &TSpectrumForm::TraceMaxBarChange);
    connect(SampleMinBar, &QScrollBar::valueChanged, this, &TSpectrumForm::SampleMinBarChange);
    connect(SampleMaxBar, &QScrollBar::valueChanged, this, &TSpectrumForm::SampleMaxBarChange);
    // clicked fires on both check and uncheck, so the distance is taken from the bars at the
    // moment of the click.
    connect(FixTraceCheckBox, &QCheckBox::clicked, this, &TSpectrumForm::FixTraceCheckBoxClick);
    connect(FixSampleCheckBox, &QCheckBox::clicked, this, &TSpectrumForm::FixSampleCheckBoxClick);

    SpectrumButton = HintedButton(this, "SpectrumButton", "Power spec", "Update power spectrum");
    ApplyFilterButton =
        HintedButton(this, "ApplyFilterButton", "Apply filter", "Apply current filter");
    StopButton = HintedButton(this, "StopButton", "Abort", "Abort processing current file");
    CloseButton = HintedButton(this, "CloseButton", "Close");
    // The button passes false, so the range the user set on the bars is kept and only cut to the
    // file.
    connect(SpectrumButton, &QPushButton::clicked, this, [this] { SpectrumButtonClick(false); });
    connect(ApplyFilterButton, &QPushButton::clicked, this, &TSpectrumForm::ApplyFilterButtonClick);
    connect(StopButton, &QPushButton::clicked, this, &TSpectrumForm::StopButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    StatusBar = new TStatusProgressBar(this);
    setHintBar(StatusBar);

    auto* side = new QVBoxLayout;
    auto* weighting = new QHBoxLayout;
    weighting->addWidget(FieldLabel(this, "Weighting window", WindowCombo));
    weighting->addWidget(WindowCombo, 1);
    side->addLayout(weighting);
    side->addWidget(RangeGroup);
    side->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(chartGroup, 1);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(CommandRow({SpectrumButton, ApplyFilterButton, StopButton, CloseButton}));
    layout->addWidget(StatusBar);
    // Keeps Enter in a field from pressing one of the dialog's buttons, since QDialog buttons
    // otherwise take part as auto-default buttons.
    for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);
    resize(1000, 560);
}

// The brace order follows SpectrumRange's fields: traceMin, traceMax, sampleMin, sampleMax.
SpectrumRange TSpectrumForm::Range() const {
    return {
        TraceMinBar->value(), TraceMaxBar->value(), SampleMinBar->value(), SampleMaxBar->value()};
}

// True after the Abort button, or when the dialog's own stopRequested() reports a stop.
bool TSpectrumForm::Stop() const { return abort_ || stopRequested(); }

// Maxima are set before values because a scroll bar clamps setValue to its current range; a file
// of 0 traces or samples still gives a maximum of 1. valueChanged only fires when a value changes,
// so the displays are refreshed here in every case.
void TSpectrumForm::ShowRange(const SpectrumRange& r, int64_t traceCount, int samplesPerTrace) {
    adjusting_ = true;
    for (QScrollBar* bar : {TraceMinBar, TraceMaxBar})
        bar->setMaximum(int(std::max<int64_t>(traceCount, 1)));
    for (QScrollBar* bar : {SampleMinBar, SampleMaxBar})
        bar->setMaximum(std::max(samplesPerTrace, 1));
    TraceMinBar->setValue(int(r.traceMin));
    TraceMaxBar->setValue(int(r.traceMax));
    SampleMinBar->setValue(r.sampleMin);
    SampleMaxBar->setValue(r.sampleMax);
    adjusting_ = false;
    TraceMinDisplay->setNum(TraceMinBar->value());
    TraceMaxDisplay->setNum(TraceMaxBar->value());
    SampleMinDisplay->setNum(SampleMinBar->value());
    SampleMaxDisplay->setNum(SampleMaxBar->value());
}

void TSpectrumForm::Draw(const SpectrumLines& lines) {
    QList<QPointF> points;
    points.reserve(qsizetype(lines.power.size()) + 1);
    points.append(QPointF(0, 0));
    for (std::size_t j = 0; j < lines.power.size(); ++j)
        points.append(QPointF(lines.frequency[j], lines.power[j]));
    Curve->replace(points);
    // A file of zero samples has no power to scale to; the axis keeps a height to draw on.
    RCFFT->setDataView({0, lines.nyquist, 0, lines.largest > 0 ? lines.largest : 1.0});
}

namespace {
// The filter window's commands, which wait while this window runs.
std::vector<QWidget*> FilterCommands() {
    // With no filter window open, there is nothing of it to hold during the run.
    const FilterWindowLink* filter = FilterWindowLink::window();
    return filter ? filter->runCommands() : std::vector<QWidget*>();
}
}  // namespace

// The commands that another window's run holds while it works on the file.
std::vector<QWidget*> TSpectrumForm::runCommands() const {
    return {SpectrumButton, ApplyFilterButton};
}

// With an empty path the window is only shown and raised; otherwise it takes the file and computes
// at once. Qt::Window keeps it a separate top-level window after it is reparented.
void TSpectrumForm::showSpectrum(QWidget* owner, const std::string& path, bool resetRanges) {
    // Shown from a modal window, this window must belong to it to take input.
    if (parentWidget() != owner) setParent(owner, windowFlags() | Qt::Window);
    if (!path.empty()) SetFile(path);
    show();
    raise();
    if (!path.empty()) SpectrumButtonClick(resetRanges);
}

// A hidden window is left alone.
void TSpectrumForm::closeSpectrum() {
    if (isVisible()) close();
}

void TSpectrumForm::SpectrumButtonClick(bool resetRanges) {
    // Progress pumping during a run can deliver a second click; it is ignored until the run ends.
    if (isRunning()) return;
    RunScope run(*this,
                 {SpectrumButton, ApplyFilterButton, WindowCombo, RangeGroup},
                 FilterCommands());
    run.setStopMessage(std::string());  // a stopped spectrum simply draws nothing
    // Clears an Abort from an earlier run so it cannot stop this one.
    abort_ = false;
    SpectrumRequest request;
    request.range = Range();
    request.resetRanges = resetRanges;
    // Any combo text other than "Rectangle" means Hamming.
    request.weights = WindowCombo->currentText() == "Rectangle" ? SpectrumWeights::Rectangle
                                                                : SpectrumWeights::Hamming;
    const SpectrumOutcome outcome = SpectrumOfFile(path_, request, ui(), [this] { return Stop(); });
    StatusBar->clearProgress();
    // When the file could not be used, the bars and the chart keep what they showed before.
    if (!outcome.opened) return;
    setWindowTitle(QString::fromStdString(path_));
    // The bars take the reset or cut range even when no lines came back, for example when the
    // range was refused as empty.
    ShowRange(outcome.range, outcome.traceCount, outcome.samplesPerTrace);
    if (outcome.lines.computed) Draw(outcome.lines);
}

void TSpectrumForm::ApplyFilterButtonClick() {
    const FilterWindowLink* filter = FilterWindowLink::window();
    // Without a filter window there are no parameters to apply.
    if (isRunning() || !filter) return;
    // The parameters are read before RunScope is given the filter window's commands.
    const FilterParameters parameters = filter->Parameters();
    RunScope run(*this,
                 {SpectrumButton, ApplyFilterButton, WindowCombo, RangeGroup},
                 filter->runCommands());
    run.setStopMessage(std::string());
    abort_ = false;
    const RangeFilterOutcome outcome =
        FilterFileRange(path_, parameters, Range(), ui(), [this] { return Stop(); });
    StatusBar->clearProgress();
    // Only the values move, to the range the filter used; the bar maxima stay as they were.
    // adjusting_ keeps the fixed distances from reshaping it, while the change handlers still
    // refresh the displays.
    if (outcome.opened) {
        adjusting_ = true;
        TraceMinBar->setValue(int(outcome.range.traceMin));
        TraceMaxBar->setValue(int(outcome.range.traceMax));
        SampleMinBar->setValue(outcome.range.sampleMin);
        SampleMaxBar->setValue(outcome.range.sampleMax);
        adjusting_ = false;
    }
}

// Taken on every click, whether checked or unchecked; the bar handlers use it only while the box
// is checked.
void TSpectrumForm::FixTraceCheckBoxClick() {
    traceDistance_ = TraceMaxBar->value() - TraceMinBar->value();
}

void TSpectrumForm::FixSampleCheckBoxClick() {
    sampleDistance_ = SampleMaxBar->value() - SampleMinBar->value();
}

namespace {
// The bars of one range with a fixed distance: the min bar stays at or below its maximum - D and
// carries the max bar along; the max bar stays at or above the min bar's minimum + D and carries
// the min bar along.
void MinMoved(QScrollBar* minBar, QScrollBar* maxBar, int distance) {
    // With a maximum of 100 and D = 10, moving the min bar to 95 puts it back at 90 and the max
    // bar at 100.
    if (minBar->value() > minBar->maximum() - distance)
        minBar->setValue(minBar->maximum() - distance);
    maxBar->setValue(minBar->value() + distance);
}
void MaxMoved(QScrollBar* minBar, QScrollBar* maxBar, int distance) {
    // If the max bar falls below the min bar's minimum + D, it is set back to the min bar's
    // current value + D.
    if (maxBar->value() < minBar->minimum() + distance)
        maxBar->setValue(minBar->value() + distance);
    // The min bar then follows, so max - min equals D again.
    minBar->setValue(maxBar->value() - distance);
}
}  // namespace

void TSpectrumForm::TraceMinBarChange() {
    if (!adjusting_ && FixTraceCheckBox->isChecked()) {
        // The setValue calls below re-enter the other bar's handler; adjusting_ stops that handler
        // from moving bars in turn.
        adjusting_ = true;
        MinMoved(TraceMinBar, TraceMaxBar, traceDistance_);
        adjusting_ = false;
    }
    // Both displays are refreshed because the fixed distance may have moved the other bar.
    TraceMinDisplay->setNum(TraceMinBar->value());
    TraceMaxDisplay->setNum(TraceMaxBar->value());
}

void TSpectrumForm::TraceMaxBarChange() {
    if (!adjusting_ && FixTraceCheckBox->isChecked()) {
        adjusting_ = true;
        MaxMoved(TraceMinBar, TraceMaxBar, traceDistance_);
        adjusting_ = false;
    }
    TraceMinDisplay->setNum(TraceMinBar->value());
    TraceMaxDisplay->setNum(TraceMaxBar->value());
}

void TSpectrumForm::SampleMinBarChange() {
    if (!adjusting_ && FixSampleCheckBox->isChecked()) {
        adjusting_ = true;
        MinMoved(SampleMinBar, SampleMaxBar, sampleDistance_);
        adjusting_ = false;
    }
    SampleMinDisplay->setNum(SampleMinBar->value());
    SampleMaxDisplay->setNum(SampleMaxBar->value());
}

void TSpectrumForm::SampleMaxBarChange() {
    if (!adjusting_ && FixSampleCheckBox->isChecked()) {
        adjusting_ = true;
        MaxMoved(SampleMinBar, SampleMaxBar, sampleDistance_);
        adjusting_ = false;
    }
    SampleMinDisplay->setNum(SampleMinBar->value());
    SampleMaxDisplay->setNum(SampleMaxBar->value());
}

void TSpectrumForm::dragEnterEvent(QDragEnterEvent* event) {
    // Only offers with URLs are taken, and none while a run is going.
    if (event->mimeData()->hasUrls() && !isRunning()) event->acceptProposedAction();
}

// Only the first local file of a drop is used. Its ranges are reset to the whole file because the
// old bar values belong to the previous file.
void TSpectrumForm::dropEvent(QDropEvent* event) {
    if (isRunning()) return;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (!url.isLocalFile()) continue;
        event->acceptProposedAction();
        SetFile(url.toLocalFile().toStdString());
        SpectrumButtonClick(true);
        return;
    }
}
