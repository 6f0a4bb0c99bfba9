// The "Undo" window: the changes the undo journal keeps, newest first; undoing one (and every
// later change of the same file), and the choices of whether to keep undo copies and how much
// room they may take.
#pragma once

#include <vector>

#include "core/undo_journal.h"
#include "widgets/tool_dialog.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTreeWidget;

class TUndoForm : public TToolDialog {
    Q_OBJECT
public:
    TUndoForm();

    QTreeWidget* RunList;  // When, Tool, File, Kept, State
    QPushButton* UndoButton;
    QCheckBox* KeepUndoCheck;
    QSpinBox* UndoLimitEdit;  // GB; 0: 10 GB or a tenth of the free space
    QLabel* RoomLabel;
    QPushButton* HelpButton;
    QPushButton* CloseButton;

    // Lists the runs anew from the journals.
    void Refresh();
    // Undoes the run selected in the list and every later run on its file, newest first,
    // after asking. Whether anything was undone.
    bool UndoSelected();
    // Saves and applies the two choices.
    void SaveSettings();
    const std::vector<UndoRun>& runs() const { return runs_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::vector<UndoRun> runs_;
};

// The runs that did not finish (the program or the computer stopped during them): asks, for
// each, whether to put its file back to the bytes it had before the run, and does so.
void OfferUnfinishedRuns(Interaction& ui);

// Undoes `run` and every later run on its file, asking first through `ui` (and again when the
// file was changed since by something else). Whether it was undone.
bool UndoWithLaterRuns(const std::vector<UndoRun>& history, const UndoRun& run, Interaction& ui);
