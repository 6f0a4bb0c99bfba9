/*
 * Builds the non-modal histogram window and keeps one clipping amplitude in step in three places:
 * the red vertical marker on the histogram chart, the red horizontal marker on the maxima chart,
 * and the spin box. ShowFile stores the path, and ShowHistogram computes an AmplitudeHistogram
 * while the clip button is blocked. Draw then fills both charts and the median fields from
 * histogram_. Ctrl-moves move both markers, a Ctrl-click copies the marker's amplitude into the
 * spin box, and a spin box change moves both markers. "Clip samples" rewrites the file in place
 * and, while the window is shown, recomputes the histogram.
 */
#include "tools/signal/histogram_form.h"

#include <QAreaSeries>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>

#include "core/file_change.h"
#include "core/file_checks.h"
#include "core/interaction.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "widgets/chart_view.h"
#include "widgets/entry_fields.h"
#include "widgets/status_progress.h"

namespace {

// Points of the trace-maximum curve drawn at most: a few per pixel of a wide screen.
constexpr std::size_t kCurvePoints = 8000;

// Both charts share the form's hint as tooltip and status tip, Ctrl picking and a minimum size, so
// the picking described in the hint works on either chart.
TChartView* HistogramChart(QWidget* parent, const char* name, const QString& xTitle,
                           const QString& yTitle) {
    auto* chart = new TChartView(parent);
    chart->setObjectName(name);
    chart->AxisX->setTitleText(xTitle);
    chart->AxisY->setTitleText(yTitle);
    chart->setToolTip(THistogramForm::kChartHint);
    chart->setStatusTip(THistogramForm::kChartHint);
    chart->setCtrlPicking(true);
    chart->setMinimumSize(420, 220);
    return chart;
}

// Starts at "0" and keeps that text until Draw writes the file's median.
QLineEdit* ReadOnlyField(QWidget* parent, const char* name) {
    auto* field = new QLineEdit("0", parent);
    field->setObjectName(name);
    field->setReadOnly(true);
    return field;
}

}  // namespace

THistogramForm::THistogramForm() {
    setObjectName("HistogramForm");
    setWindowTitle("HistogramForm");
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    setAcceptDrops(true);
    setModal(false);

    RCHisto = HistogramChart(this, "RCHisto", "Max amplitude", "Traces count");
    HistoOutline = new QLineSeries(this);
    // The area under HistoOutline is filled; Draw traces that outline as a row of rectangles
    // standing on zero, so the filled area reads as bars.
    HistoBars = new QAreaSeries(HistoOutline);
    HistoBars->setObjectName("HistoBars");
    HistoBars->setColor(QColor(70, 110, 190));
    HistoBars->setBorderColor(QColor(20, 40, 110));
    RCHisto->addSeries(HistoBars);
    // addMarkerLine returns an id; the three ids kept here are how the markers are later moved and
    // read.
    histoClipLine_ = RCHisto->addMarkerLine(Qt::Vertical, Qt::red, 2);

    RCMax = HistogramChart(this, "RCMax", "Trace number", "Max amplitude");
    MaxSeries = new QLineSeries(this);
    MaxSeries->setObjectName("MaxSeries");
    MaxSeries->setColor(QColor(0, 0, 170));
    RCMax->addSeries(MaxSeries);
    maxClipLine_ = RCMax->addMarkerLine(Qt::Horizontal, Qt::red, 2);
    traceLine_ = RCMax->addMarkerLine(Qt::Vertical, QColor(0, 160, 0), 2, true);
    // The read-out shows only the y value, because on this chart y is the amplitude and x is a
    // trace number.
    RCMax->readOutText = [](const QPointF& value) {
        return "Amplitude = " + QString::fromStdString(FormatGeneral(value.y()));
    };

    const QString clipHint =
        "Samples above clipping amplitude will be set to clipping amplitude value";
    ClipAmpValueField = new QDoubleSpinBox(this);
    ClipAmpValueField->setObjectName("ClipAmpValueField");
    ClipAmpValueField->setDecimals(6);
    ClipAmpValueField->setRange(0, 1e15);
    // The C locale fixes the decimal separator as '.', whatever the system locale is.
    ClipAmpValueField->setLocale(QLocale::c());
    ClipAmpValueField->setToolTip(clipHint);
    ClipAmpValueField->setStatusTip(clipHint);
    ClipSampButton = HintedButton(
        this, "ClipSampButton", "Clip samples", "Clip samples above clipping amplitude value");
    MedianRmsField = ReadOnlyField(this, "MedianRmsField");
    MedianMaxField = ReadOnlyField(this, "MedianMaxField");
    CloseButton = new QPushButton("Close", this);
    CloseButton->setObjectName("CloseButton");
    StatusBar = new TStatusProgressBar(this);
    setHintBar(StatusBar);

    auto* panel = new QGridLayout;
    panel->addWidget(FieldLabel(this, "Clipping amplitude", ClipAmpValueField), 0, 0);
    panel->addWidget(ClipAmpValueField, 1, 0);
    panel->addWidget(ClipSampButton, 2, 0);
    panel->setRowMinimumHeight(3, 16);
    panel->addWidget(FieldLabel(this, "Median RMS", MedianRmsField), 4, 0);
    panel->addWidget(MedianRmsField, 5, 0);
    panel->addWidget(FieldLabel(this, "Median Max", MedianMaxField), 6, 0);
    panel->addWidget(MedianMaxField, 7, 0);
    panel->setRowStretch(8, 1);
    panel->addWidget(CloseButton, 9, 0);
    auto* charts = new QVBoxLayout;
    charts->addWidget(RCHisto, 1);
    charts->addWidget(RCMax, 1);
    auto* body = new QHBoxLayout;
    body->addLayout(charts, 1);
    body->addLayout(panel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(StatusBar);

    connect(ClipSampButton, &QPushButton::clicked, this, &THistogramForm::ClipSampButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &THistogramForm::reject);
    // A typed amplitude shows where it lies, as a picked one does.
    connect(ClipAmpValueField,
            qOverload<double>(&QDoubleSpinBox::valueChanged),
            this,
            &THistogramForm::setClipLines);
    // The histogram's x axis and the maxima chart's y axis both carry amplitude, so each chart's
    // move handler takes its own coordinate.
    connect(RCHisto, &TChartView::ctrlMoved, this, &THistogramForm::RCHistoMouseMoveInChart);
    connect(RCMax, &TChartView::ctrlMoved, this, &THistogramForm::RCMaxMouseMoveInChart);
    connect(RCHisto, &TChartView::ctrlClicked, this, &THistogramForm::RCHistoMouseDown);
    // A Ctrl-click on either chart goes to RCHistoMouseDown, which reads only the histogram
    // marker; setClipLines always moves both clip markers together, so the value is the same
    // whichever chart was clicked.
    connect(RCMax, &TChartView::ctrlClicked, this, &THistogramForm::RCHistoMouseDown);
    // Only drags of the trace marker update the caption; drags of the other markers are ignored
    // here.
    connect(RCMax, &TChartView::markerDragged, this, [this](int marker, double value) {
        if (marker == traceLine_) RCMaxCrossHairMove(value);
    });
    resize(900, 680);
}

// Reads the histogram's clip marker; maxClipLine_ holds the same amplitude because every change
// goes through setClipLines.
double THistogramForm::clipLinePosition() const { return RCHisto->markerPosition(histoClipLine_); }

double THistogramForm::traceLinePosition() const { return RCMax->markerPosition(traceLine_); }

void THistogramForm::setClipLines(double amplitude) {
    RCHisto->setMarkerPosition(histoClipLine_, amplitude);
    RCMax->setMarkerPosition(maxClipLine_, amplitude);
}

void THistogramForm::ShowFile(const std::string& path) {
    path_ = path;
    ShowHistogram();
}

void THistogramForm::ShowHistogram() {
    if (path_.empty()) return;
    // The RunScope block closes before drawing, so the clip button is free again before Draw runs.
    // No stop flag is passed to ComputeHistogram, so a failure and a stop look the same here.
    std::optional<AmplitudeHistogram> computed;
    {
        RunScope run(*this, {ClipSampButton});
        ui().setStatus("Preparing histogram");
        computed = ComputeHistogram(path_, ui());
        ui().setStatus(std::string());
    }
    if (!computed) return;  // what was shown stays
    histogram_ = std::move(*computed);
    setWindowTitle(QString::fromStdString(path_));
    Draw();
}

// Each bar becomes four points (left at 0, left at count, right at count, right at 0). With lo =
// 0.99 and binWidth = 0.1, bar 0 spans 0.99 to 1.09 and bar 1 spans 1.09 to 1.19.
void THistogramForm::Draw() {
    const AmplitudeHistogram& h = histogram_;
    const int64_t n = int64_t(h.maxima.size());
    QList<QPointF> outline;
    if (!h.empty()) {
        for (int i = 0; i < kHistogramBars; ++i) {
            const double left = h.lo + i * h.binWidth, right = h.lo + (i + 1) * h.binWidth;
            const double count = double(h.counts[std::size_t(i)]);
            outline << QPointF(left, 0) << QPointF(left, count) << QPointF(right, count)
                    << QPointF(right, 0);
        }
        // The view reaches hi·1.01 and largestCount + 1, so the last bar and the tallest bar do
        // not touch the edges of the plot.
        RCHisto->setDataView({h.lo, h.hi * 1.01, 0, double(h.largestCount + 1)});
    } else {
        RCHisto->setDataView({0, 1, 0, 1});
    }
    HistoOutline->replace(outline);

    QList<QPointF> curve;
    // A file with many traces is cut down to about kCurvePoints points. Each run of traces keeps
    // its smallest and largest maximum, so a spike still shows.
    for (const auto& [trace, maximum] : MaximaCurve(h.maxima, kCurvePoints))
        curve << QPointF(trace, maximum);
    MaxSeries->replace(curve);
    // The x range is at least 1 to 2, so a file with one trace or none still gets an axis of
    // nonzero width.
    RCMax->setDataView(
        {1, double(std::max<int64_t>(n, 2)), h.empty() ? 0 : h.lo, h.empty() ? 1 : h.hi});
    // Integer division places the trace marker at the middle trace: 1001 traces put it at 500.
    RCMax->setMarkerPosition(traceLine_, double(n / 2));
    RCMax->setCaption(QString());
    // After the new view is set, the clip markers are put back at the amplitude in the spin box.
    setClipLines(ClipAmpValueField->value());
    MedianRmsField->setText(QString::fromStdString(FormatGeneral(h.medianRms)));
    MedianMaxField->setText(QString::fromStdString(FormatGeneral(h.medianMaxAbs)));
}

void THistogramForm::RCHistoMouseMoveInChart(QPointF value) { setClipLines(value.x()); }

void THistogramForm::RCMaxMouseMoveInChart(QPointF value) { setClipLines(value.y()); }

void THistogramForm::RCHistoMouseDown() { ClipAmpValueField->setValue(clipLinePosition()); }

void THistogramForm::RCMaxCrossHairMove(double trace) {
    // The dragged position is truncated toward zero, so 37.8 is shown as trace 37.
    RCMax->setCaption("trace nr = " + QString::number(qint64(std::trunc(trace))));
}

void THistogramForm::ClipSampButtonClick() {
    if (path_.empty()) {
        ui().information("No file is shown: open the histogram of a file first.");
        return;
    }
    // A clip level of zero is refused before the file is opened at all.
    if (ClipAmpValueField->value() == 0) {
        ui().error(kZeroClipLevelText);
        return;
    }
    {
        RunScope run(*this, {ClipSampButton});
        // The checks run in order: SEG-Y check, open, has samples, samples can be rewritten,
        // writable. Only after all of them pass does the in-place change scope begin.
        if (!CheckSegyFile(path_, ui())) return;
        auto file = SegyFile::Open(path_, ui());
        if (!file || !CheckHasSamples(*file, ui()) || !CheckSamplesCanBeRewritten(*file, ui()))
            return;
        if (!file->IsWritable()) {
            ui().error(ReadOnlyWriteText(path_));
            return;
        }
        const auto change = FileChangeScope::Begin(*file, FileChangeKind::InPlace, ui());
        if (!change) return;
        ui().setStatus("Processing file: " + path_);
        // The range is at least 1..1, so a file with no traces still has a valid progress range.
        ui().setProgressRange(1, std::max(file->traceCount, 1));
        try {
            // The callback reports progress, keeps the UI responsive, and returns false to stop
            // clipping once a stop is requested.
            ClipAtValue(*file, false, ClipAmpValueField->value(), [this](int64_t t) {
                ui().setProgress(int(t));
                ui().pump();
                return !ui().stopRequested();
            });
        } catch (const IoError& e) {
            ui().error(e.what());
        }
        ui().setStatus(std::string());
    }
    // Runs after the run scope has closed, so the redraw shows the clipped samples.
    if (isVisible()) ShowHistogram();
}

void THistogramForm::dragEnterEvent(QDragEnterEvent* event) {
    // Any drag that carries URLs is accepted; dropEvent decides which URL is usable.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void THistogramForm::dropEvent(QDropEvent* event) {
    // Only the first local file is shown. Non-local URLs are skipped, and a drop with no local
    // file is not accepted.
    for (const QUrl& url : event->mimeData()->urls()) {
        if (!url.isLocalFile()) continue;
        event->acceptProposedAction();
        ShowFile(url.toLocalFile().toStdString());
        return;
    }
}
