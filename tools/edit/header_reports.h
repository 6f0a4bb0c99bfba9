// Text reports on the checked files of a list: trace-header values per trace (all, without
// repeated or without zero values of column 2), binary-header values per file, and the textual
// headers in ASCII. Lines end in CR LF.
#pragma once

#include <string>
#include <vector>

#include "core/number_formats.h"
#include "core/tool_fields.h"

class Interaction;

struct ReportColumn {
    int byte = 0;  // 1-based position in the trace header; 0 switches the column off
    HeaderValueFormat format = HeaderValueFormat::Int32;
};

// The four columns of the trace and binary header reports.
struct ReportColumns {
    ReportColumn columns[4];
};
// The columns' fields: column1-byte, column1-format, ... column4-format. The command line also
// takes each column as one --columnN BYTE:FORMAT.
ToolFields ReportFields(ReportColumns& columns);

enum class TraceReportFilter { All, NoDuplicates, NoZeros };

// Empty when every column that is on fits in the 240-byte header; otherwise the message.
std::string CheckReportColumns(const ReportColumn (&columns)[4]);

// Each returns the number of files reported, or -1 when nothing was written (a message says why).
int WriteTraceHeaderReport(const std::vector<std::string>& checkedPaths,
                           const ReportColumn (&columns)[4], TraceReportFilter filter,
                           const std::string& reportPath, Interaction& ui);
int WriteBinaryHeaderReport(const std::vector<std::string>& checkedPaths,
                            const ReportColumn (&columns)[4], const std::string& reportPath,
                            Interaction& ui);
int WriteTextHeaderReport(const std::vector<std::string>& checkedPaths,
                          const std::string& reportPath, Interaction& ui);

// The file name without folder and extension, as report lines name their file.
std::string FileBaseName(const std::string& path);
