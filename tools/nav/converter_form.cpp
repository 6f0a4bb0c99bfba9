/*
 * Builds the window that converts X/Y coordinates in the trace headers of the checked SEGY files
 * between two coordinate systems. Each side has a header group, whose byte and format fields are
 * bound through fields_ to the ConversionFields descriptors, plus a scaler combo, two bias fields
 * and a coordinate panel. Settings() gathers these into HeaderConversionSettings and returns
 * nothing when a scaler is refused. ConvertButtonClick passes the settings and the checked paths
 * to ConvertTraceHeaders inside a RunScope.
 */
#include "tools/nav/converter_form.h"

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
#include <QVBoxLayout>

#include "core/interaction.h"
#include "tools/nav/about_datconv_form.h"
#include "tools/nav/coordinate_panel.h"
#include "widgets/entry_fields.h"
#include "widgets/file_list_view.h"
#include "widgets/forms.h"
#include "widgets/header_word_control.h"
#include "widgets/status_progress.h"

namespace {

// An editable scaler list whose first item is chosen at the start. NoInsert keeps typed values out
// of the list, and the same hint is used as tooltip and status tip.
QComboBox* ScalerCombo(QWidget* parent, const char* name, const QStringList& items,
                       const QString& hint) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->addItems(items);
    combo->setCurrentIndex(0);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setToolTip(hint);
    combo->setStatusTip(hint);
    LimitScalerKeys(combo);
    return combo;
}

QLineEdit* BiasField(QWidget* parent, const char* name, const ToolField& bias) {
    const QString hint = QString::fromStdString(bias.hint);
    // The field starts with the descriptor's value text and shows its hint as both tooltip and
    // status tip.
    auto* field = new QLineEdit(QString::fromStdString(bias.valueText()), parent);
    field->setObjectName(name);
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression("-?\\d{0,7}(\\.\\d{0,2})?"), field));
    field->setToolTip(hint);
    field->setStatusTip(hint);
    return field;
}

double Bias(const QLineEdit* field) {
    bool ok = false;
    const double value = field->text().toDouble(&ok);
    // A field that does not parse, such as an empty field or a lone "-", gives a bias of 0.0.
    return ok ? value : 0.0;
}

}  // namespace

TConverterForm2::TConverterForm2() {
    setObjectName("ConverterForm2");
    setWindowTitle("Convert datum/projection");

    FileListOptions options;
    options.hint = "Double click on file to launch header viewer";
    auto* filesGroup = new QGroupBox("SEGY file list", this);
    FileList = new TSegyFileListView(options, filesGroup);
    // The check list inside the file view is kept as a member of its own.
    SegyCheckListBox = FileList->SegyCheckListBox;
    (new QVBoxLayout(filesGroup))->addWidget(FileList);

    InputSegyGroup = new QGroupBox("Input segy parameters", this);
    // The default settings are used only to build the descriptors, whose hints, captions and start
    // values set up the header fields.
    HeaderConversionSettings defaults;
    const ToolFields fields = ConversionFields(defaults);
    const auto hint = [&](const char* option) { return Q(FieldNamed(fields, option).hint); };
    using Look = TFieldBinding::Look;
    XByteIn = fields_.wholeField(InputSegyGroup, fields, "input-x-byte", Look::Entry);
    YByteIn = fields_.wholeField(InputSegyGroup, fields, "input-y-byte", Look::Entry);
    ScalerIn = ScalerCombo(InputSegyGroup,
                           "ScalerIn",
                           {"1", "0.1", "0.01", "0.3048", "3.280839895"},
                           hint("input-scaler"));
    XBiasIn = BiasField(InputSegyGroup, "XBiasIn", FieldNamed(fields, "input-x-bias"));
    YBiasIn = BiasField(InputSegyGroup, "YBiasIn", FieldNamed(fields, "input-y-bias"));
    XYFormatIn = fields_.formatField(InputSegyGroup, fields, "input-format");

    OutputSegyGroup = new QGroupBox("Output segy parameters", this);
    XByteOut = fields_.wholeField(OutputSegyGroup, fields, "output-x-byte", Look::Entry);
    YByteOut = fields_.wholeField(OutputSegyGroup, fields, "output-y-byte", Look::Entry);
    ScalerOut = ScalerCombo(OutputSegyGroup,
                            "ScalerOut",
                            {"1", "10", "100", "0.3048", "3.280839895"},
                            hint("output-scaler"));
    XBiasOut = BiasField(OutputSegyGroup, "XBiasOut", FieldNamed(fields, "output-x-bias"));
    YBiasOut = BiasField(OutputSegyGroup, "YBiasOut", FieldNamed(fields, "output-y-bias"));
    XYFormatOut = fields_.formatField(OutputSegyGroup, fields, "output-format");

    // Lays out one side's group from the descriptors. Each caption is looked up by the side
    // followed by a suffix, so "input" and "-x-byte" give the descriptor "input-x-byte".
    const auto fillSegyGroup = [&](const std::string& side,
                                   QGroupBox* group,
                                  QSpinBox* x,
                                  QSpinBox* y,
                                  QComboBox* scaler,
                                  QLineEdit* xBias,
                                  QLineEdit* yBias,
                                  QComboBox* format) {
        const auto caption = [&](const char* field) {
            return new QLabel(Q(FieldNamed(fields, side + field).caption), group);
        };
        auto* grid = new QGridLayout(group);
        grid->addWidget(caption("-x-byte"), 0, 0);
        grid->addWidget(x, 0, 1);
        grid->addWidget(caption("-y-byte"), 0, 2);
        grid->addWidget(y, 0, 3);
        grid->addWidget(caption("-x-bias"), 1, 0);
        grid->addWidget(xBias, 1, 1);
        grid->addWidget(caption("-y-bias"), 1, 2);
        grid->addWidget(yBias, 1, 3);
        grid->addWidget(caption("-scaler"), 2, 0);
        grid->addWidget(scaler, 2, 1);
        grid->addWidget(caption("-format"), 2, 2);
        grid->addWidget(format, 2, 3);
    };
    fillSegyGroup(
        "input", InputSegyGroup, XByteIn, YByteIn, ScalerIn, XBiasIn, YBiasIn, XYFormatIn);
    fillSegyGroup(
        "output", OutputSegyGroup, XByteOut, YByteOut, ScalerOut, XBiasOut, YBiasOut, XYFormatOut);

    InputPanel = new TCoordinateSystemPanel(CoordinateDirection::Input, this);
    OutputPanel = new TCoordinateSystemPanel(CoordinateDirection::Output, this);
    // Nothing in this file assigns InputProjectionCombo or OutputProjectionCombo, so the connects
    // below that use them must stay after the panel calls.
    NamePanelControls(this);
    CoupleHemispheres(InputPanel, OutputPanel);
    connect(InputProjectionCombo,
            &QComboBox::currentIndexChanged,
            this,
            &TConverterForm2::InputProjectionComboChange);
    connect(OutputProjectionCombo,
            &QComboBox::currentIndexChanged,
            this,
            &TConverterForm2::OutputProjectionComboChange);

    ConvertButton =
        HintedButton(this,
                     "ConvertButton",
                     "Convert",
                     "Convert the coordinates in the trace headers of the checked files");
    AboutButton = HintedButton(this, "AboutButton", "About software");
    HelpButton = makeHelpButton("datumconverter");
    CloseButton = HintedButton(this, "CloseButton", "Close");
    connect(ConvertButton, &QPushButton::clicked, this, &TConverterForm2::ConvertButtonClick);
    connect(AboutButton, &QPushButton::clicked, this, &TConverterForm2::AboutButtonClick);
    // Close rejects the dialog, as Escape does.
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    StatusBar = new TStatusProgressBar(this);
    setHintBar(StatusBar);

    auto* inputColumn = new QVBoxLayout;
    inputColumn->addWidget(InputSegyGroup);
    inputColumn->addWidget(InputPanel, 1);
    auto* outputColumn = new QVBoxLayout;
    outputColumn->addWidget(OutputSegyGroup);
    outputColumn->addWidget(OutputPanel, 1);
    auto* sides = new QHBoxLayout;
    sides->addLayout(inputColumn);
    sides->addLayout(outputColumn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filesGroup, 1);
    layout->addLayout(sides);
    layout->addLayout(CommandRow({ConvertButton, AboutButton, HelpButton, CloseButton}));
    layout->addWidget(StatusBar);

    CoordinateEngine& engine = TheCoordinateEngine();
    engine.InitializeEngine();
    // The engine is initialized before both panels fill their lists from it.
    InputPanel->FillLists(engine, ui());
    OutputPanel->FillLists(engine, ui());
    // No button is pressed by Enter: a run changes files, and a point field is no place for it.
    for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);
    resize(1100, 780);
}

void TConverterForm2::showEvent(QShowEvent* event) {
    TToolDialog::showEvent(event);
    // Spontaneous shows, such as a restore from minimized, keep the current fields. Only a show
    // requested by the program refreshes them.
    if (event->spontaneous()) return;
    InputPanel->ShowProjectionFields(TheCoordinateEngine());
    OutputPanel->ShowProjectionFields(TheCoordinateEngine());
}

// Each projection change shows the fields of the new projection on its own side only.
void TConverterForm2::InputProjectionComboChange() {
    InputPanel->ShowProjectionFields(TheCoordinateEngine());
}

void TConverterForm2::OutputProjectionComboChange() {
    OutputPanel->ShowProjectionFields(TheCoordinateEngine());
}

std::optional<HeaderConversionSettings> TConverterForm2::Settings() {
    HeaderConversionSettings s;
    // fields_ reads the bound entries back through descriptors built from s, which fills the byte
    // and format values before the scalers and biases are set.
    fields_.read(ConversionFields(s));
    const auto scalerIn = ParseScaler(S(ScalerIn->currentText()), ui());
    // A refused scaler ends the gathering here, before the biases and panels are read, and the
    // caller then does nothing.
    if (!scalerIn) return std::nullopt;
    const auto scalerOut = ParseScaler(S(ScalerOut->currentText()), ui());
    if (!scalerOut) return std::nullopt;
    s.scalerIn = *scalerIn;
    s.scalerOut = *scalerOut;
    // Bias fields that do not parse count as 0 and do not stop the conversion.
    s.xBiasIn = Bias(XBiasIn);
    s.yBiasIn = Bias(YBiasIn);
    s.xBiasOut = Bias(XBiasOut);
    s.yBiasOut = Bias(YBiasOut);
    s.input = InputPanel->Settings();
    s.output = OutputPanel->Settings();
    return s;
}

void TConverterForm2::ConvertButtonClick() {
    const auto settings = Settings();
    // Without settings nothing is run.
    if (!settings) return;
    RunScope run(
        *this, {FileList, InputSegyGroup, OutputSegyGroup, InputPanel, OutputPanel, ConvertButton});
    run.setStopMessage(std::string());  // the run says itself how many traces it converted
    // Only the checked files are converted, with the settings read once before the run.
    ConvertTraceHeaders(TheCoordinateEngine(), FileList->list().CheckedPaths(), *settings, ui());
    // Clears the status bar's progress once the run has returned.
    StatusBar->clearProgress();
}

void TConverterForm2::AboutButtonClick() { AboutDatConvForm->exec(); }
