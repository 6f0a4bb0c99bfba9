#include "tools/edit/blank_form.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

#include "core/file_checks.h"
#include "core/interaction.h"
#include "tools/headers/headers_form.h"
#include "widgets/entry_fields.h"
#include "widgets/forms.h"
#include "widgets/status_progress.h"

namespace {
const char* const kSegyFilter = "*sgy, *segy|*.sgy;*segy|all|*.*";
constexpr int kIntMax = std::numeric_limits<int>::max();
}  // namespace

TBlankForm::TBlankForm() {
    setObjectName("BlankForm");
    setWindowTitle("Null traces/samples");

    SegyFileEdit = PathField(this, "SegyFileEdit");
    BrowseButton = HintedButton(this, "BrowseButton", "Browse...",
                                "Choose the segy file to change (it is changed in place)");
    HeadersButton =
        HintedButton(this, "HeadersButton", "Headers...", "Show the headers of the file");
    connect(BrowseButton, &QPushButton::clicked, this, &TBlankForm::BrowseClick);
    connect(HeadersButton, &QPushButton::clicked, this, &TBlankForm::HeadersClick);
    auto* file = new QHBoxLayout;
    file->addWidget(FieldLabel(this, "Segy file", SegyFileEdit));
    file->addWidget(SegyFileEdit, 1);
    file->addWidget(BrowseButton);
    file->addWidget(HeadersButton);

    RangeGroup = new QGroupBox("Trace and sample range", this);
    RangeGroup->setObjectName("RangeGroup");
    FirstTrace = WholeNumberField(RangeGroup, "FirstTrace", 1, kIntMax);
    LastTrace = WholeNumberField(RangeGroup, "LastTrace", 1, kIntMax,
                                 "Stops at the last trace of the file");
    TraceDecimation =
        WholeNumberField(RangeGroup, "TraceDecimation", 1, kIntMax, "Null every n-th trace");
    FirstSample = WholeNumberField(RangeGroup, "FirstSample", 1, kIntMax);
    LastSample = WholeNumberField(RangeGroup, "LastSample", 1, kIntMax,
                                  "Stops at the last sample of a trace");
    SampleDecimation =
        WholeNumberField(RangeGroup, "SampleDecimation", 1, kIntMax, "Null every n-th sample");
    auto* range = new QGridLayout(RangeGroup);
    range->addWidget(FieldLabel(RangeGroup, "first trace", FirstTrace), 0, 0);
    range->addWidget(FirstTrace, 0, 1);
    range->addWidget(FieldLabel(RangeGroup, "last trace", LastTrace), 0, 2);
    range->addWidget(LastTrace, 0, 3);
    range->addWidget(FieldLabel(RangeGroup, "every n-th trace", TraceDecimation), 0, 4);
    range->addWidget(TraceDecimation, 0, 5);
    range->addWidget(FieldLabel(RangeGroup, "first sample", FirstSample), 1, 0);
    range->addWidget(FirstSample, 1, 1);
    range->addWidget(FieldLabel(RangeGroup, "last sample", LastSample), 1, 2);
    range->addWidget(LastSample, 1, 3);
    range->addWidget(FieldLabel(RangeGroup, "every n-th sample", SampleDecimation), 1, 4);
    range->addWidget(SampleDecimation, 1, 5);
    range->setHorizontalSpacing(10);
    for (int column : {1, 3, 5}) range->setColumnStretch(column, 1);

    BlankButton = HintedButton(this, "BlankButton", "Null",
                               "Set the chosen samples of the chosen traces to zero, in the file");
    BlankButton->setDefault(true);
    HelpButton = makeHelpButton("nulltraces");
    CloseButton = HintedButton(this, "CloseButton", "Close");
    connect(BlankButton, &QPushButton::clicked, this, &TBlankForm::BlankButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BlankButton);
    buttons->addWidget(HelpButton);
    buttons->addWidget(CloseButton);

    StatusBar = new TStatusProgressBar(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(file);
    layout->addWidget(RangeGroup);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar);
    layout->setContentsMargins(9, 9, 9, 0);

    setTabOrder(BrowseButton, HeadersButton);
    setTabOrder(HeadersButton, FirstTrace);
    setTabOrder(FirstTrace, LastTrace);
    setTabOrder(LastTrace, TraceDecimation);
    setTabOrder(TraceDecimation, FirstSample);
    setTabOrder(FirstSample, LastSample);
    setTabOrder(LastSample, SampleDecimation);
    setTabOrder(SampleDecimation, BlankButton);
    setTabOrder(BlankButton, HelpButton);
    setTabOrder(HelpButton, CloseButton);
    SegyFileEdit->setFocusPolicy(Qt::ClickFocus);

    Reset();
}

void TBlankForm::Reset() {
    SegyFileEdit->clear();
    SegyFileEdit->setToolTip(QString());
    for (QSpinBox* field :
         {FirstTrace, LastTrace, TraceDecimation, FirstSample, LastSample, SampleDecimation})
        field->setValue(1);
}

NullSettings TBlankForm::Settings() const {
    NullSettings settings;
    settings.path = S(SegyFileEdit->text());
    settings.window.firstTrace = FirstTrace->value();
    settings.window.lastTrace = LastTrace->value();
    settings.window.traceDecimation = TraceDecimation->value();
    settings.window.firstSample = FirstSample->value();
    settings.window.lastSample = LastSample->value();
    settings.window.sampleDecimation = SampleDecimation->value();
    return settings;
}

void TBlankForm::showEvent(QShowEvent* event) {
    TToolDialog::showEvent(event);
    if (!event->spontaneous()) {
        Reset();
        StatusBar->clearProgress();
        BrowseButton->setFocus();
    }
}

void TBlankForm::done(int result) {
    Reset();
    StatusBar->clearProgress();
    TToolDialog::done(result);
}

void TBlankForm::BrowseClick() {
    FileDialogOptions options;
    options.title = "Segy file";
    options.filter = kSegyFilter;
    const auto path = ui().openFile(options);
    if (!path) return;
    const auto shape = InspectSegyFile(*path, ui());
    if (!shape) return;
    ShowPath(SegyFileEdit, Q(*path));
    FirstTrace->setValue(1);
    LastTrace->setValue(shape->traceCount);
    FirstSample->setValue(1);
    // A file of zero samples per trace still shows 1, the lowest the field takes; nulling then
    // finds no sample to clear.
    LastSample->setValue(shape->samplesPerTrace);
}

void TBlankForm::HeadersClick() {
    const std::string path = S(SegyFileEdit->text());
    if (path.empty()) {
        ui().message(MessageKind::Plain, kFileNotSelected);
        return;
    }
    if (CheckSegyFile(path, ui())) HeadersForm->ShowFile(path);
}

void TBlankForm::BlankButtonClick() {
    RunScope run(*this, {BrowseButton, HeadersButton, RangeGroup, BlankButton});
    run.setStopMessage(std::string());  // a stopped run says how many traces have been nulled
    const NullResult result = NullSamples(Settings(), ui());
    StatusBar->clearProgress();
    if (result.resetWindow) Reset();
}
