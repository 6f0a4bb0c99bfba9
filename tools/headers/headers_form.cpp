/*
 * The headers editor window: it opens one file, shows its text header, binary header, the trace
 * header of one trace and a geometry page, and starts the edit, graph, interpolate and reverse
 * commands on it. ShowFile and ShowFileAt store the path and the first trace to show, then run the
 * dialog modally; the first non-spontaneous show event calls FormShow, which loads the file and
 * fills every page. The open file, its path and the current trace (`file_`, `fileName_`,
 * `currentTrace_`) are shared by all handlers, and each handler does nothing while no file is
 * open. Commands that write headers are bracketed by HeadersChanging and HeadersChanged and are
 * followed by DisplayTrace, so the lists show what was written.
 */
#include "tools/headers/headers_form.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <limits>

#include "core/file_checks.h"
#include "core/header_fields.h"
#include "core/interaction.h"
#include "core/segy_file.h"
#include "tools/headers/binary_header_dialog.h"
#include "tools/headers/edit_header_form.h"
#include "tools/headers/geometry_panel.h"
#include "tools/headers/graph_form.h"
#include "tools/headers/header_edit.h"
#include "tools/headers/interpolate_header_form.h"
#include "widgets/entry_fields.h"
#include "widgets/file_list_view.h"
#include "widgets/forms.h"
#include "widgets/help_viewer.h"
#include "widgets/keyboard_menu.h"
#include "widgets/status_progress.h"

// Passed as the filter of the open dialog in OpenClick.
const char* const kHeaderViewerFilter = "*.sgy ; *.segy|*.sgy;*.segy|all|*.*";

namespace {

// With `text` given, the button shows that text and not the style's standard icon. The hint serves
// as both the tooltip and the status tip.
QToolButton* ToolButton(QWidget* parent, const char* name, const QString& hint,
                        QStyle::StandardPixmap picture, const QString& text = QString()) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    if (text.isEmpty())
        button->setIcon(parent->style()->standardIcon(picture));
    else
        button->setText(text);
    button->setToolTip(hint);
    button->setStatusTip(hint);
    button->setAutoRaise(true);
    return button;
}

// Title of the last column in the binary grid and in both trace lists.
const char* const kFieldColumnTitle = "Standard field";

// The standard name of the word at a byte position, with its size where the list shows that
// position as a word of another size (a 16-bit field in the 4-byte list).
QString FieldName(const HeaderField* field, int listWordSize) {
    // A position with no standard field gives an empty name, which leaves the last column blank.
    // For example, a 2-byte field listed in the 4-byte list (listWordSize 4) gets " (16 bit)"
    // appended to its name.
    if (!field) return QString();
    QString name = field->name;
    if (field->size != listWordSize) name += QString(" (%1 bit)").arg(8 * field->size);
    return name;
}

// Every row is created here, once. DisplayTrace and ClearWindow only set text on these rows by
// index, so `rows` must match the row counts they loop over. With the custom context menu policy,
// a right click emits customContextMenuRequested, which makeTraceMenu connects to its menu.
QTreeWidget* TraceList(QWidget* parent, const char* name, const QStringList& titles, int rows) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAlternatingRowColors(true);
    list->setHeaderLabels(titles);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int i = 0; i < rows; ++i) {
        auto* item = new QTreeWidgetItem(list);
        // Numbers to the right; the last column, the field's name, reads from the left.
        for (int column = 1; column + 1 < titles.size(); ++column)
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
    return list;
}

}  // namespace

// The TRACE page is index 2. ShowFileAt and FormShow also select it by that index, so the order of
// the addTab calls must not change. The geometry is only worked out when its page comes to the
// front. That page is recognised as the parent of GeometryMemo.
THeadersForm::THeadersForm() {
    setObjectName("HeadersForm");
    setWindowTitle("Headers editor");
    setAcceptDrops(true);

    auto* menuBar = menuBar_ = new QMenuBar(this);
    QMenu* fileMenu = menuBar->addMenu("&File");
    OpenMenuItem = fileMenu->addAction("&Open...", this, &THeadersForm::OpenClick);
    OpenMenuItem->setObjectName("OpenMenuItem");
    ReverseTracesMenuItem =
        fileMenu->addAction("&Reverse traces", this, &THeadersForm::ReverseTracesClick);
    ReverseTracesMenuItem->setObjectName("ReverseTracesMenuItem");
    fileMenu->addSeparator();
    // reject goes through done(), so the question about unsaved text edits is also asked on Exit.
    ExitMenuItem = fileMenu->addAction("E&xit", this, &QDialog::reject);
    ExitMenuItem->setObjectName("ExitMenuItem");
    QMenu* helpMenu = menuBar->addMenu("&Help");
    HelpMenuItem = helpMenu->addAction("Help", this, [this] { ShowHelpTopic(this, "headeredit"); });
    HelpMenuItem->setObjectName("HelpMenuItem");

    LayoutLabel = new QLabel(this);
    LayoutLabel->setObjectName("LayoutLabel");
    LayoutLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    PageControl->addTab(makeTextPage(), "EBCIDIC");
    PageControl->addTab(makeBinaryPage(), "BINARY");
    PageControl->addTab(makeTracePage(), "TRACE");
    PageControl->addTab(makeGeometryPage(), "Geometry");
    PageControl->setCurrentIndex(2);
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        if (PageControl->currentWidget() == GeometryMemo->parentWidget()) ShowGeometry();
    });

    StatusBar = new TStatusProgressBar(this);
    setHintBar(StatusBar);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    SectionButton = new QPushButton("Section", this);
    SectionButton->setObjectName("SectionButton");
    SectionButton->setToolTip("Show the traces of this file in a section view");
    SectionButton->setStatusTip(SectionButton->toolTip());
    connect(SectionButton, &QPushButton::clicked, this, &THeadersForm::SectionButtonClick);
    auto* top = new QHBoxLayout;
    top->addWidget(LayoutLabel, 1);
    top->addWidget(SectionButton);
    layout->addLayout(top);
    layout->addWidget(PageControl);
    layout->addWidget(StatusBar);
    layout->setContentsMargins(4, 0, 4, 0);
    resize(1280, 760);
}

THeadersForm::~THeadersForm() = default;

// Grid rows are the 1-based binary header rows less one. Column 1 holds the value, column 2 holds
// an edit button on editable rows only, and column 3 holds the standard field name. The first
// three rows are listed as 4-byte words and the rest as 2-byte words, so a field of the other size
// gets its size appended.
QWidget* THeadersForm::makeBinaryPage() {
    auto* page = new QWidget;
    BinaryHeaderGrid = new QTableWidget(kBinaryHeaderRows, 4, page);
    BinaryHeaderGrid->setObjectName("BinaryHeaderGrid");
    BinaryHeaderGrid->setHorizontalHeaderLabels(
        {"Parameter name", "Value", QString(), kFieldColumnTitle});
    BinaryHeaderGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BinaryHeaderGrid->verticalHeader()->setVisible(false);
    BinaryHeaderGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    BinaryHeaderGrid->verticalHeader()->setDefaultSectionSize(24);
    for (int row = 1; row <= kBinaryHeaderRows; ++row) {
        BinaryHeaderGrid->setItem(row - 1, 0, new QTableWidgetItem(Q(BinaryHeaderRowName(row))));
        auto* value = new QTableWidgetItem;
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        BinaryHeaderGrid->setItem(row - 1, 1, value);
        BinaryHeaderGrid->setItem(
            row - 1,
            3,
            new QTableWidgetItem(
                FieldName(BinaryHeaderField(BinaryHeaderRowFirstByte(row)), row <= 3 ? 4 : 2)));
        // Rows that cannot be edited get no button, so column 2 stays empty on them.
        if (!BinaryHeaderRowEditable(row)) continue;
        auto* edit = new QToolButton(BinaryHeaderGrid);
        edit->setObjectName(QString("EditRowButton%1").arg(row));
        edit->setText("...");
        edit->setToolTip("Set Header Value");
        // `row` is captured by value, so each button edits its own row.
        connect(edit, &QToolButton::clicked, this, [this, row] { EditBinaryRow(row); });
        BinaryHeaderGrid->setCellWidget(row - 1, 2, edit);
    }
    BinaryHeaderGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    BinaryHeaderGrid->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    // The name column is sized to the text of row 10's name plus padding.
    BinaryHeaderGrid->setColumnWidth(
        0, BinaryHeaderGrid->fontMetrics().horizontalAdvance(Q(BinaryHeaderRowName(10))) + 24);
    BinaryHeaderGrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Interactive);
    BinaryHeaderGrid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
    BinaryHeaderGrid->setColumnWidth(1, 120);
    BinaryHeaderGrid->setColumnWidth(2, 32);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(BinaryHeaderGrid);
    return page;
}

// The toolbar is built first because DisplayTrace reads TraceHeaderCombo and StartByteCombo. The
// lists come before the menu because makeTraceMenu connects to them.
QWidget* THeadersForm::makeTracePage() {
    auto* page = new QWidget;
    QLayout* toolbar = makeTraceToolbar(page);
    makeTraceLists(page);
    makeTraceMenu();

    auto* splitter = new QSplitter(Qt::Horizontal, page);
    splitter->setObjectName("TraceSplitter");
    splitter->addWidget(TraceHeaderList4);
    splitter->addWidget(TraceHeaderList2);
    splitter->setStretchFactor(0, 5);
    splitter->setStretchFactor(1, 3);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(toolbar);
    layout->addWidget(splitter);
    // With no file open, nothing is read. Only the byte labels and field names for the current
    // start byte are filled in.
    DisplayTrace();  // the byte positions and field names before any file is open
    for (QTreeWidget* list : {TraceHeaderList4, TraceHeaderList2}) {
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        EnableKeyboardContextMenu(list);
    }
    return page;
}

// The row above the trace header lists: which header, the start byte, going to a trace.
QLayout* THeadersForm::makeTraceToolbar(QWidget* page) {
    // Index 0..2 gives start byte 1..3 through startByte(). A change redraws both lists from the
    // new start.
    StartByteCombo = new QComboBox(page);
    StartByteCombo->setObjectName("StartByteCombo");
    StartByteCombo->addItems({"1", "2", "3"});
    StartByteCombo->setToolTip("1-st byte");
    StartByteCombo->setStatusTip("1-st byte");
    connect(StartByteCombo,
            qOverload<int>(&QComboBox::currentIndexChanged),
            this,
            &THeadersForm::StartByteChange);

    TraceNumberField = new QSpinBox(page);
    TraceNumberField->setObjectName("TraceNumberField");
    // The full int range lets any number be typed; GoToTrace clamps it to the file's traces.
    TraceNumberField->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    TraceNumberField->setValue(1);
    TraceNumberField->setButtonSymbols(QAbstractSpinBox::NoButtons);
    TraceNumberField->setMinimumWidth(80);
    TraceNumberField->setToolTip("Trace number to go to");
    TraceNumberField->setStatusTip("Trace number to go to");
    GoToTraceButton =
        ToolButton(page, "GoToTraceButton", "Go to trace", QStyle::SP_ArrowRight, "Go");
    CurrentTraceField = new QLineEdit(page);
    CurrentTraceField->setObjectName("CurrentTraceField");
    CurrentTraceField->setReadOnly(true);
    CurrentTraceField->setMaximumWidth(90);
    CurrentTraceField->setToolTip("Current trace number");
    CurrentTraceField->setStatusTip("Current trace number");
    TracePositionLabel = new QLabel(page);
    TracePositionLabel->setObjectName("TracePositionLabel");
    // Sized for the longest text the label can hold, so the toolbar does not shift as the numbers
    // grow.
    TracePositionLabel->setMinimumWidth(
        TracePositionLabel->fontMetrics().horizontalAdvance("Trace 2147483647 of 2147483647"));
    FirstTraceButton =
        ToolButton(page, "FirstTraceButton", "Go to first trace", QStyle::SP_MediaSkipBackward);
    PreviousTraceButton =
        ToolButton(page, "PreviousTraceButton", "Go back one trace", QStyle::SP_ArrowLeft);
    NextTraceButton =
        ToolButton(page, "NextTraceButton", "Go forward one trace", QStyle::SP_ArrowRight);
    LastTraceButton =
        ToolButton(page, "LastTraceButton", "Go to last trace", QStyle::SP_MediaSkipForward);
    StepBackButton = ToolButton(
        page, "StepBackButton", "Go back by step number of traces", QStyle::SP_MediaSeekBackward);
    StepField = new QSpinBox(page);
    StepField->setObjectName("StepField");
    // The minimum step is one trace, so the step buttons always move by at least one trace unless
    // a clamp stops them.
    StepField->setRange(1, std::numeric_limits<int>::max());
    StepField->setValue(10);
    StepField->setMinimumWidth(70);
    StepField->setToolTip("Step ");
    StepField->setStatusTip("Step ");
    StepForwardButton = ToolButton(page,
                                   "StepForwardButton",
                                   "Go forward by step number of traces",
                                   QStyle::SP_MediaSeekForward);
    TraceCloseButton =
        ToolButton(page, "TraceCloseButton", "Close header editor", QStyle::SP_DialogCloseButton);

    connect(GoToTraceButton, &QToolButton::clicked, this, &THeadersForm::GoToTraceClick);
    // editingFinished also fires when the field loses focus. The focus check limits the jump to
    // Return pressed in the field, so clicking elsewhere does not move the viewer.
    connect(TraceNumberField, &QSpinBox::editingFinished, this, [this] {
        if (TraceNumberField->hasFocus()) GoToTraceClick();
    });
    connect(FirstTraceButton, &QToolButton::clicked, this, &THeadersForm::FirstTraceClick);
    connect(PreviousTraceButton, &QToolButton::clicked, this, &THeadersForm::PreviousTraceClick);
    connect(NextTraceButton, &QToolButton::clicked, this, &THeadersForm::NextTraceClick);
    connect(LastTraceButton, &QToolButton::clicked, this, &THeadersForm::LastTraceClick);
    connect(StepBackButton, &QToolButton::clicked, this, &THeadersForm::StepBackClick);
    connect(StepForwardButton, &QToolButton::clicked, this, &THeadersForm::StepForwardClick);
    connect(TraceCloseButton, &QToolButton::clicked, this, &QDialog::reject);

    TraceHeaderCombo = new QComboBox(page);
    TraceHeaderCombo->setObjectName("TraceHeaderCombo");
    TraceHeaderCombo->setToolTip("The trace header shown: the standard one or an additional one");
    TraceHeaderCombo->addItem("Standard header");
    // LoadFile shows the combo only when the file's layout has additional trace headers.
    TraceHeaderCombo->setVisible(false);  // only files with additional trace headers need it
    connect(TraceHeaderCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { DisplayTrace(); });

    auto* toolbar = new QHBoxLayout;
    toolbar->addWidget(TraceHeaderCombo);
    toolbar->addWidget(new QLabel("Start byte", page));
    toolbar->addWidget(StartByteCombo);
    toolbar->addSpacing(8);
    toolbar->addWidget(new QLabel("Trace", page));
    toolbar->addWidget(TraceNumberField);
    toolbar->addWidget(GoToTraceButton);
    toolbar->addSpacing(8);
    toolbar->addWidget(new QLabel("Current", page));
    toolbar->addWidget(CurrentTraceField);
    toolbar->addWidget(TracePositionLabel);
    for (QWidget* w : {static_cast<QWidget*>(FirstTraceButton),
                       static_cast<QWidget*>(PreviousTraceButton),
                       static_cast<QWidget*>(NextTraceButton),
                       static_cast<QWidget*>(LastTraceButton)})
        toolbar->addWidget(w);
    toolbar->addSpacing(8);
    toolbar->addWidget(new QLabel("Step", page));
    toolbar->addWidget(StepBackButton);
    toolbar->addWidget(StepField);
    toolbar->addWidget(StepForwardButton);
    toolbar->addStretch();
    toolbar->addWidget(TraceCloseButton);
    return toolbar;
}

// The two lists of the trace header's words, 4-byte and 2-byte.
void THeadersForm::makeTraceLists(QWidget* page) {
    // The column order here is what DisplayTrace writes to. The 4-byte list has byte, three value
    // columns and the name; the 2-byte list has byte, one value column and the name.
    TraceHeaderList4 =
        TraceList(page,
                  "TraceHeaderList4",
                  {"Byte", "32 bit ibm int", "32 bit ibm float", "ieee float", kFieldColumnTitle},
                  kFourByteRows);
    TraceHeaderList2 = TraceList(
        page, "TraceHeaderList2", {"Byte", "16 bit ibm int", kFieldColumnTitle}, kTwoByteRows);
    TraceHeaderList4->header()->setSectionsClickable(true);
    // Clicking a column title fits that column to its current contents.
    connect(TraceHeaderList4->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        TraceHeaderList4->resizeColumnToContents(column);
    });
    // Every number column is as wide as the longest text it can show, so no value is ever cut;
    // the two float columns share one width.
    const QFontMetrics metrics = TraceHeaderList4->fontMetrics();
    const int byteWidth = metrics.horizontalAdvance("0000") + 24;
    const int intWidth = metrics.horizontalAdvance("-2147483648") + 24;
    const int floatWidth = metrics.horizontalAdvance("-8.88888888888888e-308") + 24;
    TraceHeaderList4->setColumnWidth(0, byteWidth);
    TraceHeaderList4->setColumnWidth(1, intWidth);
    TraceHeaderList4->setColumnWidth(2, floatWidth);
    TraceHeaderList4->setColumnWidth(3, floatWidth);
    TraceHeaderList2->setColumnWidth(0, byteWidth);
    TraceHeaderList2->setColumnWidth(1, metrics.horizontalAdvance("16 bit ibm int") + 24);
}

// The lists' context menu: edit, graph and interpolate the word under the mouse.
void THeadersForm::makeTraceMenu() {
    // exec blocks until the menu closes and returns the chosen action, or null, in which case no
    // action matches and nothing happens. Capturing `list` lets each command read the selected
    // word from the list that was clicked.
    TraceHeaderMenu = new QMenu(this);
    TraceHeaderMenu->setObjectName("TraceHeaderMenu");
    EditHeaderMenuItem = TraceHeaderMenu->addAction("Edit header");
    EditHeaderMenuItem->setObjectName("EditHeaderMenuItem");
    ShowGraphMenuItem = TraceHeaderMenu->addAction("Show graph");
    ShowGraphMenuItem->setObjectName("ShowGraphMenuItem");
    InterpolateHeaderMenuItem = TraceHeaderMenu->addAction("Interpolate header");
    InterpolateHeaderMenuItem->setObjectName("InterpolateHeaderMenuItem");
    for (QTreeWidget* list : {TraceHeaderList4, TraceHeaderList2}) {
        connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
            QAction* chosen = TraceHeaderMenu->exec(list->viewport()->mapToGlobal(at));
            if (chosen == EditHeaderMenuItem) EditHeaderClick(list);
            if (chosen == ShowGraphMenuItem) ShowGraphClick(list);
            if (chosen == InterpolateHeaderMenuItem) InterpolateHeaderClick(list);
        });
    }
}

// ---- opening and closing ----------------------------------------------------------------------

void THeadersForm::ShowFile(const std::string& path) {
    // exec runs the window modally; showEvent then calls FormShow, which loads `fileName_` at
    // trace 1.
    fileName_ = path;
    initialTrace_ = 1;
    exec();
}

// While the window is already open, the file is reopened only when the path differs or no file is
// loaded. The viewer then jumps to the trace on the TRACE page and comes to the front. Otherwise
// the trace is kept in `initialTrace_` for FormShow.
void THeadersForm::ShowFileAt(const std::string& path, int trace) {
    if (isVisible()) {
        if (path != fileName_ || !file_) OpenFile(path);
        GoToTrace(trace);
        PageControl->setCurrentIndex(2);
        raise();
        activateWindow();
        return;
    }
    fileName_ = path;
    initialTrace_ = trace;
    exec();
}

void THeadersForm::SectionButtonClick() {
    // Without a loaded file the button does nothing.
    if (file_) OpenSectionView(fileName_);
}

void THeadersForm::showEvent(QShowEvent* event) {
    TToolDialog::showEvent(event);
    // Spontaneous show events, such as the window being restored by the system, do not reload the
    // file.
    if (!event->spontaneous()) FormShow();
}

// Each show starts fresh: the previous file is released, the pages are cleared, the step goes back
// to 10 and the text is marked unedited. The viewer jumps only when loading succeeded and a trace
// past 1 was asked for. `initialTrace_` is then reset, so a later ShowFile starts at trace 1.
void THeadersForm::FormShow() {
    ReleaseFile();
    ClearWindow();
    StepField->setValue(10);
    SetTextEdited(false);
    if (!fileName_.empty() && LoadFile(fileName_) && initialTrace_ > 1) {
        GoToTrace(initialTrace_);
        PageControl->setCurrentIndex(2);
    }
    initialTrace_ = 1;
}

// When KeepOrDropTextEdits answers false, the window stays open and the file stays loaded.
void THeadersForm::done(int result) {
    if (!KeepOrDropTextEdits()) return;  // the user stays in the window
    ReleaseFile();
    TToolDialog::done(result);
}

// The geometry scan is cancelled before the file object is dropped.
void THeadersForm::ReleaseFile() {
    GeometryScanner->Cancel();
    file_.reset();
}

// The name columns of the trace lists are left alone, because they depend only on the start byte.
// geometryStale_ makes the next visit to the Geometry page work the geometry out again.
void THeadersForm::ClearWindow() {
    setWindowTitle("Headers editor");
    LayoutLabel->clear();
    LayoutLabel->setToolTip(QString());
    TraceHeaderCombo->setVisible(false);
    for (int i = 0; i < kFourByteRows; ++i)
        for (int c = 1; c < 4; ++c) TraceHeaderList4->topLevelItem(i)->setText(c, QString());
    for (int i = 0; i < kTwoByteRows; ++i) TraceHeaderList2->topLevelItem(i)->setText(1, QString());
    for (int row = 0; row < kBinaryHeaderRows; ++row)
        BinaryHeaderGrid->item(row, 1)->setText(QString());
    loadingText_ = true;
    TextHeaderMemo->clear();
    lastGoodText_.clear();
    loadingText_ = false;
    GeometryMemo->clear();
    geometryStale_ = true;
    CurrentTraceField->clear();
    TracePositionLabel->clear();
    currentTrace_ = 1;
}

// Returns false when the path does not exist or the file cannot be opened; in the second case
// `file_` is left empty. A file with a problem is still loaded. The layout line then says it is
// refused, the tooltip lists the problem and the layout notes, and a warning follows once every
// page is filled.
bool THeadersForm::LoadFile(const std::string& path) {
    if (!FileExists(path)) return false;
    file_ = SegyFile::Open(path, ui());
    if (!file_) return false;
    fileName_ = path;
    currentTrace_ = 1;
    // The viewer opens files the tools refuse, to show what is in them, but says so: words
    // read from such a file may not be where the tools would look for them.
    const std::string problem = SegyFileProblem(path);
    QStringList notes;
    if (!problem.empty()) notes << Q(problem);
    for (const std::string& note : file_->layout.notes) notes << Q(note);
    LayoutLabel->setText(Q(LayoutSummary(file_->layout)) +
                         (problem.empty() ? QString() : QString(" \u2014 refused by the tools")));
    LayoutLabel->setToolTip(notes.join('\n'));
    {
        // The signals are blocked so that clearing and refilling the combo does not redraw the
        // trace before the combo is complete. Clearing it selects the standard header again, and
        // DisplayTrace runs once afterwards.
        const QSignalBlocker quiet(TraceHeaderCombo);
        TraceHeaderCombo->clear();
        TraceHeaderCombo->addItem("Standard header");
        for (int k = 1; k <= file_->layout.additionalTraceHeaders; ++k)
            TraceHeaderCombo->addItem(QString("Additional header %1").arg(k));
        TraceHeaderCombo->setVisible(file_->layout.additionalTraceHeaders > 0);
    }
    DisplayTrace();
    DisplayTextHeader(file_->textHeader.data(), file_->layout.textEncoding);
    DisplayBinaryHeader();
    setWindowTitle(Q(path));
    HeadersChanged();  // the Geometry page, when it is in front
    if (!problem.empty())
        ui().message(MessageKind::Warning,
                     problem + "\nThe headers are shown as read; the tools will not work on this "
                               "file until it is repaired.");
    return true;
}

// If the user chooses to keep unsaved text edits, the current file stays open. Otherwise the text
// is marked unedited even when loading fails.
void THeadersForm::OpenFile(const std::string& path) {
    if (!KeepOrDropTextEdits()) return;
    ReleaseFile();
    ClearWindow();
    LoadFile(path);
    SetTextEdited(false);
}

void THeadersForm::OpenClick() {
    FileDialogOptions options;
    options.filter = kHeaderViewerFilter;
    if (auto path = ui().openFile(options)) OpenFile(*path);
}

void THeadersForm::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

// Only local files are taken. If none is among the dropped URLs, the drop is not accepted.
void THeadersForm::dropEvent(QDropEvent* event) {
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths.push_back(S(url.toLocalFile()));
    if (paths.empty()) return;
    event->acceptProposedAction();
    FilesDropped(paths);
}

void THeadersForm::FilesDropped(const std::vector<std::string>& paths) {
    // Drops are ignored while a command runs, because opening a file would release the one being
    // processed.
    if (isRunning()) return;                      // a command is working on the open file
    if (!paths.empty()) OpenFile(paths.front());  // the first of several dropped files
}

// ---- trace headers ---------------------------------------------------------------------------

int THeadersForm::startByte() const { return StartByteCombo->currentIndex() + 1; }

// For the standard header only the header is read. For additional header k, the whole trace is
// read and its k-th header block is copied. For example, k = 2 takes the block at bytes 480 to 719
// of the trace. An empty combo (index -1) counts as the standard header.
void THeadersForm::DisplayTrace() {
    uint8_t header[kTraceHeaderBytes];
    const uint8_t* shown = nullptr;
    if (file_) {
        const int which = std::max(TraceHeaderCombo->currentIndex(), 0);
        if (which == 0) {
            file_->ReadTraceHeader(currentTrace_, header);
        } else {
            std::vector<uint8_t> trace(std::size_t(file_->traceSize));
            file_->ReadTrace(currentTrace_, trace.data());
            std::copy_n(trace.begin() + std::ptrdiff_t(which) * kTraceHeaderBytes,
                        kTraceHeaderBytes, header);
        }
        shown = header;
        CurrentTraceField->setText(QString::number(currentTrace_));
        // The field to go to starts from where the viewer is: a trace the viewer was opened at,
        // or stepped to, is what leaving the field (a menu click) goes back to.
        {
            const QSignalBlocker quiet(TraceNumberField);
            TraceNumberField->setValue(currentTrace_);
        }
        TracePositionLabel->setText(
            QString("Trace %1 of %2").arg(currentTrace_).arg(file_->traceCount));
    } else {
        TracePositionLabel->clear();
    }
    // Without a file, nothing is decoded and big-endian stands in only as an argument.
    const ByteOrder order = file_ ? file_->byteOrder() : ByteOrder::BigEndian;
    const auto four = FourByteRows(shown, startByte(), order);
    for (int i = 0; i < kFourByteRows; ++i) {
        QTreeWidgetItem* item = TraceHeaderList4->topLevelItem(i);
        item->setText(0, Q(ByteLabel(four[i].byte)));
        item->setText(1, Q(four[i].int32));
        item->setText(2, Q(four[i].ibmFloat));
        item->setText(3, Q(four[i].ieeeFloat));
        // The name looks up the byte of each row, so it follows the start byte: start byte 2
        // shifts every label and name by one.
        item->setText(4, FieldName(TraceHeaderField(four[i].byte), 4));
    }
    const auto two = TwoByteRows(shown, startByte(), order);
    for (int i = 0; i < kTwoByteRows; ++i) {
        QTreeWidgetItem* item = TraceHeaderList2->topLevelItem(i);
        item->setText(0, Q(ByteLabel(two[i].byte)));
        item->setText(1, Q(two[i].int16));
        item->setText(2, FieldName(TraceHeaderField(two[i].byte), 2));
    }
}

// ClampTrace keeps the number within the file's traces. For example, PreviousTraceClick at trace 1
// asks for 0 and stays at trace 1.
void THeadersForm::GoToTrace(int traceNumber) {
    if (!file_) return;
    currentTrace_ = file_->ClampTrace(traceNumber);
    DisplayTrace();
}

void THeadersForm::FirstTraceClick() { GoToTrace(1); }
void THeadersForm::PreviousTraceClick() { GoToTrace(currentTrace_ - 1); }
void THeadersForm::NextTraceClick() { GoToTrace(currentTrace_ + 1); }
void THeadersForm::LastTraceClick() {
    if (file_) GoToTrace(file_->traceCount);
}
void THeadersForm::StepBackClick() {
    // The sum is formed in 64 bits so the step cannot overflow. For example, trace 5 with step 10
    // gives -5, which becomes 1. Forward, the sum is capped at the int maximum before the clamp.
    GoToTrace(int(std::max<int64_t>(int64_t(currentTrace_) - StepField->value(), 1)));
}
void THeadersForm::StepForwardClick() {
    GoToTrace(int(std::min<int64_t>(int64_t(currentTrace_) + StepField->value(),
                                    std::numeric_limits<int>::max())));
}
void THeadersForm::GoToTraceClick() { GoToTrace(TraceNumberField->value()); }
void THeadersForm::StartByteChange() { DisplayTrace(); }

// Returns the 1-based byte of the selected row and the list's integer format. With no selected row
// it falls back to byte 1. For example, start byte 2 and row 3 of the 4-byte list give 2 + 4 * 3 =
// 14.
std::pair<int, HeaderValueFormat> THeadersForm::SelectedWord(QTreeWidget* list) const {
    const bool fourBytes = list == TraceHeaderList4;
    const HeaderValueFormat format =
        fourBytes ? HeaderValueFormat::Int32 : HeaderValueFormat::Int16;
    QTreeWidgetItem* item = list->currentItem();
    if (!item || !item->isSelected()) return {1, format};
    const int row = list->indexOfTopLevelItem(item);
    return {startByte() + (fourBytes ? 4 : 2) * row, format};
}

// The edit form is prefilled with the word, the current trace and the file's last trace. The trace
// count wanted counts both ends after clamping, in either order: first 10 and last 3 give 8. When
// fewer were written, the status stays empty and the stop message gives the count.
void THeadersForm::EditHeaderClick(QTreeWidget* list) {
    if (!file_) return;
    const auto [byte, format] = SelectedWord(list);
    EditHeaderForm->Prefill(byte, format, currentTrace_, file_->traceCount);
    if (EditHeaderForm->exec() != QDialog::Accepted) return;
    const HeaderWordRange range = EditHeaderForm->Settings();
    RunOverTraces([&](RunScope& run) {
        const int written = SetHeaderWordOverTraces(*file_, range, ui());
        const int wanted =
            std::abs(file_->ClampTrace(range.lastTrace) - file_->ClampTrace(range.firstTrace)) + 1;
        run.setStopMessage("Edit header was stopped: " + std::to_string(written) + " of " +
                           std::to_string(wanted) + " traces were written.");
        return written == wanted
                   ? "Processing done: " + std::to_string(written) + " trace headers written"
                   : std::string();
    });
}

// The command runs inside a RunScope on this window, with the page control and the menu bar passed
// to it. A failed read or write ends the command with an error message and an empty status. Either
// way the current trace is redrawn and the headers are marked changed.
void THeadersForm::RunOverTraces(const std::function<std::string(RunScope&)>& command) {
    HeadersChanging();
    RunScope run(*this, {PageControl, menuBar_});  // the file must stay open and shown
    ui().setStatus("Processing file: " + fileName_);
    std::string done;
    try {
        done = command(run);
    } catch (const IoError& e) {
        ui().setStatus(std::string());
        ui().message(MessageKind::Error, e.what());
    }
    ui().setStatus(done);
    DisplayTrace();
    HeadersChanged();
}

// The graph form gets the form's own file object, not a copy of it.
void THeadersForm::ShowGraphClick(QTreeWidget* list) {
    if (!file_) return;
    const auto [byte, format] = SelectedWord(list);
    GraphForm->ShowGraph(file_.get(), byte, format);
}

// Interpolation can rewrite the word of the trace on screen, so it is bracketed like RunOverTraces
// and the trace is redrawn afterwards.
void THeadersForm::InterpolateHeaderClick(QTreeWidget* list) {
    if (!file_) return;
    const auto [byte, format] = SelectedWord(list);
    HeadersChanging();
    InterpolateHeaderForm->ShowInterpolation(file_.get(), byte, format, currentTrace_);
    DisplayTrace();
    HeadersChanged();
}

// The expected number of pairs is half the trace count, rounded down. For example, 7 traces give 3
// pairs and the middle trace stays in place. Done is reported only when every pair was swapped.
void THeadersForm::ReverseTracesClick() {
    if (!file_) return;
    RunOverTraces([&](RunScope& run) {
        const int swapped = ReverseTraces(*file_, ui());
        const int pairs = file_->traceCount / 2;
        run.setStopMessage("Reverse traces was stopped after " + std::to_string(swapped) + " of " +
                           std::to_string(pairs) +
                           " pairs of traces: the file is only partly reversed.");
        return swapped == pairs ? "Processing done: " + std::to_string(file_->traceCount) +
                                      " traces in reverse order"
                                : std::string();
    });
}

// ---- binary header ---------------------------------------------------------------------------

void THeadersForm::DisplayBinaryHeader() {
    // Without a file, every value cell is blanked.
    for (int row = 1; row <= kBinaryHeaderRows; ++row)
        BinaryHeaderGrid->item(row - 1, 1)
            ->setText(file_ ? QString::number(BinaryHeaderRowValue(file_->binaryHeader.data(), row,
                                                                   file_->byteOrder()))
                            : QString());
}

// The new value is set in a copy of the binary header, and that copy is handed to
// UpdateBinaryHeader. Rows that cannot be edited are ignored even if called.
void THeadersForm::EditBinaryRow(int row) {
    if (!file_ || !BinaryHeaderRowEditable(row)) return;
    BinaryHeaderDialog->ByteLocationField->setText(QString::number(BinaryHeaderRowFirstByte(row)));
    BinaryHeaderDialog->HeaderValueField->setValue(
        BinaryHeaderRowValue(file_->binaryHeader.data(), row, file_->byteOrder()));
    if (BinaryHeaderDialog->exec() != QDialog::Accepted) return;
    auto edited = file_->binaryHeader;
    SetBinaryHeaderRowValue(edited.data(), row, BinaryHeaderDialog->HeaderValueField->value(),
                            file_->byteOrder());
    // Refused or failed, the grid shows what the file holds, not what failed to reach it.
    UpdateBinaryHeader(*file_, edited.data(), ui());
    DisplayBinaryHeader();
    HeadersChanged();  // the measurement system
}
