// The validation window: marks listed files valid or invalid, reports why a file is invalid,
// tries other parameters against a file's size, and repairs the two common faults.
#pragma once

#include "tools/headers/validation.h"
#include "widgets/tool_dialog.h"

class QAction;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TSegyFileListView;
class TGeometryScanner;
class TStatusProgressBar;
class QListWidget;

class TCheckForm : public TToolDialog {
    Q_OBJECT
public:
    TCheckForm();

    TSegyFileListView* FileList;
    QListWidget* SegyCheckListBox;
    QPushButton* ReverseChecksButton;
    QPushButton* CopyFilesButton;
    QSpinBox* NumberSamples;
    QSpinBox* SampInt;
    QSpinBox* SampCode;
    QPlainTextEdit* CheckMemo;
    QPushButton* CheckButton;
    QPushButton* UpdateButton;
    QPushButton* SaveButton;
    QPushButton* Help5Button;
    QPushButton* CloseButton;
    TStatusProgressBar* StatusBar1;
    QMenu* RepairMenu;
    QAction* FixVariableTraceLengthItem;
    QAction* SetFormatCodeItem;
    QAction* GeometryItem;
    TGeometryScanner* GeometryScanner;

    void CheckButtonClick();
    void SegyCheckListBoxClick();
    void UpdateButtonClick();
    void SaveButtonClick();
    void FixVariableTraceLengthClick();
    void SetFormatCodeClick();
    void CopyFilesButtonClick();
    void ReverseChecksButtonClick();
    // "Geometry": the chosen file's inline, crossline and coordinate words and its grid, in the
    // report; the quick answer first, the one of every trace when it is ready.
    void GeometryClick();

protected:
    void done(int result) override;

private:
    SegyParameters fields() const;
    void showParameters(const SegyParameters& parameters);
    void showReport(const std::vector<std::string>& lines);
    // Checks `paths` again after a repair changed them: their marks, and the report when the
    // chosen file is one of them.
    void validateAgain(const std::vector<std::string>& paths);
};
