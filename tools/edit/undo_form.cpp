/*
 * Shows the runs kept for undo and undoes them. TUndoForm fills its list from UndoHistory each
 * time it is shown and after each change, keeping row i matched to runs_[i]. The Undo button hands
 * the selected run to UndoWithLaterRuns, which asks once and then undoes each run RunsToUndo
 * returns for it, in that order. The keep check box and the room spin box are applied and saved as
 * soon as they change. OfferUnfinishedRuns works apart from the window: it offers to put back each
 * run that the journals show as unfinished.
 */
#include "tools/edit/undo_form.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/interaction.h"
#include "core/io_error.h"
#include "widgets/entry_fields.h"

namespace {

std::string SizeText(int64_t bytes) {
    // Sizes round up: 1 byte shows as 1 kB and 2,500,000 as 3 MB; megabytes are used up to 10 GB,
    // e.g. 9,999,000,000 bytes gives 9999 MB.
    if (bytes < 1000000) return std::to_string((bytes + 999) / 1000) + " kB";
    if (bytes < 10000000000) return std::to_string((bytes + 999999) / 1000000) + " MB";
    return std::to_string((bytes + 999999999) / 1000000000) + " GB";
}

}  // namespace

bool UndoWithLaterRuns(const std::vector<UndoRun>& history, const UndoRun& run, Interaction& ui) {
    const std::vector<UndoRun> runs = RunsToUndo(history, run);
    // An empty list from RunsToUndo means there is nothing to undo, and no question is asked.
    if (runs.empty()) return false;
    std::string question =
        "Undo the " + run.tool + " run of " + UndoWhenText(run.started) + " on " + run.path + "?";
    // runs holds the chosen run plus the later ones, so its size less one counts the later runs: 3
    // runs gives "The 2 later runs".
    if (runs.size() == 2)
        question += " The later run on the same file is undone first.";
    else if (runs.size() > 2)
        question += " The " + std::to_string(runs.size() - 1) +
                    " later runs on the same file are undone first.";
    if (ui.message(MessageKind::Plain, question, "Undo", MessageButtons::YesNo) != Answer::Yes)
        return false;
    // Once the newest is undone, the file is as each earlier run left it.
    for (const UndoRun& each : runs)
        if (!UndoRunAsking(each, &each == &runs.front(), ui)) return false;
    return true;
}

void OfferUnfinishedRuns(Interaction& ui) {
    std::vector<UndoRun> unfinished;
    try {
        unfinished = UnfinishedRuns();
    } catch (const std::exception&) {
        return;  // no journals to read
    }
    for (const UndoRun& run : unfinished) {
        const std::string question =
            "The " + run.tool + " run of " + UndoWhenText(run.started) + " on " + run.path +
            " did not finish: the program or the computer stopped during it. Put the file back "
            "to the exact bytes it had before that run?";
        // A No skips only that run; the next unfinished run is still offered.
        if (ui.message(MessageKind::Warning, question, "Undo", MessageButtons::YesNo) !=
            Answer::Yes)
            continue;
        // A file changed since by something else is put back only when asked again.
        if (UndoRunAsking(run, true, ui))
            ui.information("File " + run.path + " is back as it was before the " + run.tool +
                           " run.");
    }
}

TUndoForm::TUndoForm() {
    setObjectName("UndoForm");
    setWindowTitle("Undo");
    auto* column = new QVBoxLayout(this);
    auto* caption = new QLabel("Changes kept for undo, newest first:", this);
    column->addWidget(caption);
    RunList = new QTreeWidget(this);
    RunList->setObjectName("RunList");
    RunList->setRootIsDecorated(false);
    RunList->setSelectionMode(QAbstractItemView::SingleSelection);
    RunList->setHeaderLabels({"When", "Tool", "File", "Kept", "State"});
    RunList->setToolTip("Undoing a change undoes every later change of the same file first");
    column->addWidget(RunList, 1);

    KeepUndoCheck = new QCheckBox("Keep undo copies of every change", this);
    KeepUndoCheck->setObjectName("KeepUndoCheck");
    KeepUndoCheck->setToolTip("Before a tool changes a file, the bytes it changes are kept");
    auto* limitRow = new QHBoxLayout;
    auto* limitLabel = new QLabel("Room for undo copies (GB, 0 = automatic):", this);
    UndoLimitEdit = new QSpinBox(this);
    UndoLimitEdit->setObjectName("UndoLimitEdit");
    UndoLimitEdit->setRange(0, 100000);
    UndoLimitEdit->setToolTip("Automatic: 10 GB or a tenth of the free space, whichever is less");
    limitLabel->setBuddy(UndoLimitEdit);
    limitRow->addWidget(KeepUndoCheck);
    limitRow->addStretch();
    limitRow->addWidget(limitLabel);
    limitRow->addWidget(UndoLimitEdit);
    column->addLayout(limitRow);
    RoomLabel = new QLabel(this);
    RoomLabel->setObjectName("RoomLabel");
    RoomLabel->setWordWrap(true);
    column->addWidget(RoomLabel);

    auto* buttons = new QHBoxLayout;
    UndoButton = HintedButton(
        this, "UndoButton", "Undo", "Undo the chosen change, and every later change of its file");
    HelpButton = makeHelpButton("undo");
    CloseButton = HintedButton(this, "CloseButton", "Close");
    buttons->addWidget(UndoButton);
    buttons->addStretch();
    buttons->addWidget(HelpButton);
    buttons->addWidget(CloseButton);
    column->addLayout(buttons);

    connect(UndoButton, &QPushButton::clicked, this, [this] { UndoSelected(); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(KeepUndoCheck, &QCheckBox::toggled, this, [this] { SaveSettings(); });
    // The limit is saved when editing finishes, not on each step of the spin box.
    connect(UndoLimitEdit, &QSpinBox::editingFinished, this, [this] { SaveSettings(); });
    connect(RunList, &QTreeWidget::itemSelectionChanged, this, [this] {
        const int row =
            RunList->currentItem() ? RunList->indexOfTopLevelItem(RunList->currentItem()) : -1;
        // The list may still show the runs of before while Refresh empties it.
        UndoButton->setEnabled(row >= 0 && std::size_t(row) < runs_.size() &&
                               runs_[std::size_t(row)].state != UndoState::Undone);
    });
    setInitialFocus(RunList);  // not the limit, where a typed digit would change it
    resize(760, 380);
}

void TUndoForm::showEvent(QShowEvent* event) {
    const UndoSettings settings = ReadUndoSettings();
    // Blocking both widgets keeps these setters from firing SaveSettings and writing the settings
    // back.
    const QSignalBlocker a(KeepUndoCheck), b(UndoLimitEdit);
    KeepUndoCheck->setChecked(settings.enabled);
    // Whole gigabytes only: a limit of 2,500,000,000 bytes shows as 2.
    UndoLimitEdit->setValue(int(settings.limitBytes / 1000000000));
    Refresh();
    TToolDialog::showEvent(event);
}

void TUndoForm::Refresh() {
    RunList->clear();
    try {
        runs_ = UndoHistory();
    } catch (const std::exception&) {
        runs_.clear();
    }
    int64_t kept = 0;
    for (const UndoRun& run : runs_) {
        // Rows are added in the order of runs_, so row i is runs_[i], which the selection handler
        // and UndoSelected rely on.
        auto* item = new QTreeWidgetItem(RunList);
        item->setText(0, QString::fromStdString(UndoWhenText(run.started)));
        item->setText(1, QString::fromStdString(run.tool));
        item->setText(2, QString::fromStdString(run.path));
        item->setText(3,
                      run.state == UndoState::Undone
                          ? QString()
                          : QString::fromStdString(SizeText(run.bytesKept)));
        item->setText(4, UndoStateText(run.state));
        item->setToolTip(2, QString::fromStdString(run.path));
        // The total counts every run, including undone ones whose Kept cell is blank.
        kept += run.bytesKept;
    }
    for (int c = 0; c < RunList->columnCount(); ++c) RunList->resizeColumnToContents(c);
    if (!runs_.empty()) RunList->setCurrentItem(RunList->topLevelItem(0));
    UndoButton->setEnabled(!runs_.empty() && runs_.front().state != UndoState::Undone);
    RoomLabel->setText(QString::fromStdString(SizeText(kept) + " kept of " + SizeText(UndoLimit()) +
                                              " allowed, in " + UndoRoot()));
}

bool TUndoForm::UndoSelected() {
    QTreeWidgetItem* item = RunList->currentItem();
    if (!item) return false;
    // The run is copied out, so it stays whole when Refresh replaces runs_.
    const UndoRun run = runs_[std::size_t(RunList->indexOfTopLevelItem(item))];
    const bool undone = UndoWithLaterRuns(runs_, run, ui());
    // The list is refreshed even after a failed or refused undo, as some runs may already have
    // been undone.
    Refresh();
    return undone;
}

void TUndoForm::SaveSettings() {
    UndoSettings settings;
    settings.enabled = KeepUndoCheck->isChecked();
    // The spin box counts gigabytes of 1,000,000,000 bytes; 0 is stored as 0, the automatic room.
    settings.limitBytes = int64_t(UndoLimitEdit->value()) * 1000000000;
    // The settings are applied before the write, so a failed write still leaves them applied; the
    // error only reports the save.
    ApplyUndoSettings(settings);
    try {
        WriteUndoSettings(settings);
    } catch (const IoError& e) {
        ui().error(e.what());
    }
    Refresh();
}
