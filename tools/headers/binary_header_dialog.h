// "Set Header Value": the new value of one binary header word.
#pragma once

#include "widgets/tool_dialog.h"

class QLineEdit;
class QPushButton;
class QSpinBox;

class TBinaryHeaderDialog : public TToolDialog {
    Q_OBJECT
public:
    TBinaryHeaderDialog();

    QLineEdit* ByteLocationField;  // read-only: the word's first byte
    QSpinBox* HeaderValueField;
    QPushButton* OKButton;
    QPushButton* CancelButton;
};
