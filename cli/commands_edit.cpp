// cut, cut-batch, concat, concat-many, null, report: the editing tools.
#include <cstdio>
#include <memory>

#include "cli/command_line.h"
#include "cli/console_interaction.h"
#include "core/file_checks.h"
#include "core/file_list.h"
#include "core/polygon_table.h"
#include "tools/edit/concatenate_many.h"
#include "tools/edit/concatenate_two.h"
#include "tools/edit/cut_batch.h"
#include "tools/edit/cut_one.h"
#include "core/tool_runs.h"
#include "tools/edit/header_reports.h"
#include "tools/edit/null_traces.h"

namespace {

// Whether the command line gave the last trace and the last sample of Cut and Null.
struct LastGiven {
    // Each flag is set through the fields of Cut or Null when the user gives that option; a flag
    // left false makes WindowForFile take that last value from the file.
    bool trace = false, sample = false;
};

// The window for `path`: a last trace or sample not given is the file's last, as choosing the
// input in the window shows it. Nothing when the file cannot be read (the user was told).
std::optional<TraceSampleWindow> WindowForFile(TraceSampleWindow window, const LastGiven& given,
                                               const std::string& path, Interaction& ui) {
    // With both ends given, the file is not inspected here and the window comes back as it was.
    if (given.trace && given.sample) return window;
    // InspectSegyFile tells the user why the file cannot be read; the empty result then makes Cut
    // and Null end with status 1.
    const auto shape = InspectSegyFile(path, ui);
    if (!shape) return std::nullopt;
    // Only the ends the user left out are taken from the whole-file window, so the first trace,
    // the first sample and the steps stay as parsed.
    const TraceSampleWindow whole = WholeFileWindow(*shape, window);
    if (!given.trace) window.lastTrace = whole.lastTrace;
    if (!given.sample) window.lastSample = whole.lastSample;
    return window;
}

// The settings sit behind a shared_ptr because addFields binds its options to s->cut, and the run
// lambda holds a copy of the pointer; the options stay valid after Cut returns, and the run reads
// what parse wrote.
CliCommand Cut() {
    struct Settings {
        CutSettings cut;
        LastGiven given;
    };
    auto s = std::make_shared<Settings>();
    CliCommand c("cut",
                 "INPUT OUTPUT",
                 "Writes a new file of a range of traces and samples of INPUT (every n-th);\n"
                 "positions outside the input give zeros.");
    // Besides the cut window, these fields set the given flags, which is how WindowForFile learns
    // which last values came from the command line.
    c.addFields(CutFields(s->cut, s->given.trace, s->given.sample));
    c.setHelpTopic("cut2d");
    c.setOperandCount(2, 2);
    c.setLeadingOperands({OperandKind::Input, OperandKind::Output});
    // files[0] is INPUT and files[1] is OUTPUT, in the order setLeadingOperands declared.
    c.setRun([s](const std::vector<std::string>& files, ConsoleInteraction& ui) {
        ui.setSubject(files[0]);
        const auto window = WindowForFile(s->cut.window, s->given, files[0], ui);
        if (!window) return 1;
        // Writing over the input itself is not asked about; any other output needs confirmReplace
        // to return true, or the command ends with 1.
        if (!NamesSameFile(files[1], files[0]) && !ui.confirmReplace(files[1])) return 1;
        // A fresh CutSettings holds the two operands and the resolved window.
        CutSettings settings{files[0], files[1], *window};
        return ExitStatus(CutOneFile(settings, ui).tally());
    });
    return c;
}

CliCommand CutBatch() {
    struct Settings {
        CutBatchSettings cut;
        // The mode is kept as text and checked only in the run, so a wrong --mode is reported by
        // ui.fail when the run starts, not as a usage error from parse.
        std::string mode = "trace", polygonFile;
    };
    auto s = std::make_shared<Settings>();
    CliCommand c("cut-batch",
                 "FILE...",
                 "For every file a new file of the traces in the trace ranges, inside an XY\n"
                 "polygon, or both; written beside each input (or into --output-folder).");
    c.addText("mode", "trace|xy|both", s->mode, "which traces are kept");
    c.addText("ranges", "RANGES", s->cut.traceRanges, "trace ranges such as 10-12,1-2");
    c.addText("polygon", "FILE", s->polygonFile, "polygon file (easting and northing columns)");
    c.addFields(CutBatchFields(s->cut));
    c.setHelpTopic("cut2dbatch");
    c.addText("output-folder", "FOLDER", s->cut.outputFolder, "folder for the outputs");
    // Each file of the list is run on its own, with its own outcome.
    c.setPerFile();
    c.setRun([s](const std::vector<std::string>& files, ConsoleInteraction& ui) {
        // The run works on a copy, so the mode and polygon it sets leave the parsed settings
        // unchanged for the next file.
        CutBatchSettings settings = s->cut;
        if (s->mode == "trace") {
            settings.mode = CutMode::ByTrace;
        } else if (s->mode == "xy") {
            settings.mode = CutMode::ByXY;
        } else if (s->mode == "both") {
            settings.mode = CutMode::Both;
        } else {
            ui.fail("--mode: \"" + s->mode + "\" is not trace, xy or both");
            return 1;
        }
        // The polygon file is read again on every run; if it cannot be read, LoadPolygon says why
        // and the run ends with 1.
        if (!s->polygonFile.empty()) {
            const auto polygon = LoadPolygon(s->polygonFile, ui);
            if (!polygon) return 1;
            settings.polygon = *polygon;
        }
        // Errors told from here on also count: ExitStatus gives 1 when the error count has grown,
        // even if the tally alone shows a complete run.
        const int before = ui.errorCount();
        const CutBatchResult result = CutBatch(files, files, settings, ui);
        // The summary is shown only for a batch that started.
        if (result.started) ui.notice(CutBatchDoneText(result));
        return ExitStatus(result.tally(), ui, before);
    });
    return c;
}

CliCommand Concat() {
    auto s = std::make_shared<ConcatenateSettings>();
    CliCommand c("concat",
                 "HEAD TAIL OUTPUT",
                 "Writes a new file of a range of traces of HEAD followed by a range of traces\n"
                 "of TAIL; headers come from HEAD.");
    c.addFields(ConcatenateFields(*s));
    c.setHelpTopic("concatenate");
    c.setOperandCount(3, 3);
    c.setLeadingOperands({OperandKind::Input, OperandKind::Input, OperandKind::Output});
    c.setRun([s](const std::vector<std::string>& files, ConsoleInteraction& ui) {
        // The run works on a copy, so the head and tail paths of one run are not written into the
        // shared settings.
        ConcatenateSettings settings = *s;
        settings.headPath = files[0];
        settings.tailPath = files[1];
        ui.queuePath(files[2]);  // the save dialog's answer
        return ExitStatus(ConcatenateTwo(settings, ui).tally());
    });
    return c;
}

CliCommand ConcatMany() {
    CliCommand c("concat-many",
                 "OUTPUT FILE...",
                 "Joins the traces of the files, in the order given, into OUTPUT; each trace is\n"
                 "cut or zero-filled to the trace length of the first file.");
    // OUTPUT plus at least one file, with no upper limit.
    c.setOperandCount(2, -1);
    c.setLeadingOperands({OperandKind::Output});
    c.setRun([](const std::vector<std::string>& files, ConsoleInteraction& ui) {
        SegyFileList list(false);
        for (std::size_t i = 1; i < files.size(); ++i) list.Add(files[i], true);
        bool input = false;
        // This is true when OUTPUT names one of the inputs; for "concat-many a.sgy b.sgy a.sgy" it
        // is true at i = 2, so no replace question is asked.
        for (std::size_t i = 1; i < files.size(); ++i) input |= NamesSameFile(files[0], files[i]);
        if (!input && !ui.confirmReplace(files[0])) return 1;
        const int before = ui.errorCount();
        const ConcatenateManyResult result = ConcatenateMany(list, files[0], ui);
        return ExitStatus(result.tally(), ui, before);
    });
    return c;
}

CliCommand Null() {
    struct Settings {
        NullSettings null;
        LastGiven given;
    };
    auto s = std::make_shared<Settings>();
    CliCommand c("null",
                 "FILE",
                 "Sets a window of samples (every n-th) to zero in a range of traces (every\n"
                 "n-th), in place.");
    c.addFields(NullFields(s->null, s->given.trace, s->given.sample));
    c.setHelpTopic("nulltraces");
    c.setOperandCount(1, 1);
    c.setPerFile();
    // Without a predicate, the command always counts as changing its file, so it takes
    // --output-folder and --suffix, and a copy is made first when either is given.
    c.setChangesFiles();
    c.setRun([s](const std::vector<std::string>& files, ConsoleInteraction& ui) {
        ui.setSubject(files[0]);
        const auto window = WindowForFile(s->null.window, s->given, files[0], ui);
        if (!window) return 1;
        return ExitStatus(NullSamples({files[0], *window}, ui).tally());
    });
    return c;
}

CliCommand Report() {
    struct Settings {
        std::string kind = "trace", output;
        ReportColumns fields;   // --column1-byte ... --column4-format
        // These override the per-part column fields: "--column2 17:int16" replaces both the byte
        // and the format of column 2, while "--column2 17" replaces only the byte.
        std::string columns[4];  // --column1 BYTE:FORMAT ...: each, when given, wins
        std::string filter = "all";
    };
    auto s = std::make_shared<Settings>();
    CliCommand c("report",
                 "FILE...",
                 "Writes a text report (lines end in CR LF) on the files: trace header words per\n"
                 "trace, binary header words per file, or the textual headers.");
    c.addText("kind", "trace|binary|text", s->kind, "what the report holds");
    c.addText("output", "REPORT", s->output, "the report file (required)");
    c.addFields(ReportFields(s->fields));
    c.setHelpTopic("headerrep");
    // This adds --column1 to --column4, each bound to its own text slot.
    for (int i = 0; i < 4; ++i)
        c.addText("column" + std::to_string(i + 1),
                  "BYTE:FORMAT",
                  s->columns[i],
                  "column " + std::to_string(i + 1) + " (byte 0 or none leaves it out)");
    c.addText("filter",
              "all|no-duplicates|no-zeros",
              s->filter,
              "trace report: all values, or without repeated or zero values of column 2");
    c.setRun([s](const std::vector<std::string>& files, ConsoleInteraction& ui) {
        if (s->output.empty()) {
            ui.fail("--output REPORT is required");
            return 1;
        }
        ReportColumn columns[4];
        // The columns start from the field options; the loop below then applies each --columnN
        // that was given.
        for (int i = 0; i < 4; ++i) columns[i] = s->fields.columns[i];
        for (int i = 0; i < 4; ++i) {
            const std::string& text = s->columns[i];
            if (text.empty()) continue;
            const std::size_t colon = text.find(':');
            // With no colon, substr(0, npos) takes the whole text as the byte, and the format is
            // left as the fields set it.
            std::string problem = ParseInt32(text.substr(0, colon), columns[i].byte);
            if (problem.empty() && colon != std::string::npos)
                problem = ParseFormat(text.substr(colon + 1), columns[i].format);
            if (!problem.empty()) {
                ui.fail("--column" + std::to_string(i + 1) + ": " + problem);
                return 1;
            }
        }
        // Any filter other than the three names is refused before any file is touched.
        TraceReportFilter filter = TraceReportFilter::All;
        if (s->filter == "no-duplicates")
            filter = TraceReportFilter::NoDuplicates;
        else if (s->filter == "no-zeros")
            filter = TraceReportFilter::NoZeros;
        else if (s->filter != "all") {
            ui.fail("--filter: \"" + s->filter + "\" is not all, no-duplicates or no-zeros");
            return 1;
        }
        // A report over an input is refused outright, before confirmReplace is asked about the
        // output.
        for (const std::string& input : files)
            if (NamesSameFile(s->output, input)) {
                ui.fail("the report would replace the input " + input);
                return 1;
            }
        if (!ui.confirmReplace(s->output)) return 1;
        // A text report takes no columns, so the column check runs only for the trace and binary
        // kinds.
        if (s->kind != "text") {
            const std::string problem = CheckReportColumns(columns);
            if (!problem.empty()) {
                ui.error(problem);
                return 1;
            }
        }
        const int before = ui.errorCount();
        // This stays -1 only on the unknown-kind branch, which returns before it is used.
        int reported = -1;
        if (s->kind == "trace")
            reported = WriteTraceHeaderReport(files, columns, filter, s->output, ui);
        else if (s->kind == "binary")
            reported = WriteBinaryHeaderReport(files, columns, s->output, ui);
        else if (s->kind == "text")
            reported = WriteTextHeaderReport(files, s->output, ui);
        else {
            ui.fail("--kind: \"" + s->kind + "\" is not trace, binary or text");
            return 1;
        }
        // The run is complete only when the writer reports every input; for example, 2 of 3 files
        // gives Completed(false) and status 1.
        return ExitStatus(RunTally::Completed(reported == int(files.size())), ui, before);
    });
    return c;
}

}  // namespace

// Each call builds new commands, each with its own settings object.
std::vector<CliCommand> EditCommands() {
    return {Cut(), CutBatch(), Concat(), ConcatMany(), Null(), Report()};
}
