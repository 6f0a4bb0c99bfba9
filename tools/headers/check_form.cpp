/*
 * Validation window over a list of files. "Validate all" marks each existing file checked when it
 * passes the SEG-Y test, and choosing a file shows its report and its parameters. The three fields
 * let one try other parameters against the chosen file or save them into it. The repair menu works
 * on the unchecked files, then validateAgain checks those same paths once more and refreshes the
 * report when the chosen file was among them. Long operations run inside a RunScope given the list
 * and the main buttons, and the geometry scan writes into the same memo and is cancelled in done.
 */
#include "tools/headers/check_form.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "core/file_checks.h"
#include "core/interaction.h"
#include "tools/headers/geometry_panel.h"
#include "widgets/file_list_view.h"
#include "widgets/status_progress.h"

namespace {

// The hint goes to both the tooltip and the status tip; an empty hint leaves both empty.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption,
                    const QString& hint = QString()) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setStatusTip(hint);
    return button;
}

// Same pattern as Button, for a spin box with a fixed range and a minimum width of 90.
QSpinBox* Field(QWidget* parent, const char* name, int minimum, int maximum, const QString& hint) {
    auto* field = new QSpinBox(parent);
    field->setObjectName(name);
    field->setRange(minimum, maximum);
    field->setToolTip(hint);
    field->setStatusTip(hint);
    field->setMinimumWidth(90);
    return field;
}

// Picks the singular only for exactly one: 1 gives "1 file", while 0 and 3 give "0 files" and "3
// files".
std::string FilesText(int count) {
    return std::to_string(count) + (count == 1 ? " file" : " files");
}
}  // namespace

TCheckForm::TCheckForm() {
    setObjectName("CheckForm");
    setWindowTitle("Validate");

    // New files arrive unchecked and stay so until validated; the list's own check-all and
    // remove-unchecked buttons are left out, and this window adds Reverse Checks and Copy Files to
    // the list's button column instead.
    FileListOptions options;
    options.sorted = true;
    options.adding = FileListOptions::Adding::Unchecked;
    options.selectCaption = "Select";
    options.removeUncheckedButton = false;
    options.checkAllButton = false;
    FileList = new TSegyFileListView(options, this);
    SegyCheckListBox = FileList->SegyCheckListBox;
    ReverseChecksButton = Button(this,
                                 "ReverseChecksButton",
                                 "Reverse Checks",
                                 "Change checked to unchecked and unchecked to checked");
    CopyFilesButton =
        Button(this, "CopyFilesButton", "Copy Files", "Copy checked files to another directory");
    FileList->buttonColumn()->addWidget(ReverseChecksButton);
    FileList->buttonColumn()->addWidget(CopyFilesButton);

    // Sample count spans 0 to 65535, an unsigned 16-bit word; interval and format code span the
    // signed 16-bit range.
    NumberSamples = Field(this, "NumberSamples", 0, 65535, "Number of samples per trace");
    SampInt = Field(this, "SampInt", -32768, 32767, "Sample interval [microseconds]");
    SampCode = Field(
        this, "SampCode", -32768, 32767, "Format code [1-ibm, 2-int32, 3-int16, 5-int8, 6-ieee]");
    CheckMemo = new QPlainTextEdit(this);
    CheckMemo->setObjectName("CheckMemo");
    CheckMemo->setReadOnly(true);
    CheckMemo->setLineWrapMode(QPlainTextEdit::NoWrap);

    CheckButton = Button(this, "CheckButton", "Validate all", "Validate all files");
    UpdateButton =
        Button(this, "UpdateButton", "Validate current", "Validate current set of parameters");
    SaveButton =
        Button(this, "SaveButton", "Save current", "Save parameters to currently highlighted file");
    Help5Button = makeHelpButton("validate");
    Help5Button->setObjectName("Help5Button");
    CloseButton = Button(this, "CloseButton", "Close");
    StatusBar1 = new TStatusProgressBar(this);
    StatusBar1->setObjectName("StatusBar1");
    setHintBar(StatusBar1);

    RepairMenu = new QMenu(this);
    RepairMenu->setObjectName("RepairMenu");
    FixVariableTraceLengthItem = RepairMenu->addAction("Fix variable trace length");
    FixVariableTraceLengthItem->setObjectName("FixVariableTraceLengthItem");
    SetFormatCodeItem = RepairMenu->addAction("Set format code");
    SetFormatCodeItem->setObjectName("SetFormatCodeItem");
    RepairMenu->addSeparator();
    GeometryItem = RepairMenu->addAction("Geometry");
    GeometryItem->setObjectName("GeometryItem");
    GeometryItem->setStatusTip("Where the chosen file keeps its inline, crossline and coordinate "
                               "words, and its grid");
    // The scanner is handed the memo, so the geometry report lands in the same text as the
    // validation reports.
    GeometryScanner = new TGeometryScanner(CheckMemo);
    // The show-section action belongs to the list view and is only reused in this context menu.
    RepairMenu->addAction(FileList->ShowSectionItem);
    SegyCheckListBox->setContextMenuPolicy(Qt::CustomContextMenu);
    // The click position comes in viewport coordinates and is mapped to the screen before the menu
    // opens there.
    connect(SegyCheckListBox, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        RepairMenu->exec(SegyCheckListBox->viewport()->mapToGlobal(at));
    });

    connect(FixVariableTraceLengthItem,
            &QAction::triggered,
            this,
            &TCheckForm::FixVariableTraceLengthClick);
    connect(SetFormatCodeItem, &QAction::triggered, this, &TCheckForm::SetFormatCodeClick);
    connect(GeometryItem, &QAction::triggered, this, &TCheckForm::GeometryClick);
    // Both a change of current file and a plain click run the report, so clicking the file that is
    // already current still reports on it again.
    connect(
        FileList, &TSegyFileListView::currentFileChanged, this, &TCheckForm::SegyCheckListBoxClick);
    connect(SegyCheckListBox, &QListWidget::itemClicked, this, &TCheckForm::SegyCheckListBoxClick);
    connect(
        ReverseChecksButton, &QPushButton::clicked, this, &TCheckForm::ReverseChecksButtonClick);
    connect(CopyFilesButton, &QPushButton::clicked, this, &TCheckForm::CopyFilesButtonClick);
    connect(CheckButton, &QPushButton::clicked, this, &TCheckForm::CheckButtonClick);
    connect(UpdateButton, &QPushButton::clicked, this, &TCheckForm::UpdateButtonClick);
    connect(SaveButton, &QPushButton::clicked, this, &TCheckForm::SaveButtonClick);
    // Close goes through reject and so through done, which cancels a running geometry scan.
    connect(CloseButton, &QPushButton::clicked, this, &TCheckForm::reject);

    auto* fields = new QFormLayout;
    fields->addRow("Number of samples", NumberSamples);
    fields->addRow("Sample interval", SampInt);
    fields->addRow("Format code", SampCode);
    auto* actions = new QVBoxLayout;
    for (QPushButton* b : {CheckButton, UpdateButton, SaveButton}) actions->addWidget(b);
    actions->addStretch();
    for (QPushButton* b : {Help5Button, CloseButton}) actions->addWidget(b);
    auto* right = new QHBoxLayout;
    right->addLayout(fields);
    right->addSpacing(12);
    right->addLayout(actions);
    auto* reportColumn = new QVBoxLayout;
    reportColumn->addLayout(right);
    // Stretch 1 gives the memo all the spare height of the right-hand column.
    reportColumn->addWidget(CheckMemo, 1);

    auto* body = new QHBoxLayout;
    // The list takes three parts of the width and the report column two.
    body->addWidget(FileList, 3);
    body->addLayout(reportColumn, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(StatusBar1);
    resize(980, 520);
}

// Braced in the order of SegyParameters' members: sample count, format code, interval;
// showParameters sets the same three by name.
SegyParameters TCheckForm::fields() const {
    return {NumberSamples->value(), SampCode->value(), SampInt->value()};
}

void TCheckForm::showParameters(const SegyParameters& p) {
    NumberSamples->setValue(p.samplesPerTrace);
    SampCode->setValue(p.formatCode);
    SampInt->setValue(p.sampleInterval);
}

// Converts each line and joins them with newlines; the font goes back to the window's own because
// GeometryClick switches to a fixed-pitch one.
void TCheckForm::showReport(const std::vector<std::string>& lines) {
    QStringList text;
    for (const std::string& line : lines) text << Q(line);
    CheckMemo->setFont(font());  // a geometry report shown before set a font of fixed pitch
    CheckMemo->setPlainText(text.join('\n'));
}

// Clears memo and fields, then sets each existing file's mark from the SEG-Y test, stopping early
// on a stop request; a file missing from disk keeps the mark it had. The pump after each file
// keeps the window responsive, and the refresh afterwards redraws the marks.
void TCheckForm::CheckButtonClick() {
    CheckMemo->clear();
    showParameters({});
    SegyFileList& list = FileList->list();
    RunScope run(*this, {FileList, CheckButton, SaveButton, ReverseChecksButton, CopyFilesButton});
    for (int i = 0; i < list.size() && !stopRequested(); ++i) {
        const std::string path = list.item(i).path;
        if (FileExists(path)) list.SetChecked(i, IsSegyFile(path));
        ui().pump();
    }
    FileList->refresh();
}

// No current file leaves an empty memo and default fields. The fields are filled only when the
// report carries parameters, so a file whose parameters could not be read shows defaults.
void TCheckForm::SegyCheckListBoxClick() {
    CheckMemo->clear();
    showParameters({});
    const std::string path = FileList->currentPath();
    if (path.empty()) return;
    const FileReport report = ReportOnFile(path);
    showReport(report.lines);
    if (report.parameters) showParameters(*report.parameters);
}

// Unlike a click, this keeps the fields as typed and reports how the file fares with them.
void TCheckForm::UpdateButtonClick() {
    const std::string path = FileList->currentPath();
    if (path.empty()) {
        showReport({"No file selected"});
        return;
    }
    showReport(ReportWithParameters(path, fields()));
}

// The memo is cleared first; SaveParameters writes the field values into the chosen file and
// speaks through ui().
void TCheckForm::SaveButtonClick() {
    CheckMemo->clear();
    const std::string path = FileList->currentPath();
    if (path.empty()) {
        showReport({"No file selected"});
        return;
    }
    SaveParameters(path, fields(), ui());
}

// Asks first; Cancel changes nothing. The paths are taken before the change so that the same files
// are checked again afterwards, whatever their marks become.
void TCheckForm::SetFormatCodeClick() {
    const Answer answer =
        ui().message(MessageKind::Information,
                     "This function will change format code number in binary header\r\n"
                     "for all unchecked files in the list box.\r\n"
                     "Format code from this form will be used as a new code for all files.\r\n"
                     "Original format codes will be overwritten.",
                     std::string(),
                     MessageButtons::OkCancel);
    if (answer != Answer::Ok) return;
    const std::vector<std::string> paths = FileList->list().UncheckedPaths();
    int changed = 0;
    {
        RunScope run(*this,
                     {FileList, CheckButton, SaveButton, ReverseChecksButton, CopyFilesButton});
        changed = SetFormatCode(paths, SampCode->value(), ui());
    }
    validateAgain(paths);
    ui().setStatus("Processing done: " + FilesText(changed) + " changed");
}

// Paths no longer in the list (index -1) or gone from disk are skipped. The report is redone only
// when the current file was touched, so an unrelated report in the memo stays.
void TCheckForm::validateAgain(const std::vector<std::string>& paths) {
    SegyFileList& list = FileList->list();
    for (const std::string& path : paths) {
        const int index = list.IndexOf(path);
        if (index >= 0 && FileExists(path)) list.SetChecked(index, IsSegyFile(path));
    }
    FileList->refresh();
    const std::string current = FileList->currentPath();
    if (std::find(paths.begin(), paths.end(), current) != paths.end()) SegyCheckListBoxClick();
}

void TCheckForm::FixVariableTraceLengthClick() {
    const Answer answer =
        ui().message(MessageKind::Information,
                     "This function will attempt to correct variable trace length\r\n"
                     "for all unchecked files in the list box.\r\n"
                     "Original files will be overwritten",
                     std::string(),
                     MessageButtons::OkCancel);
    if (answer != Answer::Ok) return;
    const std::vector<std::string> paths = FileList->list().UncheckedPaths();
    RepairOutcome outcome;
    {
        RunScope run(*this,
                     {FileList, CheckButton, SaveButton, ReverseChecksButton, CopyFilesButton});
        outcome = FixVariableTraceLength(paths, ui());
    }
    // The marks and the report said what the files were before the repair.
    validateAgain(paths);
    // For example, 3 repaired, 1 unchanged and none failed give "Processing done: 3 files
    // repaired, 1 with nothing to repair".
    std::string done = "Processing done: " + FilesText(int(outcome.repaired.size())) + " repaired";
    if (!outcome.unchanged.empty())
        done += ", " + std::to_string(outcome.unchanged.size()) + " with nothing to repair";
    if (!outcome.failed.empty()) done += ", " + std::to_string(outcome.failed.size()) + " failed";
    ui().setStatus(done);
}

// The folder dialog starts in the directory of the first listed file, or with an empty start when
// the list is empty. Only checked files are copied, and a warning lists those that were not.
void TCheckForm::CopyFilesButtonClick() {
    const SegyFileList& list = FileList->list();
    std::string start;
    if (list.size() > 0) start = std::filesystem::path(list.item(0).path).parent_path().string();
    const auto folder = ui().chooseFolder(start);
    if (!folder) return;
    std::vector<std::string> notCopied;
    {
        RunScope run(*this,
                     {FileList, CheckButton, SaveButton, ReverseChecksButton, CopyFilesButton});
        notCopied = CopyFiles(list.CheckedPaths(), *folder);
    }
    ui().setStatus("Copying done ");
    if (!notCopied.empty()) {
        std::string text = "These files were not copied to " + *folder + ":";
        for (const std::string& line : notCopied) text += "\n" + line;
        ui().message(MessageKind::Warning, text);
    }
}

// The fields are reset because the geometry report does not describe sample parameters. The scan
// writes into the memo, whose font is switched to fixed pitch first.
void TCheckForm::GeometryClick() {
    const std::string path = FileList->currentPath();
    if (path.empty()) {
        showReport({"No file selected"});
        return;
    }
    showParameters({});
    // The report's columns line up in a font of fixed pitch.
    CheckMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    GeometryScanner->Scan(path);
}

// The scan is cancelled before the dialog closes, whichever way it is closed.
void TCheckForm::done(int result) {
    GeometryScanner->Cancel();  // a pass over a large file's headers ends with the window
    TToolDialog::done(result);
}

// Flips every mark in the list, then redraws it.
void TCheckForm::ReverseChecksButtonClick() {
    FileList->list().ReverseChecks();
    FileList->refresh();
}
