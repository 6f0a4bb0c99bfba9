// The 3D subset window ("Cut 3D"): inline, xline and XY polygon choices, the polygon table, and
// Extract and Blank.
#pragma once

#include "tools/3d/grid3d_form.h"
#include "tools/3d/subset3d.h"

class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class TLineRangeGroups;
class TPolygonEditor;

class TSubset3DForm : public TLineRangeForm {
    Q_OBJECT
public:
    TSubset3DForm();

    QRadioButton* SetXYradio;
    QRadioButton* WholeXYRadio;
    QComboBox* XFormatCombo;
    QComboBox* YFormatCombo;
    QSpinBox* XbyteLocField;
    QSpinBox* YbyteLocField;
    TPolygonEditor* PolygonEditor;
    QTableWidget* DataTable;
    QSpinBox* RowsNumberField;
    QPushButton* ResizeTableButton;
    QPushButton* EmptyTableButton;
    QPushButton* LoadDataButton;
    QPushButton* SaveDataButton;
    QPushButton* RunButton;
    QPushButton* BlankButton;
    QPushButton* HelpButton;
    QPushButton* CancelButton;

    void RunButtonClick(SubsetAction action);  // Extract and Blank
    void GetInlineRangeButtonClick();
    void GetXlineRangeButtonClick();
    Subset3DSettings Settings() const;
    void Reset();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void updateXYEnabled();
    TFieldBinding xyFields_;  // X and Y; the grid's fields are the range groups'
};
