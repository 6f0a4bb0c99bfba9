/*
 * Builds the Cut 3D window and turns its widgets into a Subset3DSettings for the range buttons and
 * for the Extract and Blank runs. The constructor lays out the inherited file row and inline and
 * xline range groups beside an XY box and a polygon editor. Reset puts the file name, ranges and
 * XY choice back to defaults on each show the program asks for and on every close. Settings reads
 * the window afresh at each click, so every action sees the entries as they stand then. Remembered
 * header words are saved only after a range was found or a run returned an output path.
 */
#include "tools/3d/subset3d_form.h"

#include <QButtonGroup>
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

#include "widgets/entry_fields.h"
#include "widgets/polygon_editor.h"
#include "widgets/status_progress.h"

namespace {
PolygonEditorCaptions SubsetCaptions() {
    PolygonEditorCaptions captions;
    captions.loadName = "LoadDataButton";
    captions.loadCaption = "Load polygon";
    captions.loadHint = "Load polygon file";
    captions.saveName = "SaveDataButton";
    captions.saveCaption = "Save polygon";
    captions.saveHint = "Save polygon file";
    captions.rowsCaption = "number of rows";
    captions.rowsHint = "number of rows";
    captions.tableHint = "polygon data table";
    return captions;
}

// Only the inline and xline format-list hints are set; every other hint keeps its
// default-constructed value.
TLineRangeForm::RangeHints SubsetHints() {
    TLineRangeForm::RangeHints hints;
    hints.words = Subset3DWordHints();
    return hints;
}
}  // namespace

TSubset3DForm::TSubset3DForm() : TLineRangeForm(Captions(), SubsetHints()) {
    setObjectName("Subset3DForm");
    setWindowTitle("Cut 3D");
    Ranges->setFollowRadios(true);
    connect(GetInlineRangeButton,
            &QPushButton::clicked,
            this,
            &TSubset3DForm::GetInlineRangeButtonClick);
    connect(
        GetXlineRangeButton, &QPushButton::clicked, this, &TSubset3DForm::GetXlineRangeButtonClick);

    // The two radios share a button group, so checking one unchecks the other; only SetXYradio's
    // toggled signal is connected, and it fires on both checking and unchecking, so either choice
    // updates the X and Y fields.
    SetXYradio = new QRadioButton("Set XY polygon", this);
    SetXYradio->setObjectName("SetXYradio");
    WholeXYRadio = new QRadioButton("Whole XY extent", this);
    WholeXYRadio->setObjectName("WholeXYRadio");
    auto* xyRadios = new QButtonGroup(this);
    xyRadios->addButton(SetXYradio);
    xyRadios->addButton(WholeXYRadio);
    // The field list is built over a throwaway default settings object only to create the X and Y
    // widgets and their labels by field name; values are put in by Reset and read back by
    // Settings.
    Subset3DSettings defaults;
    const ToolFields fields = Subset3DFields(defaults);
    XFormatCombo = xyFields_.formatField(this, fields, "x-format");
    YFormatCombo = xyFields_.formatField(this, fields, "y-format");
    XbyteLocField = xyFields_.wholeField(this, fields, "x-byte");
    YbyteLocField = xyFields_.wholeField(this, fields, "y-byte");
    connect(SetXYradio, &QRadioButton::toggled, this, &TSubset3DForm::updateXYEnabled);
    setCoordinateWordFields(XFormatCombo, XbyteLocField, YFormatCombo, YbyteLocField);

    // The table, row-count and button pointers below are the editor's own child widgets, not
    // separate ones.
    PolygonEditor = new TPolygonEditor(this, SubsetCaptions());
    DataTable = PolygonEditor->DataTable;
    RowsNumberField = PolygonEditor->RowsNumberField;
    ResizeTableButton = PolygonEditor->ResizeTableButton;
    EmptyTableButton = PolygonEditor->EmptyTableButton;
    LoadDataButton = PolygonEditor->LoadPolyButton;
    SaveDataButton = PolygonEditor->SavePolyButton;

    RunButton = HintedButton(this, "RunButton", "Extract", "Extract selected trace range");
    BlankButton = HintedButton(this, "BlankButton", "Blank", "Blank traces inside XY polygon");
    HelpButton = makeHelpButton("cut3d");
    CancelButton = HintedButton(this, "CancelButton", "Close");
    // Both buttons run the same handler and differ only in the action they pass.
    connect(
        RunButton, &QPushButton::clicked, this, [this] { RunButtonClick(SubsetAction::Extract); });
    connect(
        BlankButton, &QPushButton::clicked, this, [this] { RunButtonClick(SubsetAction::Blank); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* xyBox = new QGroupBox("Coordinates XY", this);
    xyBox->setObjectName("XYGroup");
    auto* xy = new QGridLayout(xyBox);
    xy->addWidget(SetXYradio, 0, 0);
    xy->addWidget(WholeXYRadio, 0, 1);
    xy->addWidget(xyFields_.label(xyBox, fields, "x-format"), 1, 0);
    xy->addWidget(XFormatCombo, 1, 1);
    xy->addWidget(xyFields_.label(xyBox, fields, "x-byte"), 1, 2);
    xy->addWidget(XbyteLocField, 1, 3);
    xy->addWidget(xyFields_.label(xyBox, fields, "y-format"), 2, 0);
    xy->addWidget(YFormatCombo, 2, 1);
    xy->addWidget(xyFields_.label(xyBox, fields, "y-byte"), 2, 2);
    xy->addWidget(YbyteLocField, 2, 3);
    xy->setColumnStretch(1, 1);
    auto* tableBox = new QGroupBox("polygon data table", this);
    tableBox->setObjectName("PolygonGroup");
    auto* tableLayout = new QVBoxLayout(tableBox);
    tableLayout->addWidget(PolygonEditor);

    auto* left = new QVBoxLayout;
    left->addWidget(Ranges->InlineGroup);
    left->addWidget(Ranges->XlineGroup);
    left->addWidget(xyBox);
    left->addStretch();
    auto* middle = new QHBoxLayout;
    // The range groups and XY box take three parts of the width to the polygon table's two, and
    // the middle row gets all spare height.
    middle->addLayout(left, 3);
    middle->addWidget(tableBox, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fileRow());
    layout->addLayout(middle, 1);
    layout->addLayout(CommandRow({RunButton, BlankButton, HelpButton, CancelButton}));
    layout->addWidget(StatusBar);
    layout->setContentsMargins(9, 9, 9, 0);
    // Reset here fills the X and Y fields with their defaults and sets their enabled state for the
    // first time.
    Reset();
}

// Whole XY extent is the default, so after Reset the X and Y word fields are disabled; the polygon
// table is left as it is.
void TSubset3DForm::Reset() {
    FileNameField->clear();
    Ranges->Reset();
    WholeXYRadio->setChecked(true);
    Subset3DSettings defaults;
    xyFields_.show(Subset3DFields(defaults));
    updateXYEnabled();
}

// Enables the X and Y header-word widgets only while Set XY polygon is checked; it runs from the
// radio's toggled signal and from Reset.
void TSubset3DForm::updateXYEnabled() {
    const bool polygon = SetXYradio->isChecked();
    for (QWidget* field : {static_cast<QWidget*>(XFormatCombo),
                           static_cast<QWidget*>(YFormatCombo),
                           static_cast<QWidget*>(XbyteLocField),
                           static_cast<QWidget*>(YbyteLocField)})
        field->setEnabled(polygon);
}

Subset3DSettings TSubset3DForm::Settings() const {
    Subset3DSettings settings;
    settings.grid.path = S(FileNameField->text());
    Ranges->Read(settings.grid);
    settings.setXYPolygon = SetXYradio->isChecked();
    // The fields are made over this settings object, so reading the widgets into them sets its X
    // and Y words.
    xyFields_.read(Subset3DFields(settings));
    settings.polygon = PolygonEditor->polygon();
    return settings;
}

void TSubset3DForm::RunButtonClick(SubsetAction action) {
    RunScope run(*this,
                 {RunButton,
                  BlankButton,
                  BrowseButton,
                  HeadersButton,
                  FileNameField,
                  GetInlineRangeButton,
                  GetXlineRangeButton,
                  PolygonEditor});
    run.setStopMessage(std::string());  // the tool says how far it got
    // Settings is read once, at the click; the words are remembered only when the result carries
    // an output path, so a run that ends without one leaves the remembered words as they were.
    if (!Subset3D(Settings(), action, ui()).outputPath.empty()) RememberWords();
}

// Only the inline word is confirmed (no xline word is passed), and the range found goes into the
// inline group only.
void TSubset3DForm::GetInlineRangeButtonClick() {
    const Subset3DSettings settings = Settings();
    const Grid3D& grid = settings.grid;
    if (!ConfirmLineWords(grid.path, grid.inlineWord, nullptr, ui())) return;
    if (const auto range = GetInlineRange(grid, true, ui())) {
        Ranges->ShowInlineRange(*range);
        RememberWords();
    }
}

// Unlike the inline button, this holds a RunScope while the range is found and confirms both the
// inline and the xline word.
void TSubset3DForm::GetXlineRangeButtonClick() {
    RunScope run(*this,
                 {RunButton,
                  BlankButton,
                  BrowseButton,
                  FileNameField,
                  GetInlineRangeButton,
                  GetXlineRangeButton});
    const Subset3DSettings settings = Settings();
    const Grid3D& grid = settings.grid;
    if (!ConfirmLineWords(grid.path, grid.inlineWord, &grid.xlineWord, ui())) return;
    if (const auto range = GetXlineRange(grid, true, ui())) {
        Ranges->ShowXlineRange(*range);
        RememberWords();
    }
}

// Only shows the program asks for reset the window; spontaneous ones from the window system, such
// as restoring it from the taskbar, keep the user's entries.
void TSubset3DForm::showEvent(QShowEvent* event) {
    TToolDialog::showEvent(event);
    if (event->spontaneous()) return;
    Reset();
    StatusBar->clearProgress();
    PolygonEditor->showRowCount();
}

// Reset runs before the base class closes the window, so whether it is accepted or rejected the
// next opening starts from defaults.
void TSubset3DForm::done(int result) {
    Reset();
    StatusBar->clearProgress();
    TToolDialog::done(result);
}
