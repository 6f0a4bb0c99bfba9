/*
 * Builds the Ascii XY converter window: a group for the file's column layout, a group for one
 * typed point, input and output coordinate panels, and a command row with a status bar. The
 * constructor makes these parts in keyboard order and then starts the coordinate engine, which
 * fills the panel lists and finds the settings folder. Each show that the program itself causes
 * refreshes the projection fields, reloads the saved format list and clears the file name. Convert
 * gathers the widgets into AsciiConversionSettings and runs ConvertAsciiFile inside a RunScope.
 * The format buttons read, save and delete named layouts held under the settings folder.
 */
#include "tools/nav/ascii_xy_converter_form.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/interaction.h"
#include "core/number_formats.h"
#include "tools/nav/about_datconv_form.h"
#include "tools/nav/converter_form.h"
#include "tools/nav/coordinate_panel.h"
#include "widgets/entry_fields.h"
#include "widgets/forms.h"
#include "widgets/status_progress.h"

namespace {

// Gives a widget its object name and hints. The tooltip gets the short hint, and the status tip
// gets the long hint, or the short one when there is no long hint. Empty hints leave the tips
// unset.
template <typename Widget>
Widget* Named(Widget* widget, const char* name, const QString& hint = QString(),
              const QString& longHint = QString()) {
    widget->setObjectName(name);
    if (!hint.isEmpty()) widget->setToolTip(hint);
    const QString tip = longHint.isEmpty() ? hint : longHint;
    if (!tip.isEmpty()) widget->setStatusTip(tip);
    return widget;
}

QSpinBox* Count(QWidget* parent, const char* name, const QString& hint,
                const QString& longHint = QString()) {
    auto* field = Named(new QSpinBox(parent), name, hint, longHint);
    // The range starts at 0, so a first column or width of 0 can be entered; ConvertAsciiFile
    // refuses such a layout when it runs.
    field->setRange(0, 99999);
    return field;
}

QToolButton* AttachedButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon,
                            const QString& hint) {
    auto* button = Named(new QToolButton(parent), name, hint);
    button->setIcon(parent->style()->standardIcon(icon));
    return button;
}

QLineEdit* PointField(QWidget* parent, const char* name) {
    auto* field = Named(new QLineEdit(parent), name);
    // Allows an optional minus sign, up to 10 integer digits, and an optional dot with up to 15
    // decimals. Partial text such as "-" or "12." is still accepted while typing.
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression("-?\\d{0,10}(\\.\\d{0,15})?"), field));
    return field;
}

double Value(const QLineEdit* field) {
    bool ok = false;
    const double value = field->text().toDouble(&ok);
    // Text that does not parse, such as an empty field or a lone "-", is read as 0.0, so the point
    // is converted at that value instead of being refused.
    return ok ? value : 0.0;
}

}  // namespace

TAsciiXYConverter::TAsciiXYConverter() {
    setObjectName("AsciiXYConverter");
    setWindowTitle("Ascii XY converter");
    // The parts in the order the keyboard visits them.
    makeFormatGroup();
    makePointGroup();
    makeCoordinatePanels();
    makeCommands();
    layOut();
    startEngine();
}

void TAsciiXYConverter::makeFormatGroup() {
    FormatGroup = new QGroupBox("Format for reading and writing values in ascii file", this);
    // The file name field is only filled by the folder button or by typing. ConvertAsciiFile
    // checks later that the file exists.
    AsciiFileNameField = Named(new QLineEdit(FormatGroup), "AsciiFileNameField");
    OvcAttachedButton3 =
        AttachedButton(FormatGroup, "OvcAttachedButton3", QStyle::SP_DirOpenIcon, "select file");
    connect(OvcAttachedButton3,
            &QToolButton::clicked,
            this,
            &TAsciiXYConverter::OvcAttachedButton3Click);
    SkipLinesField = Count(FormatGroup, "SkipLinesField", "lines to skip");
    StartColumnFieldX = Count(FormatGroup, "StartColumnFieldX", "first column X");
    WidthColumnFieldX = Count(FormatGroup,
                              "WidthColumnFieldX",
                              "width X",
                              "number of columns including dot and decimal places");
    NumberDecPlacesFieldX = Count(FormatGroup, "NumberDecPlacesFieldX", "decimal places X");
    StartColumnFieldY = Count(FormatGroup, "StartColumnFieldY", "first column Y");
    WidthColumnFieldY = Count(FormatGroup,
                              "WidthColumnFieldY",
                              "width Y",
                              "number of columns including dot and decimal places");
    NumberDecPlacesFieldY = Count(FormatGroup, "NumberDecPlacesFieldY", "decimal places Y");
    TabSizeCombo =
        Named(new QComboBox(FormatGroup), "TabSizeCombo", "expand tabs to blanks in nav file");
    // The chosen text is turned into the tab size with toInt() when Convert is pressed.
    TabSizeCombo->addItems({"8", "4"});
    ScalerIn = Named(new QComboBox(FormatGroup),
                     "ScalerIn",
                     "Scaler to multiply input coordinates",
                     "scaler may be used to convert coordinates from feet to meters");
    ScalerOut = Named(new QComboBox(FormatGroup),
                      "ScalerOut",
                      "Scaler to multiply output coordinates",
                      "scaler may be used to convert coordinates from meters to feet");
    ScalerIn->addItems({"1", "0.3048"});
    ScalerOut->addItems({"1", "3.280839895"});
    for (QComboBox* scaler : {ScalerIn, ScalerOut}) {
        scaler->setEditable(true);
        // NoInsert keeps a typed scaler out of the item list; the typed text is still read through
        // currentText and checked by ParseScaler.
        scaler->setInsertPolicy(QComboBox::NoInsert);
        LimitScalerKeys(scaler);
    }
    AsciiFormatCombo = Named(new QComboBox(FormatGroup),
                             "AsciiFormatCombo",
                             "select format to read and write values in ascii file");
    // activated is emitted only on a user choice, not when the code sets the index, so
    // LoadFormatList and the save button select an entry without overwriting the column fields.
    connect(
        AsciiFormatCombo, &QComboBox::activated, this, &TAsciiXYConverter::AsciiFormatComboClick);
    OvcAttachedButton6 = AttachedButton(
        FormatGroup, "OvcAttachedButton6", QStyle::SP_DialogSaveButton, "save format");
    OvcAttachedButton7 =
        AttachedButton(FormatGroup, "OvcAttachedButton7", QStyle::SP_TrashIcon, "delete format");
    connect(OvcAttachedButton6,
            &QToolButton::clicked,
            this,
            &TAsciiXYConverter::OvcAttachedButton6Click);
    connect(OvcAttachedButton7,
            &QToolButton::clicked,
            this,
            &TAsciiXYConverter::OvcAttachedButton7Click);

    auto* format = new QGridLayout(FormatGroup);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(AsciiFileNameField, 1);
    fileRow->addWidget(OvcAttachedButton3);
    format->addWidget(FieldLabel(FormatGroup, "ascii file name", AsciiFileNameField), 0, 0);
    format->addLayout(fileRow, 0, 1, 1, 5);
    // Each call puts a caption in the given grid column and its field in the next one, so each of
    // rows 1 to 4 holds up to three pairs in columns 0 to 5. The file row and the format row span
    // columns 1 to 5.
    const auto put = [&](int row, int column, const QString& caption, QWidget* field) {
        format->addWidget(FieldLabel(FormatGroup, caption, field), row, column);
        format->addWidget(field, row, column + 1);
    };
    put(1, 0, "first column X", StartColumnFieldX);
    put(1, 2, "width X", WidthColumnFieldX);
    put(1, 4, "decimal places X", NumberDecPlacesFieldX);
    put(2, 0, "first column Y", StartColumnFieldY);
    put(2, 2, "width Y", WidthColumnFieldY);
    put(2, 4, "decimal places Y", NumberDecPlacesFieldY);
    put(3, 0, "lines to skip", SkipLinesField);
    put(3, 2, "tab size", TabSizeCombo);
    put(4, 0, "scaler input", ScalerIn);
    put(4, 2, "scaler output", ScalerOut);
    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(AsciiFormatCombo, 1);
    formatRow->addWidget(OvcAttachedButton6);
    formatRow->addWidget(OvcAttachedButton7);
    format->addWidget(FieldLabel(FormatGroup, "Select format", AsciiFormatCombo), 5, 0);
    format->addLayout(formatRow, 5, 1, 1, 5);
}

void TAsciiXYConverter::makePointGroup() {
    PointGroup = new QGroupBox("Point conversion", this);
    auto* pointIn = new QGroupBox("Input", PointGroup);
    auto* pointOut = new QGroupBox("Output", PointGroup);
    InputEastingField = PointField(pointIn, "InputEastingField");
    InputNorthingField = PointField(pointIn, "InputNorthingField");
    OutputEastingField = PointField(pointOut, "OutputEastingField");
    OutputNorthingField = PointField(pointOut, "OutputNorthingField");
    auto* inForm = new QFormLayout(pointIn);
    inForm->addRow("Easting (input)", InputEastingField);
    inForm->addRow("Northing (input)", InputNorthingField);
    auto* outForm = new QFormLayout(pointOut);
    outForm->addRow("Easting (output)", OutputEastingField);
    outForm->addRow("Northing (output)", OutputNorthingField);
    ConvertPointButton = HintedButton(
        PointGroup, "ConvertPointButton", "Convert point", "Convert point coordinates");
    connect(ConvertPointButton,
            &QPushButton::clicked,
            this,
            &TAsciiXYConverter::ConvertPointButtonClick);
    // The convert button sits between the input and output groups, and the two groups share the
    // spare width equally.
    auto* pointRow = new QHBoxLayout(PointGroup);
    pointRow->addWidget(pointIn, 1);
    pointRow->addWidget(ConvertPointButton);
    pointRow->addWidget(pointOut, 1);
}

void TAsciiXYConverter::makeCoordinatePanels() {
    InputPanel = new TCoordinateSystemPanel(CoordinateDirection::Input, this);
    OutputPanel = new TCoordinateSystemPanel(CoordinateDirection::Output, this);
    // Nothing in this file assigns InputProjectionCombo or OutputProjectionCombo, so the connects
    // below that use them must stay after the panel calls.
    NamePanelControls(this);
    CoupleHemispheres(InputPanel, OutputPanel);
    // Each projection change shows the fields of the new projection on its own side only.
    connect(InputProjectionCombo, &QComboBox::currentIndexChanged, this, [this] {
        InputPanel->ShowProjectionFields(TheCoordinateEngine());
    });
    connect(OutputProjectionCombo, &QComboBox::currentIndexChanged, this, [this] {
        OutputPanel->ShowProjectionFields(TheCoordinateEngine());
    });
}

void TAsciiXYConverter::makeCommands() {
    ConvertButton =
        HintedButton(this, "ConvertButton", "Convert", "Convert coordinates in ascii file");
    AboutButton = HintedButton(this, "AboutButton", "About software");
    HelpButton = makeHelpButton("asciidatumconverter");
    CloseButton = HintedButton(this, "CloseButton", "Close");
    connect(ConvertButton, &QPushButton::clicked, this, &TAsciiXYConverter::ConvertButtonClick);
    connect(AboutButton, &QPushButton::clicked, this, &TAsciiXYConverter::AboutButtonClick);
    // Close rejects the dialog, as Escape does.
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    StatusBar = new TStatusProgressBar(this);
    setHintBar(StatusBar);
}

void TAsciiXYConverter::layOut() {
    auto* sides = new QHBoxLayout;
    sides->addWidget(InputPanel, 1);
    sides->addWidget(OutputPanel, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FormatGroup);
    layout->addLayout(sides, 1);
    layout->addWidget(PointGroup);
    layout->addLayout(CommandRow({ConvertButton, AboutButton, HelpButton, CloseButton}));
    layout->addWidget(StatusBar);
}

void TAsciiXYConverter::startEngine() {
    CoordinateEngine& engine = TheCoordinateEngine();
    engine.InitializeEngine();
    // The engine is initialized before the lists are filled from it, and both panels read the same
    // engine.
    InputPanel->FillLists(engine, ui());
    OutputPanel->FillLists(engine, ui());
    settingsFolder = SettingsFolder();
    // Without a settings folder the window still works, but the format list stays empty and the
    // format commands have no folder to use.
    if (settingsFolder.empty())
        ui().message(MessageKind::Plain, "unable to locate settings folder");
    // No button is pressed by Enter: a run changes files, and a point field is no place for it.
    for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);
    resize(1100, 720);
}

void TAsciiXYConverter::showEvent(QShowEvent* event) {
    TToolDialog::showEvent(event);
    // Spontaneous shows, such as a restore from minimized, keep the current fields. Only a show
    // requested by the program resets them.
    if (event->spontaneous()) return;
    InputPanel->ShowProjectionFields(TheCoordinateEngine());
    OutputPanel->ShowProjectionFields(TheCoordinateEngine());
    LoadFormatList();
    // The file name is cleared on every such show, so a file is never carried from one opening to
    // the next.
    AsciiFileNameField->clear();
}

void TAsciiXYConverter::LoadFormatList() {
    AsciiFormatCombo->clear();
    if (!settingsFolder.empty())
        for (const std::string& name : ListXyFormats(XyFormatFile(settingsFolder)))
            AsciiFormatCombo->addItem(Q(name));
    // No entry is selected after a reload, so the delete button does nothing until a format is
    // chosen.
    AsciiFormatCombo->setCurrentIndex(-1);
}

AsciiColumns TAsciiXYConverter::Columns() const {
    // The values follow the member order of AsciiColumns: skipLines, then first column, width and
    // decimals for X, then the same three for Y. Reordering either side swaps fields silently.
    return {SkipLinesField->value(),
            StartColumnFieldX->value(),
            WidthColumnFieldX->value(),
            NumberDecPlacesFieldX->value(),
            StartColumnFieldY->value(),
            WidthColumnFieldY->value(),
            NumberDecPlacesFieldY->value()};
}

void TAsciiXYConverter::OvcAttachedButton3Click() {
    if (const auto path = ui().openFile(FileDialogOptions{})) AsciiFileNameField->setText(Q(*path));
}

void TAsciiXYConverter::AsciiFormatComboClick() {
    // With nothing selected or no settings folder, there is no file to read from and the fields
    // stay as they are.
    if (AsciiFormatCombo->currentIndex() < 0 || settingsFolder.empty()) return;
    const auto format =
        ReadXyFormat(XyFormatFile(settingsFolder), S(AsciiFormatCombo->currentText()));
    // A name that can no longer be read leaves the fields untouched.
    if (!format) return;
    // The tab size is not part of a saved format and keeps its current choice.
    SkipLinesField->setValue(format->skipLines);
    StartColumnFieldX->setValue(format->firstColumnX);
    StartColumnFieldY->setValue(format->firstColumnY);
    WidthColumnFieldX->setValue(format->widthX);
    WidthColumnFieldY->setValue(format->widthY);
    NumberDecPlacesFieldX->setValue(format->decimalPlacesX);
    NumberDecPlacesFieldY->setValue(format->decimalPlacesY);
    ScalerIn->setCurrentText(Q(FormatGeneral(format->scalerIn)));
    ScalerOut->setCurrentText(Q(FormatGeneral(format->scalerOut)));
}

void TAsciiXYConverter::OvcAttachedButton6Click() {
    // Both scalers are parsed before anything is saved, so a bad scaler ends the command before
    // the save question.
    const auto scalerIn = ParseScaler(S(ScalerIn->currentText()), ui());
    if (!scalerIn) return;
    const auto scalerOut = ParseScaler(S(ScalerOut->currentText()), ui());
    if (!scalerOut) return;
    const AsciiColumns c = Columns();
    XyFormat format;
    format.skipLines = c.skipLines;
    format.firstColumnX = c.firstColumnX;
    format.firstColumnY = c.firstColumnY;
    format.widthX = c.widthX;
    format.widthY = c.widthY;
    format.decimalPlacesX = c.decimalPlacesX;
    format.decimalPlacesY = c.decimalPlacesY;
    format.scalerIn = *scalerIn;
    format.scalerOut = *scalerOut;
    // A null result means nothing was saved, and the list stays as it is.
    const auto name = SaveXyFormatAsked(settingsFolder, format, ui());
    if (!name) return;
    // An exact, case-sensitive search finds a name that was saved again, so overwriting a format
    // selects the existing entry instead of adding a second copy.
    int index = AsciiFormatCombo->findText(Q(*name), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        AsciiFormatCombo->addItem(Q(*name));
        index = AsciiFormatCombo->count() - 1;
    }
    AsciiFormatCombo->setCurrentIndex(index);
}

void TAsciiXYConverter::OvcAttachedButton7Click() {
    const int index = AsciiFormatCombo->currentIndex();
    if (index < 0) return;
    // The list entry is removed only when the delete is confirmed and done.
    if (DeleteXyFormatAsked(settingsFolder, S(AsciiFormatCombo->itemText(index)), ui()))
        AsciiFormatCombo->removeItem(index);
}

void TAsciiXYConverter::ConvertButtonClick() {
    AsciiConversionSettings s;
    // Scalers are parsed before the run starts; a bad one ends the command with no change to any
    // file.
    const auto scalerIn = ParseScaler(S(ScalerIn->currentText()), ui());
    if (!scalerIn) return;
    const auto scalerOut = ParseScaler(S(ScalerOut->currentText()), ui());
    if (!scalerOut) return;
    s.scalerIn = *scalerIn;
    s.scalerOut = *scalerOut;
    s.inputPath = S(AsciiFileNameField->text());
    s.columns = Columns();
    s.tabSize = TabSizeCombo->currentText().toInt();
    s.input = InputPanel->Settings();
    s.output = OutputPanel->Settings();
    // The listed widgets are handed to the RunScope for the length of the run, which lasts until
    // this method returns.
    RunScope run(*this, {FormatGroup, InputPanel, OutputPanel, PointGroup, ConvertButton});
    run.setStopMessage(std::string());  // the run says itself where it stopped
    // The result is not used here; ConvertAsciiFile reports its own errors and its end to the
    // user.
    ConvertAsciiFile(TheCoordinateEngine(), s, ui());
    // Clears the status bar's progress once the run has returned.
    StatusBar->clearProgress();
}

void TAsciiXYConverter::ConvertPointButtonClick() {
    const auto point = ConvertAsciiPoint(TheCoordinateEngine(),
                                         InputPanel->Settings(),
                                         OutputPanel->Settings(),
                                         Value(InputEastingField),
                                         Value(InputNorthingField),
                                         ui());
    // When nothing comes back, the error has already been shown and the output fields keep their
    // previous text.
    if (!point) return;
    OutputEastingField->setText(Q(FormatGeneral(point->first)));
    OutputNorthingField->setText(Q(FormatGeneral(point->second)));
}

void TAsciiXYConverter::AboutButtonClick() { AboutDatConvForm->exec(); }
