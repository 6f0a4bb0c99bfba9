/*
 * Builds the "Write XY" dialog and connects its controls to the navigation reader and the 2D
 * navigation writer. The form keeps the navigation file path, the navigation last read, the SEG-Y
 * file list and the links from file paths to line indices. Reading navigation replaces the line
 * list and clears every link, the Auto and Link buttons add links, and Write navigation turns the
 * checked, linked files into jobs. Every change to the file list goes through ChangeFiles, which
 * drops the links of removed files. RefreshFiles rebuilds the file tree from the list and the
 * links each time.
 */
#include "tools/nav/write_nav2d_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <limits>

#include "core/interaction.h"
#include "tools/headers/headers_form.h"
#include "tools/nav/nav_data_form.h"
#include "widgets/entry_fields.h"
#include "widgets/forms.h"
#include "widgets/header_word_control.h"
#include "widgets/status_progress.h"

namespace {

// The hint serves as both tooltip and status tip, and is set only when one is given.
QComboBox* Combo(QWidget* parent, const char* name, const QStringList& entries,
                 const QString& hint = QString()) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(entries);
    if (!hint.isEmpty()) {
        combo->setToolTip(hint);
        combo->setStatusTip(hint);
    }
    return combo;
}

// Column fields take 1 to 9999. Whether the columns make sense together is judged by the
// navigation reader, which gives NotRead for an unusable layout.
QSpinBox* ColumnField(QWidget* parent, const char* name, const QString& hint) {
    return WholeNumberField(parent, name, 1, 9999, hint);
}

// A caption and its field, side by side in a grid row.
void AddField(QGridLayout* grid, int row, int column, const QString& caption, QWidget* field) {
    // The caption is made in the field's own parent, so it sits in the same group box as the
    // field.
    grid->addWidget(FieldLabel(field->parentWidget(), caption, field), row, column);
    grid->addWidget(field, row, column + 1);
}
// This overload is for captions already made, as the field bindings make them.
void AddField(QGridLayout* grid, int row, int column, QLabel* caption, QWidget* field) {
    grid->addWidget(caption, row, column);
    grid->addWidget(field, row, column + 1);
}

}  // namespace

// makeCommands connects NavFileButton and ReadNavButton, made in makeNavigationGroup. layOut
// places every group and ends by filling the format fields, so it comes last.
TFormatForm::TFormatForm() {
    setObjectName("FormatForm");
    setWindowTitle("Write XY");
    // The parts in the order the keyboard visits them.
    QGroupBox* navGroup = makeNavigationGroup();
    makeFormatGroup();
    makeHeaderWordGroups();
    makeFileLists();
    makeCommands();
    layOut(navGroup);
}

// The group is returned rather than kept, since only layOut still needs it; its buttons are
// connected later, in makeCommands.
QGroupBox* TFormatForm::makeNavigationGroup() {
    // The navigation file.
    auto* navGroup = new QGroupBox("Navigation", this);
    navGroup->setObjectName("NavGroup");
    NavFileEdit = PathField(navGroup, "NavFileEdit");
    NavFileButton =
        HintedButton(navGroup, "NavFileButton", "Select navigation file", "seect navigation file ");
    ReadNavButton = HintedButton(
        navGroup, "ReadNavButton", "Read navigation", "Read navigation from navigation file");
    auto* navGrid = new QGridLayout(navGroup);
    AddPathRow(navGrid, 0, "Navigation file", NavFileEdit, NavFileButton, ReadNavButton);
    return navGroup;
}

void TFormatForm::makeFormatGroup() {
    // Where the fields stand in the navigation file.
    FormatGroup = new QGroupBox("Edit navigation file format", this);
    FormatGroup->setObjectName("FormatGroup");
    QStringList presets;
    for (const NavigationPreset& preset : kNavigationPresets) presets << preset.name;
    // The combo lists the presets in the order of kNavigationPresets, so a combo index is also an
    // index into that array.
    PredifinedFormats = Combo(FormatGroup, "PredifinedFormats", presets);
    // Skip lines take 0 to 99999999.
    SkipLines = WholeNumberField(
        FormatGroup, "SkipLines", 0, 99999999, "number of lines to skip in the navigation file");
    LineNameStart = ColumnField(
        FormatGroup, "LineNameStart", "column number at which to start reading line name");
    LineNameEnd =
        ColumnField(FormatGroup, "LineNameEnd", "column number at which to end reading line name");
    SpStartColumn = ColumnField(
        FormatGroup, "SpStartColumn", "column number at which to start reading shotpoint number");
    SpEndColumn = ColumnField(
        FormatGroup, "SpEndColumn", "column number at which to end reading shotpoint number");
    EastingStartColumn = ColumnField(
        FormatGroup, "EastingStartColumn", "column number at which to start reading easting value");
    EastingEndColumn = ColumnField(
        FormatGroup, "EastingEndColumn", "column number at which to end reading easting value");
    NorthingStartColumn = ColumnField(FormatGroup,
                                      "NorthingStartColumn",
                                      "column number at which to start reading northing value");
    NorthingEndColumn = ColumnField(
        FormatGroup, "NorthingEndColumn", "column number at which to end reading northing value");
    // The text of the chosen entry is the tab size itself; Layout reads it back as a number.
    TabSizeCombo =
        Combo(FormatGroup, "TabSizeCombo", {"8", "4"}, "expand tabs to blanks in nav file");
    auto* formatGrid = new QGridLayout(FormatGroup);
    AddField(formatGrid, 0, 0, "Navigation file format", PredifinedFormats);
    AddField(formatGrid, 1, 0, "skip lines", SkipLines);
    AddField(formatGrid, 1, 2, " tab size", TabSizeCombo);
    AddField(formatGrid, 2, 0, "line name start", LineNameStart);
    AddField(formatGrid, 2, 2, "line name end", LineNameEnd);
    AddField(formatGrid, 3, 0, "sp start", SpStartColumn);
    AddField(formatGrid, 3, 2, "sp end", SpEndColumn);
    AddField(formatGrid, 4, 0, "easting start", EastingStartColumn);
    AddField(formatGrid, 4, 2, "easting end", EastingEndColumn);
    AddField(formatGrid, 5, 0, "northing start", NorthingStartColumn);
    AddField(formatGrid, 5, 2, "northing end", NorthingEndColumn);
    formatGrid->setColumnStretch(1, 1);
    formatGrid->setColumnStretch(3, 1);
    // This is connected only after addItems has selected the first entry, so building the combo
    // does not fill the fields; layOut does that explicitly.
    connect(PredifinedFormats,
            &QComboBox::currentIndexChanged,
            this,
            &TFormatForm::PredifinedFormatsChange);
}

void TFormatForm::makeHeaderWordGroups() {
    // The shotpoint word.
    SpGroup = new QGroupBox("SP format in segy trace header", this);
    SpGroup->setObjectName("SpGroup");
    WriteNav2DSettings defaults;
    // The fields are described from a default settings object only to give the widgets their
    // ranges, defaults and labels. Settings later binds the same fields to a fresh object to read
    // the widget values back.
    const ToolFields fields = WriteNav2DFields(defaults);
    using Look = TFieldBinding::Look;
    // Widgets are looked up in the field list by id, so each id used here must match one in
    // WriteNav2DFields.
    SpFormat = fields_.formatField(SpGroup, fields, "sp-format");
    SpFormat->setStatusTip("sp format");
    SpByteLoc = fields_.wholeField(SpGroup, fields, "sp-byte", Look::Entry);
    SpScaler = fields_.wholeField(SpGroup, fields, "sp-scaler", Look::Entry);
    auto* spGrid = new QGridLayout(SpGroup);
    AddField(spGrid, 0, 0, fields_.label(SpGroup, fields, "sp-format"), SpFormat);
    AddField(spGrid, 1, 0, fields_.label(SpGroup, fields, "sp-byte"), SpByteLoc);
    AddField(spGrid, 2, 0, fields_.label(SpGroup, fields, "sp-scaler"), SpScaler);
    spGrid->setColumnStretch(1, 1);

    // The coordinate words.
    XYGroup = new QGroupBox("XY format in segy trace header", this);
    XYGroup->setObjectName("XYGroup");
    XYFormat = fields_.formatField(XYGroup, fields, "xy-format");
    XByteLoc = fields_.wholeField(XYGroup, fields, "x-byte", Look::Entry);
    YByteLoc = fields_.wholeField(XYGroup, fields, "y-byte", Look::Entry);
    // This box is bound to the no-extrapolate switch, so checking it turns extrapolation off.
    CheckBox1 = fields_.switchField(XYGroup, fields, "no-extrapolate");
    auto* xyGrid = new QGridLayout(XYGroup);
    AddField(xyGrid, 0, 0, fields_.label(XYGroup, fields, "xy-format"), XYFormat);
    AddField(xyGrid, 1, 0, fields_.label(XYGroup, fields, "x-byte"), XByteLoc);
    AddField(xyGrid, 2, 0, fields_.label(XYGroup, fields, "y-byte"), YByteLoc);
    xyGrid->addWidget(CheckBox1, 3, 0, 1, 2);
    xyGrid->setColumnStretch(1, 1);
}

void TFormatForm::makeFileLists() {
    // The navigation lines, the association buttons and the files.
    NavListBox = new QListWidget(this);
    NavListBox->setObjectName("NavListBox");
    NavListBox->setToolTip("Navigation line list");
    NavListBox->setStatusTip("Navigation line list");
    NavListBox->setMinimumWidth(140);
    // Double-clicking a line shows its records.
    connect(NavListBox, &QListWidget::itemDoubleClicked, this, &TFormatForm::NavListBoxDblClick);
    SpeedButton2 = HintedButton(this,
                                "SpeedButton2",
                                "Auto >>",
                                "Automatically associate navigation line list with coresponding "
                                "segy files based on line names");
    SpeedButton1 = HintedButton(this,
                                "SpeedButton1",
                                "Link >",
                                "Manually associate individual navigation line to segy file");
    connect(SpeedButton2, &QPushButton::clicked, this, &TFormatForm::SpeedButton2Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFormatForm::SpeedButton1Click);

    // Column 0 holds the path and its check box, and column 1 the linked line name. Top-level rows
    // follow the file list order, so a row number is a file index.
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName("ListView1");
    ListView1->setToolTip("segy files with associated navigation");
    ListView1->setStatusTip("segy files with associated navigation");
    ListView1->setHeaderLabels({"segy files", "navigation"});
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    ListView1->header()->setStretchLastSection(false);
    ListView1->header()->resizeSection(1, 140);
    ListView1->setMinimumWidth(360);
    // Check-box clicks reach the file list through this handler. RefreshFiles also sets check
    // states, which emits itemChanged too; this is why ListView1Changed has the refreshing_ guard.
    connect(ListView1, &QTreeWidget::itemChanged, this, &TFormatForm::ListView1Changed);
    // The lambda drops the signal's item and column, which ListView1DblClick does not take; that
    // method uses the current selection instead.
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1DblClick(); });

    SegyDataButton = HintedButton(this, "SegyDataButton", "Select segy", "Select segy files");
    RemoveAllButton = HintedButton(this, "RemoveAllButton", "Remove All", "Remove all segy files");
    RemoveAllCheckedButton =
        HintedButton(this, "RemoveAllCheckedButton", "Remove Checked", "Remove checked segy files");
    RemoveUncheckedButton = HintedButton(
        this, "RemoveUncheckedButton", "Remove Unchecked", "Remove unchecked segy files");
    CheckAllButton = HintedButton(this, "CheckAllButton", "Check All", "Check all segy files");
    UncheckedAllButton =
        HintedButton(this, "UncheckedAllButton", "Uncheck All", "Uncheck all segy files");
    ClearNavButton = HintedButton(
        this, "ClearNavButton", "Clear All Navigation", "remove associated navigation");
    connect(SegyDataButton, &QPushButton::clicked, this, &TFormatForm::SegyDataButtonClick);
    // Every list change goes through ChangeFiles, so the links of removed files go and the tree is
    // rebuilt.
    connect(RemoveAllButton, &QPushButton::clicked, this, [this] {
        ChangeFiles([](SegyFileList& l) { l.RemoveAll(); });
    });
    connect(RemoveAllCheckedButton, &QPushButton::clicked, this, [this] {
        ChangeFiles([](SegyFileList& l) { l.RemoveChecked(); });
    });
    connect(RemoveUncheckedButton, &QPushButton::clicked, this, [this] {
        ChangeFiles([](SegyFileList& l) { l.RemoveUnchecked(); });
    });
    connect(CheckAllButton, &QPushButton::clicked, this, [this] {
        ChangeFiles([](SegyFileList& l) { l.CheckAll(); });
    });
    connect(UncheckedAllButton, &QPushButton::clicked, this, [this] {
        ChangeFiles([](SegyFileList& l) { l.UncheckAll(); });
    });
    connect(ClearNavButton, &QPushButton::clicked, this, &TFormatForm::ClearNavButtonClick);
}

void TFormatForm::makeCommands() {
    WriteNavButton = HintedButton(this,
                                  "WriteNavButton",
                                  "Write navigation",
                                  "Write navigation to specified header location in segy files");
    Help3Button = makeHelpButton("coordinatewriter");
    Help3Button->setObjectName("Help3Button");
    CloseButton = HintedButton(this, "CloseButton", "Close");
    // The navigation-file buttons made in makeNavigationGroup are connected here, with the others,
    // once every widget exists. Close rejects the dialog.
    connect(NavFileButton, &QPushButton::clicked, this, &TFormatForm::NavFileButtonClick);
    connect(ReadNavButton, &QPushButton::clicked, this, &TFormatForm::ReadNavButtonClick);
    connect(WriteNavButton, &QPushButton::clicked, this, &TFormatForm::WriteNavButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    // The status bar also shows the hints, and its progress is cleared after each read and each
    // write.
    StatusBar = new TStatusProgressBar(this);
    setHintBar(StatusBar);
}

void TFormatForm::layOut(QGroupBox* navGroup) {
    auto* settings = new QVBoxLayout;
    settings->addWidget(FormatGroup);
    settings->addWidget(SpGroup);
    settings->addWidget(XYGroup);
    settings->addStretch();

    auto* lineColumn = new QVBoxLayout;
    lineColumn->addWidget(new QLabel("Navigation lines", this));
    lineColumn->addWidget(NavListBox, 1);
    auto* associate = new QVBoxLayout;
    associate->addStretch();
    associate->addWidget(SpeedButton2);
    associate->addWidget(SpeedButton1);
    associate->addStretch();
    auto* fileButtons = new QVBoxLayout;
    for (QPushButton* b : {SegyDataButton,
                           RemoveAllButton,
                           RemoveAllCheckedButton,
                           RemoveUncheckedButton,
                           CheckAllButton,
                           UncheckedAllButton,
                           ClearNavButton})
        fileButtons->addWidget(b);
    fileButtons->addStretch();
    auto* lists = new QHBoxLayout;
    lists->addLayout(lineColumn, 1);
    lists->addLayout(associate);
    // The file tree takes three times the stretch of the line column.
    lists->addWidget(ListView1, 3);
    lists->addLayout(fileButtons);

    auto* middle = new QHBoxLayout;
    middle->addLayout(settings);
    middle->addLayout(lists, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(navGroup);
    layout->addLayout(middle, 1);
    layout->addLayout(CommandRow({WriteNavButton, Help3Button, CloseButton}));
    layout->addWidget(StatusBar);
    layout->setContentsMargins(9, 9, 9, 0);
    // The combo already stands at 0 after addItems, so setting 0 emits no change signal; the
    // explicit call is what fills the format fields from the first preset.
    PredifinedFormats->setCurrentIndex(0);
    PredifinedFormatsChange();
    resize(1180, 640);
}

void TFormatForm::PredifinedFormatsChange() {
    const int index = PredifinedFormats->currentIndex();
    // Outside the two presets nothing changes, including -1 when nothing is selected.
    if (index < 0 || index >= 2) return;
    const NavFileLayout& l = kNavigationPresets[index].layout;
    // A preset sets the skip count and the columns; the tab size is left as chosen.
    SkipLines->setValue(l.skipLines);
    LineNameStart->setValue(l.lineNameStart);
    LineNameEnd->setValue(l.lineNameEnd);
    SpStartColumn->setValue(l.spStart);
    SpEndColumn->setValue(l.spEnd);
    EastingStartColumn->setValue(l.eastingStart);
    EastingEndColumn->setValue(l.eastingEnd);
    NorthingStartColumn->setValue(l.northingStart);
    NorthingEndColumn->setValue(l.northingEnd);
}

NavFileLayout TFormatForm::Layout() const {
    NavFileLayout l;
    // Values are taken as the widgets hold them, with no check here of their order.
    l.skipLines = SkipLines->value();
    l.lineNameStart = LineNameStart->value();
    l.lineNameEnd = LineNameEnd->value();
    l.spStart = SpStartColumn->value();
    l.spEnd = SpEndColumn->value();
    l.eastingStart = EastingStartColumn->value();
    l.eastingEnd = EastingEndColumn->value();
    l.northingStart = NorthingStartColumn->value();
    l.northingEnd = NorthingEndColumn->value();
    // toInt gives 0 for text that is not a number, and that falls back to 8.
    l.tabSize = TabSizeCombo->currentText().toInt();
    if (l.tabSize < 1) l.tabSize = 8;
    return l;
}

WriteNav2DSettings TFormatForm::Settings() const {
    WriteNav2DSettings s;
    fields_.read(WriteNav2DFields(s));
    return s;
}

void TFormatForm::SetNavigationFile(const std::string& path) {
    // Read navigation reads navigationFile_, not the edit's text.
    navigationFile_ = path;
    ShowPath(NavFileEdit, Q(path));
}

void TFormatForm::NavFileButtonClick() {
    FileDialogOptions dialog;
    dialog.title = "Select navigation file";
    // A cancelled dialog gives no path and keeps the current one.
    if (auto path = ui().openFile(dialog)) SetNavigationFile(*path);
}

void TFormatForm::ReadNavButtonClick() {
    RunScope run(*this,
                 {ReadNavButton,
                  NavFileButton,
                  FormatGroup,
                  WriteNavButton,
                  SpeedButton1,
                  SpeedButton2,
                  ClearNavButton,
                  NavListBox});
    NavReadResult read = ReadNavigationFile(navigationFile_, Layout(), ui());
    // Progress from the read is cleared whatever the outcome.
    StatusBar->clearProgress();
    // NotRead leaves the lines, links and checks as they were. Failed shows no lines, and Read
    // shows the new ones. In both cases every link is cleared and every file unchecked, since the
    // stored indices point into the old line list.
    if (read.outcome == NavReadOutcome::NotRead) return;
    navigation_ = read.outcome == NavReadOutcome::Read ? std::move(read.navigation) : Navigation();
    NavListBox->clear();
    // Rows are added in line order, which keeps rows and line indices in step.
    for (const LineRecord& line : navigation_.lines) NavListBox->addItem(Q(line.lineName));
    ClearNavigation(files_, links_);
    RefreshFiles();
}

void TFormatForm::AddFiles(const std::vector<std::string>& paths) {
    ChangeFiles([&](SegyFileList& l) {
        for (const std::string& path : paths) {
            l.Add(path, false);
            // Each added path loses any stored link, so it shows no line until it is linked again.
            links_.erase(path);
        }
    });
}

void TFormatForm::SegyDataButtonClick() {
    FileDialogOptions dialog;
    dialog.filter = "*sgy ; *segy|*.sgy;*.segy|all|*.*";
    // A cancelled dialog adds nothing.
    if (auto paths = ui().openFiles(dialog)) AddFiles(*paths);
}

void TFormatForm::SpeedButton2Click() {
    // Only existing files whose stems hold a line name are linked; the refresh then shows the new
    // links and checks.
    AssociateAutomatically(navigation_.lines, files_, links_);
    RefreshFiles();
}

int TFormatForm::SelectedFile() const {
    QTreeWidgetItem* item = ListView1->currentItem();
    // The current item counts only while it is selected; otherwise the result is -1, which
    // AssociateManually rejects with its message. The tree row doubles as the file list index.
    return item && item->isSelected() ? ListView1->indexOfTopLevelItem(item) : -1;
}

void TFormatForm::SpeedButton1Click() {
    QListWidgetItem* line = NavListBox->currentItem();
    // The same rule holds for the line list: a current row that is not selected gives -1.
    const int lineIndex = line && line->isSelected() ? NavListBox->row(line) : -1;
    // The tree is refreshed only when a link was made.
    if (AssociateManually(SelectedFile(), lineIndex, navigation_.lines, files_, links_, ui()))
        RefreshFiles();
}

void TFormatForm::ClearNavButtonClick() {
    // Links and checks both go; the line list stays.
    ClearNavigation(files_, links_);
    RefreshFiles();
}

void TFormatForm::WriteNavButtonClick() {
    RunScope run(*this,
                 {WriteNavButton,
                  ReadNavButton,
                  NavFileButton,
                  FormatGroup,
                  SpGroup,
                  XYGroup,
                  SpeedButton1,
                  SpeedButton2,
                  ListView1,
                  NavListBox,
                  SegyDataButton,
                  RemoveAllButton,
                  RemoveAllCheckedButton,
                  RemoveUncheckedButton,
                  CheckAllButton,
                  UncheckedAllButton,
                  ClearNavButton});
    run.setStopMessage(std::string());  // the run says itself where it stopped
    // Jobs are built from the files that are checked and linked when the button is pressed. The
    // writer reports its own end and stop messages, so its result is not looked at here.
    WriteNavigation2D(
        NavWriteJobs(files_, links_, navigation_.lines), navigation_.records, Settings(), ui());
    StatusBar->clearProgress();
}

void TFormatForm::ListView1DblClick() {
    const int index = SelectedFile();
    // Nothing happens without a selected file or without a headers form to show it in.
    if (index >= 0 && index < files_.size() && HeadersForm)
        HeadersForm->ShowFile(files_.item(index).path);
}

void TFormatForm::NavListBoxDblClick() {
    const int row = NavListBox->currentRow();
    // A row past the line list or a missing data form does nothing. Otherwise the form opens
    // modally with the line's records.
    if (row < 0 || row >= int(navigation_.lines.size()) || !NavDataForm) return;
    NavDataForm->ShowLine(navigation_.records, navigation_.lines[std::size_t(row)]);
    NavDataForm->exec();
}

void TFormatForm::ChangeFiles(const std::function<void(SegyFileList&)>& change) {
    // The order matters: first the change, then the links of paths no longer listed are dropped,
    // then the tree is rebuilt from both.
    change(files_);
    ForgetRemovedFiles(files_, links_);
    RefreshFiles();
}

void TFormatForm::RefreshFiles() {
    // The flag stays set for the whole rebuild, so the itemChanged signals raised while items are
    // created and checked do not write back into the list.
    refreshing_ = true;
    // The selected row is taken before clear() loses it and is restored by index. After a removal
    // it may land on another file, or on none when the list got shorter.
    const int current = SelectedFile();
    ListView1->clear();
    for (const FileListItem& entry : files_.items()) {
        auto* item = new QTreeWidgetItem(
            ListView1, {Q(entry.path), Q(LinkedLineName(entry.path, links_, navigation_.lines))});
        // Items are checkable and selectable but not editable.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, entry.checked ? Qt::Checked : Qt::Unchecked);
        item->setToolTip(0, Q(entry.path));
    }
    if (current >= 0 && current < ListView1->topLevelItemCount()) {
        ListView1->setCurrentItem(ListView1->topLevelItem(current));
        ListView1->topLevelItem(current)->setSelected(true);
    }
    refreshing_ = false;
}

void TFormatForm::ListView1Changed(QTreeWidgetItem* item, int column) {
    // Only check-box changes in column 0 are copied into the list; links are left alone.
    if (refreshing_ || column != 0) return;
    const int row = ListView1->indexOfTopLevelItem(item);
    if (row < 0 || row >= files_.size()) return;
    files_.SetChecked(row, item->checkState(0) == Qt::Checked);
}
