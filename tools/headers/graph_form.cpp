/*
 * Modal dialog that plots one trace-header word, at the byte and format chosen in its side panel,
 * against trace number over a window of consecutive traces. ShowGraph stores the file and runs the
 * dialog, and the first non-spontaneous show fills the controls and draws from trace 1. Every
 * control ends in DrawGraph, which reads the headers through DrawHeaderGraph and hands the result
 * to ShowDrawing. A new redraw or a close that arrives while a read is under way is parked in
 * pending_ or closeRequested_. The read is then told to stop, and DrawGraph restarts or closes.
 */
#include "tools/headers/graph_form.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QValueAxis>

#include "core/interaction.h"
#include "core/segy_file.h"
#include "widgets/header_word_control.h"

namespace {

// Window sizes offered, in traces. visibleTraces parses the chosen text, so each entry must be a
// plain integer.
const char* const kVisibleTraces[] = {"10", "100", "1000", "10000", "100000"};
constexpr int kDefaultVisibleTracesIndex = 2;  // "1000"
// Up to this many points each trace is marked, so a short window shows where the traces are.
constexpr int kMarkedPoints = 100;

TChartView::Range ToRange(const GraphView& v) { return {v.xMin, v.xMax, v.yMin, v.yMax}; }

}  // namespace

TGraphForm::TGraphForm() {
    setObjectName("GraphForm");
    setWindowTitle("File: ");
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);

    Chart1 = new TChartView(this);
    Chart1->setObjectName("Chart1");
    Chart1->setMinimumSize(360, 260);
    Series1 = new QLineSeries(this);
    Series1->setObjectName("Series1");
    QPen pen(QColor(0, 0, 170));
    pen.setWidth(1);
    Series1->setPen(pen);
    Series1->setMarkerSize(5);
    Chart1->addSeries(Series1);
    Chart1->setCaption(kCaption);
    // The chart asks for the view that fits the drawn points between two trace numbers. The lambda
    // reads drawing_ at call time, so it always sees the latest drawing.
    Chart1->windowView = [this](double from, double to) {
        return ToRange(GraphWindowView(drawing_.points, from, to, ChartView()));
    };

    ScrollBar1 = new QScrollBar(Qt::Horizontal, this);
    ScrollBar1->setObjectName("ScrollBar1");
    // Placeholder range until FormShow sets it to 1..traceCount.
    ScrollBar1->setRange(1, 1);
    connect(ScrollBar1, &QScrollBar::actionTriggered, this, &TGraphForm::ScrollBar1Action);
    connect(ScrollBar1, &QScrollBar::sliderReleased, this, &TGraphForm::ScrollBar1Drop);

    GraphSettings defaults;
    const ToolFields fields = GraphFields(defaults);
    ByteNumberField = fields_.wholeField(this, fields, "byte");
    // Only a finished entry redraws: typing 181 must not draw bytes 1 and 18 on the way.
    ByteNumberField->setKeyboardTracking(false);
    connect(ByteNumberField,
            qOverload<int>(&QSpinBox::valueChanged),
            this,
            &TGraphForm::ByteNumberFieldChange);

    FormatCombo = fields_.formatField(this, fields, "format");
    connect(FormatCombo,
            qOverload<int>(&QComboBox::currentIndexChanged),
            this,
            &TGraphForm::FormatComboChange);

    RadioGroup1 = new QGroupBox("Zoom", this);
    RadioGroup1->setObjectName("RadioGroup1");
    RadioGroup1Items = new QButtonGroup(RadioGroup1);
    auto* radioLayout = new QVBoxLayout(RadioGroup1);
    int id = 0;
    for (auto [item, caption, name] : {std::tuple{&ZoomDragItem, "ZoomDrag", "ZoomDragItem"},
                                       {&PanItem, "Pan", "PanItem"},
                                       {&ZoomWindItem, "ZoomWind", "ZoomWindItem"}}) {
        *item = new QRadioButton(caption, RadioGroup1);
        (*item)->setObjectName(name);
        // RadioGroup1Click casts the ids 0, 1 and 2 straight to TChartView::MouseMode, so the
        // buttons must be added in that enum's order.
        RadioGroup1Items->addButton(*item, id++);
        radioLayout->addWidget(*item);
    }
    ZoomDragItem->setChecked(true);
    connect(RadioGroup1Items, &QButtonGroup::idClicked, this, &TGraphForm::RadioGroup1Click);

    ZoomAllButton = new QPushButton("Zoom All", this);
    ZoomAllButton->setObjectName("ZoomAllButton");
    connect(ZoomAllButton, &QPushButton::clicked, this, &TGraphForm::ZoomAllButtonClick);
    UnZoomButton = new QPushButton("UnZoom", this);
    UnZoomButton->setObjectName("UnZoomButton");
    UnZoomButton->setEnabled(false);
    connect(UnZoomButton, &QPushButton::clicked, this, &TGraphForm::UnZoomButtonClick);
    // The chart itself enables UnZoom whenever it has a zoom to undo.
    connect(Chart1, &TChartView::zoomChanged, UnZoomButton, &QPushButton::setEnabled);

    TracesNum = new QComboBox(this);
    TracesNum->setObjectName("TracesNum");
    for (const char* text : kVisibleTraces) TracesNum->addItem(text);
    TracesNum->setCurrentIndex(kDefaultVisibleTracesIndex);
    connect(TracesNum,
            qOverload<int>(&QComboBox::currentIndexChanged),
            this,
            &TGraphForm::TracesNumChange);

    CloseButton = new QPushButton("&Close", this);
    CloseButton->setObjectName("CloseButton");
    // With autoDefault off, none of these buttons becomes the dialog's default, so pressing Enter
    // to finish a byte entry presses none of them.
    CloseButton->setAutoDefault(false);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    for (QPushButton* b : {ZoomAllButton, UnZoomButton}) b->setAutoDefault(false);

    auto* panel = new QVBoxLayout;
    const auto labelled = [&](const char* caption, QWidget* field) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        panel->addWidget(label);
        panel->addWidget(field);
        panel->addSpacing(6);
    };
    // Captions come from the same field list that Settings reads back, so each label matches its
    // option.
    const auto caption = [&](const char* option) { return FieldNamed(fields, option).caption.c_str(); };
    labelled(caption("byte"), ByteNumberField);
    labelled(caption("format"), FormatCombo);
    panel->addWidget(RadioGroup1);
    panel->addWidget(ZoomAllButton);
    panel->addWidget(UnZoomButton);
    panel->addSpacing(6);
    labelled(caption("window"), TracesNum);
    panel->addStretch();
    panel->addWidget(CloseButton);

    auto* left = new QVBoxLayout;
    left->addWidget(Chart1, 1);
    left->addWidget(ScrollBar1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    auto* panelWidget = new QWidget(this);
    panelWidget->setLayout(panel);
    panelWidget->setFixedWidth(170);
    panel->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panelWidget);
    resize(960, 600);
}

// Blocks in exec() until the dialog closes. Afterwards the file pointer and the drawing are
// dropped, so nothing refers to the file between showings.
void TGraphForm::ShowGraph(SegyFile* file, int byteLocation, HeaderValueFormat format) {
    file_ = file;
    initialByte_ = byteLocation;
    initialFormat_ = format;
    exec();
    file_ = nullptr;
    drawing_ = GraphDrawing();
    Series1->clear();
}

void TGraphForm::showEvent(QShowEvent* event) {
    TToolDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example when a minimised window is
    // restored. Only the show that exec() causes resets the controls and draws.
    if (!event->spontaneous()) FormShow();
}

void TGraphForm::FormShow() {
    if (!file_) return;
    {
        // Signals are blocked while the controls are set, so their change handlers do not each
        // start a read; the single DrawGraph at the end draws once.
        const QSignalBlocker blockByte(ByteNumberField), blockFormat(FormatCombo),
            blockTraces(TracesNum), blockScroll(ScrollBar1);
        ByteNumberField->setValue(initialByte_);
        FormatCombo->setCurrentIndex(int(initialFormat_));
        ScrollBar1->setRange(1, file_->traceCount);
        ScrollBar1->setValue(1);
        TracesNum->setCurrentIndex(kDefaultVisibleTracesIndex);
        ScrollBar1->setPageStep(visibleTraces());
    }
    setWindowTitle("File: " + Q(file_->fileName));
    ZoomDragItem->setChecked(true);
    Chart1->setMouseMode(TChartView::MouseMode::ZoomDrag);
    Chart1->setCaption(kCaption);
    Series1->clear();
    drawing_ = GraphDrawing();
    // The first drawing of a newly shown word reports its problem, if it has one.
    wordChosen_ = true;
    DrawGraph(1, visibleTraces());
}

void TGraphForm::done(int result) {
    if (busy_) {
        // Closed while the file is being read: stop after the trace in hand, then close.
        closeRequested_ = result;
        return;
    }
    TToolDialog::done(result);
}

// Byte and format come from the fields; start comes from the scroll bar and window from the window
// combo.
GraphSettings TGraphForm::Settings() const {
    GraphSettings settings;
    fields_.read(GraphFields(settings));
    settings.start = ScrollBar1->value();
    settings.window = visibleTraces();
    return settings;
}

int TGraphForm::visibleTraces() const { return TracesNum->currentText().toInt(); }

int TGraphForm::RadioGroup1ItemIndex() const { return RadioGroup1Items->checkedId(); }

GraphView TGraphForm::ChartView() const {
    const TChartView::Range r = Chart1->view();
    return {r.xMin, r.xMax, r.yMin, r.yMax};
}

// Not re-entrant: a call made while busy_ only records the latest start and window and returns,
// and the running loop picks them up.
void TGraphForm::DrawGraph(int start, int window) {
    if (!file_) return;
    if (busy_) {
        pending_ = GraphRedraw{start, window};
        return;
    }
    busy_ = true;
    std::optional<GraphDrawing> done;
    try {
        for (;;) {
            GraphSettings settings;
            // GraphBytePosition can return a different byte from the one typed. The field is then
            // set to it with signals blocked, so ByteNumberFieldChange does not start a second
            // redraw.
            settings.byteLocation = GraphBytePosition(ByteNumberField->value());
            if (settings.byteLocation != ByteNumberField->value()) {
                const QSignalBlocker block(ByteNumberField);
                ByteNumberField->setValue(settings.byteLocation);
            }
            settings.format = HeaderValueFormatFromIndex(FormatCombo->currentIndex());
            settings.start = start;
            settings.window = window;
            // The callback tells the read to stop once a close or a new redraw is waiting. Each
            // pass rereads byte and format, so a word changed during a read is drawn by the
            // restart.
            GraphDrawing drawing = DrawHeaderGraph(*file_, settings, ui(), [this] {
                return closeRequested_.has_value() || pending_.has_value();
            });
            // A waiting close takes precedence over a waiting redraw.
            if (closeRequested_) break;
            if (pending_) {
                start = pending_->start;
                window = pending_->window;
                pending_.reset();
                continue;
            }
            done = std::move(drawing);
            break;
        }
    } catch (const IoError& e) {
        busy_ = false;
        pending_.reset();
        ui().message(MessageKind::Error, e.what());
    }
    busy_ = false;
    if (closeRequested_) {
        const int result = *closeRequested_;
        closeRequested_.reset();
        pending_.reset();
        // Closed from inside the reading loop, maybe before the dialog's own loop runs: close
        // once control is back in an event loop.
        QMetaObject::invokeMethod(
            this,
            [this, result] {
                // isVisible skips the close if the dialog was already closed another way before
                // the queued call ran.
                if (isVisible()) TToolDialog::done(result);
            },
            Qt::QueuedConnection);
        return;
    }
    if (done) ShowDrawing(std::move(*done));
}

void TGraphForm::ShowDrawing(GraphDrawing drawing) {
    drawing_ = std::move(drawing);
    QList<QPointF> points;
    points.reserve(qsizetype(drawing_.points.size()));
    for (const GraphPoint& p : drawing_.points) points.append(QPointF(p.trace, p.value));
    // Each point gets a marker only in short drawings of up to kMarkedPoints points.
    Series1->setPointsVisible(points.size() <= kMarkedPoints);
    Series1->replace(points);  // only the newly drawn curve
    Chart1->setDataView(ToRange(drawing_.view));
    // The problem message appears once per chosen word or format, not again on every scroll of the
    // same word.
    const bool announce = wordChosen_;
    wordChosen_ = false;
    if (announce && !drawing_.problem.empty()) ui().message(MessageKind::Error, drawing_.problem);
}

// A new word or format starts again at trace 1. The bar is moved without its signals, so no extra
// draw is triggered.
void TGraphForm::Redraw() {
    {
        const QSignalBlocker block(ScrollBar1);
        ScrollBar1->setValue(1);
    }
    Series1->clear();
    wordChosen_ = true;
    DrawGraph(1, visibleTraces());
}

void TGraphForm::ByteNumberFieldChange() { Redraw(); }

void TGraphForm::FormatComboChange() { Redraw(); }

// A new window keeps the start trace and makes a page step one window long.
void TGraphForm::TracesNumChange() {
    ScrollBar1->setPageStep(visibleTraces());
    DrawGraph(ScrollBar1->value(), visibleTraces());
}

void TGraphForm::RadioGroup1Click() {
    Chart1->setMouseMode(TChartView::MouseMode(RadioGroup1ItemIndex()));
}

void TGraphForm::ZoomAllButtonClick() {
    const ZoomAllResult fit = ZoomAllView(drawing_.points, ChartView());
    Chart1->zoomTo(ToRange(fit.view));
}

void TGraphForm::UnZoomButtonClick() { Chart1->unZoom(); }

// Maps the bar's action to a GraphScroll and lets GraphScrollRedraw work out start and window from
// the current view. Setting the slider position here, before Qt applies the action, replaces the
// bar's own step.
void TGraphForm::ScrollBar1Action(int action) {
    if (!file_) return;
    GraphScroll scroll;
    switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: scroll = GraphScroll::LineForward; break;
        case QAbstractSlider::SliderSingleStepSub: scroll = GraphScroll::LineBack; break;
        case QAbstractSlider::SliderPageStepAdd: scroll = GraphScroll::PageForward; break;
        case QAbstractSlider::SliderPageStepSub: scroll = GraphScroll::PageBack; break;
        case QAbstractSlider::SliderToMinimum: scroll = GraphScroll::ToFirst; break;
        case QAbstractSlider::SliderToMaximum: scroll = GraphScroll::ToLast; break;
        case QAbstractSlider::SliderMove:
            // The thumb being dragged draws nothing until it is let go; the mouse wheel over
            // the bar moves like the arrows.
            if (ScrollBar1->isSliderDown()) return;
            // For a wheel move, the direction comes from comparing where the bar is headed with
            // where it is now.
            scroll = ScrollBar1->sliderPosition() > ScrollBar1->value() ? GraphScroll::LineForward
                                                                        : GraphScroll::LineBack;
            break;
        // Any other action, such as SliderNoAction, draws nothing.
        default: return;
    }
    // Called before the bar takes its new value: value() is still where the bar was.
    const GraphRedraw redraw = GraphScrollRedraw(
        scroll, ScrollBar1->value(), ChartView(), visibleTraces(), file_->traceCount);
    ScrollBar1->setSliderPosition(redraw.start);
    DrawGraph(redraw.start, redraw.window);
}

// When a drag ends the bar holds its final value, and the window starts there.
void TGraphForm::ScrollBar1Drop() { DrawGraph(ScrollBar1->value(), visibleTraces()); }
