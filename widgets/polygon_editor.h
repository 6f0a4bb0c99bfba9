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

class TPolygonEditor : public QWidget {
    Q_OBJECT
public:
    explicit TPolygonEditor(QWidget* parent = nullptr);

    const PolygonTable& table() const { return table_; }
    void setTable(const PolygonTable& table);
    Polygon polygon() const { return GatherPolygon(table_); }
    void showRowCount();  // RowsNumberField shows the table's row count (on showing the window)

    QTableWidget* DataTable;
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
