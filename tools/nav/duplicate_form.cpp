/*
 * Builds the interpolation dialog. The header-word widgets come from a TFieldBinding over
 * DuplicateFields, so the keys, ranges and labels are defined with the fields, and the file list,
 * command row and status bar are laid out beneath them. Settings reads the widgets back into a
 * DuplicateSettings, and the Interpolate button passes those settings and the checked paths to
 * InterpolateDuplicates.
 */
#include "tools/nav/duplicate_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "widgets/entry_fields.h"
#include "widgets/file_list_view.h"
#include "widgets/status_progress.h"

namespace {

// Used for the file list's buttons, which are made by the list view and get their hints here
// rather than through HintedButton.
void Hint(QWidget* widget, const QString& hint) {
    widget->setToolTip(hint);
    widget->setStatusTip(hint);
}

}  // namespace

TDuplicateForm::TDuplicateForm() {
    setObjectName("DuplicateForm");
    setWindowTitle("Duplicate and zero header interpolation");

    SettingsGroup = new QGroupBox("Header", this);
    SettingsGroup->setObjectName("SettingsGroup");
    DuplicateSettings defaults;
    // The fields are bound to a local default object only to create and label the widgets; the
    // values are read later through Settings().
    const ToolFields fields = DuplicateFields(defaults);
    using Look = TFieldBinding::Look;
    // Each widget is looked up by its field key, the same keys DuplicateFields gives.
    DuplicatesCheckBox = fields_.switchField(SettingsGroup, fields, "no-duplicates");
    ZeroCheckBox = fields_.switchField(SettingsGroup, fields, "no-zeros");
    ByteLoc = fields_.wholeField(SettingsGroup, fields, "input-byte", Look::Entry);
    InputFormat = fields_.formatField(SettingsGroup, fields, "input-format");
    ByteLocOut = fields_.wholeField(SettingsGroup, fields, "output-byte", Look::Entry);
    OutputFormat = fields_.formatField(SettingsGroup, fields, "output-format");
    // Row 0 holds the two switches, two columns each; rows 1 and 2 pair each label with its
    // widget, input then output.
    auto* grid = new QGridLayout(SettingsGroup);
    grid->addWidget(DuplicatesCheckBox, 0, 0, 1, 2);
    grid->addWidget(ZeroCheckBox, 0, 2, 1, 2);
    grid->addWidget(fields_.label(SettingsGroup, fields, "input-byte"), 1, 0);
    grid->addWidget(ByteLoc, 1, 1);
    grid->addWidget(fields_.label(SettingsGroup, fields, "input-format"), 1, 2);
    grid->addWidget(InputFormat, 1, 3);
    grid->addWidget(fields_.label(SettingsGroup, fields, "output-byte"), 2, 0);
    grid->addWidget(ByteLocOut, 2, 1);
    grid->addWidget(fields_.label(SettingsGroup, fields, "output-format"), 2, 2);
    grid->addWidget(OutputFormat, 2, 3);
    // Only the widget columns stretch, so the labels keep their width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto* filesGroup = new QGroupBox("Segy files", this);
    filesGroup->setObjectName("FilesGroup");
    FileList = new TSegyFileListView(FileListOptions(), filesGroup);
    SegyCheckListBox = FileList->SegyCheckListBox;
    Hint(FileList->SegyDataButton, "Select segy files");
    Hint(FileList->RemoveAllButton, "Remove all files");
    Hint(FileList->RemoveCheckedButton, "Remove checked files");
    Hint(FileList->RemoveUncheckedButton, "Remove unchecked files");
    Hint(FileList->CheckAllButton, "Check all files");
    Hint(FileList->UncheckAllButton, "Uncheck all files");
    (new QVBoxLayout(filesGroup))->addWidget(FileList);

    InterpolateButton = HintedButton(
        this, "InterpolateButton", "Interpolate", "Interpolate duplicate or zero header");
    HelpButton = makeHelpButton("duplicates");
    HelpButton->setObjectName("HelpButton");
    CloseButton = HintedButton(this, "CloseButton", "Close");
    connect(
        InterpolateButton, &QPushButton::clicked, this, &TDuplicateForm::InterpolateButtonClick);
    // Close rejects the dialog rather than accepting it.
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    StatusBar = new TStatusProgressBar(this);
    setHintBar(StatusBar);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SettingsGroup);
    layout->addWidget(filesGroup, 1);
    layout->addLayout(CommandRow({InterpolateButton, HelpButton, CloseButton}));
    layout->addWidget(StatusBar);
    // No bottom margin, so the status bar sits on the window's lower edge.
    layout->setContentsMargins(9, 9, 9, 0);
    // Shows the defaults once every widget exists.
    FormCreate();
    resize(660, 520);
}

void TDuplicateForm::FormCreate() {
    DuplicateSettings defaults;
    // A fresh default object on each call, so FormCreate resets every bound field to its default.
    fields_.show(DuplicateFields(defaults));
}

DuplicateSettings TDuplicateForm::Settings() const {
    DuplicateSettings s;
    // DuplicateFields binds its fields to s, so read() fills s from the widgets.
    fields_.read(DuplicateFields(s));
    return s;
}

void TDuplicateForm::InterpolateButtonClick() {
    RunScope run(*this, {FileList, SettingsGroup, InterpolateButton});
    run.setStopMessage(std::string());  // the run says itself where it stopped
    InterpolateDuplicates(FileList->list().CheckedPaths(), Settings(), ui());
    // Progress is cleared once the run returns, whether it finished or stopped.
    StatusBar->clearProgress();
}
