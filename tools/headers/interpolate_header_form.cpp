/*
 * A modal dialog that rewrites one trace-header word over a range of traces with values
 * interpolated between a first and a last value. ShowInterpolation binds the file and fills the
 * fields for the length of one exec. Each programmatic show then reads the word's current values
 * at both ends of the range, in every format, into the value pages. InterpolateClick gathers the
 * settings and runs InterpolateHeaderWord, which polls a stop flag. Closing the dialog during a
 * run sets that flag instead of closing.
 */
#include "tools/headers/interpolate_header_form.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

#include "core/interaction.h"
#include "core/segy_file.h"
#include "tools/headers/header_edit.h"
#include "widgets/entry_fields.h"
#include "widgets/header_value_pairs.h"
#include "widgets/header_word_control.h"

namespace {

// Index i of the ends read by ReadHeadersClick holds the value in kFormats[i]. Index 3, the 2-byte
// word, is the narrowest, so it alone decides whether the byte location fits at all.
constexpr HeaderValueFormat kFormats[4] = {HeaderValueFormat::Int32,
                                           HeaderValueFormat::IbmFloat,
                                           HeaderValueFormat::IeeeFloat,
                                           HeaderValueFormat::Int16};

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Auto-default is off so that Enter in a field never presses whichever button last had focus.
    // Only Interpolate, set as default below, answers Enter.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TInterpolateHeaderForm::TInterpolateHeaderForm() {
    setObjectName("InterpolateHeaderForm");
    setWindowTitle("Interpolate Headers");

    // Any number may be typed; one that puts the word past the trace header is refused with a
    // message when it is used.
    HeaderInterpolation defaults;
    // fields_ keeps the fields built here, and Settings reads them back through the same
    // InterpolationFields description.
    const ToolFields fields = InterpolationFields(defaults);
    ByteLocationField = fields_.wholeField(this, fields, "byte");
    FormatCombo = fields_.formatField(this, fields, "format");
    ValuePages = new THeaderValuePairs(
        "First trace value", "FirstValue", "Last trace value", "LastValue", this);
    // The combo's index picks the value page, so the pages must stand in the same order as the
    // formats in the combo.
    connect(FormatCombo,
            qOverload<int>(&QComboBox::currentIndexChanged),
            ValuePages,
            &QStackedWidget::setCurrentIndex);
    FirstTraceField = fields_.wholeField(this, fields, "first-trace");
    LastTraceField = fields_.wholeField(this, fields, "last-trace");

    ReadHeadersButton = Button(this, "ReadHeadersButton", "Read headers");
    connect(
        ReadHeadersButton, &QPushButton::clicked, this, &TInterpolateHeaderForm::ReadHeadersClick);
    InterpolateButton = Button(this, "InterpolateButton", "Interpolate");
    InterpolateButton->setDefault(true);
    connect(
        InterpolateButton, &QPushButton::clicked, this, &TInterpolateHeaderForm::InterpolateClick);
    CancelButton = Button(this, "CancelButton", "Cancel");
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // A long file takes a while; the bar shows how far the rewrite has come.
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName("ProgressBar");
    ProgressBar->setTextVisible(false);
    ProgressBar->setMaximumHeight(10);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    QSizePolicy keepRoom = ProgressBar->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);  // the dialog keeps its size when the bar shows
    ProgressBar->setSizePolicy(keepRoom);
    ProgressBar->hide();

    auto* form = new QFormLayout;
    QList<QLabel*> labels;
    const auto addRow = [&](const char* option, QWidget* field) {
        // An empty option gives a blank label, which puts "Read headers" in the field column.
        auto* label = *option ? fields_.label(this, fields, option) : new QLabel(this);
        label->setBuddy(field);
        labels.append(label);
        form->addRow(label, field);
    };
    addRow("byte", ByteLocationField);
    addRow("format", FormatCombo);
    form->addRow(ValuePages);
    addRow("first-trace", FirstTraceField);
    addRow("last-trace", LastTraceField);
    addRow("", ReadHeadersButton);
    // One column of labels, the value pages' own included.
    int labelWidth = ValuePages->labelWidth();
    for (QLabel* label : labels) labelWidth = std::max(labelWidth, label->sizeHint().width());
    for (QLabel* label : labels) label->setMinimumWidth(labelWidth);
    ValuePages->setLabelWidth(labelWidth);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(CommandRow({InterpolateButton, CancelButton}));
    layout->addWidget(ProgressBar);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TInterpolateHeaderForm::ShowInterpolation(SegyFile* file, int byteLocation,
                                               HeaderValueFormat format, int currentTrace) {
    // file_ is set only while exec runs and reset afterwards, so every handler returns at once
    // without a file.
    file_ = file;
    ByteLocationField->setValue(byteLocation);
    FormatCombo->setCurrentIndex(int(format));
    // Trace numbers outside the file would write its last trace over and over.
    FirstTraceField->setRange(1, file->traceCount);
    LastTraceField->setRange(1, file->traceCount);
    FirstTraceField->setValue(currentTrace);
    LastTraceField->setValue(file->traceCount);
    exec();
    file_ = nullptr;
}

void TInterpolateHeaderForm::showEvent(QShowEvent* event) {
    TToolDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example restoring the window, so the
    // headers are read again only when exec shows the dialog.
    if (!event->spontaneous()) FormShow();
}

void TInterpolateHeaderForm::FormShow() {
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ReadHeadersClick();
}

void TInterpolateHeaderForm::ReadHeadersClick() {
    if (!file_ || running_) return;
    const int byte = ByteLocationField->value();
    InterpolationEnds ends;
    try {
        ends =
            ReadInterpolationEnds(*file_, byte, FirstTraceField->value(), LastTraceField->value());
    } catch (const IoError& e) {
        ui().message(MessageKind::Error, e.what());
        return;
    }
    // A format whose word would pass the end of the header keeps what its fields held.
    for (int i = 0; i < 4; ++i) {
        if (ends.first[i]) ValuePages->setValue(kFormats[i], 0, *ends.first[i]);
        if (ends.last[i]) ValuePages->setValue(kFormats[i], 1, *ends.last[i]);
    }
    if (!ends.first[3]) {
        // Not even a 2-byte word fits there.
        ui().message(MessageKind::Error,
                     CheckByteLocation(byte, HeaderValueFormat::Int16, kTraceHeaderBytes));
    }
}

HeaderInterpolation TInterpolateHeaderForm::Settings() const {
    HeaderInterpolation settings;
    fields_.read(InterpolationFields(settings));
    // Only the page of the chosen format is read: entry 0 is the first trace's value and entry 1
    // the last trace's.
    settings.firstValue = ValuePages->value(settings.format, 0);
    settings.lastValue = ValuePages->value(settings.format, 1);
    return settings;
}

void TInterpolateHeaderForm::SetRunning(bool running) {
    running_ = running;
    ProgressBar->setVisible(running);
    // Cancel is left out so it stays usable during a run, where it reaches done and asks for a
    // stop.
    for (QWidget* w : {static_cast<QWidget*>(ByteLocationField),
                       static_cast<QWidget*>(FormatCombo),
                       static_cast<QWidget*>(ValuePages),
                       static_cast<QWidget*>(FirstTraceField),
                       static_cast<QWidget*>(LastTraceField),
                       static_cast<QWidget*>(ReadHeadersButton),
                       static_cast<QWidget*>(InterpolateButton)})
        w->setEnabled(!running);
}

void TInterpolateHeaderForm::InterpolateClick() {
    if (!file_ || running_) return;
    const HeaderInterpolation settings = Settings();
    InterpolationResult result;
    // The flag is cleared before each run. The lambda lets InterpolateHeaderWord check it between
    // traces.
    stopRequested_ = false;
    SetRunning(true);
    try {
        result = InterpolateHeaderWord(*file_, settings, ui(), [this] { return stopRequested_; });
    } catch (const IoError& e) {
        SetRunning(false);
        ui().message(MessageKind::Error, e.what());
        TToolDialog::done(QDialog::Rejected);
        return;
    }
    SetRunning(false);
    if (!result.problem.empty()) {
        ui().message(MessageKind::Error, result.problem);  // the dialog stays open to correct it
        return;
    }
    if (result.stopped) {
        // For example, with firstTrace 10 and 5 traces written, traces 10 to 14 hold new values
        // and 15 to lastTrace are unchanged.
        const int last = settings.firstTrace + result.tracesWritten - 1;
        ui().message(MessageKind::Information,
                     "Interpolation stopped: traces " + std::to_string(settings.firstTrace) +
                         " to " + std::to_string(last) + " hold the new values, traces " +
                         std::to_string(last + 1) + " to " + std::to_string(settings.lastTrace) +
                         " are unchanged.");
        TToolDialog::done(QDialog::Rejected);
        return;
    }
    // The run's own endings call TToolDialog::done directly, past this class's override, because
    // running_ is already false there.
    TToolDialog::done(QDialog::Accepted);
}

void TInterpolateHeaderForm::done(int result) {
    if (running_) {
        // Returning here keeps the dialog open. The loop sees the flag, and InterpolateClick
        // closes the dialog itself with Rejected.
        stopRequested_ = true;  // closed during a run: stop after the trace in hand
        return;
    }
    TToolDialog::done(result);
}
