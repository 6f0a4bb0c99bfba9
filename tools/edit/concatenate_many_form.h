// The window that joins many files into one.
#pragma once

#include "widgets/tool_dialog.h"

class QListWidget;
class QPushButton;
class TSegyFileListView;
class TStatusProgressBar;

class TConcatenateForm2 : public TToolDialog {
    Q_OBJECT
public:
    TConcatenateForm2();

    TSegyFileListView* FileList;
    // The list widget of FileList, set in the constructor from FileList->SegyCheckListBox rather
    // than created on its own.
    QListWidget* SegyCheckListBox;
    QPushButton* ConcatenateBitBtn;
    QPushButton* HelpButton;
    QPushButton* CloseButton;
    TStatusProgressBar* StatusBar;

    void ConcatenateBitBtnClick();
};
