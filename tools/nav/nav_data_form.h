// "Navigation Data": the records of one navigation line, one row each, in a scrollable text.
#pragma once

#include <vector>

#include "tools/nav/navigation_file.h"
#include "widgets/tool_dialog.h"

class QPlainTextEdit;
class QPushButton;

class TNavDataForm : public TToolDialog {
    Q_OBJECT
public:
    TNavDataForm();

    QPlainTextEdit* Memo1;
    QPushButton* CloseButton;

    // Clears the text and fills it with the records firstIndex..lastIndex of the line.
    void ShowLine(const std::vector<NavRecord>& records, const LineRecord& line);
};
