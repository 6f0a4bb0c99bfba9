/*
 * A Qt dialog for the batch cut that lays out the file list, polygon editor, coordinate word
 * controls, trace range and output folder boxes, and the three cut buttons. The coordinate
 * controls are made from CutBatchFields on a default settings value and bound through fields_ by
 * option name. Settings later reads them back through the same field list into a fresh settings
 * value. Each cut button sets its CutMode and passes the checked paths, all listed paths and the
 * settings to CutBatch.
 */
#include "tools/edit/cut_batch_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "core/interaction.h"
#include "widgets/entry_fields.h"
#include "widgets/file_list_view.h"
#include "widgets/polygon_editor.h"
#include "widgets/status_progress.h"

using named_controls::Named;


TCutForm2::TCutForm2() {
    setObjectName("CutForm2");
    setWindowTitle("Cut multiple segy files by trace or XY");

    FileListOptions options;
    options.hint = "Double click on file to launch header viewer";
    FileList = new TSegyFileListView(options, this);
    // SegyCheckListBox is the list widget owned by FileList, kept here as a second pointer to it.
    SegyCheckListBox = FileList->SegyCheckListBox;
    FileList->SegyDataButton->setToolTip("Select segy files");
    FileList->SegyDataButton->setStatusTip("Select segy files");

    PolygonEditor = new TPolygonEditor(this);
    // The defaults only give the new controls their starting values; the settings object itself is
    // not kept.
    CutBatchSettings defaults;
    const ToolFields fields = CutBatchFields(defaults);
    XFormatCombo = fields_.formatField(this, fields, "x-format");
    YFormatCombo = fields_.formatField(this, fields, "y-format");
    XbyteLocField = fields_.wholeField(this, fields, "x-byte");
    YbyteLocField = fields_.wholeField(this, fields, "y-byte");
    CheckBox1 = fields_.switchField(this, fields, "copy-whole-file");

    TraceSelectField = Named(new QLineEdit(this),
                             "TraceSelectField",
                             "multiple trace ranges (t1-t2) separated by comma (,)");
    TraceSelectField->setMaxLength(255);
    // The validator admits only digits, commas and hyphens, so a text like "1-10,20-30" can be
    // typed. Order and bounds are checked by ParseTraceRanges when a cut runs.
    TraceSelectField->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9,\\-]*"), TraceSelectField));
    ClearRangesButton = Named(new QToolButton(this), "ClearRangesButton", "Clear trace ranges box");
    ClearRangesButton->setIcon(style()->standardIcon(QStyle::SP_LineEditClearButton));
    connect(ClearRangesButton, &QToolButton::clicked, TraceSelectField, &QLineEdit::clear);

    DirField = Named(new QLineEdit(this),
                     "DirField",
                     "if left blank output segy files are stored  in input segy directories");
    // The field is read-only, so the folder is set only through DirButtonClick; an empty field
    // leaves outputs beside their inputs.
    DirField->setReadOnly(true);
    DirField->setMaxLength(255);
    DirButton = Named(new QToolButton(this), "DirButton", "Select output directory");
    DirButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    connect(DirButton, &QToolButton::clicked, this, &TCutForm2::DirButtonClick);

    XYButton = Named(new QPushButton("Cut by XY", this), "XYButton", "Cut using XY polygon");
    TraceButton =
        Named(new QPushButton("Cut by trace", this), "TraceButton", "Cut using  trace selction");
    BothButton = Named(new QPushButton("Cut by XY and trace", this),
                       "BothButton",
                       "Cut using both: XY polygon and trace selection");
    connect(XYButton, &QPushButton::clicked, this, [this] { CutButtonClick(CutMode::ByXY); });
    connect(TraceButton, &QPushButton::clicked, this, [this] { CutButtonClick(CutMode::ByTrace); });
    connect(BothButton, &QPushButton::clicked, this, [this] { CutButtonClick(CutMode::Both); });
    HelpButton = makeHelpButton("cut2dbatch");
    CloseButton = Named(new QPushButton("Close", this), "CloseButton");
    connect(CloseButton, &QPushButton::clicked, this, &TCutForm2::reject);
    StatusBar = new TStatusProgressBar(this);
    setHintBar(StatusBar);

    auto* coordinates = new QGridLayout;
    const auto caption = [&](const char* option) {
        // The labels take their text from the same field captions, such as "X format" and "X byte
        // loc".
        return new QLabel(Q(FieldNamed(fields, option).caption), this);
    };
    coordinates->addWidget(caption("x-format"), 0, 0);
    coordinates->addWidget(XFormatCombo, 0, 1);
    coordinates->addWidget(caption("x-byte"), 0, 2);
    coordinates->addWidget(XbyteLocField, 0, 3);
    coordinates->addWidget(caption("y-format"), 1, 0);
    coordinates->addWidget(YFormatCombo, 1, 1);
    coordinates->addWidget(caption("y-byte"), 1, 2);
    coordinates->addWidget(YbyteLocField, 1, 3);
    coordinates->addWidget(CheckBox1, 2, 0, 1, 4);
    auto* polygonColumn = new QVBoxLayout;
    polygonColumn->addWidget(PolygonEditor, 1);
    polygonColumn->addLayout(coordinates);

    auto* rangesBox = new QGroupBox("Trace range selection", this);
    auto* rangesRow = new QHBoxLayout(rangesBox);
    rangesRow->addWidget(TraceSelectField);
    rangesRow->addWidget(ClearRangesButton);
    auto* dirBox = new QGroupBox("Select output directory", this);
    auto* dirRow = new QHBoxLayout(dirBox);
    dirRow->addWidget(DirField);
    dirRow->addWidget(DirButton);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {XYButton, TraceButton, BothButton}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(HelpButton);
    buttons->addWidget(CloseButton);

    auto* top = new QHBoxLayout;
    // Stretch 3 against 2 gives the file list three fifths of the top row's width, and stretch 1
    // on the top row gives it all extra height.
    top->addWidget(FileList, 3);
    top->addLayout(polygonColumn, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(rangesBox);
    layout->addWidget(dirBox);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar);
    resize(1000, 620);
}

void TCutForm2::showEvent(QShowEvent* event) {
    TToolDialog::showEvent(event);
    // showRowCount is called only when the program shows the dialog, not when the window system
    // does, for example when a minimised window is restored.
    if (!event->spontaneous()) PolygonEditor->showRowCount();
}

CutBatchSettings TCutForm2::Settings() const {
    CutBatchSettings settings;
    settings.traceRanges = S(TraceSelectField->text());
    settings.polygon = PolygonEditor->polygon();
    // CutBatchFields binds the fields to this settings value, so fields_.read writes the X and Y
    // words, their formats and the whole-file switch into it. The mode stays at its default until
    // CutButtonClick sets it.
    fields_.read(CutBatchFields(settings));
    settings.outputFolder = S(DirField->text());
    return settings;
}

void TCutForm2::CutButtonClick(CutMode mode) {
    CutBatchSettings settings = Settings();
    settings.mode = mode;
    std::vector<std::string> listed;
    // Every item in the list is collected, checked or not, so CutBatch can refuse an output that
    // names any listed file.
    for (const FileListItem& item : FileList->list().items()) listed.push_back(item.path);
    // RunScope is handed the list, polygon editor, cut buttons and folder button, and it lives
    // until CutBatch returns. The batch result is not used here; CutBatch sets the final status
    // text itself.
    RunScope run(*this, {FileList, PolygonEditor, XYButton, TraceButton, BothButton, DirButton});
    CutBatch(FileList->list().CheckedPaths(), listed, settings, ui());
}

void TCutForm2::DirButtonClick() {
    std::error_code ignored;
    const std::string current = S(DirField->text());
    // The folder dialog starts in the current folder only when the field names an existing
    // directory. Cancelling leaves the field as it was.
    const std::string start =
        std::filesystem::is_directory(current, ignored) ? current : std::string();
    if (auto folder = ui().chooseFolder(start)) DirField->setText(Q(*folder));
}
