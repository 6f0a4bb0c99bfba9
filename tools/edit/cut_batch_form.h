// The batch cut window: a file list, the XY polygon table, the coordinate words, the trace
// ranges and the output folder, and the three cut buttons.
#pragma once

#include "tools/edit/cut_batch.h"
#include "widgets/field_binding.h"
#include "widgets/tool_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QToolButton;
class TPolygonEditor;
class TSegyFileListView;
class TStatusProgressBar;

class TCutForm2 : public TToolDialog {
    Q_OBJECT
public:
    TCutForm2();

    TSegyFileListView* FileList;
    QListWidget* SegyCheckListBox;
    TPolygonEditor* PolygonEditor;
    QComboBox* XFormatCombo;
    QComboBox* YFormatCombo;
    QSpinBox* XbyteLocField;
    QSpinBox* YbyteLocField;
    QCheckBox* CheckBox1;
    QLineEdit* TraceSelectField;
    QToolButton* ClearRangesButton;
    QLineEdit* DirField;
    QToolButton* DirButton;
    QPushButton* XYButton;
    QPushButton* TraceButton;
    QPushButton* BothButton;
    QPushButton* HelpButton;
    QPushButton* CloseButton;
    TStatusProgressBar* StatusBar;

    void CutButtonClick(CutMode mode);  // the three cut buttons share it
    void DirButtonClick();
    CutBatchSettings Settings() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TFieldBinding fields_;  // the X and Y words and the whole-file choice
};
