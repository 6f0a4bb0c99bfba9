/*
 * Builds the header report window and runs its reports. The constructor creates four byte spin
 * boxes and four format combo boxes through fields_ from the column fields of ReportFields, and
 * wires each of the five report buttons to a handler. Every handler goes through RunReport, which
 * reads the columns back from the widgets, checks them when the report uses them, and asks for the
 * report file. It then calls the matching writer from header_reports with the list's checked
 * paths. The writer's count of files becomes the status line, and a negative count leaves the
 * status as it was.
 */
#include "tools/edit/report_form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/interaction.h"
#include "widgets/file_list_view.h"
#include "widgets/status_progress.h"
#include "widgets/header_word_control.h"

TReportDupSP::TReportDupSP() {
    setObjectName("ReportDupSP");
    setWindowTitle("Report");
    FileListOptions options;
    options.sorted = false;  // files are reported in the order they were added
    auto* filesGroup = new QGroupBox("Segy files", this);
    FileList = new TSegyFileListView(options, filesGroup);
    SegyCheckListBox = FileList->SegyCheckListBox;
    (new QVBoxLayout(filesGroup))->addWidget(FileList);

    auto* columnsGroup = new QGroupBox("Trace headers to report", this);
    auto* grid = new QGridLayout(columnsGroup);
    grid->addWidget(new QLabel("Byte position", columnsGroup), 0, 1);
    grid->addWidget(new QLabel("Format", columnsGroup), 0, 2);
    QSpinBox** edits[4] = {&ByteEdit1, &ByteEdit2, &ByteEdit3, &ByteEdit4};
    QComboBox** combos[4] = {&HeaderCombo1, &HeaderCombo2, &HeaderCombo3, &HeaderCombo4};
    ReportColumns defaults;
    // defaults only lives in the constructor to create the widgets; Columns later reads the
    // widgets back into its own ReportColumns.
    const ToolFields fields = ReportFields(defaults);
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i + 1);
        // The name picks the field of column i+1: for example, i = 0 gives column1-byte here and
        // column1-format below.
        auto* edit = *edits[i] = fields_.wholeField(columnsGroup, fields, "column" + n + "-byte");
        // The hint as the tooltip alone, as the window has always had it.
        edit->setStatusTip(QString());
        auto* combo = *combos[i] = fields_.formatField(columnsGroup, fields, "column" + n + "-format");
        grid->addWidget(
            new QLabel(Q(FieldNamed(fields, "column" + n + "-byte").caption), columnsGroup),
            i + 1,
            0);
        grid->addWidget(edit, i + 1, 1);
        grid->addWidget(combo, i + 1, 2);
    }

    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        return b;
    };
    // The first button reports every trace; the next two use the NoDuplicates and NoZeros filters,
    // which judge the values of column 2.
    Report = button("Report", "Report all trace headers");
    ReportNoDupButton = button("ReportNoDupButton", "Report all with no duplicates for H2");
    ReportNoZeroButton = button("ReportNoZeroButton", "Report all with no zero for H2");
    ReportBinaryButton =
        button("ReportBinaryButton", "Report binary +  first and last trace headers");
    ReportEbcidicButton = button("ReportEbcidicButton", "Report all EBCIDIC headers");
    Help4Button = makeHelpButton("headerrep");
    Help4Button->setObjectName("Help4Button");
    CancelButton = button("CancelButton", "Close");
    // Three buttons share TraceReportClick and differ only in the filter each lambda captures.
    connect(
        Report, &QPushButton::clicked, this, [this] { TraceReportClick(TraceReportFilter::All); });
    connect(ReportNoDupButton, &QPushButton::clicked, this, [this] {
        TraceReportClick(TraceReportFilter::NoDuplicates);
    });
    connect(ReportNoZeroButton, &QPushButton::clicked, this, [this] {
        TraceReportClick(TraceReportFilter::NoZeros);
    });
    connect(
        ReportBinaryButton, &QPushButton::clicked, this, &TReportDupSP::ReportBinaryButtonClick);
    connect(
        ReportEbcidicButton, &QPushButton::clicked, this, &TReportDupSP::ReportEbcidicButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TReportDupSP::reject);
    StatusBar = new TStatusProgressBar(this);
    setHintBar(StatusBar);

    auto* reports = new QVBoxLayout;
    for (QPushButton* b :
         {Report, ReportNoDupButton, ReportNoZeroButton, ReportBinaryButton, ReportEbcidicButton})
        reports->addWidget(b);
    reports->addStretch();
    auto* closeRow = new QHBoxLayout;
    closeRow->addWidget(Help4Button);
    closeRow->addWidget(CancelButton);
    reports->addLayout(closeRow);
    auto* right = new QVBoxLayout;
    right->addWidget(columnsGroup);
    right->addLayout(reports, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(filesGroup, 3);
    body->addLayout(right, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(StatusBar);
    resize(980, 480);
}

void TReportDupSP::columns(ReportColumn (&out)[4]) const {
    const ReportColumns shown = Columns();
    for (int i = 0; i < 4; ++i) out[i] = shown.columns[i];
}

ReportColumns TReportDupSP::Columns() const {
    ReportColumns shown;
    fields_.read(ReportFields(shown));
    return shown;
}

void TReportDupSP::RunReport(
    bool usesColumns,
    const std::function<int(const ReportColumn (&)[4], const std::string&)>& write) {
    ReportColumn defined[4];
    columns(defined);
    // Refuse a column that would read past the trace header before anything is created.
    const std::string problem = usesColumns ? CheckReportColumns(defined) : std::string();
    if (!problem.empty()) {
        ui().message(MessageKind::Error, problem);
        return;
    }
    // The user confirms before an existing file is replaced; a cancelled dialog returns no path,
    // and nothing runs.
    FileDialogOptions options;
    options.askBeforeOverwrite = true;
    const auto path = ui().saveFile(options);
    if (!path) return;
    // The file list and the five report buttons are disabled while write runs; Close and Help are
    // not among them.
    RunScope run(*this,
                 {FileList,
                  Report,
                  ReportNoDupButton,
                  ReportNoZeroButton,
                  ReportBinaryButton,
                  ReportEbcidicButton});
    // write returns the number of files reported, or -1 when the writer has already given its own
    // message.
    const int reported = write(defined, *path);
    // A negative count leaves the status alone; 3 gives "Processing done: 3 files reported", and 1
    // gives "1 file reported".
    if (reported >= 0)
        ui().setStatus("Processing done: " + std::to_string(reported) +
                       (reported == 1 ? " file reported" : " files reported"));
}

void TReportDupSP::TraceReportClick(TraceReportFilter filter) {
    // The lambda takes filter by reference, which holds because RunReport calls it before
    // returning.
    RunReport(true, [&](const ReportColumn(&defined)[4], const std::string& path) {
        return WriteTraceHeaderReport(FileList->list().CheckedPaths(), defined, filter, path, ui());
    });
}

void TReportDupSP::ReportBinaryButtonClick() {
    RunReport(true, [&](const ReportColumn(&defined)[4], const std::string& path) {
        return WriteBinaryHeaderReport(FileList->list().CheckedPaths(), defined, path, ui());
    });
}

void TReportDupSP::ReportEbcidicButtonClick() {
    // The textual header report takes no columns, so RunReport is told not to check them, and the
    // lambda ignores them.
    RunReport(false, [&](const ReportColumn(&)[4], const std::string& path) {
        return WriteTextHeaderReport(FileList->list().CheckedPaths(), path, ui());
    });
}
