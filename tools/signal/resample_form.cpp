/*
 * Builds the Resample dialog: three rows of checkbox, label and spin box, a SEG-Y file list,
 * command buttons and a status bar. The spin boxes and labels come from the ResampleFields table
 * through fields_, which keeps them so Settings can read their values back later. Each checkbox
 * enables its own spin box. The Resample button gathers the settings and the checked paths and
 * hands them to ResampleFiles inside a RunScope.
 */
#include "tools/signal/resample_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>

#include "core/interaction.h"
#include "widgets/entry_fields.h"
#include "widgets/file_list_view.h"
#include "widgets/status_progress.h"

namespace {
// The hint is set both as tooltip and as status tip, so it shows on hover and in the window's hint
// bar.
QCheckBox* OptionBox(QWidget* parent, const char* name, const QString& caption,
                     const QString& hint) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setToolTip(hint);
    box->setStatusTip(hint);
    return box;
}
}  // namespace

TResampleForm::TResampleForm() {
    setObjectName("ResampleForm");
    setWindowTitle("Resample");

    ParametersGroup = new QGroupBox("Resampling parameters", this);
    ParametersGroup->setObjectName("ParametersGroup");
    SetTFSCheckBox = OptionBox(ParametersGroup,
                               "SetTFSCheckBox",
                               "set new TFS",
                               "set new time of first sample in miliseconds");
    // Only the default values matter here; they are the spin boxes' starting values. The keys
    // passed below must match the first argument of the WholeField entries, or the lookup finds no
    // field.
    ResampleSettings defaults;
    const ToolFields fields = ResampleFields(defaults);
    using Look = TFieldBinding::Look;
    NewTFSField = fields_.wholeField(ParametersGroup, fields, "tfs", Look::Entry);
    TimeLengthCheckBox = OptionBox(ParametersGroup,
                                   "TimeLengthCheckBox",
                                   "set new trace time length",
                                   "set new trace time length in miliseconds");
    TimeLengthField = fields_.wholeField(ParametersGroup, fields, "time-length", Look::Entry);
    SampIntCheckBox = OptionBox(ParametersGroup,
                                "SampIntCheckBox",
                                "set new sample interval",
                                "set new sample interval in microseconds");
    NewSampleRateField =
        fields_.wholeField(ParametersGroup, fields, "sample-interval", Look::Entry);
    // Column 0 holds the checkbox, column 1 the field's label and column 2 the spin box; only
    // column 2 stretches when the window widens.
    auto* grid = new QGridLayout(ParametersGroup);
    grid->addWidget(SetTFSCheckBox, 0, 0);
    grid->addWidget(fields_.label(ParametersGroup, fields, "tfs"), 0, 1);
    grid->addWidget(NewTFSField, 0, 2);
    grid->addWidget(TimeLengthCheckBox, 1, 0);
    grid->addWidget(fields_.label(ParametersGroup, fields, "time-length"), 1, 1);
    grid->addWidget(TimeLengthField, 1, 2);
    grid->addWidget(SampIntCheckBox, 2, 0);
    grid->addWidget(fields_.label(ParametersGroup, fields, "sample-interval"), 2, 1);
    grid->addWidget(NewSampleRateField, 2, 2);
    grid->setColumnStretch(2, 1);
    // The fields start disabled to match the unchecked boxes. toggled only fires on a change, so
    // nothing else would disable them at start.
    for (QSpinBox* field : {NewTFSField, TimeLengthField, NewSampleRateField})
        field->setEnabled(false);
    // toggled carries a bool, but these slots take none; each one reads the checkbox state itself.
    connect(SetTFSCheckBox, &QCheckBox::toggled, this, &TResampleForm::SetTFSCheckBoxClick);
    connect(TimeLengthCheckBox, &QCheckBox::toggled, this, &TResampleForm::TimeLengthCheckBoxClick);
    connect(SampIntCheckBox, &QCheckBox::toggled, this, &TResampleForm::SampIntCheckBoxClick);

    FileListOptions options;
    options.hint = "Double click on file to launch header viewer";
    auto* filesGroup = new QGroupBox("Segy files", this);
    FileList = new TSegyFileListView(options, filesGroup);
    // The check list of the view is kept as a member of its own, pointing into FileList.
    SegyCheckListBox = FileList->SegyCheckListBox;
    (new QVBoxLayout(filesGroup))->addWidget(FileList);

    ResampleButton = HintedButton(this,
                                  "ResampleButton",
                                  "Resample",
                                  "Resample all checked segy files (each file is replaced)");
    HelpButton = makeHelpButton("resample");
    CloseButton = HintedButton(this, "CloseButton", "Close");
    connect(ResampleButton, &QPushButton::clicked, this, &TResampleForm::ResampleButtonClick);
    // Close rejects the dialog, so it ends as a cancel.
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    StatusBar = new TStatusProgressBar(this);
    setHintBar(StatusBar);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ParametersGroup);
    layout->addWidget(filesGroup, 1);
    layout->addLayout(CommandRow({ResampleButton, HelpButton, CloseButton}));
    layout->addWidget(StatusBar);
    // With auto-default off, Enter in a spin box does not press Resample, which would replace
    // every checked file.
    for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);
    resize(620, 520);
}

void TResampleForm::SetTFSCheckBoxClick() { NewTFSField->setEnabled(SetTFSCheckBox->isChecked()); }

void TResampleForm::TimeLengthCheckBoxClick() {
    TimeLengthField->setEnabled(TimeLengthCheckBox->isChecked());
}

void TResampleForm::SampIntCheckBoxClick() {
    NewSampleRateField->setEnabled(SampIntCheckBox->isChecked());
}

// Reads all three values whether or not their boxes are checked. The flags are set after the read,
// so they follow the checkboxes, whatever the read left in them.
ResampleSettings TResampleForm::Settings() const {
    ResampleSettings s;
    fields_.read(ResampleFields(s));
    s.setTfs = SetTFSCheckBox->isChecked();
    s.setTimeLength = TimeLengthCheckBox->isChecked();
    s.setSampleInterval = SampIntCheckBox->isChecked();
    return s;
}

void TResampleForm::ResampleButtonClick() {
    // The file list, the parameters and the Resample button are handed to the scope for as long as
    // this run lasts.
    RunScope run(*this, {FileList, ParametersGroup, ResampleButton});
    run.setStopMessage(std::string());  // the run says itself where it stopped
    ResampleFiles(FileList->list().CheckedPaths(), Settings(), ui());
    StatusBar->ProgressBar->setValue(0);  // the status keeps "Resampling done"
}
