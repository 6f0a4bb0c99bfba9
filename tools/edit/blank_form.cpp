#include "tools/edit/blank_form.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "core/interaction.h"
#include "widgets/entry_fields.h"
#include "widgets/status_progress.h"

namespace {
const char* const kSegyFilter = "*sgy, *segy|*.sgy;*segy|all|*.*";
}  // namespace

TBlankForm::TBlankForm() {
    setObjectName("BlankForm");
    setWindowTitle("Null traces/samples");

    SegyFileEdit = PathField(this, "SegyFileEdit");
    BrowseButton = HintedButton(this,
                                "BrowseButton",
                                "Browse...",
                                "Choose the segy file to change (it is changed in place)");
    HeadersButton =
        HintedButton(this, "HeadersButton", "Headers...", "Show the headers of the file");
    connect(BrowseButton, &QPushButton::clicked, this, &TBlankForm::BrowseClick);
    connect(HeadersButton, &QPushButton::clicked, this, &TBlankForm::HeadersClick);
    auto* file = new QGridLayout;
    AddPathRow(file, 0, "Segy file", SegyFileEdit, BrowseButton, HeadersButton);

    // Only positions inside the file can be nulled: the lowest number is 1, and a last trace or
    // sample beyond the file is cut back to it.
    TTraceSampleRange::Hints hints;
    hints.lastTrace = "Stops at the last trace of the file";
    hints.traceDecimation = "Null every n-th trace";
    hints.lastSample = "Stops at the last sample of a trace";
    hints.sampleDecimation = "Null every n-th sample";
    RangeGroup = new TTraceSampleRange(this, 1, hints);
    static_cast<TraceSampleFields&>(*this) = *RangeGroup;

    BlankButton = HintedButton(this,
                               "BlankButton",
                               "Null",
                               "Set the chosen samples of the chosen traces to zero, in the file");
    HelpButton = makeHelpButton("nulltraces");
    CloseButton = HintedButton(this, "CloseButton", "Close");
    connect(BlankButton, &QPushButton::clicked, this, &TBlankForm::BlankButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);

    LayOut(file, RangeGroup, {BlankButton, HelpButton, CloseButton});

    setTabOrder(BrowseButton, HeadersButton);
    setTabOrder(HeadersButton, FirstTrace);
    setTabOrder(SampleDecimation, BlankButton);
    setTabOrder(BlankButton, HelpButton);
    setTabOrder(HelpButton, CloseButton);

    ResetWhenShown(BrowseButton);
    Reset();
}

void TBlankForm::Reset() {
    ClearPath(SegyFileEdit);
    RangeGroup->Reset();
}

NullSettings TBlankForm::Settings() const {
    NullSettings settings;
    settings.path = S(SegyFileEdit->text());
    settings.window = RangeGroup->Window();
    return settings;
}

void TBlankForm::BrowseClick() {
    // A file of zero samples per trace still shows 1, the lowest the field takes; nulling then
    // finds no sample to clear.
    if (const auto shape = BrowseInput(SegyFileEdit, "Segy file", kSegyFilter))
        RangeGroup->ShowWholeFile(*shape);
}

void TBlankForm::HeadersClick() { ShowHeadersOf(SegyFileEdit); }

void TBlankForm::BlankButtonClick() {
    RunScope run(*this, {BrowseButton, HeadersButton, RangeGroup, BlankButton});
    run.setStopMessage(std::string());  // a stopped run says how many traces have been nulled
    const NullResult result = NullSamples(Settings(), ui());
    StatusBar->clearProgress();
    if (result.resetWindow) Reset();
}
