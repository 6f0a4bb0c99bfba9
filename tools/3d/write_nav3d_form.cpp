/*
 * Builds the "Write navigation 3D" window and turns its entries into the settings that
 * WriteNavigation3D runs on. The constructor creates the eight header-word fields through
 * wordFields_ from a default WriteNav3DSettings, then a three-row grid of corner-point fields,
 * then the buttons, and ends with Reset so the fields show the defaults. Settings reads the word
 * fields and the corner rows back into a fresh WriteNav3DSettings. Reset runs at construction,
 * when the application shows the window and in done, so each opening starts from an empty file
 * name and default words while the corner points keep what was typed.
 */
#include "tools/3d/write_nav3d_form.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include "widgets/entry_fields.h"
#include "widgets/status_progress.h"

namespace {
// Ordinal words for the tooltips, indexed by the corner row 0..2.
const char* const kOrdinals[3] = {"first", "second", "third"};

// Coordinate fields show two decimals and accept values from -999999999.99 to 999999999.99.
QDoubleSpinBox* CoordinateField(QWidget* parent, const QString& name, const QString& hint) {
    auto* field = new QDoubleSpinBox(parent);
    field->setObjectName(name);
    field->setToolTip(hint);
    field->setStatusTip(hint);
    field->setDecimals(2);
    field->setRange(-999999999.99, 999999999.99);
    return field;
}

// Texts handed to the TGrid3DForm base constructor for its file row buttons.
TGrid3DForm::Captions NavCaptions() {
    TGrid3DForm::Captions captions;
    captions.browseHint = "select 3D file";
    captions.headersHint = "view headers";
    captions.browseCaption = "Select 3D file...";
    captions.headersCaption = "View headers";
    return captions;
}
}  // namespace

// The captions must exist before the base is built, hence the helper call in the initializer list.
TWriteNav3DForm::TWriteNav3DForm() : TGrid3DForm(NavCaptions()) {
    setObjectName("WriteNav3DForm");
    setWindowTitle("Write navigation 3D");

    // The field descriptions come from a default settings object, so the labels, ranges and
    // starting values match what the command-line tool uses.
    WriteNav3DSettings defaults;
    const ToolFields fields = WriteNav3DFields(defaults);
    InlineFormatCombo = wordFields_.formatField(this, fields, "inline-format");
    InlineByteLocField = wordFields_.wholeField(this, fields, "inline-byte");
    XlineFormatCombo = wordFields_.formatField(this, fields, "xline-format");
    XlineByteLocField = wordFields_.wholeField(this, fields, "xline-byte");
    XFormatCombo = wordFields_.formatField(this, fields, "x-format");
    XbyteLocField = wordFields_.wholeField(this, fields, "x-byte");
    YFormatCombo = wordFields_.formatField(this, fields, "y-format");
    YbyteLocField = wordFields_.wholeField(this, fields, "y-byte");

    // Pointers to the member pointers, so that one loop can create the three rows and still store
    // each widget in its named member.
    QSpinBox** inlines[3] = {&Iline1Field, &Iline2Field, &Iline3Field};
    QSpinBox** xlines[3] = {&Xline1Field, &Xline2Field, &Xline3Field};
    QDoubleSpinBox** eastings[3] = {&Easting1Field, &Easting2Field, &Easting3Field};
    QDoubleSpinBox** northings[3] = {&Northing1Field, &Northing2Field, &Northing3Field};
    auto* corners = new QGroupBox("Corner points coordinates", this);
    corners->setObjectName("CornerGroup");
    auto* grid = new QGridLayout(corners);
    for (int i = 0; i < 3; ++i) {
        // Row i is corner point i + 1, e.g. i = 0 gives "1" and "first corner point".
        const QString n = QString::number(i + 1);
        const QString which = QString(kOrdinals[i]) + " corner point";
        *inlines[i] = Int32Field(
            corners, qPrintable("Iline" + n + "Field"), "inline number for the " + which);
        *xlines[i] =
            Int32Field(corners, qPrintable("Xline" + n + "Field"), "xline number for the " + which);
        (*inlines[i])->setObjectName("Iline" + n + "Field");
        (*xlines[i])->setObjectName("Xline" + n + "Field");
        *eastings[i] =
            CoordinateField(corners, "Easting" + n + "Field", "Easting value for the " + which);
        *northings[i] =
            CoordinateField(corners, "Northing" + n + "Field", "Northing value for the " + which);
        // Each row holds four label and field pairs: inline in columns 0-1, xline in 2-3, easting
        // in 4-5, northing in 6-7.
        grid->addWidget(FieldLabel(corners, "Inline number " + n, *inlines[i]), i, 0);
        grid->addWidget(*inlines[i], i, 1);
        grid->addWidget(FieldLabel(corners, "Xline number " + n, *xlines[i]), i, 2);
        grid->addWidget(*xlines[i], i, 3);
        grid->addWidget(FieldLabel(corners, "Easting " + n, *eastings[i]), i, 4);
        grid->addWidget(*eastings[i], i, 5);
        grid->addWidget(FieldLabel(corners, "Northing " + n, *northings[i]), i, 6);
        grid->addWidget(*northings[i], i, 7);
    }
    // Only the field columns stretch, so labels keep their natural width when the window widens.
    for (int column : {1, 3, 5, 7}) grid->setColumnStretch(column, 1);

    // Run starts the write; Close only rejects the dialog, and done then resets the fields.
    RunButton = HintedButton(this, "RunButton", "Write Navigation");
    HelpButton = makeHelpButton("writenav3d");
    CancelButton = HintedButton(this, "CancelButton", "Close");
    connect(RunButton, &QPushButton::clicked, this, &TWriteNav3DForm::RunButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* lines = new QGroupBox("Inlines / Xlines", this);
    lines->setObjectName("LinesGroup");
    auto* lineGrid = new QGridLayout(lines);
    lineGrid->addWidget(wordFields_.label(lines, fields, "inline-format"), 0, 0);
    lineGrid->addWidget(InlineFormatCombo, 0, 1);
    lineGrid->addWidget(wordFields_.label(lines, fields, "inline-byte"), 0, 2);
    lineGrid->addWidget(InlineByteLocField, 0, 3);
    lineGrid->addWidget(wordFields_.label(lines, fields, "xline-format"), 1, 0);
    lineGrid->addWidget(XlineFormatCombo, 1, 1);
    lineGrid->addWidget(wordFields_.label(lines, fields, "xline-byte"), 1, 2);
    lineGrid->addWidget(XlineByteLocField, 1, 3);
    lineGrid->setColumnStretch(1, 1);
    auto* xy = new QGroupBox("Coordinates XY", this);
    xy->setObjectName("XYGroup");
    auto* xyGrid = new QGridLayout(xy);
    xyGrid->addWidget(wordFields_.label(xy, fields, "x-format"), 0, 0);
    xyGrid->addWidget(XFormatCombo, 0, 1);
    xyGrid->addWidget(wordFields_.label(xy, fields, "x-byte"), 0, 2);
    xyGrid->addWidget(XbyteLocField, 0, 3);
    xyGrid->addWidget(wordFields_.label(xy, fields, "y-format"), 1, 0);
    xyGrid->addWidget(YFormatCombo, 1, 1);
    xyGrid->addWidget(wordFields_.label(xy, fields, "y-byte"), 1, 2);
    xyGrid->addWidget(YbyteLocField, 1, 3);
    xyGrid->setColumnStretch(1, 1);
    auto* words = new QHBoxLayout;
    words->addWidget(lines);
    words->addWidget(xy);

    // X and Y are written here, not read: the geometry of a chosen file leaves them alone.
    setLineWordFields(InlineFormatCombo, InlineByteLocField, XlineFormatCombo, XlineByteLocField);

    // Top to bottom: file row, the two word groups side by side, the corner grid, free space, the
    // buttons and the status bar.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fileRow());
    layout->addLayout(words);
    layout->addWidget(corners);
    layout->addStretch();
    layout->addLayout(CommandRow({RunButton, HelpButton, CancelButton}));
    layout->addWidget(StatusBar);
    // No bottom margin, so the status bar sits on the lower edge of the window.
    layout->setContentsMargins(9, 9, 9, 0);
    // Called last, once every field it writes exists.
    Reset();
}

// The defaults come from a fresh WriteNav3DSettings rather than from the values last typed.
void TWriteNav3DForm::Reset() {
    FileNameField->clear();
    WriteNav3DSettings defaults;
    wordFields_.show(WriteNav3DFields(defaults));
}

// The fields are built over this settings object, which WriteNav3DFields takes by reference, and
// read stores the typed words into it.
WriteNav3DSettings TWriteNav3DForm::Settings() const {
    WriteNav3DSettings settings;
    settings.path = S(FileNameField->text());
    wordFields_.read(WriteNav3DFields(settings));
    const QSpinBox* inlines[3] = {Iline1Field, Iline2Field, Iline3Field};
    const QSpinBox* xlines[3] = {Xline1Field, Xline2Field, Xline3Field};
    const QDoubleSpinBox* eastings[3] = {Easting1Field, Easting2Field, Easting3Field};
    const QDoubleSpinBox* northings[3] = {Northing1Field, Northing2Field, Northing3Field};
    // Point i takes row i's four values, in the member order of ReferencePoint.
    for (int i = 0; i < 3; ++i)
        settings.points[i] = {
            inlines[i]->value(), xlines[i]->value(), eastings[i]->value(), northings[i]->value()};
    return settings;
}

// A stopped run gets an empty stop message because WriteNavigation3D reports itself how far it
// got.
void TWriteNav3DForm::RunButtonClick() {
    RunScope run(*this, {RunButton, BrowseButton, HeadersButton, FileNameField});
    run.setStopMessage(std::string());  // the tool says how far it got
    // RememberWords is called only when at least one trace was written; a run that stops before
    // any trace, for example at the confirmation box, leaves it uncalled.
    if (WriteNavigation3D(Settings(), ui()).tracesWritten > 0) RememberWords();
}

// Spontaneous show events come from the window system, e.g. restoring a minimised window, and must
// not wipe what the user typed; only a show by the application resets.
void TWriteNav3DForm::showEvent(QShowEvent* event) {
    TToolDialog::showEvent(event);
    if (event->spontaneous()) return;
    Reset();
    StatusBar->clearProgress();
}

// Reset runs before the base closes the dialog, for accept and reject alike, so the next opening
// starts clean.
void TWriteNav3DForm::done(int result) {
    Reset();
    StatusBar->clearProgress();
    TToolDialog::done(result);
}
