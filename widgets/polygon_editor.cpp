/*
 * Edits a PolygonTable held by value in table_ through a QTableWidget, with buttons to resize,
 * empty, load and save it and a context menu to copy and paste cells. Typed edits go into the
 * model one cell at a time through cellEdited, and each change to the model as a whole is pushed
 * back by refresh, which rebuilds every item under refreshing_ so the rebuild does not write into
 * the model again. The row-count field is set from the model at construction, after a load and
 * after a paste that changed the table, but not by setTable, resizing or emptying.
 */
#include "widgets/polygon_editor.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <limits>

#include "core/interaction.h"
#include "widgets/form_interaction.h"

namespace {
// Tooltip and status tip share the hint, so it shows both on hover and in a status bar.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption,
                    const QString& hint) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setStatusTip(hint);
    return button;
}
}  // namespace

TPolygonEditor::TPolygonEditor(QWidget* parent, const PolygonEditorCaptions& captions)
    : QWidget(parent) {
    setObjectName("PolygonEditor");
    DataTable = new QTableWidget(this);
    DataTable->setObjectName("DataTable");
    DataTable->setToolTip(captions.tableHint);
    DataTable->setStatusTip(captions.tableHint);
    // Makes the table emit customContextMenuRequested instead of showing a default menu; the
    // connection below opens TableMenu.
    DataTable->setContextMenuPolicy(Qt::CustomContextMenu);
    DataTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    DataTable->verticalHeader()->setDefaultSectionSize(22);
    RowsNumberField = new QSpinBox(this);
    RowsNumberField->setObjectName("RowsNumberField");
    // A table has at least two rows; there is no upper limit short of int's maximum.
    RowsNumberField->setRange(2, std::numeric_limits<int>::max());
    RowsNumberField->setToolTip(captions.rowsHint);
    RowsNumberField->setStatusTip(captions.rowsHint);
    ResizeTableButton = Button(this, "ResizeTableButton", "Resize table", "Resize polygon table");
    LoadPolyButton = Button(this, captions.loadName, captions.loadCaption, captions.loadHint);
    SavePolyButton = Button(this, captions.saveName, captions.saveCaption, captions.saveHint);
    EmptyTableButton = Button(this, "EmptyTableButton", "Empty table", "Empty polygon table");

    TableMenu = new QMenu(this);
    TableMenu->setObjectName("TableMenu");
    CopyItem = TableMenu->addAction("Copy", this, &TPolygonEditor::CopyClick);
    CopyItem->setObjectName("CopyItem");
    PasteItem = TableMenu->addAction("Paste", this, &TPolygonEditor::PasteClick);
    PasteItem->setObjectName("PasteItem");
    PasteFromClipboardItem = TableMenu->addAction(
        "Paste From Clipboard", this, &TPolygonEditor::PasteFromClipboardClick);
    PasteFromClipboardItem->setObjectName("PasteFromClipboardItem");
    connect(DataTable, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The point arrives in viewport coordinates and is mapped to the screen for exec.
        TableMenu->exec(DataTable->viewport()->mapToGlobal(at));
    });
    // cellChanged also fires for the items refresh sets, which is why cellEdited checks
    // refreshing_.
    connect(DataTable, &QTableWidget::cellChanged, this, &TPolygonEditor::cellEdited);
    connect(
        ResizeTableButton, &QPushButton::clicked, this, &TPolygonEditor::ResizeTableButtonClick);
    connect(LoadPolyButton, &QPushButton::clicked, this, &TPolygonEditor::LoadPolyButtonClick);
    connect(SavePolyButton, &QPushButton::clicked, this, &TPolygonEditor::SavePolyButtonClick);
    connect(EmptyTableButton, &QPushButton::clicked, this, &TPolygonEditor::EmptyTableButtonClick);

    auto* rows = new QHBoxLayout;
    RowsLabel = new QLabel(captions.rowsCaption, this);
    RowsLabel->setBuddy(RowsNumberField);
    rows->addWidget(RowsLabel);
    rows->addWidget(RowsNumberField, 1);
    auto* buttons = new QGridLayout;
    buttons->addLayout(rows, 0, 0);
    buttons->addWidget(ResizeTableButton, 0, 1);
    buttons->addWidget(LoadPolyButton, 1, 0);
    buttons->addWidget(SavePolyButton, 1, 1);
    buttons->addWidget(EmptyTableButton, 2, 0);
    buttons->setColumnStretch(0, 1);
    buttons->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DataTable, 1);
    layout->addLayout(buttons);
    // Fills the table from the default model before the row-count field reads its row count.
    refresh();
    showRowCount();
}

void TPolygonEditor::setTable(const PolygonTable& table) {
    table_ = table;
    refresh();
}

void TPolygonEditor::showRowCount() { RowsNumberField->setValue(table_.rowCount()); }

QString TPolygonEditor::cellText(const PolygonCell& cell) const {
    if (!cell.isNumber()) return QString();
    // A cell that is not a number shows empty text, so text marked NotNumber is cleared by the
    // next refresh; numbers use fixed notation with table_.decimals digits, so 3.14159 at 2
    // decimals shows "3.14".
    return QString::number(cell.value, 'f', table_.decimals);
}

void TPolygonEditor::refresh() {
    refreshing_ = true;
    // Setting the counts first drops items beyond the new size; each setItem below replaces the
    // old item, which the table deletes.
    DataTable->setColumnCount(table_.columnCount());
    DataTable->setRowCount(table_.rowCount());
    QStringList titles;
    for (const std::string& name : table_.columnNames) titles << QString::fromStdString(name);
    DataTable->setHorizontalHeaderLabels(titles);
    for (int r = 0; r < table_.rowCount(); ++r) {
        for (int c = 0; c < table_.columnCount(); ++c) {
            auto* item = new QTableWidgetItem(cellText(table_.rows[r][c]));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DataTable->setItem(r, c, item);
        }
    }
    refreshing_ = false;
}

void TPolygonEditor::cellEdited(int row, int column) {
    // The bounds check ignores cells the widget has but the model does not.
    if (refreshing_ || row >= table_.rowCount() || column >= table_.columnCount()) return;
    const QString text = DataTable->item(row, column)->text().trimmed();
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    PolygonCell& cell = table_.rows[row][column];
    // "" resets the cell to its default, "12.5" stores the number 12.5, and "x" changes only the
    // kind to NotNumber, leaving the stored value as it was.
    if (text.isEmpty())
        cell = {};
    else if (ok)
        cell = PolygonCell::Of(value);
    else
        cell.kind = PolygonCell::Kind::NotNumber;
}

void TPolygonEditor::ResizeTableButtonClick() {
    // The field already shows the requested count, so only the table is rebuilt.
    table_.SetRowCount(RowsNumberField->value());
    refresh();
}

void TPolygonEditor::EmptyTableButtonClick() {
    table_.Empty();
    refresh();
}

void TPolygonEditor::LoadPolyButtonClick() {
    Interaction& ui = FormInteraction(this);
    const auto path = ui.openFile(FileDialogOptions{});
    if (!path) return;
    auto loaded = ReadPolygonFile(*path);
    if (!loaded) {
        // The table keeps what it held: a damaged file never leaves it half filled.
        ui.message(MessageKind::Plain, "Not valid data file", "polygon");
        return;
    }
    table_ = *loaded;
    refresh();
    showRowCount();
}

void TPolygonEditor::SavePolyButtonClick() {
    Interaction& ui = FormInteraction(this);
    FileDialogOptions options;
    // The save dialog asks before replacing an existing file; a cancelled dialog returns before
    // anything is written.
    options.askBeforeOverwrite = true;
    const auto path = ui.saveFile(options);
    if (!path) return;
    if (!WritePolygonFile(table_, *path))
        ui.message(MessageKind::Error, "Cannot write the polygon file \"" + *path + "\".");
}

// Only the first selected range is used; with no selection the current cell stands in, its column
// taken as 0 when there is none, and false is returned when there is no current row.
bool TPolygonEditor::selection(int& top, int& left, int& bottom, int& right) const {
    const QList<QTableWidgetSelectionRange> ranges = DataTable->selectedRanges();
    if (!ranges.isEmpty()) {
        top = ranges.front().topRow();
        left = ranges.front().leftColumn();
        bottom = ranges.front().bottomRow();
        right = ranges.front().rightColumn();
        return true;
    }
    if (DataTable->currentRow() < 0) return false;
    top = bottom = DataTable->currentRow();
    left = right = std::max(DataTable->currentColumn(), 0);
    return true;
}

void TPolygonEditor::CopyClick() {
    int top, left, bottom, right;
    if (!selection(top, left, bottom, right)) return;
    // The copy is kept in copied_ as well as on the clipboard, so Paste works on the last copy
    // made here, while text copied elsewhere reaches the table only through Paste From Clipboard.
    copied_ = CopyCells(table_, top, bottom, left, right);
    QApplication::clipboard()->setText(QString::fromStdString(copied_));
}

void TPolygonEditor::PasteClick() {
    int top, left, bottom, right;
    // Only the top-left corner of the selection anchors the paste; the table and the field are
    // redrawn only when PasteText reports a change.
    if (copied_.empty() || !selection(top, left, bottom, right)) return;
    if (PasteText(table_, copied_, top, left, PasteRows::GrowOnly)) {
        refresh();
        showRowCount();
    }
}

void TPolygonEditor::PasteFromClipboardClick() {
    // top and left start at 0 and the result of selection is ignored, so with no current cell the
    // clipboard text is pasted at the table's top-left corner.
    int top = 0, left = 0, bottom, right;
    selection(top, left, bottom, right);
    // Clipboard text is pasted with FitRows, unlike the GrowOnly paste of the internal copy; the
    // view updates only when PasteText returns true.
    if (PasteText(table_,
                  QApplication::clipboard()->text().toStdString(),
                  top,
                  left,
                  PasteRows::FitRows)) {
        refresh();
        showRowCount();
    }
}
