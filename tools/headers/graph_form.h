// The window that plots one trace header word against trace number, opened from the header viewer.
#pragma once

#include "widgets/tool_dialog.h"

class QPushButton;

class TGraphForm : public TToolDialog {
    Q_OBJECT
public:
    TGraphForm();

    QPushButton* CloseButton;
};
