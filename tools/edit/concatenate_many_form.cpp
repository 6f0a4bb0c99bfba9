/*
 * Builds the "Concatenate multiple segy files" window: an unsorted file list view that accepts
 * drops, a Concatenate button, Help, Close and a status bar. Concatenate asks for an output path,
 * with a question before overwriting, and passes the list and that path to ConcatenateMany, which
 * reads the list order and the checked entries.
 */
#include "tools/edit/concatenate_many_form.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/interaction.h"
#include "tools/edit/concatenate_many.h"
#include "widgets/file_list_view.h"
#include "widgets/status_progress.h"

// The file list group takes the spare height; the buttons and status bar keep theirs.
TConcatenateForm2::TConcatenateForm2() {
    setObjectName("ConcatenateForm2");
    setWindowTitle("Concatenate multiple segy files");
    FileListOptions options;
    options.sorted = false;  // the order of the list is the order of the output
    options.acceptDrops = true;
    auto* group = new QGroupBox("Segy files", this);
    FileList = new TSegyFileListView(options, group);
    // The list widget inside the view, kept as its own member.
    SegyCheckListBox = FileList->SegyCheckListBox;
    (new QVBoxLayout(group))->addWidget(FileList);

    ConcatenateBitBtn = new QPushButton("Concatenate", this);
    ConcatenateBitBtn->setObjectName("ConcatenateBitBtn");
    ConcatenateBitBtn->setToolTip("Concatenate multiple segy files");
    ConcatenateBitBtn->setStatusTip("Concatenate multiple segy files");
    connect(
        ConcatenateBitBtn, &QPushButton::clicked, this, &TConcatenateForm2::ConcatenateBitBtnClick);
    HelpButton = makeHelpButton("concatenate2");
    CloseButton = new QPushButton("Close", this);
    CloseButton->setObjectName("CloseButton");
    // Close only rejects the dialog.
    connect(CloseButton, &QPushButton::clicked, this, &TConcatenateForm2::reject);
    StatusBar = new TStatusProgressBar(this);
    // The status bar also shows the hints of the controls.
    setHintBar(StatusBar);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ConcatenateBitBtn);
    buttons->addStretch();
    buttons->addWidget(HelpButton);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar);
    resize(760, 460);
}

// A cancelled save dialog returns before any run starts.
void TConcatenateForm2::ConcatenateBitBtnClick() {
    FileDialogOptions options;
    options.askBeforeOverwrite = true;
    const auto path = ui().saveFile(options);
    if (!path) return;
    RunScope run(*this, {FileList, ConcatenateBitBtn});
    // The result is not looked at here; ConcatenateMany reports its outcome through ui.
    ConcatenateMany(FileList->list(), *path, ui());
}
