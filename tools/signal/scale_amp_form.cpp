/*
 * Builds the clipping, scaling and AGC window from the field tables the commands themselves use
 * (ClipFields, ScaleFields, AgcFields). The tables are bound to widgets through clipFields_,
 * scaleFields_ and agcFields_ when each group is made, and are read back by the *SettingsShown
 * methods. Each command reads its settings and runs over the checked files inside a RunScope that
 * is given the widgets to hold for the run. A clip writes its returned marks back to the list.
 * Previews hand a TraceChange for one file to a section view, and the histogram window is parented
 * to this dialog.
 */
#include "tools/signal/scale_amp_form.h"

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/file_checks.h"
#include "core/interaction.h"
#include "tools/signal/histogram_form.h"
#include "tools/signal/scale_amp.h"
#include "tools/signal/trace_changes.h"
#include "tools/view/section_view_form.h"
#include "widgets/entry_fields.h"
#include "widgets/file_list_view.h"
#include "widgets/forms.h"
#include "widgets/status_progress.h"

namespace {

// Numbers with a decimal point, whatever the language of the desktop.
QDoubleSpinBox* CLocale(QDoubleSpinBox* field) {
    field->setLocale(QLocale::c());
    return field;
}

// Both check buttons carry the caption "Check", and the constructor connects both to the same
// slot, which runs the clip with checkOnly set; only the one beside the visible level is shown.
QToolButton* AttachedButton(QWidget* parent, const char* name, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText("Check");
    button->setToolTip(hint);
    button->setStatusTip(hint);
    return button;
}

// The id given to the button group is the enum value: ScaleSettingsShown converts checkedId
// straight to ScalerChoice and makeScaleGroup checks a button by int(scale.use), so ids must
// follow the enum order.
QRadioButton* Item(QGroupBox* group, QButtonGroup* items, const char* name, const QString& caption,
                   int id) {
    auto* item = new QRadioButton(caption, group);
    item->setObjectName(name);
    items->addButton(item, id);
    return item;
}

}  // namespace

TScaleAmpForm::TScaleAmpForm() {
    setObjectName("ScaleAmpForm");
    setWindowTitle("Clipping and scaling samples");

    auto* parameters = new QGroupBox("Clipping and scaling parameters", this);

    auto* parameterRow = new QHBoxLayout(parameters);
    parameterRow->addWidget(makeClipGroup(parameters));
    parameterRow->addWidget(makeScaleGroup(parameters));
    parameterRow->addWidget(makeAgcGroup(parameters));
    QGroupBox* filesGroup = makeFilesGroup();

    Help4Button = makeHelpButton("scaleclip");
    Help4Button->setObjectName("Help4Button");
    CancelButton = new QPushButton("Close", this);
    CancelButton->setObjectName("CancelButton");
    StatusBar = new TStatusProgressBar(this);
    setHintBar(StatusBar);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(parameters);
    layout->addWidget(filesGroup, 1);
    layout->addLayout(CommandRow({Help4Button, CancelButton}));
    layout->addWidget(StatusBar);

    // The connects come after every group is made, because they read the widget pointers that the
    // make* methods set.
    connect(RadioGroup1Items, &QButtonGroup::idClicked, this, &TScaleAmpForm::RadioGroup1Click);
    connect(RadioGroup2Items, &QButtonGroup::idClicked, this, &TScaleAmpForm::RadioGroup2Click);
    connect(ClipButton, &QPushButton::clicked, this, &TScaleAmpForm::ClipButtonClick);
    for (QToolButton* b : {MedianClipAttachedButton, SetClipAttachedButton})
        connect(b, &QToolButton::clicked, this, &TScaleAmpForm::MedianClipAttachedButtonClick);
    connect(ScaleAmpButton, &QPushButton::clicked, this, &TScaleAmpForm::ScaleAmpButtonClick);
    connect(AgcButton, &QPushButton::clicked, this, &TScaleAmpForm::AgcButtonClick);
    connect(ClipPreviewButton, &QPushButton::clicked, this, &TScaleAmpForm::ClipPreviewButtonClick);
    connect(ScalePreviewButton, &QPushButton::clicked, this,
            &TScaleAmpForm::ScalePreviewButtonClick);
    connect(AgcPreviewButton, &QPushButton::clicked, this, &TScaleAmpForm::AgcPreviewButtonClick);
    connect(Histogram, &QPushButton::clicked, this, &TScaleAmpForm::Showhistogram1Click);
    connect(Showhistogram1, &QAction::triggered, this, &TScaleAmpForm::Showhistogram1Click);
    connect(RemoveGlyphButton, &QPushButton::clicked, this, &TScaleAmpForm::RemoveGlyphButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TScaleAmpForm::reject);
    // Running both handlers once hides what the starting choices do not use: the median percentage
    // shows, while the set value and the scaler stay hidden.
    RadioGroup1Click();
    RadioGroup2Click();
    resize(980, 560);
}

// "Clip  samples": the level to clip at and the clip, check and preview commands.
QGroupBox* TScaleAmpForm::makeClipGroup(QWidget* parent) {
    auto* clipGroup = new QGroupBox("Clip  samples", parent);
    RadioGroup1 = new QGroupBox("Use", clipGroup);
    RadioGroup1->setObjectName("RadioGroup1");
    RadioGroup1Items = new QButtonGroup(RadioGroup1);
    MedianMaximumItem =
        Item(RadioGroup1, RadioGroup1Items, "MedianMaximumItem", "Median maximum", 0);
    SetValueItem = Item(RadioGroup1, RadioGroup1Items, "SetValueItem", "Set value", 1);
    auto* useClip = new QHBoxLayout(RadioGroup1);  // two columns
    useClip->addWidget(MedianMaximumItem);
    useClip->addWidget(SetValueItem);
    // A default ClipSettings gives the fields their starting values; valueGiven only matters on
    // the command line and is dropped. ClipSettingsShown reads back through clipFields_ by the
    // same field names.
    ClipSettings clip;
    bool valueGiven = false;
    const ToolFields clipFields = ClipFields(clip, valueGiven);
    MedianPercentageField = clipFields_.wholeField(
        clipGroup, clipFields, "median-percentage", TFieldBinding::Look::Entry);
    MedianPercentageLabel = clipFields_.label(clipGroup, clipFields, "median-percentage");
    (clip.use == ClipLevel::SetValue ? SetValueItem : MedianMaximumItem)->setChecked(true);
    MedianClipAttachedButton =
        AttachedButton(clipGroup, "MedianClipAttachedButton", "Check for clipped files");
    SetValueField = CLocale(clipFields_.realField(clipGroup, clipFields, "set-value", 6));
    SetValueLabel = clipFields_.label(clipGroup, clipFields, "set-value");
    SetClipAttachedButton =
        AttachedButton(clipGroup, "SetClipAttachedButton", "check for clipped files");
    ClipButton = HintedButton(clipGroup, "ClipButton", "Clip samples");
    auto* clipGrid = new QGridLayout(clipGroup);
    clipGrid->addWidget(RadioGroup1, 0, 0, 1, 3);
    clipGrid->addWidget(MedianPercentageLabel, 1, 0);
    clipGrid->addWidget(MedianPercentageField, 1, 1);
    clipGrid->addWidget(MedianClipAttachedButton, 1, 2);
    clipGrid->addWidget(SetValueLabel, 2, 0);
    clipGrid->addWidget(SetValueField, 2, 1);
    clipGrid->addWidget(SetClipAttachedButton, 2, 2);
    ClipPreviewButton = HintedButton(clipGroup, "ClipPreviewButton", "Preview",
                                     "Show the chosen file clipped beside it, without changing it");
    clipGrid->addLayout(CommandRow({ClipPreviewButton, ClipButton}), 3, 0, 1, 3);
    return clipGroup;
}

// "Scale  samples": the scaler to divide by and the scale and preview commands.
QGroupBox* TScaleAmpForm::makeScaleGroup(QWidget* parent) {
    auto* scaleGroup = new QGroupBox("Scale  samples", parent);
    RadioGroup2 = new QGroupBox("Use", scaleGroup);
    RadioGroup2->setObjectName("RadioGroup2");
    RadioGroup2Items = new QButtonGroup(RadioGroup2);
    auto* useScale = new QGridLayout(RadioGroup2);
    const char* names[] = {
        "MedianRmsItem", "AbsoluteMaxItem", "ScalerSetValueItem", "TraceRmsItem"};
    const char* captions[] = {"Median RMS", "Absolute max", "Set value", "Trace RMS"};
    for (int i = 0; i < 4; ++i)
        useScale->addWidget(
            Item(RadioGroup2, RadioGroup2Items, names[i], captions[i], i), i / 2, i % 2);
    ScaleSettings scale;
    const ToolFields scaleFields = ScaleFields(scale);
    ScalerField = CLocale(scaleFields_.realField(scaleGroup, scaleFields, "scaler", 6));
    ScalerLabel = scaleFields_.label(scaleGroup, scaleFields, "scaler");
    // This works because each id equals its ScalerChoice value; the default MedianRms checks
    // button 0.
    RadioGroup2Items->button(int(scale.use))->setChecked(true);
    ScaleAmpButton = HintedButton(scaleGroup, "ScaleAmpButton", "Scale samples");
    auto* scaleGrid = new QGridLayout(scaleGroup);
    scaleGrid->addWidget(RadioGroup2, 0, 0, 1, 2);
    scaleGrid->addWidget(ScalerLabel, 1, 0);
    scaleGrid->addWidget(ScalerField, 1, 1);
    ScalePreviewButton = HintedButton(scaleGroup, "ScalePreviewButton", "Preview",
                                      "Show the chosen file scaled beside it, without changing it");
    scaleGrid->addLayout(CommandRow({ScalePreviewButton, ScaleAmpButton}), 2, 0, 1, 2);
    scaleGrid->setRowStretch(3, 1);
    return scaleGroup;
}

// "Automatic Gain Control": the window length and the AGC and preview commands.
QGroupBox* TScaleAmpForm::makeAgcGroup(QWidget* parent) {
    auto* agcGroup = new QGroupBox("Automatic Gain Control", parent);
    AgcSettings agc;
    const ToolFields agcFields = AgcFields(agc);
    AgcWinSimpleField = CLocale(agcFields_.realField(agcGroup, agcFields, "agc-window", 2));
    AgcButton = HintedButton(agcGroup, "AgcButton", "AGC", "Perform AGC scaling");
    auto* agcGrid = new QGridLayout(agcGroup);
    agcGrid->addWidget(agcFields_.label(agcGroup, agcFields, "agc-window"), 0, 0);
    agcGrid->addWidget(AgcWinSimpleField, 0, 1);
    AgcPreviewButton = HintedButton(agcGroup, "AgcPreviewButton", "Preview",
                                    "Show the chosen file after AGC beside it, without changing it");
    agcGrid->addLayout(CommandRow({AgcPreviewButton, AgcButton}), 1, 0, 1, 2);
    agcGrid->setRowStretch(2, 1);
    return agcGroup;
}

// The files, marked where a clip found samples beyond its level, with their menu.
QGroupBox* TScaleAmpForm::makeFilesGroup() {
    auto* filesGroup = new QGroupBox("Segy files", this);
    FileListOptions options;
    options.adding = FileListOptions::Adding::Checked;
    options.acceptDrops = true;
    FileList = new TSegyFileListView(options, filesGroup);
    SegyCheckListBox = FileList->SegyCheckListBox;
    RemoveGlyphButton = HintedButton(FileList,
                                     "RemoveGlyphButton",
                                     "Clipped files only",
                                     "Keep only the files marked as clipped");
    Histogram =
        HintedButton(FileList, "Histogram", "Histogram", "Show histogram for selected file");
    FileList->buttonColumn()->addWidget(RemoveGlyphButton);
    FileList->buttonColumn()->addSpacing(12);
    FileList->buttonColumn()->addWidget(Histogram);
    (new QVBoxLayout(filesGroup))->addWidget(FileList);
    ListMenu = new QMenu(this);
    ListMenu->setObjectName("ListMenu");
    Showhistogram1 = ListMenu->addAction("Show histogram");
    Showhistogram1->setObjectName("Showhistogram1");
    ListMenu->addAction(FileList->ShowSectionItem);
    SegyCheckListBox->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a list widget, customContextMenuRequested reports the point in viewport coordinates, so
    // the point is mapped from the viewport to open the menu at the cursor.
    connect(SegyCheckListBox, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        ListMenu->popup(SegyCheckListBox->viewport()->mapToGlobal(at));
    });
    return filesGroup;
}

// Shows the percentage row for "Median maximum" and the value row for "Set value", never both,
// each row with its own check button.
void TScaleAmpForm::RadioGroup1Click() {
    const bool median = MedianMaximumItem->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(MedianPercentageField),
                       static_cast<QWidget*>(MedianPercentageLabel),
                       static_cast<QWidget*>(MedianClipAttachedButton)})
        w->setVisible(median);
    for (QWidget* w : {static_cast<QWidget*>(SetValueField),
                       static_cast<QWidget*>(SetValueLabel),
                       static_cast<QWidget*>(SetClipAttachedButton)})
        w->setVisible(!median);
}

// The scaler field matters only for "Set value", so it is hidden for the three scalers that are
// computed from the data.
void TScaleAmpForm::RadioGroup2Click() {
    const bool setValue = RadioGroup2Items->checkedId() == int(ScalerChoice::SetValue);
    ScalerField->setVisible(setValue);
    ScalerLabel->setVisible(setValue);
}

// The level choice comes from the radio buttons and the numbers from the bound fields; valueGiven
// is thrown away, and Clip then overrides checkOnly to match the button pressed.
ClipSettings TScaleAmpForm::ClipSettingsShown() const {
    ClipSettings settings;
    settings.use = MedianMaximumItem->isChecked() ? ClipLevel::MedianMaximum : ClipLevel::SetValue;
    bool valueGiven = false;
    clipFields_.read(ClipFields(settings, valueGiven));
    return settings;
}

AgcSettings TScaleAmpForm::AgcSettingsShown() const {
    AgcSettings settings;
    agcFields_.read(AgcFields(settings));
    return settings;
}

ScaleSettings TScaleAmpForm::ScaleSettingsShown() const {
    ScaleSettings settings;
    // checkedId is a ScalerChoice value because of the ids Item gives; the constructor checks one
    // button, so the id is 0 to 3.
    settings.use = ScalerChoice(RadioGroup2Items->checkedId());
    scaleFields_.read(ScaleFields(settings));
    return settings;
}

// With an empty previewPath the user gets an error and no preview window opens.
void TScaleAmpForm::Preview(std::unique_ptr<TraceChange> change) {
    const std::string path = FileList->previewPath();
    if (path.empty()) {
        ui().error("Add a file to the list to preview the command on it.");
        return;
    }
    TSectionViewForm::OpenPreview(path, std::move(change));
}

void TScaleAmpForm::ClipPreviewButtonClick() {
    const ClipSettings settings = ClipSettingsShown();
    const bool median = settings.use == ClipLevel::MedianMaximum;
    // Only the level of the chosen mode is tested. A median percentage of 0 or less stops the
    // preview, and so does a set value not above 0; the negated comparison also catches NaN.
    if ((median && settings.medianPercentage <= 0) || (!median && !(settings.setValue > 0))) {
        ui().error("The clipping level must be above 0 to preview a clip.");
        return;
    }
    Preview(MakeClipChange(settings));
}

void TScaleAmpForm::ScalePreviewButtonClick() { Preview(MakeScaleChange(ScaleSettingsShown())); }

void TScaleAmpForm::AgcPreviewButtonClick() {
    Preview(MakeAgcChange(AgcSettingsShown().windowSeconds));
}

// Clip and check share this path. The inner braces end the RunScope before the marks are written.
// Marks are matched by path: a path no longer in the list gives index -1 and is skipped. Files the
// run skipped are not in result.marks, so they keep their marks.
void TScaleAmpForm::Clip(bool checkOnly) {
    ClipSettings settings = ClipSettingsShown();
    settings.checkOnly = checkOnly;
    ClipRunResult result;
    {
        RunScope run(*this,
                     {FileList,
                      ClipButton,
                      MedianClipAttachedButton,
                      SetClipAttachedButton,
                      ScaleAmpButton,
                      AgcButton,
                      RemoveGlyphButton,
                      Histogram,
                      RadioGroup1});
        run.setStopMessage(std::string());  // the run says itself where it stopped
        result = ClipFiles(FileList->list().CheckedPaths(), settings, ui());
    }
    SegyFileList& list = FileList->list();
    for (const auto& [path, marked] : result.marks) {
        const int index = list.IndexOf(path);
        if (index >= 0) list.SetMarked(index, marked);
    }
    FileList->refresh();
}

void TScaleAmpForm::ClipButtonClick() { Clip(false); }

void TScaleAmpForm::MedianClipAttachedButtonClick() { Clip(true); }

// Scaling marks nothing, so its result is dropped and the list is not refreshed; the RunScope
// lasts until the method returns.
void TScaleAmpForm::ScaleAmpButtonClick() {
    const ScaleSettings settings = ScaleSettingsShown();
    RunScope run(*this,
                 {FileList,
                  ClipButton,
                  MedianClipAttachedButton,
                  SetClipAttachedButton,
                  ScaleAmpButton,
                  AgcButton,
                  RemoveGlyphButton,
                  Histogram,
                  RadioGroup2});
    run.setStopMessage(std::string());
    ScaleFiles(FileList->list().CheckedPaths(), settings, ui());
}

// AGC's result is also dropped. The window-length field is among the widgets handed to the
// RunScope, in place of a radio group.
void TScaleAmpForm::AgcButtonClick() {
    RunScope run(*this,
                 {FileList,
                  ClipButton,
                  MedianClipAttachedButton,
                  SetClipAttachedButton,
                  ScaleAmpButton,
                  AgcButton,
                  RemoveGlyphButton,
                  Histogram,
                  AgcWinSimpleField});
    run.setStopMessage(std::string());
    AgcFiles(FileList->list().CheckedPaths(), AgcSettingsShown().windowSeconds, ui());
}

// Keeps exactly the marked files: each row is checked if it is marked and unchecked if not, and
// then the unchecked rows are removed. With five files of which two are marked, two remain, both
// of them checked.
void TScaleAmpForm::RemoveGlyphButtonClick() {
    SegyFileList& list = FileList->list();
    for (int i = 0; i < list.size(); ++i) list.SetChecked(i, list.item(i).marked);
    list.RemoveUnchecked();
    FileList->refresh();
}

void TScaleAmpForm::Showhistogram1Click() {
    // The histogram is a window of its own beside this modal one, so it belongs to this window:
    // a window outside a modal dialog takes no input.
    if (HistogramForm->parentWidget() != this)
        HistogramForm->setParent(this, HistogramForm->windowFlags() | Qt::Window);
    // With no files, the window opens empty instead of reporting an error.
    if (FileList->list().size() == 0) {
        HistogramForm->show();
        HistogramForm->raise();
        return;
    }
    // When no row is current yet, the first file is taken, so the command works right after files
    // are added.
    if (FileList->currentIndex() < 0) SegyCheckListBox->setCurrentRow(0);
    const std::string path = FileList->currentPath();
    // A file that fails CheckSegyFile ends the command here, and the histogram window is not
    // opened.
    if (path.empty() || !CheckSegyFile(path, ui())) return;
    ui().setStatus("Preparing histogram");
    // The pump lets the status text appear before ShowFile starts its work.
    ui().pump();
    HistogramForm->show();
    HistogramForm->raise();
    HistogramForm->ShowFile(path);
    ui().setStatus(std::string());
}

// The histogram is a separate window parented to this dialog, so it is hidden here whenever the
// dialog closes, whatever the result.
void TScaleAmpForm::done(int result) {
    if (HistogramForm) HistogramForm->hide();
    TToolDialog::done(result);
}
