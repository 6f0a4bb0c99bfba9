/*
 * Builds the SEG-Y to JPEG dialog and runs the batch from it. The constructor makes a default
 * SectionSettings and its field list (SectionFields), and the two group builders bind the spin
 * boxes, check boxes and format lists to those fields through fields_, so the widgets start at the
 * default values. Settings() goes the other way: fields_ reads the widgets back into a fresh
 * SectionSettings, then the length check box and the output folder, which the window handles
 * outside the field list, are set by hand. Button1Click passes those settings, the checked file
 * paths and a Qt text painter to MakeImages inside a RunScope given the input widgets.
 */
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
#include "widgets/header_word_control.h"
#include "widgets/status_progress.h"

namespace {

// Sets the object name always, but the tooltip and status tip only for a non-empty hint, so an
// empty hint leaves any tip the widget already has. Returning the widget lets a construction be
// wrapped in one expression.
template <typename Widget>
Widget* Hinted(Widget* widget, const char* name, const QString& hint) {
    widget->setObjectName(name);
    if (!hint.isEmpty()) {
        widget->setToolTip(hint);
        widget->setStatusTip(hint);
    }
    return widget;
}

// A caption and its field, one row of a grid.
void Row(QGridLayout* grid, int row, QLabel* caption, QWidget* field) {
    // The caption goes in column 0 and the field in column 1; items for a whole group are added
    // elsewhere spanning both columns.
    grid->addWidget(caption, row, 0);
    grid->addWidget(field, row, 1);
}

}  // namespace

TSegyToJpegForm::TSegyToJpegForm() {
    setObjectName("SegyToJpegForm");
    setWindowTitle("SEGY to JPEG");

    // The widgets take their start values from these defaults through the fields; setLength is
    // read from defaults directly in makeImageGroup, because the window keeps its own check box
    // for it.
    SectionSettings defaults;
    const ToolFields fields = SectionFields(defaults);
    makeImageGroup(fields, defaults);
    makeAnnotationGroup(fields);

    // Output folder.
    DirField = Hinted(
        new QLineEdit(this), "DirField", "if left blank images are stored in segy directories");
    DirField->setMaxLength(255);
    OvcAttachedButton1 =
        Hinted(new QToolButton(this), "OvcAttachedButton1", "Select images output directory");
    OvcAttachedButton1->setText("...");
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(FieldLabel(this, "Select images output directory", DirField));
    // The stretch factor of 1 gives the entry the spare width while the caption and the "..."
    // button keep their sizes.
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
    // Only the annotation group stretches across the row; the image group keeps its own width.
    settingsRow->addWidget(AnnotationGroup, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(settingsRow);
    layout->addLayout(folderRow);
    // The file list takes the spare height of the dialog.
    layout->addWidget(filesGroup, 1);
    layout->addLayout(CommandRow({Button1, HelpButton, BitBtn1}));
    layout->addWidget(StatusBar);

    connect(Button1, &QPushButton::clicked, this, &TSegyToJpegForm::Button1Click);
    connect(
        OvcAttachedButton1, &QToolButton::clicked, this, &TSegyToJpegForm::OvcAttachedButton1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    // This runs after every child exists, so it also reaches the push buttons inside the file list
    // view; with no auto-default buttons, Enter in an entry field does not press Make Images.
    for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);
    resize(900, 720);
}

// "Image details": the picture's size, quality and gain, its length and its fill.
void TSegyToJpegForm::makeImageGroup(const ToolFields& fields, const SectionSettings& defaults) {
    ImageGroup = new QGroupBox("Image details", this);
    ImageGroup->setObjectName("ImageGroup");
    using Look = TFieldBinding::Look;
    // Fields are found by the command's option names from SectionFields.
    PicWidthField = fields_.wholeField(ImageGroup, fields, "width", Look::Entry);
    PicHeightField = fields_.wholeField(ImageGroup, fields, "height", Look::Entry);
    PicCompressionField = fields_.wholeField(ImageGroup, fields, "quality", Look::Entry);
    auto* lengthGroup = new QGroupBox("TWT length", ImageGroup);
    CheckBox2 = Hinted(new QCheckBox("Set length", lengthGroup),
                       "CheckBox2",
                       "if checked all images will have the same TWT length");
    // CheckBox2 is not bound through fields_: its state starts from the defaults here and is
    // copied back in Settings().
    CheckBox2->setChecked(defaults.setLength);
    // The entry always holds a length; only CheckBox2 decides whether it is used.
    TimeLengthField = fields_.wholeField(lengthGroup, fields, "time-length", Look::Entry);
    auto* lengthGrid = new QGridLayout(lengthGroup);
    lengthGrid->addWidget(CheckBox2, 0, 0, 1, 2);
    Row(lengthGrid, 1, fields_.label(lengthGroup, fields, "time-length"), TimeLengthField);
    auto* fillGroup = new QGroupBox("Wiggle fill", ImageGroup);
    // The check box is taken by the option name no-positive-fill, the negated form the command
    // uses.
    PositiveFillCheckBox = fields_.switchField(fillGroup, fields, "no-positive-fill");
    NegativeFillCheckBox = fields_.switchField(fillGroup, fields, "negative-fill");
    auto* fillColumn = new QVBoxLayout(fillGroup);
    fillColumn->addWidget(PositiveFillCheckBox);
    fillColumn->addWidget(NegativeFillCheckBox);
    AmplifierField = fields_.realField(ImageGroup, fields, "gain", 2);
    // The C locale makes the gain show and accept a decimal point whatever the user's locale is.
    AmplifierField->setLocale(QLocale::c());
    AmplifierField->setAlignment(Qt::AlignRight);
    // Its size would follow the largest value, 39 digits wide.
    AmplifierField->setMaximumWidth(PicWidthField->minimumWidth());
    auto* imageGrid = new QGridLayout(ImageGroup);
    Row(imageGrid, 0, fields_.label(ImageGroup, fields, "width"), PicWidthField);
    Row(imageGrid, 1, fields_.label(ImageGroup, fields, "height"), PicHeightField);
    Row(imageGrid, 2, fields_.label(ImageGroup, fields, "quality"), PicCompressionField);
    Row(imageGrid, 3, fields_.label(ImageGroup, fields, "gain"), AmplifierField);
    imageGrid->addWidget(lengthGroup, 4, 0, 1, 2);
    imageGrid->addWidget(fillGroup, 5, 0, 1, 2);
    // The stretch on the empty row below the groups keeps them packed at the top.
    imageGrid->setRowStretch(6, 1);
}

// "Annotation": the time labels, the shotpoints, the line direction and the first sample's time.
void TSegyToJpegForm::makeAnnotationGroup(const ToolFields& fields) {
    AnnotationGroup = new QGroupBox("Annotation ", this);
    AnnotationGroup->setObjectName("AnnotationGroup");
    using Look = TFieldBinding::Look;
    auto* labelsGroup = new QGroupBox("TWT labels", AnnotationGroup);
    CheckBox3 = fields_.switchField(labelsGroup, fields, "no-labels");
    TWTLabelField = fields_.wholeField(labelsGroup, fields, "label-increment", Look::Entry);
    auto* labelsGrid = new QGridLayout(labelsGroup);
    labelsGrid->addWidget(CheckBox3, 0, 0, 1, 2);
    Row(labelsGrid, 1, fields_.label(labelsGroup, fields, "label-increment"), TWTLabelField);
    auto* spGroup = new QGroupBox("Shotpoints", AnnotationGroup);
    SPCheckBox = fields_.switchField(spGroup, fields, "no-shotpoints");
    SpFormat = fields_.formatField(spGroup, fields, "sp-format");
    SpByteLoc = fields_.wholeField(spGroup, fields, "sp-byte");
    auto* spGrid = new QGridLayout(spGroup);
    spGrid->addWidget(SPCheckBox, 0, 0, 1, 2);
    Row(spGrid, 1, fields_.label(spGroup, fields, "sp-format"), SpFormat);
    Row(spGrid, 2, fields_.label(spGroup, fields, "sp-byte"), SpByteLoc);
    auto* directionGroup = new QGroupBox("Geographical direction", AnnotationGroup);
    LineDirCheckBox = fields_.switchField(directionGroup, fields, "no-direction");
    XYFormat = fields_.formatField(directionGroup, fields, "xy-format");
    XByteLoc = fields_.wholeField(directionGroup, fields, "x-byte");
    YByteLoc = fields_.wholeField(directionGroup, fields, "y-byte");
    auto* directionGrid = new QGridLayout(directionGroup);
    directionGrid->addWidget(LineDirCheckBox, 0, 0, 1, 2);
    Row(directionGrid, 1, fields_.label(directionGroup, fields, "xy-format"), XYFormat);
    Row(directionGrid, 2, fields_.label(directionGroup, fields, "x-byte"), XByteLoc);
    Row(directionGrid, 3, fields_.label(directionGroup, fields, "y-byte"), YByteLoc);
    // The direction group spans two rows of the annotation grid; this stretch keeps its own rows
    // at the top of that space.
    directionGrid->setRowStretch(4, 1);
    TFSCheckBox = fields_.switchField(AnnotationGroup, fields, "tfs-from-header");
    auto* annotationGrid = new QGridLayout(AnnotationGroup);
    annotationGrid->addWidget(labelsGroup, 0, 0);
    annotationGrid->addWidget(spGroup, 1, 0);
    // Direction sits beside both the labels and the shotpoints groups; the first-sample check box
    // spans both columns below them.
    annotationGrid->addWidget(directionGroup, 0, 1, 2, 1);
    annotationGrid->addWidget(TFSCheckBox, 2, 0, 1, 2);
}

SectionSettings TSegyToJpegForm::Settings() const {
    SectionSettings s;
    // SectionFields is built over s itself, so read fills s's members from the widgets. Reading
    // time-length may also set setLength, so the check box is assigned after it and has the last
    // word.
    fields_.read(SectionFields(s));
    s.setLength = CheckBox2->isChecked();
    // Empty text means each image is written beside its SEG-Y file.
    s.outputFolder = S(DirField->text());
    return s;
}

void TSegyToJpegForm::Button1Click() {
    {
        // The inner block ends the RunScope and the painter before the progress bar is cleared.
        RunScope run(
            *this, {ImageGroup, AnnotationGroup, DirField, OvcAttachedButton1, FileList, Button1});
        run.setStopMessage(std::string());  // the run says where it stopped
        // The window runs inside the program's application object, so this painter draws text
        // directly; the offscreen entry point is not needed here.
        QtSectionTextPainter painter;
        // Only checked files are drawn, and the settings are read once, before the first file.
        MakeImages(FileList->list().CheckedPaths(), Settings(), &painter, ui());
    }
    StatusBar->clearProgress();
}

void TSegyToJpegForm::OvcAttachedButton1Click() {
    const QString current = DirField->text();
    // The dialog starts in the entry's folder only when that names an existing folder; for a
    // mistyped path such as "out2" that does not exist, it starts from an empty path.
    const std::string start = !current.isEmpty() && QFileInfo(current).isDir() ? S(current) : "";
    // A cancelled choice gives no folder and leaves the entry unchanged.
    if (const auto folder = ui().chooseFolder(start)) DirField->setText(Q(*folder));
}
