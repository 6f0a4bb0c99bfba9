/*
 * The Pad 3D window, built on the line-range form, adds the flag entries for padded traces and two
 * buttons that run Pad3D, one as "Pad to rectangle" and one as "Pad missing xlines". Settings()
 * reads the file name, the range groups' ranges and words, and the flag entries into one fresh
 * Pad3DSettings each time a command starts. After a run that created its output, or a successful
 * range button, the words used are remembered, and ranges taken from the file stay shown in the
 * fields. Reset puts every field back to the defaults of a new Pad3DSettings, both when the window
 * is shown by the program and when it closes.
 */
#include "tools/3d/pad3d_form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/interaction.h"
#include "widgets/entry_fields.h"
#include "widgets/header_word_control.h"
#include "widgets/status_progress.h"

namespace {
TLineRangeForm::RangeHints PadHints() {
    TLineRangeForm::RangeHints hints;
    hints.words = Pad3DWordHints();
    hints.getInlineRange = "Get inline min and inline max for the 3D segy file";
    hints.getXlineRange = "Get xline min and xline max for the 3D segy file";
    return hints;
}
}  // namespace

// Every range field stays enabled here, whatever the radio choice.
TPad3DForm::TPad3DForm() : TLineRangeForm(Captions(), PadHints()) {
    setObjectName("Pad3DForm");
    setWindowTitle("Pad 3D");
    connect(
        GetInlineRangeButton, &QPushButton::clicked, this, &TPad3DForm::GetInlineRangeButtonClick);
    connect(
        GetXlineRangeButton, &QPushButton::clicked, this, &TPad3DForm::GetXlineRangeButtonClick);

    // These defaults only describe the flag entries (limits, label and hint) so the widgets can be
    // built. Reset shows their values.
    Pad3DSettings defaults;
    const ToolFields fields = Pad3DFields(defaults);
    FlagValueField = flagFields_.wholeField(this, fields, "flag-value", TFieldBinding::Look::Entry);
    // The combo offers only Int16Format and is never read into the settings, because the flag is
    // always written as a 16-bit word.
    FlagFormatCombo = HeaderFormatCombo(
        this, "FlagFormatCombo", Int16Format(), "Format used for writing trace flag");
    FlagByteLocField = flagFields_.wholeField(this, fields, "flag-byte");

    RunButton =
        HintedButton(this, "RunButton", "Pad to rectangle", "Pad missing traces to rectangle");
    AddXlinesButton =
        HintedButton(this, "AddXlinesButton", "Pad missing xlines", "Pad missing xlines only");
    HelpButton = makeHelpButton("pad3d");
    CancelButton = HintedButton(this, "CancelButton", "Close");
    connect(
        RunButton, &QPushButton::clicked, this, [this] { RunButtonClick(PadAction::Rectangle); });
    connect(AddXlinesButton, &QPushButton::clicked, this, [this] {
        RunButtonClick(PadAction::MissingXlines);
    });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* flagBox = new QGroupBox("Flag for padded traces", this);
    flagBox->setObjectName("FlagGroup");
    auto* flag = new QGridLayout(flagBox);
    flag->addWidget(flagFields_.label(flagBox, fields, "flag-value"), 0, 0);
    flag->addWidget(FlagValueField, 0, 1);
    flag->addWidget(FieldLabel(flagBox, "Flag format", FlagFormatCombo), 0, 2);
    flag->addWidget(FlagFormatCombo, 0, 3);
    flag->addWidget(flagFields_.label(flagBox, fields, "flag-byte"), 0, 4);
    flag->addWidget(FlagByteLocField, 0, 5);
    flag->setColumnStretch(1, 1);
    flag->setColumnStretch(3, 1);
    flag->setColumnStretch(5, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fileRow());
    layout->addWidget(Ranges->InlineGroup);
    layout->addWidget(Ranges->XlineGroup);
    layout->addWidget(flagBox);
    layout->addStretch();
    layout->addLayout(CommandRow({RunButton, AddXlinesButton, HelpButton, CancelButton}));
    layout->addWidget(StatusBar);
    layout->setContentsMargins(9, 9, 9, 0);
    // Reset is called last because it touches the file field, the range groups and the flag combo,
    // all of which must exist first.
    Reset();
}

void TPad3DForm::Reset() {
    FileNameField->clear();
    Ranges->Reset();
    Pad3DSettings defaults;
    flagFields_.show(Pad3DFields(defaults));
    FlagFormatCombo->setCurrentIndex(0);
}

Pad3DSettings TPad3DForm::Settings() const {
    Pad3DSettings settings;
    settings.grid.path = S(FileNameField->text());
    Ranges->Read(settings.grid);
    // Pad3DFields takes this settings object by reference, so reading the flag entries through its
    // fields fills settings in place.
    flagFields_.read(Pad3DFields(settings));
    return settings;
}

void TPad3DForm::RunButtonClick(PadAction action) {
    RunScope run(*this,
                 {RunButton,
                  AddXlinesButton,
                  BrowseButton,
                  HeadersButton,
                  FileNameField,
                  GetInlineRangeButton,
                  GetXlineRangeButton});
    run.setStopMessage(std::string());  // the tool says how far it got
    const Pad3DResult result = Pad3D(Settings(), action, ui());
    // outputPath is set only once the output file is created, so the words are remembered even
    // when the run later fails or is stopped.
    if (!result.outputPath.empty()) RememberWords();
    // "Pad to rectangle" took the file's ranges for "All ..."; they stay in the fields.
    if (result.inlineRange) Ranges->ShowInlineRange(*result.inlineRange);
    if (result.xlineRange) Ranges->ShowXlineRange(*result.xlineRange);
}

void TPad3DForm::GetInlineRangeButtonClick() {
    const Grid3D grid = Settings().grid;
    // No xline word is passed because the inline range depends only on the inline word.
    if (!ConfirmLineWords(grid.path, grid.inlineWord, nullptr, ui())) return;
    if (const auto range = GetInlineRange(grid, false, ui())) {
        Ranges->ShowInlineRange(*range);
        RememberWords();
    }
}

void TPad3DForm::GetXlineRangeButtonClick() {
    RunScope run(*this,
                 {RunButton,
                  AddXlinesButton,
                  BrowseButton,
                  FileNameField,
                  GetInlineRangeButton,
                  GetXlineRangeButton});
    const Grid3D grid = Settings().grid;
    // Both words are checked because the xline range is gathered over the traces of the inlines
    // found.
    if (!ConfirmLineWords(grid.path, grid.inlineWord, &grid.xlineWord, ui())) return;
    if (const auto range = GetXlineRange(grid, false, ui())) {
        Ranges->ShowXlineRange(*range);
        RememberWords();
    }
}

void TPad3DForm::showEvent(QShowEvent* event) {
    TToolDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when the window is
    // restored. Only a show made by the application clears the fields.
    if (event->spontaneous()) return;
    Reset();
    StatusBar->clearProgress();
}

// The Close button calls reject, which ends in done, so every close through it resets the fields
// and progress before the window hides.
void TPad3DForm::done(int result) {
    Reset();
    StatusBar->clearProgress();
    TToolDialog::done(result);
}
