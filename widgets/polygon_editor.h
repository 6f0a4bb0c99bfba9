// The XY polygon table with its buttons: resize, empty, load and save polygon files, and the
// context menu's copy, paste and paste from the clipboard. Shared by the batch cut and the 3D
// subset windows.
#pragma once

#include <QWidget>

#include "core/polygon_table.h"

class QAction;
class QMenu;
class QPushButton;
class QSpinBox;
class QTableWidget;

class QLabel;

// The names and captions a window gives the editor's controls where they differ from the batch
// cut window's.
struct PolygonEditorCaptions {
    const char* loadName = "LoadPolyButton";
    QString loadCaption = "Load XY polygon", loadHint = "Load XY polygon from file";
    const char* saveName = "SavePolyButton";
    QString saveCaption = "Save XY polygon", saveHint = "Save XY polygon to file";
    QString rowsCaption = "Num of rows", rowsHint = "Number of rows in the polygon table";
    QString tableHint = "XY polygon table";
};

class TPolygonEditor : public QWidget {
    Q_OBJECT
public:
    explicit TPolygonEditor(QWidget* parent = nullptr,
                            const PolygonEditorCaptions& captions = PolygonEditorCaptions());

    const PolygonTable& table() const { return table_; }
    void setTable(const PolygonTable& table);
    Polygon polygon() const { return GatherPolygon(table_); }
    void showRowCount();  // RowsNumberField shows the table's row count (on showing the window)

    QTableWidget* DataTable;
    QLabel* RowsLabel;
    QSpinBox* RowsNumberField;
    QPushButton* ResizeTableButton;
    QPushButton* LoadPolyButton;
    QPushButton* SavePolyButton;
    QPushButton* EmptyTableButton;
    QMenu* TableMenu;
    QAction* CopyItem;
    QAction* PasteItem;
    QAction* PasteFromClipboardItem;

    void ResizeTableButtonClick();
    void LoadPolyButtonClick();
    void SavePolyButtonClick();
    void EmptyTableButtonClick();
    void CopyClick();
    void PasteClick();
    void PasteFromClipboardClick();

private:
    void refresh();
    void cellEdited(int row, int column);
    QString cellText(const PolygonCell& cell) const;
    // Top-left and bottom-right of the selection (or the current cell).
    bool selection(int& top, int& left, int& bottom, int& right) const;

    PolygonTable table_;
    std::string copied_;  // the block "Copy" put away, for "Paste"
    bool refreshing_ = false;
};
