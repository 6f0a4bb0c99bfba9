#include "tools/edit/cut_form.h"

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
const char* const kSegyFilter = "*sgy, *segy|*.sgy;*.segy|all|*.*";
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();
}  // namespace

TCutForm::TCutForm() {
    setObjectName("CutForm");
    setWindowTitle("Cut");

    SegyFileInput = PathField(this, "SegyFileInput");
    InputBrowseButton =
        HintedButton(this, "InputBrowseButton", "Browse...", "Choose the input segy file");
    InputHeadersButton = HintedButton(this, "InputHeadersButton", "Headers...",
                                      "Show the headers of the input segy file");
    SegyFileOutput = PathField(this, "SegyFileOutput");
    OutputBrowseButton =
        HintedButton(this, "OutputBrowseButton", "Browse...",
                     "Choose the output segy file (it is written when you press Cut)");
    connect(InputBrowseButton, &QPushButton::clicked, this, &TCutForm::InputBrowseClick);
    connect(InputHeadersButton, &QPushButton::clicked, this, &TCutForm::InputHeadersClick);
    connect(OutputBrowseButton, &QPushButton::clicked, this, &TCutForm::OutputBrowseClick);

    auto* files = new QGridLayout;
    files->addWidget(FieldLabel(this, "Segy file input", SegyFileInput), 0, 0);
    files->addWidget(SegyFileInput, 0, 1);
    files->addWidget(InputBrowseButton, 0, 2);
    files->addWidget(InputHeadersButton, 0, 3);
    files->addWidget(FieldLabel(this, "Segy file output", SegyFileOutput), 1, 0);
    files->addWidget(SegyFileOutput, 1, 1);
    files->addWidget(OutputBrowseButton, 1, 2);
    files->setColumnStretch(1, 1);

    RangeGroup = new QGroupBox("Trace and sample range", this);
    RangeGroup->setObjectName("RangeGroup");
    FirstTrace = WholeNumberField(RangeGroup, "FirstTrace", kIntMin, kIntMax,
                                  "Traces before trace 1 are written as zero traces");
    LastTrace =
        WholeNumberField(RangeGroup, "LastTrace", kIntMin, kIntMax,
                         "Traces after the last trace of the file are written as zero traces");
    TraceDecimation =
        WholeNumberField(RangeGroup, "TraceDecimation", 1, kIntMax, "Take every n-th trace");
    FirstSample = WholeNumberField(RangeGroup, "FirstSample", kIntMin, kIntMax,
                                   "Samples before sample 1 are written as zeros");
    LastSample = WholeNumberField(RangeGroup, "LastSample", kIntMin, kIntMax,
                                  "Samples after the last sample of a trace are written as zeros");
    SampleDecimation =
        WholeNumberField(RangeGroup, "SampleDecimation", 1, kIntMax,
                         "Take every n-th sample; the sample interval grows n times");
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
    range->setColumnMinimumWidth(2, 0);
    range->setHorizontalSpacing(10);
    for (int column : {1, 3, 5}) range->setColumnStretch(column, 1);

    CutButton = HintedButton(this, "CutButton", "Cut", "Write the output file");
    CutButton->setDefault(true);
    HelpButton = makeHelpButton("cut2d");
    CloseButton = HintedButton(this, "CloseButton", "Close");
    connect(CutButton, &QPushButton::clicked, this, &TCutForm::CutButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CutButton);
    buttons->addWidget(HelpButton);
    buttons->addWidget(CloseButton);

    StatusBar = new TStatusProgressBar(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(files);
    layout->addWidget(RangeGroup);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar);
    layout->setContentsMargins(9, 9, 9, 0);

    // Keyboard order follows the window from top to bottom.
    setTabOrder(InputBrowseButton, InputHeadersButton);
    setTabOrder(InputHeadersButton, OutputBrowseButton);
    setTabOrder(OutputBrowseButton, FirstTrace);
    setTabOrder(FirstTrace, LastTrace);
    setTabOrder(LastTrace, TraceDecimation);
    setTabOrder(TraceDecimation, FirstSample);
    setTabOrder(FirstSample, LastSample);
    setTabOrder(LastSample, SampleDecimation);
    setTabOrder(SampleDecimation, CutButton);
    setTabOrder(CutButton, HelpButton);
    setTabOrder(HelpButton, CloseButton);
    SegyFileInput->setFocusPolicy(Qt::ClickFocus);
    SegyFileOutput->setFocusPolicy(Qt::ClickFocus);

    Reset();
}

void TCutForm::Reset() {
    SegyFileInput->clear();
    SegyFileInput->setToolTip(QString());
    SegyFileOutput->clear();
    SegyFileOutput->setToolTip(QString());
    for (QSpinBox* field :
         {FirstTrace, LastTrace, TraceDecimation, FirstSample, LastSample, SampleDecimation})
        field->setValue(1);
}

CutSettings TCutForm::Settings() const {
    CutSettings settings;
    settings.inputPath = S(SegyFileInput->text());
    settings.outputPath = S(SegyFileOutput->text());
    settings.window.firstTrace = FirstTrace->value();
    settings.window.lastTrace = LastTrace->value();
    settings.window.traceDecimation = TraceDecimation->value();
    settings.window.firstSample = FirstSample->value();
    settings.window.lastSample = LastSample->value();
    settings.window.sampleDecimation = SampleDecimation->value();
    return settings;
}

void TCutForm::showEvent(QShowEvent* event) {
    TToolDialog::showEvent(event);
    if (!event->spontaneous()) {
        Reset();
        StatusBar->clearProgress();
        InputBrowseButton->setFocus();
    }
}

void TCutForm::done(int result) {
    Reset();
    StatusBar->clearProgress();
    TToolDialog::done(result);
}

void TCutForm::InputBrowseClick() {
    FileDialogOptions options;
    options.title = "Segy file input";
    options.filter = kSegyFilter;
    const auto path = ui().openFile(options);
    if (!path) return;
    const auto shape = InspectSegyFile(*path, ui());
    if (!shape) return;  // the check has told the user; the field keeps its old text
    ShowPath(SegyFileInput, Q(*path));
    FirstTrace->setValue(1);
    LastTrace->setValue(shape->traceCount);
    FirstSample->setValue(1);
    LastSample->setValue(shape->samplesPerTrace);
}

void TCutForm::InputHeadersClick() {
    const std::string path = S(SegyFileInput->text());
    if (path.empty()) {
        ui().message(MessageKind::Plain, kFileNotSelected);
        return;
    }
    if (CheckSegyFile(path, ui())) HeadersForm->ShowFile(path);
}

void TCutForm::OutputBrowseClick() {
    FileDialogOptions options;
    options.title = "Segy file output";
    options.filter = kSegyFilter;
    options.defaultExtension = "sgy";
    options.askBeforeOverwrite = true;
    const auto path = ui().saveFile(options);
    if (!path) return;
    if (AcceptCutOutput(S(SegyFileInput->text()), *path, ui())) ShowPath(SegyFileOutput, Q(*path));
}

void TCutForm::CutButtonClick() {
    RunScope run(
        *this, {InputBrowseButton, InputHeadersButton, OutputBrowseButton, RangeGroup, CutButton});
    run.setStopMessage(std::string());  // a stopped cut says how many traces the output holds
    const CutResult result = CutOneFile(Settings(), ui());
    StatusBar->clearProgress();
    if (result.resetWindow) Reset();
}
