/*
 * Writes text reports about lists of SEG-Y files. A report holds either per-trace values of up to
 * four chosen trace header columns, or first and last trace values beside each file's counts, or
 * each file's text header. Every report goes through RunReport, which refuses a report path among
 * the inputs, creates the file, writes the headings, and hands each file that passes the checks to
 * the report's own callback, counting those that finish. ReportFile writes every line with CR LF
 * and keeps the first write error until close. ReportFields and CheckReportColumns describe and
 * check the four column choices that the two header reports share.
 */
#include "tools/edit/header_reports.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "core/file_checks.h"
#include "core/interaction.h"
#include "core/segy_file.h"
#include "tools/headers/header_edit.h"

ToolFields ReportFields(ReportColumns& c) {
    const HeaderValueFormats& formats = AllHeaderValueFormats();
    ToolFields fields;
    // Each of the four columns adds two fields, byte then format, so the list alternates and
    // column n's pair sits at indexes 2n-2 and 2n-1.
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i + 1);
        ReportColumn& column = c.columns[i];
        fields.push_back(BytePositionField("column" + n + "-byte",
                                           column.byte,
                                           formats,
                                           "Column " + n,
                                           "Byte position in the trace header; 0 leaves the "
                                           "column out")
                             .named("ByteEdit" + n)
                             .helpSays("byte position of column " + n + " (0 leaves it out)"));
        // Lowered to 0 after building so that 0 can mean an unused column, which ColumnValue reads
        // as 0.0 and CheckReportColumns skips.
        fields.back().minimum = 0;
        fields.push_back(FormatField("column" + n + "-format", column.format, formats, "Format", "")
                             .named("HeaderCombo" + n)
                             .helpSays("format of column " + n));
    }
    return fields;
}

namespace {

// The report file: lines end in CR LF; a failed write is remembered and reported once.
class ReportFile {
public:
    explicit ReportFile(const std::string& path)
        : path_(path), file_(std::fopen(path.c_str(), "wb")), error_(file_ ? 0 : errno) {}
    ~ReportFile() {
        if (file_) std::fclose(file_);
    }
    bool open() const { return file_ != nullptr; }
    void line(const std::string& text) {
        if (!file_) return;
        const bool written = std::fwrite(text.data(), 1, text.size(), file_) == text.size() &&
                             std::fwrite("\r\n", 1, 2, file_) == 2;
        // Only the first failure is kept; a write that fails without setting errno is recorded as
        // EIO so error_ still marks it.
        if (!written && !error_) error_ = errno ? errno : EIO;
    }
    // Closes the file; returns the error text, empty when everything reached the disk.
    std::string close() {
        // fclose flushes buffered lines, so a late write failure surfaces here; file_ is cleared
        // so the destructor does not close the file again.
        if (file_ && std::fclose(file_) != 0 && !error_) error_ = errno;
        file_ = nullptr;
        return error_ ? "Cannot write the report file \"" + path_ + "\". " + std::strerror(error_)
                      : std::string();
    }

private:
    std::string path_;
    std::FILE* file_;
    int error_;
};

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...) {
    // vsnprintf cuts off text longer than 511 characters; the widest line here, the binary
    // report's, is about 170 characters.
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

double ColumnValue(const uint8_t* header, const ReportColumn& column, ByteOrder order) {
    // Bytes are 1-based, so byte 9 is read at offset 8. Byte 0 gives 0.0 without reading.
    return column.byte == 0
               ? 0.0
               : ReadHeaderValue(header, std::size_t(column.byte - 1), column.format, order);
}

std::string FormatName(HeaderValueFormat format) { return HeaderValueFormatText(format); }

// The frame every report shares: the inputs must not include the report itself, the file is
// created, each checked file is checked and opened, and the end is announced.
int RunReport(const std::vector<std::string>& checkedPaths, const std::string& reportPath,
              Interaction& ui, const std::vector<std::string>& headings,
              const std::function<void(ReportFile&, SegyFile&, int position)>& perFile) {
    // This is checked before the report is created, so a listed file is never opened for writing
    // and emptied.
    for (const std::string& path : checkedPaths) {
        if (SameFile(path, reportPath)) {
            ui.message(MessageKind::Error,
                       "The report file " + reportPath +
                           " is one of the listed files; choose another name.");
            return -1;
        }
    }
    ReportFile report(reportPath);
    if (!report.open()) {
        ui.message(MessageKind::Error, report.close());
        return -1;
    }
    for (const std::string& heading : headings) report.line(heading);
    int processed = 0, position = 0;
    for (const std::string& path : checkedPaths) {
        ++position;
        // A stop is seen only between files; the files already done stay in the report and in the
        // count.
        if (ui.stopRequested()) break;
        // A file that is missing, fails the check or does not open is skipped and not counted.
        if (!FileExists(path) || !CheckSegyFile(path, ui)) continue;
        auto file = SegyFile::Open(path, ui);
        if (!file) continue;
        try {
            perFile(report, *file, position);
        } catch (const IoError& e) {
            ui.message(MessageKind::Error, e.what());
            continue;
        }
        ++processed;
    }
    const std::string error = report.close();
    if (!error.empty()) {
        ui.message(MessageKind::Error, error);
        // A failed write or close returns -1 even though files were processed.
        return -1;
    }
    ui.message(MessageKind::Plain, std::to_string(processed) + " files processed", "Report done");
    ui.setProgress(1);  // back to the start: every range of these reports begins at 1
    return processed;
}

}  // namespace

std::string FileBaseName(const std::string& path) {
    // Gives the name without its folder and last extension, so /data/line7.sgy gives line7.
    return std::filesystem::path(path).stem().string();
}

std::string CheckReportColumns(const ReportColumn (&columns)[4]) {
    for (int i = 0; i < 4; ++i) {
        if (columns[i].byte == 0) continue;
        const std::string problem =
            CheckByteLocation(columns[i].byte, columns[i].format, kTraceHeaderBytes);
        // Only the first bad column is reported, numbered from 1.
        if (!problem.empty()) return "Column " + std::to_string(i + 1) + ": " + problem;
    }
    return {};
}

int WriteTraceHeaderReport(const std::vector<std::string>& checkedPaths,
                           const ReportColumn (&columns)[4], TraceReportFilter filter,
                           const std::string& reportPath, Interaction& ui) {
    const std::string problem = CheckReportColumns(columns);
    if (!problem.empty()) {
        ui.message(MessageKind::Error, problem);
        return -1;
    }
    std::vector<std::string> headings;
    for (int i = 0; i < 4; ++i)
        headings.push_back("Column " + std::to_string(i + 1) + ": Byte " +
                           std::to_string(columns[i].byte) + " Format " +
                           FormatName(columns[i].format));
    headings.push_back(std::string(79, '-'));
    headings.push_back(
        "   trace number          value1          value2          value3          value4");
    headings.push_back(std::string(79, '-'));
    // Both filters look only at column 2; with its byte at 0, every trace is written.
    const bool column2 = columns[1].byte != 0;
    const int result = RunReport(
        checkedPaths, reportPath, ui, headings, [&](ReportFile& report, SegyFile& file, int) {
            const std::string name = FileBaseName(file.fileName);
            ui.setStatus("Processing file: " +
                         std::filesystem::path(file.fileName).filename().string());
            ui.setProgressRange(1, file.traceCount);
            uint8_t header[kTraceHeaderBytes];
            int first = 1, last = file.traceCount, step = 1;
            // For NoDuplicates the walk runs toward rising column 2 values, judged by the end
            // traces. With 30 in trace 1 and 10 in the last trace, it starts at the last trace and
            // steps by -1.
            if (filter == TraceReportFilter::NoDuplicates && column2) {
                file.ReadTraceHeader(1, header);
                const double firstValue = ColumnValue(header, columns[1], file.byteOrder());
                file.ReadTraceHeader(file.traceCount, header);
                if (ColumnValue(header, columns[1], file.byteOrder()) < firstValue) std::swap(first, last), step = -1;
            }
            double previous = 0;
            for (int t = first;; t += step) {
                ui.setProgress(t);
                file.ReadTraceHeader(t, header);
                double values[4];
                for (int i = 0; i < 4; ++i) values[i] = ColumnValue(header, columns[i], file.byteOrder());
                bool write = true;
                if (column2 && filter == TraceReportFilter::NoDuplicates)
                    write = t != first && values[1] != previous;
                if (column2 && filter == TraceReportFilter::NoZeros) write = values[1] != 0;
                // This is updated for every trace, written or not, so the comparison is always
                // with the neighbour.
                previous = values[1];
                if (write) {
                    report.line(Printf("%15.12g %15.12g %15.12g %15.12g %15.12g",
                                       double(t),
                                       values[0],
                                       values[1],
                                       values[2],
                                       values[3]) +
                                "  " + name);
                    // Events are processed only after a written line, so a run of filtered-out
                    // traces does not pump.
                    ui.pump();
                }
                // The end test sits after the work so that both directions stop after trace last,
                // inclusive. A stop leaves this file partial; if the request still holds,
                // RunReport stops before the next file.
                if (t == last || ui.stopRequested()) break;
            }
        });
    ui.setStatus("");
    return result;
}

int WriteBinaryHeaderReport(const std::vector<std::string>& checkedPaths,
                            const ReportColumn (&columns)[4], const std::string& reportPath,
                            Interaction& ui) {
    const std::string problem = CheckReportColumns(columns);
    if (!problem.empty()) {
        ui.message(MessageKind::Error, problem);
        return -1;
    }
    std::vector<std::string> headings = {"Column 1: Number of traces ",
                                         "Column 2: Number of samples per trace ",
                                         "Column 3: Sample interval ",
                                         "Column 4: Sample code "};
    for (int i = 0; i < 4; ++i)
        headings.push_back("value" + std::to_string(i + 1) + ": Byte " +
                           std::to_string(columns[i].byte) + " Format " +
                           FormatName(columns[i].format));
    headings.push_back(std::string(157, '-'));
    headings.push_back(
        "num traces num samp  samp int samp code       value1beg       value1end       value2beg   "
        "    value2end       value3beg       value3end       value4beg       value4end");
    headings.push_back(std::string(157, '-'));
    // Progress here counts files, with position 1-based, unlike the trace header report, which
    // counts traces within each file.
    ui.setProgressRange(1, int(checkedPaths.size()));
    return RunReport(checkedPaths,
                     reportPath,
                     ui,
                     headings,
                     [&](ReportFile& report, SegyFile& file, int position) {
                         ui.setProgress(position);
                         uint8_t first[kTraceHeaderBytes], last[kTraceHeaderBytes];
                         // Each column is read from the first and the last trace header, filling v
                         // in beginning and end pairs.
                         file.ReadTraceHeader(1, first);
                         file.ReadTraceHeader(file.traceCount, last);
                         double v[8];
                         for (int i = 0; i < 4; ++i) {
                             v[2 * i] = ColumnValue(first, columns[i], file.byteOrder());
                             v[2 * i + 1] = ColumnValue(last, columns[i], file.byteOrder());
                         }
                         report.line(Printf("%9d %9d %9d %9d %15.12g %15.12g %15.12g %15.12g "
                                            "%15.12g %15.12g %15.12g %15.12g",
                                            file.traceCount,
                                            file.samplesPerTrace,
                                            file.sampleInterval,
                                            file.formatCode,
                                            v[0],
                                            v[1],
                                            v[2],
                                            v[3],
                                            v[4],
                                            v[5],
                                            v[6],
                                            v[7]) +
                                     "  " + FileBaseName(file.fileName));
                         ui.pump();
                     });
}

int WriteTextHeaderReport(const std::vector<std::string>& checkedPaths,
                          const std::string& reportPath, Interaction& ui) {
    ui.setProgressRange(1, int(checkedPaths.size()));
    return RunReport(
        checkedPaths, reportPath, ui, {}, [&](ReportFile& report, SegyFile& file, int position) {
            ui.setProgress(position);
            uint8_t stored[kTextHeaderSize], ascii[kTextHeaderSize];
            file.GetTextHeader(stored);
            // The header is converted according to the file's text encoding before it is split.
            TextToAscii(stored, file.layout.textEncoding, ascii, kTextHeaderSize);
            // A blank line and a file name line separate each file's header from the previous one.
            report.line("");
            report.line("------------File: " + file.fileName + "----------------");
            // The converted header is written as 40 rows of 80 characters, one report line each.
            for (int line = 0; line < 40; ++line) {
                report.line(std::string(reinterpret_cast<const char*>(ascii) + line * 80, 80));
                ui.pump();
            }
        });
}
