// validate, headers, graph, interpolate: the validation window and the header viewer with its
// graph and interpolation dialogs.
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "cli/command_line.h"
#include "cli/console_interaction.h"
#include "core/file_checks.h"
#include "core/segy_file.h"
#include "tools/headers/geometry_grid.h"
#include "tools/headers/geometry_report.h"
#include "tools/headers/geometry_scan.h"
#include "tools/headers/header_edit.h"
#include "tools/headers/header_graph.h"
#include "tools/headers/header_interpolation.h"
#include "tools/headers/validation.h"

namespace {

// Opens a file for a command that changes it, or says why not.
std::unique_ptr<SegyFile> OpenToChange(const std::string& path, ConsoleInteraction& ui) {
    // The order matters here. The general check runs before opening, and the write test runs only
    // after the file is open, because IsWritable is asked of the opened file. If either
    // MayChangeFile or IsWritable refuses, the same read-only message is shown and no file is
    // returned.
    if (!CheckSegyFile(path, ui)) return nullptr;
    auto file = SegyFile::Open(path, ui);
    if (!file) return nullptr;
    if (!MayChangeFile(path) || !file->IsWritable()) {
        ui.error(ReadOnlyWriteText(path));
        return nullptr;
    }
    return file;
}

// This runs the same checks as OpenToChange but without the write test. Commands that only print
// use it, so they still work on a file that cannot be changed.
std::unique_ptr<SegyFile> OpenToRead(const std::string& path, ConsoleInteraction& ui) {
    if (!CheckSegyFile(path, ui)) return nullptr;
    return SegyFile::Open(path, ui);
}

// The settings object is shared by the option fields, the changes-files test and the run lambda,
// so the run sees the values parsed from the command line. All repairs run on every file before
// any report is made, so each report describes the file as repaired.
CliCommand Validate() {
    auto s = std::make_shared<ValidationRepairs>();
    CliCommand c("validate",
                 "FILE...",
                 "Checks each file and prints the report of the validation window; exit status 1\n"
                 "when a report finds an error. The repairs change the files in place.");
    c.addFields(ValidationFields(*s));
    c.setHelpTopic("validate");
    // The command counts as changing files only when a repair is asked for: --fix-length, or a
    // nonzero --fix-format, where zero means no format repair.
    c.setChangesFiles([s] { return s->fixLength || s->fixFormat != 0; });
    c.setRun([s](const std::vector<std::string>& files, ConsoleInteraction& ui) {
        int status = 0;
        if (s->fixFormat != 0) {
            // The format code is checked before any file is touched. A code that cannot be stored
            // fails the whole command with status 1 and changes nothing.
            const std::string problem = StorableFormatProblem(s->fixFormat);
            if (!problem.empty()) {
                ui.fail("--fix-format: " + problem);
                return 1;
            }
            // SetFormatCode returns how many files it set. Anything short of all of them (say 2 of
            // 3) marks the run as failed, but the reports below are still printed.
            if (SetFormatCode(files, s->fixFormat, ui) != int(files.size())) status = 1;
        }
        if (s->fixLength) {
            const RepairOutcome outcome = FixVariableTraceLength(files, ui);
            // A failed file or a stop request sets status 1 but does not skip the reports.
            if (!outcome.failed.empty() || outcome.stopped) status = 1;
        }
        for (const std::string& path : files) {
            const FileReport report = ReportOnFile(path);
            // With several files, each report is headed by its path and its lines are indented two
            // spaces. A single file prints its lines bare.
            if (files.size() > 1) std::printf("%s\n", path.c_str());
            for (const std::string& line : report.lines) {
                std::printf("%s%s\n", files.size() > 1 ? "  " : "", line.c_str());
                // Calling rfind at position 0 tests for a prefix. Only lines that begin with
                // "Error" count, so a line that merely contains the word elsewhere does not fail
                // the run.
                if (line.rfind("Error", 0) == 0) status = 1;
            }
            // A file the tools refuse fails here too, even where the report's lines (a file
            // that holds no traces) are not errors.
            if (!IsSegyFile(path)) status = 1;
        }
        return status;
    });
    return c;
}

// BYTE:FORMAT:START:STEP
std::string ParseWordSetting(const std::string& text, HeaderWordRange& range) {
    // The text is split on ':' and must give exactly four parts. Three or five parts fail with the
    // usage message before anything is parsed.
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ':');) parts.push_back(part);
    if (parts.size() != 4) return "\"" + text + "\" is not BYTE:FORMAT:START:STEP";
    // The byte is parsed into a local and stored in the range only after the format also parses. A
    // bad byte or format therefore leaves byteLocation as it was, although range.format may
    // already have been written.
    int32_t byte = 0;
    std::string problem = ParseInt32(parts[0], byte);
    if (problem.empty()) problem = ParseFormat(parts[1], range.format);
    if (!problem.empty()) return problem;
    range.byteLocation = byte;
    // Only Int32 and Int16 take integer START and STEP. Every other format parses them as reals
    // into the real fields, leaving the integer fields at their defaults.
    const bool integer =
        range.format == HeaderValueFormat::Int32 || range.format == HeaderValueFormat::Int16;
    if (integer) {
        problem = ParseInt32(parts[2], range.integerInitial);
        if (problem.empty()) problem = ParseInt32(parts[3], range.integerIncrement);
    } else {
        problem = ParseReal(parts[2], range.realInitial);
        if (problem.empty()) problem = ParseReal(parts[3], range.realIncrement);
    }
    return problem;
}

// One call either changes the file or prints it, never both. The changes are applied in a fixed
// order: the text file, then --set, then --reverse. Once any change option is given, the print
// switches are ignored.
CliCommand Headers() {
    struct Settings {
        bool text = false, binary = false, traces = false, reverse = false;
        std::string set, textFile;
        int32_t firstTrace = 1, lastTrace = 1;
    };
    auto s = std::make_shared<Settings>();
    CliCommand c("headers",
                 "FILE",
                 "Prints the textual, binary or trace headers of a file (the textual and binary\n"
                 "ones when nothing else is asked), or changes them in place.");
    c.addSwitch("text", s->text, "print the textual header as lines of UTF-8 text");
    c.addSwitch("binary", s->binary, "print the binary header: byte, name and value per row");
    c.addSwitch("trace-headers",
                s->traces,
                "print the trace headers of --first-trace to --last-trace: every 4-byte word "
                "as int32, IBM and IEEE, every 2-byte word as int16");
    c.addInt("first-trace", s->firstTrace, "first trace printed or set");
    c.addInt("last-trace", s->lastTrace, "last trace printed or set");
    c.addText("set",
              "BYTE:FORMAT:START:STEP",
              s->set,
              "write START + k * STEP into the word at BYTE of trace first + k (first to last)");
    c.addSwitch("reverse", s->reverse, "reverse the order of the traces in place");
    c.addText("text-file",
              "FILE",
              s->textFile,
              "replace the textual header with the lines of this text file (40 lines of 80 "
              "characters at most)");
    c.setOperandCount(1, 1);
    c.setPerFile();
    c.setChangesFiles(
        [s] { return !s->set.empty() || s->reverse || !s->textFile.empty(); });
    c.setRun([s](const std::vector<std::string>& files, ConsoleInteraction& ui) {
        // setOperandCount(1, 1) guarantees exactly one operand.
        const std::string& path = files[0];
        ui.setSubject(path);
        // This must agree with the setChangesFiles test above, so the file is opened for writing
        // exactly when the command declares that it changes files.
        const bool changes = !s->set.empty() || s->reverse || !s->textFile.empty();
        auto file = changes ? OpenToChange(path, ui) : OpenToRead(path, ui);
        if (!file) return 1;
        int status = 0;
        if (!s->textFile.empty()) {
            // The whole file is read in binary mode, and '\r' is removed explicitly. CRLF and LF
            // files therefore give the same lines.
            std::ifstream in(s->textFile, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            // The text as --text prints it: UTF-8 back into the table's bytes.
            std::string all = Utf8ToLatin1(text.str());
            all.erase(std::remove(all.begin(), all.end(), '\r'), all.end());
            // The line end of the last line starts no 41st line.
            if (!all.empty() && all.back() == '\n') all.pop_back();
            // A file that could not be opened leaves the stream failed. That case is reported as
            // unreadable before the length test is considered.
            if (!in || !TextFitsHeader(all)) {
                ui.fail(in ? "Text too long: " + s->textFile : "cannot read " + s->textFile);
                return 1;
            }
            std::vector<std::string> lines;
            std::stringstream split(all);
            // getline drops the separators but keeps empty lines as empty entries, so each line
            // keeps its position in the header.
            for (std::string line; std::getline(split, line);) lines.push_back(line);
            // The lines are encoded in the file's own textual-header encoding before being
            // written. A failed update ends the command without trying --set or --reverse.
            if (!UpdateTextHeader(
                    *file, TextHeaderFromLines(lines, file->layout.textEncoding).data(), ui))
                return 1;
        }
        if (!s->set.empty()) {
            HeaderWordRange range;
            const std::string problem = ParseWordSetting(s->set, range);
            if (!problem.empty()) {
                ui.fail("--set: " + problem);
                return 1;
            }
            // Both ends default to 1, so --set on its own writes a single trace.
            range.firstTrace = s->firstTrace;
            range.lastTrace = s->lastTrace;
            // The expected count works in either direction. For example, first 10 and last 3 give
            // |3 − 10| + 1 = 8 traces, after ClampTrace is applied to each end.
            const int wanted =
                std::abs(file->ClampTrace(range.lastTrace) - file->ClampTrace(range.firstTrace)) +
                1;
            const int written = SetHeaderWordOverTraces(*file, range, ui);
            if (written < 0) return 1;  // another run holds the file
            // A short write marks the run as failed, but the notice below still reports how many
            // headers were written.
            if (written != wanted) status = 1;
            ui.notice("trace headers written: " + std::to_string(written));
        }
        if (s->reverse) {
            const int pairs = ReverseTraces(*file, ui);
            // Reversing n traces swaps n/2 pairs. For example, 7 traces swap 3 pairs and the
            // middle trace stays in place, so any other count means the reversal failed.
            if (pairs != file->traceCount / 2) status = 1;
        }
        if (changes) return status;
        // With no print switch, both the textual and the binary header are printed.
        if (!s->text && !s->binary && !s->traces) s->text = s->binary = true;
        // How the file is laid out comes first: what follows is read that way.
        if (s->text || s->binary) std::printf("%s\n", LayoutSummary(file->layout).c_str());
        if (s->text)
            for (const std::string& line :
                 TextHeaderLines(file->textHeader.data(), file->layout.textEncoding))
                std::printf("%s\n", Latin1ToUtf8(line).c_str());
        // Each binary-header row prints its first byte, name and value, tab-separated, with the
        // value read in the file's byte order.
        if (s->binary)
            for (int row = 1; row <= kBinaryHeaderRows; ++row)
                std::printf("%d\t%s\t%d\n",
                            BinaryHeaderRowFirstByte(row),
                            BinaryHeaderRowName(row).c_str(),
                            BinaryHeaderRowValue(file->binaryHeader.data(), row,
                                                 file->byteOrder()));
        if (s->traces) {
            // One header buffer is reused for every trace printed.
            std::vector<uint8_t> header(kTraceHeaderBytes);
            const int first = file->ClampTrace(s->firstTrace),
                      last = file->ClampTrace(s->lastTrace);
            // When last is below first the step is −1, so traces print in descending order. The
            // end test sits at the bottom of the loop, so the last trace is included and a single
            // trace prints when the two ends are equal.
            const int step = last >= first ? 1 : -1;
            std::printf("trace,byte,int32,ibm,ieee,int16\n");
            for (int t = first;; t += step) {
                file->ReadTraceHeader(t, header.data());
                // Both row lists start at byte 1. The rows follow the two-byte words, and a
                // four-byte value joins the row whose byte matches. Rows without a matching
                // four-byte word leave those three columns empty.
                const auto four = FourByteRows(header.data(), 1, file->byteOrder());
                const auto two = TwoByteRows(header.data(), 1, file->byteOrder());
                for (const TwoByteRow& row : two) {
                    const FourByteRow* wide = nullptr;
                    for (const FourByteRow& w : four)
                        if (w.byte == row.byte) wide = &w;
                    std::printf("%d,%d,%s,%s,%s,%s\n",
                                t,
                                row.byte,
                                wide ? wide->int32.c_str() : "",
                                wide ? wide->ibmFloat.c_str() : "",
                                wide ? wide->ieeeFloat.c_str() : "",
                                row.int16.c_str());
                }
                // The stop request is checked only after a trace has printed, so at least the
                // first trace is always shown.
                if (t == last || ui.stopRequested()) break;
            }
        }
        return status;
    });
    return c;
}

// Only this file's printing is done here. Reading the window and the stop polling are both left to
// DrawHeaderGraph, which gets the shared settings.
CliCommand Graph() {
    auto s = std::make_shared<GraphSettings>();
    CliCommand c("graph",
                 "FILE",
                 "Prints one trace header word of every trace of a window of traces as CSV\n"
                 "(trace,value), as the header graph draws it.");
    c.addFields(GraphFields(*s));
    c.setHelpTopic("headeredit");
    c.setOperandCount(1, 1);
    c.setPerFile();
    c.setRun([s](const std::vector<std::string>& files, ConsoleInteraction& ui) {
        ui.setSubject(files[0]);
        auto file = OpenToRead(files[0], ui);
        if (!file) return 1;
        const GraphDrawing drawing =
            DrawHeaderGraph(*file, *s, ui, [&ui] { return ui.stopRequested(); });
        if (!drawing.problem.empty()) {
            ui.error(drawing.problem);
            return 1;
        }
        std::printf("trace,value\n");
        // %.17g prints each double with enough digits to read back the same value.
        for (const GraphPoint& point : drawing.points)
            std::printf("%d,%.17g\n", point.trace, point.value);
        // A stop still prints the points drawn so far, but the exit status is 1.
        return drawing.stopped ? 1 : 0;
    });
    return c;
}

CliCommand Interpolate() {
    auto s = std::make_shared<HeaderInterpolation>();
    CliCommand c("interpolate",
                 "FILE",
                 "Rewrites one trace header word linearly from a value at the first trace to a\n"
                 "value at the last, in place.");
    c.addFields(InterpolationFields(*s));
    c.setHelpTopic("headeredit");
    c.setOperandCount(1, 1);
    c.setPerFile();
    // setChangesFiles is called without a test, so this command always counts as changing its
    // file.
    c.setChangesFiles();
    c.setRun([s](const std::vector<std::string>& files, ConsoleInteraction& ui) {
        ui.setSubject(files[0]);
        auto file = OpenToChange(files[0], ui);
        if (!file) return 1;
        const InterpolationResult result =
            InterpolateHeaderWord(*file, *s, ui, [&ui] { return ui.stopRequested(); });
        if (!result.problem.empty()) {
            ui.error(result.problem);
            return 1;
        }
        ui.notice("trace headers written: " + std::to_string(result.tracesWritten));
        // An interrupted run reports how many headers were written before it stopped and exits
        // with 1.
        return result.stopped ? 1 : 0;
    });
    return c;
}

// The quick scan always runs first. Unless --quick is given, its report seeds the complete scan
// over every trace.
CliCommand Geometry() {
    struct Settings {
        bool json = false, quick = false;
        GeometryHints hints;
    };
    auto s = std::make_shared<Settings>();
    CliCommand c("geometry",
                 "FILE...",
                 "Finds the inline, crossline and coordinate words of each file and reports the\n"
                 "grid: ranges, steps, missing and duplicated positions, sort order, bin sizes,\n"
                 "rotation and corners; of a 2D line its trace spacing, shotpoints and CDPs.");
    c.addSwitch("json", s->json, "print a JSON array with one object per file read");
    c.addSwitch("quick",
                s->quick,
                "read at most 20000 trace headers spread over each file instead of every one");
    // A line number kept where the scan would not look, or two grids it cannot tell apart.
    const auto byteOption = [](const char* name, const char* role, int& target) {
        return CliOption{name, "BYTE",
                         std::string("take the ") + role +
                             " numbers from the word at BYTE (1-237) instead of searching",
                         "", [&target](const std::string& text) {
                             int32_t byte = 0;
                             std::string problem = ParseInt32(text, byte);
                             if (problem.empty())
                                 problem = CheckByteLocation(byte, HeaderValueFormat::Int32,
                                                             kTraceHeaderBytes);
                             if (problem.empty()) target = byte;
                             return problem;
                         }};
    };
    c.addOption(byteOption("inline-byte", "inline", s->hints.inlineByte));
    c.addOption(byteOption("xline-byte", "crossline", s->hints.xlineByte));
    c.setRun([s](const std::vector<std::string>& files, ConsoleInteraction& ui) {
        int status = 0;
        bool first = true;
        if (s->json) std::printf("[");
        for (const std::string& path : files) {
            ui.setSubject(path);
            auto file = OpenToRead(path, ui);
            if (!file) {
                // A file that cannot be opened sets status 1 and is skipped. Because first is left
                // unchanged, the separators of the following reports stay correct.
                status = 1;
                continue;
            }
            std::optional<GeometryReport> report = QuickGeometry(*file, s->hints);
            if (!s->quick) {
                // Progress is counted in traces, and it is reset to 0 once the scan ends.
                ui.setProgressRange(0, file->traceCount);
                report = CompleteGeometry(*file, *report, [&ui](int64_t done) {
                    ui.setProgress(int(done));
                    return !ui.stopRequested();
                });
                ui.setProgress(0);
                // An interrupt ends the whole command at once with status 1, leaving the remaining
                // files unread.
                if (!report) return 1;  // interrupted
            }
            if (s->json) {
                // A comma goes before every object but the first. For example, two files print
                // "[", "\n{a}", ",\n{b}", then "\n]".
                std::printf("%s\n%s", first ? "" : ",", GeometryJson(*report).c_str());
            } else {
                // In text mode, a blank line separates the reports of successive files.
                if (!first) std::printf("\n");
                for (const std::string& line : GeometryReportLines(*report))
                    std::printf("%s\n", line.c_str());
            }
            first = false;
        }
        if (s->json) std::printf("\n]\n");
        return status;
    });
    return c;
}

}  // namespace

// Returns the five header commands in this order.
std::vector<CliCommand> HeaderCommands() {
    return {Validate(), Headers(), Graph(), Interpolate(), Geometry()};
}
