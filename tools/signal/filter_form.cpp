/*
 * The band-pass window: it builds the frequency fields, the filter type and the file list with its
 * spectrum commands, and reads them back as FilterParameters. The preview checks the design
 * against the chosen file before it opens a section view of the filtered result; "Apply filter"
 * runs FilterFiles over the checked files inside a RunScope that holds back this window's commands
 * and those of the spectrum window. The spectrum window is reached only through
 * SpectrumWindowLink, and it is closed when this window closes.
 */
#include "tools/signal/filter_form.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/file_checks.h"
#include "core/interaction.h"
#include "core/segy_file.h"
#include "tools/signal/filter_files.h"
#include "tools/signal/trace_changes.h"
#include "tools/view/section_view_form.h"
#include "widgets/entry_fields.h"
#include "widgets/file_list_view.h"
#include "widgets/status_progress.h"

TFilterForm::TFilterForm() {
    setObjectName("FilterForm");
    setWindowTitle("FilterForm");

    ParametersGroup = new QGroupBox("Band pass filter parameters", this);
    ParametersGroup->setObjectName("ParametersGroup");
    auto* frequencies = new QGroupBox("Filter frequencies [Hz]", ParametersGroup);
    // The fields are described from the default parameters, so the frequency fields start at 5,
    // 10, 60 and 90 Hz.
    FilterParameters defaults;
    const ToolFields fields = FilterFields(defaults);
    auto* form = new QFormLayout(frequencies);
    // The three arrays are read by the same index: each spin box member is paired with its option
    // name, in the order FilterFields lists the frequencies.
    QDoubleSpinBox** frequencyFields[] = {
        &FStopLowField, &FPassLowField, &FPassHighField, &FStopHighField};
    const char* const frequencyOptions[] = {"fstoplo", "fpasslo", "fpasshi", "fstophi"};
    for (int i = 0; i < 4; ++i) {
        *frequencyFields[i] = fields_.realField(frequencies, fields, frequencyOptions[i], 3);
        form->addRow(fields_.label(frequencies, fields, frequencyOptions[i]), *frequencyFields[i]);
    }

    RadioGroup1 = new QGroupBox("Filter type", ParametersGroup);
    RadioGroup1->setObjectName("RadioGroup1");
    ZeroPhaseButton = new QRadioButton("zero phase", RadioGroup1);
    ZeroPhaseButton->setObjectName("ZeroPhaseButton");
    MinimumPhaseButton = new QRadioButton("minimum phase", RadioGroup1);
    MinimumPhaseButton->setObjectName("MinimumPhaseButton");
    // Zero phase is checked at start, matching the zeroPhase default of FilterParameters.
    ZeroPhaseButton->setChecked(true);
    auto* types = new QVBoxLayout(RadioGroup1);
    types->addWidget(ZeroPhaseButton);
    types->addWidget(MinimumPhaseButton);
    types->addStretch();
    auto* parameters = new QHBoxLayout(ParametersGroup);
    parameters->addWidget(frequencies);
    parameters->addWidget(RadioGroup1);

    FileListOptions options;
    options.hint = "Select file and right mouse click to display power spectrum";
    auto* filesGroup = new QGroupBox("Segy files", this);
    FileList = new TSegyFileListView(options, filesGroup);
    FileList->SegyDataButton->setToolTip("Select segy files");
    FileList->SegyDataButton->setStatusTip("Select segy files");
    SegyCheckListBox = FileList->SegyCheckListBox;
    (new QVBoxLayout(filesGroup))->addWidget(FileList);
    PowerSpectrum1 = new QAction("Power Spectrum", SegyCheckListBox);
    PowerSpectrum1->setObjectName("PowerSpectrum1");
    SegyCheckListBox->setContextMenuPolicy(Qt::ActionsContextMenu);
    SegyCheckListBox->addAction(PowerSpectrum1);
    // The list's menu keeps the spectrum's ranges; the "Show spectrum" button below resets them.
    connect(PowerSpectrum1, &QAction::triggered, this, [this] { PowerSpectrum1Click(false); });

    FilterButton = HintedButton(
        this, "FilterButton", "Apply filter", "Apply filter to all checked segy files");
    PreviewButton = HintedButton(this, "PreviewButton", "Preview",
                                 "Show the chosen file filtered with these values beside it, "
                                 "without changing it");
    connect(PreviewButton, &QPushButton::clicked, this, &TFilterForm::PreviewButtonClick);
    ShowSpectrumButton =
        HintedButton(this, "ShowSpectrumButton", "Show spectrum", "Show spectrum window");
    Help4Button = makeHelpButton("filter");
    Help4Button->setObjectName("Help4Button");
    CancelButton = HintedButton(this, "CancelButton", "Close");
    connect(FilterButton, &QPushButton::clicked, this, &TFilterForm::FilterButtonClick);
    connect(ShowSpectrumButton, &QPushButton::clicked, this, [this] { PowerSpectrum1Click(true); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    StatusBar = new TStatusProgressBar(this);
    setHintBar(StatusBar);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ParametersGroup);
    layout->addWidget(filesGroup, 1);
    layout->addLayout(CommandRow({FilterButton, PreviewButton, ShowSpectrumButton, Help4Button, CancelButton}));
    layout->addWidget(StatusBar);
    // Enter presses no button: a run changes files, and a frequency field is no place for it.
    for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);
    resize(640, 560);
}

FilterParameters TFilterForm::Parameters() const {
    // The amplitudes keep their defaults: read fills only the bound frequency fields.
    FilterParameters p;
    fields_.read(FilterFields(p));
    // Zero phase unless minimum phase is checked.
    p.zeroPhase = !MinimumPhaseButton->isChecked();
    return p;
}

void TFilterForm::PreviewButtonClick() {
    const std::string path = FileList->previewPath();
    // previewPath gives an empty path when the list holds no file.
    if (path.empty()) {
        ui().error("Add a file to the list to preview the filter on it.");
        return;
    }
    // A design that does not suit the file is told here, as the run would tell it.
    SilentInteraction quiet;
    if (auto file = SegyFile::Open(path, quiet)) {
        const BandPassDesign design = DesignBandPass(
            float(file->sampleInterval), Parameters(), file->samplesPerTrace);
        if (!design.error.empty()) {
            ShowFilterParameterError(design.error, ui());
            return;
        }
    }
    // Parameters is read again here, and it gives the same values as the design check above.
    TSectionViewForm::OpenPreview(path, MakeFilterChange(Parameters()));
}

std::vector<QWidget*> TFilterForm::runCommands() const {
    return {FilterButton, ShowSpectrumButton, FileList};
}

void TFilterForm::FilterButtonClick() {
    const SpectrumWindowLink* spectrum = SpectrumWindowLink::window();
    // The run holds back this window's list, parameters and commands, together with whatever the
    // spectrum window reports as its commands, when that window exists.
    RunScope run(*this,
                 {FileList, ParametersGroup, FilterButton, ShowSpectrumButton},
                 spectrum ? spectrum->runCommands() : std::vector<QWidget*>());
    // An empty stop message leaves the closing text to FilterFiles.
    run.setStopMessage(std::string());  // the run says itself where it stopped
    // The result is not used: FilterFiles has already shown how the run ended.
    FilterFiles(FileList->list().CheckedPaths(), Parameters(), ui());
    StatusBar->clearProgress();
}

void TFilterForm::PowerSpectrum1Click(bool resetRanges) {
    SpectrumWindowLink* spectrum = SpectrumWindowLink::window();
    // Nothing happens without a registered spectrum window or while a run is in progress.
    if (!spectrum || isRunning()) return;
    if (FileList->list().size() == 0) {
        // With an empty list the spectrum window still opens, given an empty path.
        spectrum->showSpectrum(this, std::string(), false);
        return;
    }
    // With no current row the first file is selected, so currentPath below names a file.
    if (FileList->currentIndex() < 0) {
        SegyCheckListBox->setCurrentRow(0);
        SegyCheckListBox->item(0)->setSelected(true);
    }
    const std::string path = FileList->currentPath();
    if (!CheckSegyFile(path, ui())) return;
    spectrum->showSpectrum(this, path, resetRanges);
    StatusBar->setStatusText(QString());
}

void TFilterForm::done(int result) {
    // The spectrum window is closed before this dialog finishes, whatever the result.
    if (SpectrumWindowLink* spectrum = SpectrumWindowLink::window()) spectrum->closeSpectrum();
    TToolDialog::done(result);
}
