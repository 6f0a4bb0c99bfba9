/*
 * Builds the "Null traces/samples" window and passes its file and trace and sample window to
 * NullSamples. The range fields live in a TTraceSampleRange group whose TraceSampleFields part is
 * copied into this window's own TraceSampleFields base, so the window reaches FirstTrace to
 * SampleDecimation directly. Browsing a file sets the range to the whole file, and a run resets
 * the window only when the tool's result asks for it.
 */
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

// Only the file row and the range group are built here; LayOut arranges them with the buttons.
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

    // The group's fields are described from default null settings, so it starts with the tool's
    // defaults.
    NullSettings defaults;
    bool given = false;
    RangeGroup = new TTraceSampleRange(this, NullFields(defaults, given, given));
    // Must follow the group's creation: setTabOrder below reaches FirstTrace and SampleDecimation
    // through this base.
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

    // Chains Browse, Headers and the first range field, then the last range field and the three
    // buttons; the order inside the group is left to the group.
    setTabOrder(BrowseButton, HeadersButton);
    setTabOrder(HeadersButton, FirstTrace);
    setTabOrder(SampleDecimation, BlankButton);
    setTabOrder(BlankButton, HelpButton);
    setTabOrder(HelpButton, CloseButton);

    // The Browse button is the widget handed to ResetWhenShown.
    ResetWhenShown(BrowseButton);
    Reset();
}

// The path is cleared before the range group resets to its own defaults.
void TBlankForm::Reset() {
    ClearPath(SegyFileEdit);
    RangeGroup->Reset();
}

// The window comes from the range group whole, not field by field.
NullSettings TBlankForm::Settings() const {
    NullSettings settings;
    settings.path = S(SegyFileEdit->text());
    settings.window = RangeGroup->Window();
    return settings;
}

// If no file is chosen BrowseInput gives nothing and the range keeps its values; otherwise the
// range is set to cover the chosen file.
void TBlankForm::BrowseClick() {
    // A file of zero samples per trace still shows 1, the lowest the field takes; nulling then
    // finds no sample to clear.
    if (const auto shape = BrowseInput(SegyFileEdit, "Segy file", kSegyFilter))
        RangeGroup->ShowWholeFile(*shape);
}

void TBlankForm::HeadersClick() { ShowHeadersOf(SegyFileEdit); }

// Progress is cleared once NullSamples returns, whether it finished or stopped; the fields are
// reset only when the result's resetWindow is set.
void TBlankForm::BlankButtonClick() {
    RunScope run(*this, {BrowseButton, HeadersButton, RangeGroup, BlankButton});
    run.setStopMessage(std::string());  // a stopped run says how many traces have been nulled
    const NullResult result = NullSamples(Settings(), ui());
    StatusBar->clearProgress();
    if (result.resetWindow) Reset();
}
