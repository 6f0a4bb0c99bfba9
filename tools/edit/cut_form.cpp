/*
 * Builds the Cut window and wires its buttons: two path rows, a trace and sample range group, and
 * the Cut, Help and Close commands. Browsing for an input fills the range group with that file's
 * whole extent. Browsing for an output shows the path only after AcceptCutOutput has checked it
 * against the input. Cut reads every entry through Settings and passes them to CutOneFile. Reset
 * empties the paths and the range; it runs once here, each time the window opens, and after a run
 * whose result asks for it.
 */
#include "tools/edit/cut_form.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <limits>

#include "core/interaction.h"
#include "widgets/entry_fields.h"
#include "widgets/status_progress.h"

namespace {
// One filter string serves both the input and the output dialog.
const char* const kSegyFilter = "*sgy, *segy|*.sgy;*.segy|all|*.*";
}  // namespace

TCutForm::TCutForm() {
    setObjectName("CutForm");
    setWindowTitle("Cut");

    SegyFileInput = PathField(this, "SegyFileInput");
    InputBrowseButton =
        HintedButton(this, "InputBrowseButton", "Browse...", "Choose the input segy file");
    InputHeadersButton = HintedButton(
        this, "InputHeadersButton", "Headers...", "Show the headers of the input segy file");
    SegyFileOutput = PathField(this, "SegyFileOutput");
    OutputBrowseButton =
        HintedButton(this,
                     "OutputBrowseButton",
                     "Browse...",
                     "Choose the output segy file (it is written when you press Cut)");
    connect(InputBrowseButton, &QPushButton::clicked, this, &TCutForm::InputBrowseClick);
    connect(InputHeadersButton, &QPushButton::clicked, this, &TCutForm::InputHeadersClick);
    connect(OutputBrowseButton, &QPushButton::clicked, this, &TCutForm::OutputBrowseClick);

    auto* files = new QGridLayout;
    AddPathRow(files, 0, "Segy file input", SegyFileInput, InputBrowseButton, InputHeadersButton);
    AddPathRow(files, 1, "Segy file output", SegyFileOutput, OutputBrowseButton);

    CutSettings defaults;
    bool given = false;
    RangeGroup = new TTraceSampleRange(this, CutFields(defaults, given, given));
    // Copies the group's field pointers into this window's TraceSampleFields base. This must come
    // before the tab order calls below, which use FirstTrace and SampleDecimation from that base.
    static_cast<TraceSampleFields&>(*this) = *RangeGroup;

    CutButton = HintedButton(this, "CutButton", "Cut", "Write the output file");
    HelpButton = makeHelpButton("cut2d");
    CloseButton = HintedButton(this, "CloseButton", "Close");
    connect(CutButton, &QPushButton::clicked, this, &TCutForm::CutButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);

    LayOut(files, RangeGroup, {CutButton, HelpButton, CloseButton});

    // Keyboard order follows the window from top to bottom.
    setTabOrder(InputBrowseButton, InputHeadersButton);
    setTabOrder(InputHeadersButton, OutputBrowseButton);
    // The chain enters the range group at FirstTrace and leaves it from SampleDecimation; the
    // order inside the group is the group's own.
    setTabOrder(OutputBrowseButton, FirstTrace);
    setTabOrder(SampleDecimation, CutButton);
    setTabOrder(CutButton, HelpButton);
    setTabOrder(HelpButton, CloseButton);

    ResetWhenShown(InputBrowseButton);
    // ResetWhenShown covers later openings; this call empties the window as it is built.
    Reset();
}

void TCutForm::Reset() {
    ClearPath(SegyFileInput);
    ClearPath(SegyFileOutput);
    RangeGroup->Reset();
}

CutSettings TCutForm::Settings() const {
    CutSettings settings;
    settings.inputPath = S(SegyFileInput->text());
    settings.outputPath = S(SegyFileOutput->text());
    settings.window = RangeGroup->Window();
    return settings;
}

void TCutForm::InputBrowseClick() {
    if (const auto shape = BrowseInput(SegyFileInput, "Segy file input", kSegyFilter))
        RangeGroup->ShowWholeFile(*shape);
}

void TCutForm::InputHeadersClick() { ShowHeadersOf(SegyFileInput); }

void TCutForm::OutputBrowseClick() {
    FileDialogOptions options;
    options.title = "Segy file output";
    options.filter = kSegyFilter;
    options.defaultExtension = "sgy";
    options.askBeforeOverwrite = true;
    const auto path = ui().saveFile(options);
    if (!path) return;
    // On refusal the dialog has said why, and the field keeps its old path.
    if (AcceptCutOutput(S(SegyFileInput->text()), *path, ui())) ShowPath(SegyFileOutput, Q(*path));
}

void TCutForm::CutButtonClick() {
    RunScope run(
        *this, {InputBrowseButton, InputHeadersButton, OutputBrowseButton, RangeGroup, CutButton});
    run.setStopMessage(std::string());  // a stopped cut says how many traces the output holds
    const CutResult result = CutOneFile(Settings(), ui());
    StatusBar->clearProgress();
    // resetWindow stays false when the settings are refused before the output is made, so the user
    // can correct them in place.
    if (result.resetWindow) Reset();
}
