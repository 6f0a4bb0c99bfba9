#include "tools/image/segy_to_jpeg_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/interaction.h"
#include "core/number_formats.h"
#include "tools/image/section_export.h"
#include "tools/image/section_text.h"
#include "widgets/entry_fields.h"
#include "widgets/file_list_view.h"
#include "widgets/status_progress.h"
#include "widgets/header_word_control.h"

namespace {

template <typename Widget>
Widget* Hinted(Widget* widget, const char* name, const QString& hint) {
    widget->setObjectName(name);
    if (!hint.isEmpty()) {
        widget->setToolTip(hint);
        widget->setStatusTip(hint);
    }
    return widget;
}

QSpinBox* Whole(QWidget* parent, const char* name, int minimum, int maximum, int value,
                const QString& hint) {
    QSpinBox* field = WholeNumberField(parent, name, minimum, maximum, hint);
    field->setValue(value);
    return field;
}

QCheckBox* Check(QWidget* parent, const char* name, const QString& caption, bool checked,
                 const QString& hint = QString()) {
    auto* box = Hinted(new QCheckBox(caption, parent), name, hint);
    box->setChecked(checked);
    return box;
}

QComboBox* Formats(QWidget* parent, const char* name, const QStringList& items,
                   const QString& hint) {
    auto* combo = Hinted(new QComboBox(parent), name, hint);
    combo->addItems(items);
    return combo;
}

QSpinBox* ByteLoc(QWidget* parent, const char* name, int value, const QString& hint) {
    auto* field = Hinted(new QSpinBox(parent), name, hint);
    field->setRange(1, LastTraceHeaderBytePosition(CoordinateFormats()));  // 4-byte words
    field->setValue(value);
    return field;
}

// A caption and its field, one row of a grid.
void Row(QGridLayout* grid, int row, const QString& caption, QWidget* field) {
    grid->addWidget(FieldLabel(field->parentWidget(), caption, field), row, 0);
    grid->addWidget(field, row, 1);
}

}  // namespace

TSegyToJpegForm::TSegyToJpegForm() {
    setObjectName("SegyToJpegForm");
    setWindowTitle("SEGY to JPEG");

    // Image details.
    ImageGroup = new QGroupBox("Image details", this);
    ImageGroup->setObjectName("ImageGroup");
    PicWidthField =
        Whole(ImageGroup, "PicWidthField", 0, 2147483647, 1188, "Width of the image in pixels");
    PicHeightField =
        Whole(ImageGroup, "PicHeightField", 0, 2147483647, 840, "Height of the image in pixels");
    PicCompressionField =
        Whole(ImageGroup, "PicCompressionField", 0, 100, 25, "Image compression [1 to 100]");
    auto* lengthGroup = new QGroupBox("TWT length", ImageGroup);
    CheckBox2 = Check(lengthGroup,
                      "CheckBox2",
                      "Set length",
                      false,
                      "if checked all images will have the same TWT length");
    TimeLengthField = Whole(
        lengthGroup, "TimeLengthField", 1, 2147483647, 4000, "Set trace TWT length in miliseconds");
    auto* lengthGrid = new QGridLayout(lengthGroup);
    lengthGrid->addWidget(CheckBox2, 0, 0, 1, 2);
    Row(lengthGrid, 1, "TWT length [ms]", TimeLengthField);
    auto* fillGroup = new QGroupBox("Wiggle fill", ImageGroup);
    PositiveFillCheckBox = Check(fillGroup, "PositiveFillCheckBox", "positive fill", true);
    NegativeFillCheckBox = Check(fillGroup, "NegativeFillCheckBox", "negative fill", false);
    auto* fillColumn = new QVBoxLayout(fillGroup);
    fillColumn->addWidget(PositiveFillCheckBox);
    fillColumn->addWidget(NegativeFillCheckBox);
    AmplifierField = Hinted(new QDoubleSpinBox(ImageGroup),
                            "AmplifierField",
                            "Wiggle gain relative to median rms value");
    AmplifierField->setLocale(QLocale::c());
    AmplifierField->setDecimals(2);
    AmplifierField->setRange(0, 1.7e38);
    AmplifierField->setValue(1.25);
    AmplifierField->setAlignment(Qt::AlignRight);
    // Its size would follow the largest value, 39 digits wide.
    AmplifierField->setMaximumWidth(PicWidthField->minimumWidth());
    auto* imageGrid = new QGridLayout(ImageGroup);
    Row(imageGrid, 0, "Width [pixels]", PicWidthField);
    Row(imageGrid, 1, "Height [pixels]", PicHeightField);
    Row(imageGrid, 2, "Compression", PicCompressionField);
    Row(imageGrid, 3, "Wiggle gain", AmplifierField);
    imageGrid->addWidget(lengthGroup, 4, 0, 1, 2);
    imageGrid->addWidget(fillGroup, 5, 0, 1, 2);
    imageGrid->setRowStretch(6, 1);

    // Annotation.
    AnnotationGroup = new QGroupBox("Annotation ", this);
    AnnotationGroup->setObjectName("AnnotationGroup");
    auto* labelsGroup = new QGroupBox("TWT labels", AnnotationGroup);
    CheckBox3 = Check(labelsGroup, "CheckBox3", "Draw labels", true, "Checked to draw TWT labels");
    TWTLabelField = Whole(
        labelsGroup, "TWTLabelField", 0, 2147483647, 500, "Set labels increment in milliseconds");
    auto* labelsGrid = new QGridLayout(labelsGroup);
    labelsGrid->addWidget(CheckBox3, 0, 0, 1, 2);
    Row(labelsGrid, 1, "Label int [ms]", TWTLabelField);
    auto* spGroup = new QGroupBox("Shotpoints", AnnotationGroup);
    SPCheckBox = Check(spGroup,
                       "SPCheckBox",
                       "Annotate first and last SP",
                       true,
                       "Check if shotpoints recorded in trace headers");
    SpFormat = Formats(spGroup,
                       "SpFormat",
                       {"32 bit ibm float", "32 bit ibm int", "32 bit ieee"},
                       "Format for reading shotpoint numbers from segy trace headers");
    SpByteLoc = ByteLoc(spGroup, "SpByteLoc", 17, "Shotpoint byte location in trace headers");
    auto* spGrid = new QGridLayout(spGroup);
    spGrid->addWidget(SPCheckBox, 0, 0, 1, 2);
    Row(spGrid, 1, "SP format", SpFormat);
    Row(spGrid, 2, "SP byte loc", SpByteLoc);
    auto* directionGroup = new QGroupBox("Geographical direction", AnnotationGroup);
    LineDirCheckBox = Check(directionGroup,
                            "LineDirCheckBox",
                            "Annotate line direction",
                            true,
                            "Check if coordinates recorded in trace headers");
    XYFormat = Formats(directionGroup,
                       "XYFormat",
                       {"32 bit ibm int", "32 bit ibm float", "32 bit ieee float"},
                       "Format for reading X and Y coordinates from segy trace headers");
    XByteLoc =
        ByteLoc(directionGroup, "XByteLoc", 73, "X coordinate byte location in trace headers");
    YByteLoc =
        ByteLoc(directionGroup, "YByteLoc", 77, "Y coordinate byte location in trace headers");
    auto* directionGrid = new QGridLayout(directionGroup);
    directionGrid->addWidget(LineDirCheckBox, 0, 0, 1, 2);
    Row(directionGrid, 1, "XY format", XYFormat);
    Row(directionGrid, 2, "X byte loc", XByteLoc);
    Row(directionGrid, 3, "Y byte loc", YByteLoc);
    directionGrid->setRowStretch(4, 1);
    TFSCheckBox = Check(AnnotationGroup,
                        "TFSCheckBox",
                        "TFS  ( if recorded at byte 109)",
                        false,
                        "if checked TFS (time of first sample) is read from byte position 109 "
                        "using 16 bit integer format");
    auto* annotationGrid = new QGridLayout(AnnotationGroup);
    annotationGrid->addWidget(labelsGroup, 0, 0);
    annotationGrid->addWidget(spGroup, 1, 0);
    annotationGrid->addWidget(directionGroup, 0, 1, 2, 1);
    annotationGrid->addWidget(TFSCheckBox, 2, 0, 1, 2);

    // Output folder.
    DirField = Hinted(
        new QLineEdit(this), "DirField", "if left blank images are stored in segy directories");
    DirField->setMaxLength(255);
    OvcAttachedButton1 =
        Hinted(new QToolButton(this), "OvcAttachedButton1", "Select images output directory");
    OvcAttachedButton1->setText("...");
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(FieldLabel(this, "Select images output directory", DirField));
    folderRow->addWidget(DirField, 1);
    folderRow->addWidget(OvcAttachedButton1);

    // Files.
    auto* filesGroup = new QGroupBox("SEGY files", this);
    FileListOptions options;
    options.hint = "segy file list box";
    FileList = new TSegyFileListView(options, filesGroup);
    FileList->SegyDataButton->setToolTip("Select segy files");
    FileList->SegyDataButton->setStatusTip("Select segy files");
    SegyCheckListBox = FileList->SegyCheckListBox;
    (new QVBoxLayout(filesGroup))->addWidget(FileList);

    Button1 = HintedButton(this, "Button1", "Make Images", "Make images");
    HelpButton = makeHelpButton("segy2jpeg");
    HelpButton->setObjectName("HelpButton");
    BitBtn1 = HintedButton(this, "BitBtn1", "Close");
    StatusBar = new TStatusProgressBar(this);
    setHintBar(StatusBar);

    auto* settingsRow = new QHBoxLayout;
    settingsRow->addWidget(ImageGroup);
    settingsRow->addWidget(AnnotationGroup, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(settingsRow);
    layout->addLayout(folderRow);
    layout->addWidget(filesGroup, 1);
    layout->addLayout(CommandRow({Button1, HelpButton, BitBtn1}));
    layout->addWidget(StatusBar);

    connect(Button1, &QPushButton::clicked, this, &TSegyToJpegForm::Button1Click);
    connect(
        OvcAttachedButton1, &QToolButton::clicked, this, &TSegyToJpegForm::OvcAttachedButton1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);
    resize(900, 720);
}

SectionSettings TSegyToJpegForm::Settings() const {
    SectionSettings s;
    s.width = PicWidthField->value();
    s.height = PicHeightField->value();
    s.quality = PicCompressionField->value();
    s.setLength = CheckBox2->isChecked();
    s.timeLength = TimeLengthField->value();
    s.positiveFill = PositiveFillCheckBox->isChecked();
    s.negativeFill = NegativeFillCheckBox->isChecked();
    s.gain = AmplifierField->value();
    s.drawLabels = CheckBox3->isChecked();
    s.labelIncrement = TWTLabelField->value();
    s.annotateShotpoints = SPCheckBox->isChecked();
    s.spFormat = FormatInCombo(SpFormat);
    s.spByte = SpByteLoc->value();
    s.annotateDirection = LineDirCheckBox->isChecked();
    s.xyFormat = FormatInCombo(XYFormat);
    s.xByte = XByteLoc->value();
    s.yByte = YByteLoc->value();
    s.tfsFromHeader = TFSCheckBox->isChecked();
    s.outputFolder = S(DirField->text());
    return s;
}

void TSegyToJpegForm::Button1Click() {
    {
        RunScope run(
            *this, {ImageGroup, AnnotationGroup, DirField, OvcAttachedButton1, FileList, Button1});
        run.setStopMessage(std::string());  // the run says where it stopped
        QtSectionTextPainter painter;
        MakeImages(FileList->list().CheckedPaths(), Settings(), &painter, ui());
    }
    StatusBar->clearProgress();
}

void TSegyToJpegForm::OvcAttachedButton1Click() {
    const QString current = DirField->text();
    const std::string start = !current.isEmpty() && QFileInfo(current).isDir() ? S(current) : "";
    if (const auto folder = ui().chooseFolder(start)) DirField->setText(Q(*folder));
}
