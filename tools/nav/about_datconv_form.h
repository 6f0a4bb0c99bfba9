// The converters' About dialog: where the coordinate engine comes from, and that its makers do
// not endorse this program.
#pragma once

#include "widgets/tool_dialog.h"

class QPlainTextEdit;
class QPushButton;

class TAboutDatConvForm : public TToolDialog {
    Q_OBJECT
public:
    TAboutDatConvForm();
    QPlainTextEdit* Memo;
    QPushButton* OKButton;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillText();
};
