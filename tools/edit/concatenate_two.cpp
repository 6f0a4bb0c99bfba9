/*
 * Builds one SEG-Y file from a trace range of a head file followed by a trace range of a tail
 * file. ConcatenateTwo checks the inputs in order: both paths set, each file opens, same stored
 * layout, same trace size, then a yes/no question when the sample words differ. It then clamps
 * both ranges, asks for an output path and refuses one that names an input. It writes the head's
 * headers and hands each range to CopyTraces, which keeps one running count in ConcatenateResult
 * across both files for progress and the final messages. Before the save dialog, only a trace size
 * mismatch sets resetWindow.
 */
#include "tools/edit/concatenate_two.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "core/file_checks.h"
#include "core/interaction.h"
#include "core/segy_file.h"

ToolFields ConcatenateFields(ConcatenateSettings& s) {
    // The largest int32_t value is the upper bound of each field, so any trace number a settings
    // member can hold is accepted here; fitting it to the file happens later in ClampTraceRange.
    constexpr double kAny = 2147483647;
    const auto range = [&](const char* option, int32_t& target, const char* caption,
                           const char* hint, const char* help) {
        // WholeField is given a reference to the settings member, so the four returned fields
        // refer to the caller's settings object.
        return WholeField(option, target, 0, kAny, caption, hint).helpSays(help);
    };
    return {
        range("first-trace-head",
              s.firstTraceHead,
              "first trace (head)",
              "0 counts as trace 1",
              "first trace of the head")
            .named("FirstTraceHead"),
        range("last-trace-head",
              s.lastTraceHead,
              "last trace (head)",
              "Cut back to the head's trace count; 0 takes no head trace",
              "last trace of the head")
            .named("LastTraceHead"),
        range("first-trace-tail",
              s.firstTraceTail,
              "first trace (tail)",
              "0 counts as trace 1",
              "first trace of the tail")
            .named("FirstTraceTail"),
        range("last-trace-tail",
              s.lastTraceTail,
              "last trace (tail)",
              "Cut back to the tail's trace count; 0 takes no tail trace",
              "last trace of the tail")
            .named("LastTraceTail"),
    };
}

const char* const kHeadOrTailNotSelected = "Head or Tail file not selected";
const char* const kTraceSizesDiffer =
    "Head and tail files have different trace size\nUse Cut tool to adjust trace lengths";

namespace {

const char* const kSaveFilter = "*.sgy, *.segy|*.sgy;*.segy|all|*.*";

std::string Number(int64_t value) { return std::to_string(value); }

// Opens one of the two inputs as the tool does: the check's own message, or one box with the tool's
// text and the open failure. The window is not reset, so the user can correct that one file.
std::unique_ptr<SegyFile> OpenInput(const std::string& path, Interaction& ui) {
    if (!CheckSegyFile(path, ui)) return nullptr;
    return OpenInputFile(path, CannotOpenText(path), ui);
}

// Maps format code 6 to 5 and leaves every other code unchanged, so a head and tail with codes 5
// and 6 compare equal below, while any other pair is compared as stored.
int SampleMeaning(int formatCode) { return formatCode == 6 ? 5 : formatCode; }

// Appends traces first..last of `from` to `output`, whole. False when stopped.
bool CopyTraces(SegyFile& from, const ClampedTraceRange& range, SegyFile& output, int64_t total,
                ConcatenateResult& result, Interaction& ui) {
    // An empty range, such as one with a last trace of 0, appends nothing and counts as finished,
    // so the tail is still copied after an empty head.
    if (range.count() == 0) return true;
    // This is the count already written by an earlier call. Adding the callback's per-call count
    // to it keeps tracesWritten running across head and tail: 300 head traces, then the 20th tail
    // trace, is reported as 320.
    const int64_t before = result.tracesWritten;
    bool stopped = false;
    output.AppendTracesFrom(from, range.first, range.last, [&](int64_t appended) {
        result.tracesWritten = before + appended;
        ui.setProgress(int(result.tracesWritten));
        ui.pump();
        // A stop is honoured only while traces remain, so a stop request that arrives as the last
        // trace is copied still ends as finished.
        stopped = result.tracesWritten < total && ui.stopRequested();
        return !stopped;
    });
    return !stopped;
}

}  // namespace

ClampedTraceRange ClampTraceRange(int32_t first, int32_t last, int32_t traceCount) {
    ClampedTraceRange range;
    // With first 0 and last 500 on a 300-trace file, the range is 1..300 with count 300. With last
    // 0 it is 1..0, whose count is 0, the empty range.
    range.first = std::max(first, 1);
    range.last = std::min(last, traceCount);
    return range;
}

std::string HeadTailDifferences(const SegyFile& head, const SegyFile& tail) {
    std::string lines;
    auto line = [&](const char* word, int headValue, int tailValue) {
        lines += std::string(word) + ": " + Number(headValue) + " (head), " + Number(tailValue) +
                 " (tail)\n";
    };
    // Each differing word adds one line, such as "samples per trace: 1000 (head), 1500 (tail)".
    // Equal words add nothing, so an empty string means no question is asked.
    if (SampleMeaning(head.formatCode) != SampleMeaning(tail.formatCode))
        line("format code", head.formatCode, tail.formatCode);
    if (head.samplesPerTrace != tail.samplesPerTrace)
        line("samples per trace", head.samplesPerTrace, tail.samplesPerTrace);
    if (head.sampleInterval != tail.sampleInterval)
        line("sample interval", head.sampleInterval, tail.sampleInterval);
    return lines;
}

ConcatenateResult ConcatenateTwo(const ConcatenateSettings& settings, Interaction& ui) {
    ConcatenateResult result;
    if (settings.headPath.empty() || settings.tailPath.empty()) {
        ui.error(kHeadOrTailNotSelected);
        return result;
    }
    auto head = OpenInput(settings.headPath, ui);
    // A failed open has already shown its message, and resetWindow stays false so the chosen files
    // remain.
    if (!head) return result;
    auto tail = OpenInput(settings.tailPath, ui);
    if (!tail) return result;
    // Traces are copied as they are stored: both files must store them alike.
    if (const std::string difference = TraceLayoutDifference(head->layout, tail->layout);
        !difference.empty()) {
        ui.error("Cannot concatenate " + settings.headPath + " and " + settings.tailPath + ": " +
                 difference + ".\nNothing has been written.");
        return result;
    }
    // Files with the same layout but different trace sizes cannot be copied whole. This is the one
    // refusal before the save dialog that resets the window.
    if (head->traceSize != tail->traceSize) {
        ui.error(kTraceSizesDiffer);
        result.resetWindow = true;
        return result;
    }
    // Equal trace sizes can still mean different samples: the output declares the head's words
    // for every trace, so the tail's samples would be misread. The user decides.
    const std::string differences = HeadTailDifferences(*head, *tail);
    if (!differences.empty()) {
        const Answer answer = ui.message(
            MessageKind::Warning,
            "Head and tail files differ in\n" + differences +
                "The output states the head's values for all traces, so the tail's samples "
                "will be read with them.\nConcatenate anyway?",
            std::string(),
            MessageButtons::YesNo);
        // Any answer but Yes returns the default Failed outcome with nothing created.
        if (answer != Answer::Yes) return result;
    }
    const ClampedTraceRange headRange =
        ClampTraceRange(settings.firstTraceHead, settings.lastTraceHead, head->traceCount);
    const ClampedTraceRange tailRange =
        ClampTraceRange(settings.firstTraceTail, settings.lastTraceTail, tail->traceCount);
    // The counts are summed in 64 bits because two counts, each up to the int32_t maximum, can
    // exceed it; 2,000,000,000 plus 500,000,000 is caught here instead of wrapping.
    const int64_t total = int64_t(headRange.count()) + tailRange.count();
    if (total > std::numeric_limits<int32_t>::max()) {
        ui.error("The output would hold " + Number(total) + " traces; a SEG-Y file holds at most " +
                 Number(std::numeric_limits<int32_t>::max()) + ".\nNothing has been written.");
        return result;
    }

    FileDialogOptions options;
    options.title = "Save concatenated segy file";
    options.filter = kSaveFilter;
    options.defaultExtension = "sgy";
    options.askBeforeOverwrite = true;
    const std::optional<std::string> chosen = ui.saveFile(options);
    result.resetWindow = true;  // from here on the window resets, whatever happens
    if (!chosen) {
        result.outcome = RunOutcome::Cancelled;
        return result;
    }
    const std::string& outputPath = *chosen;
    // Creating the output would truncate an input that is being read: refuse before that.
    if (NamesSameFile(outputPath, settings.headPath) ||
        NamesSameFile(outputPath, settings.tailPath)) {
        ui.error(CannotOpenText(outputPath));
        return result;
    }
    // CheckOutputWritable shows its own message when it fails, so returning is enough.
    if (!CheckOutputWritable(outputPath, ui)) return result;
    auto output = CreateOutputFile(outputPath,
                                   head->samplesPerTrace,
                                   head->formatCode,
                                   head->sampleInterval,
                                   CannotOpenText(outputPath),
                                   ui,
                                   head.get());
    if (!output) return result;
    // outputPath is set only once the file exists, so it stays empty for every earlier return.
    result.outputPath = outputPath;

    bool finished = false;
    try {
        ui.setStatus("Wait: Concatenating segy files... ");
        uint8_t text[kTextHeaderBytes];
        // The text and binary headers both come from the head. SetFormat then restates the head's
        // samples per trace, format code and sample interval before the binary header is written.
        head->GetTextHeader(text);
        output->SetTextHeader(text);
        output->WriteTextHeader();
        output->SetBinaryHeader(head->binaryHeader.data());
        output->SetFormat(head->samplesPerTrace, head->formatCode, head->sampleInterval);
        output->WriteBinaryHeader();

        ui.setProgressRange(0, int(std::max<int64_t>(total, 1)));  // (0, 0) would be a busy bar
        // The && skips the tail when the head copy was stopped. A stop during the tail still
        // leaves all of the head's traces in the output.
        finished = CopyTraces(*head, headRange, *output, total, result, ui) &&
                   CopyTraces(*tail, tailRange, *output, total, result, ui);
        // Finish also runs after a stopped copy, so the output is closed holding the traces
        // already written, the count the message below reports.
        output->Finish();
    } catch (const IoError& e) {
        // An IoError from any header write, trace copy or Finish lands here, and
        // ReportIncompleteOutput is given the output and the error.
        ReportIncompleteOutput(*output, outputPath, e, ui);
        result.resetWindow = false;  // keep the choice of files for another try
        return result;
    }
    ui.setStatus(std::string());
    if (!finished) {
        result.outcome = RunOutcome::Stopped;
        ui.information("Concatenation stopped because the window was closed.\nFile " + outputPath +
                       " holds the first " + Number(result.tracesWritten) + " of " + Number(total) +
                       " traces.");
        return result;
    }
    // Pending events are processed before the final message is shown.
    ui.pump();
    ui.information("File" + outputPath + " has been created");
    result.outcome = RunOutcome::Finished;
    return result;
}
