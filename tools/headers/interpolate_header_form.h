// The window that interpolates one trace header word linearly over a range of traces, opened from the header viewer.
#pragma once

#include "widgets/tool_dialog.h"

class QPushButton;

class TInterpolateHeaderForm : public TToolDialog {
    Q_OBJECT
public:
    TInterpolateHeaderForm();

    QPushButton* CloseButton;
};
