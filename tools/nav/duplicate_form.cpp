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

const QStringList kFormats = {"32 bit ibm int", "32 bit ibm float", "32 bit ieee float"};

QComboBox* FormatList(QWidget* parent, const char* name) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(kFormats);
    return combo;
}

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
    DuplicatesCheckBox = new QCheckBox("Interpolate duplicate", SettingsGroup);
    DuplicatesCheckBox->setObjectName("DuplicatesCheckBox");
    ZeroCheckBox = new QCheckBox("Interpolate zero", SettingsGroup);
    ZeroCheckBox->setObjectName("ZeroCheckBox");
    ByteLoc = WholeNumberField(SettingsGroup, "ByteLoc", 1, 240);
    InputFormat = FormatList(SettingsGroup, "InputFormat");
    ByteLocOut = WholeNumberField(SettingsGroup, "ByteLocOut", 1, 240);
    OutputFormat = FormatList(SettingsGroup, "OutputFormat");
    auto* grid = new QGridLayout(SettingsGroup);
    grid->addWidget(DuplicatesCheckBox, 0, 0, 1, 2);
    grid->addWidget(ZeroCheckBox, 0, 2, 1, 2);
    grid->addWidget(FieldLabel(SettingsGroup, "Input byte loc", ByteLoc), 1, 0);
    grid->addWidget(ByteLoc, 1, 1);
    grid->addWidget(FieldLabel(SettingsGroup, "Input format", InputFormat), 1, 2);
    grid->addWidget(InputFormat, 1, 3);
    grid->addWidget(FieldLabel(SettingsGroup, "Output byte loc", ByteLocOut), 2, 0);
    grid->addWidget(ByteLocOut, 2, 1);
    grid->addWidget(FieldLabel(SettingsGroup, "Output format", OutputFormat), 2, 2);
    grid->addWidget(OutputFormat, 2, 3);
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
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    StatusBar = new TStatusProgressBar(this);
    setHintBar(StatusBar);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SettingsGroup);
    layout->addWidget(filesGroup, 1);
    layout->addLayout(CommandRow({InterpolateButton, HelpButton, CloseButton}));
    layout->addWidget(StatusBar);
    layout->setContentsMargins(9, 9, 9, 0);
    FormCreate();
    resize(660, 520);
}

void TDuplicateForm::FormCreate() {
    DuplicatesCheckBox->setChecked(true);
    ZeroCheckBox->setChecked(true);
    ByteLoc->setValue(17);
    InputFormat->setCurrentIndex(0);  // "32 bit ibm int"
    ByteLocOut->setValue(17);
    OutputFormat->setCurrentIndex(1);  // "32 bit ibm float"
}

DuplicateSettings TDuplicateForm::Settings() const {
    DuplicateSettings s;
    s.duplicates = DuplicatesCheckBox->isChecked();
    s.zeros = ZeroCheckBox->isChecked();
    s.byteLoc = ByteLoc->value();
    s.inputFormat = HeaderValueFormatFromText(S(InputFormat->currentText()));
    s.byteLocOut = ByteLocOut->value();
    s.outputFormat = HeaderValueFormatFromText(S(OutputFormat->currentText()));
    return s;
}

void TDuplicateForm::InterpolateButtonClick() {
    RunScope run(*this, {FileList, SettingsGroup, InterpolateButton});
    run.setStopMessage(std::string());  // the run says itself where it stopped
    InterpolateDuplicates(FileList->list().CheckedPaths(), Settings(), ui());
    StatusBar->clearProgress();
}
