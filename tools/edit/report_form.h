// The header report window: four trace-header columns and five kinds of report over the
// checked files of its list.
#pragma once

#include <functional>
#include <string>

#include "tools/edit/header_reports.h"
#include "widgets/field_binding.h"
#include "widgets/tool_dialog.h"

class QComboBox;
class QListWidget;
class QPushButton;
class QSpinBox;
class TSegyFileListView;
class TStatusProgressBar;

class TReportDupSP : public TToolDialog {
    Q_OBJECT
public:
    TReportDupSP();

    TSegyFileListView* FileList;
    QListWidget* SegyCheckListBox;
    QSpinBox* ByteEdit1;
    QSpinBox* ByteEdit2;
    QSpinBox* ByteEdit3;
    QSpinBox* ByteEdit4;
    QComboBox* HeaderCombo1;
    QComboBox* HeaderCombo2;
    QComboBox* HeaderCombo3;
    QComboBox* HeaderCombo4;
    QPushButton* Report;
    QPushButton* ReportNoDupButton;
    QPushButton* ReportNoZeroButton;
    QPushButton* ReportBinaryButton;
    QPushButton* ReportEbcidicButton;
    QPushButton* Help4Button;
    QPushButton* CancelButton;
    TStatusProgressBar* StatusBar;

    void TraceReportClick(TraceReportFilter filter);
    void ReportBinaryButtonClick();
    void ReportEbcidicButtonClick();
    // The four columns as the fields show them.
    ReportColumns Columns() const;

private:
    void columns(ReportColumn (&out)[4]) const;
    // Checks the columns (when the report uses them), asks for the report file and runs `write`
    // with the window's commands disabled.
    void RunReport(bool usesColumns,
                   const std::function<int(const ReportColumn (&)[4], const std::string&)>& write);
    TFieldBinding fields_;  // ReportFields
};
