/*
 * Rewrites one trace-header word in place in each checked SEG-Y file, computed by a
 * HeaderExpression. One ExpressionVariables object is registered once and shared by every
 * evaluation: nsamp and sampint are set for each file, and h1, h2 and tn for each trace. The text
 * is given to SetText once, and a failure there skips all files. Within a file, traces are read
 * whole, the result is stored at the output offset, and the trace goes to an InPlaceTraceWriter.
 * An expression error, a stop request or an I/O error ends the file, and every run ends with an
 * error message if needed followed by a summary.
 */
#include "tools/expr/header_recalc.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/file_change.h"
#include "core/file_checks.h"
#include "core/file_list.h"
#include "core/trace_runs.h"
#include "core/interaction.h"
#include "core/segy_file.h"
#include "tools/expr/expression.h"

namespace {

std::string FileNameOnly(const std::string& path) {
    // Only '/' is taken as a separator.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void ShowExpressionError(const std::string& expression, const ExpressionError& error,
                         Interaction& ui) {
    ui.message(MessageKind::Error,
               "unable to evaluate expression\r\n" + expression + "\r\n" + error.description,
               "Error",
               MessageButtons::Abort);
}

bool IsFloatFormat(HeaderValueFormat format) {
    return format == HeaderValueFormat::IbmFloat || format == HeaderValueFormat::IeeeFloat;
}

// The value for the output word, or false with the error: the expression's own, or a value too
// large for a single-precision word (which would hold an infinity).
bool Evaluate(HeaderExpression& expression, HeaderValueFormat out, double& value,
              ExpressionError& error) {
    if (!expression.Evaluate(value, error)) return false;
    // For either float output format, any result with a magnitude above FLT_MAX, such as 1e39, is
    // refused, so no infinity is ever written to the word.
    if (IsFloatFormat(out) && std::fabs(value) > double(std::numeric_limits<float>::max())) {
        error = ExpressionError{
            "the result " + FormatGeneral(value) + " is too large for a 32-bit float", -1};
        return false;
    }
    return true;
}

}  // namespace

std::string CheckRecalcSettings(const RecalcSettings& s) {
    // The words are checked in the order H1, H2, H3, and only the first problem found is returned.
    for (const auto& [byte, format] : {std::pair{s.h1Byte, s.h1Format},
                                       std::pair{s.h2Byte, s.h2Format},
                                       std::pair{s.h3Byte, s.h3Format}}) {
        std::string problem = CheckByteLocation(byte, format, kTraceHeaderBytes);
        if (!problem.empty()) return problem;
    }
    return {};
}

void StoreRecalculatedValue(double value, HeaderValueFormat format, int offset, uint8_t* header,
                            ByteOrder order) {
    // The offset is 0-based; the rounding named HalfAwayFromZero applies only when the format
    // needs a whole number.
    WriteHeaderValue(value, format, Rounding::HalfAwayFromZero, std::size_t(offset), header,
                     order);
}

RecalcResult RecalculateHeaders(const std::vector<std::string>& checkedPaths,
                                const RecalcSettings& settings, Interaction& ui) {
    RecalcResult result;
    // Bad byte positions stop the run before any file is opened, and no summary message is shown.
    const std::string problem = CheckRecalcSettings(settings);
    if (!problem.empty()) {
        ui.error(problem);
        return result;
    }
    // The settings give 1-based byte numbers, while the header buffer is indexed from 0: byte 181
    // is offset 180.
    const int h1Offset = settings.h1Byte - 1;
    const int h2Offset = settings.h2Byte - 1;
    const int h3Offset = settings.h3Byte - 1;
    ExpressionVariables variables;
    HeaderExpression expression;
    // Registered before SetText because RegisterVariables clears the evaluator's ready state.
    expression.RegisterVariables(variables);
    ExpressionError error;
    // A refused text skips every file, but it still reaches the error message and the summary
    // below, with 0 traces.
    bool failed = !expression.SetText(settings.expression, error);
    std::string stoppedAt;

    if (!failed) {
        ForEachCheckedSegyFile(checkedPaths, ui, [&](SegyFile& file) {
            if (!file.IsWritable()) {
                ui.error(ReadOnlyWriteText(file.fileName));
                return true;
            }
            // If the change cannot begin, the file is skipped and the run moves on to the next
            // one.
            const auto change = FileChangeScope::Begin(file, FileChangeKind::HeadersInPlace, ui);
            if (!change) return true;
            variables.nsamp = file.samplesPerTrace;
            variables.sampint = file.sampleInterval;
            int64_t first = 1;
            int64_t last = file.traceCount;
            // The range is clipped to the file's traces. If firstTrace is 500 in a 300-trace file,
            // first is 500 and last is 300, so no trace is processed.
            if (settings.traceRange) {
                first = std::max<int64_t>(settings.firstTrace, 1);
                last = std::min<int64_t>(settings.lastTrace, file.traceCount);
            }
            // The progress bar takes int values, so both ends are capped at kMaxTraceCount, and
            // the upper end is never below the lower. In the example above both ends are 500.
            ui.setProgressRange(int(std::min(first, int64_t(kMaxTraceCount))),
                                int(std::clamp<int64_t>(last, first, kMaxTraceCount)));
            ui.setStatus("Processing file: " + FileNameOnly(file.fileName));
            // Whole traces, read ahead and written back in runs: two calls for every trace
            // header took several times longer than the rest.
            std::vector<uint8_t> trace(std::size_t(file.traceSize));
            InPlaceTraceWriter writer(file);
            bool ended = false;
            try {
                for (int64_t t = first; t <= last; ++t) {
                    ui.setProgress(int(t));
                    file.ReadTrace(int(t), trace.data());
                    variables.h1 = ReadHeaderValue(trace.data(), std::size_t(h1Offset),
                                                   settings.h1Format, file.byteOrder());
                    variables.h2 = ReadHeaderValue(trace.data(), std::size_t(h2Offset),
                                                   settings.h2Format, file.byteOrder());
                    // The trace number is 1-based, the same as t.
                    variables.tn = double(t);
                    double value = 0;
                    // The traces before an error are written; the one it happened at is not.
                    if (!Evaluate(expression, settings.h3Format, value, error)) {
                        failed = ended = true;
                        break;
                    }
                    StoreRecalculatedValue(value, settings.h3Format, h3Offset, trace.data(),
                                           file.byteOrder());
                    writer.write(int(t), trace.data());
                    ui.pump();
                    // A stop request after the last trace is not counted as a stop. It is seen by
                    // the !ui.stopRequested() return after the file instead.
                    if (t < last && ui.stopRequested()) {
                        result.stopped = ended = true;
                        stoppedAt = "Conversion stopped in " + file.fileName + " after trace " +
                                    std::to_string(t) + ".";
                        break;
                    }
                }
                // Ending early (by an error or a stop) only flushes what has been written so far;
                // a loop that ran to the end calls complete.
                if (ended)
                    writer.flush();
                else
                    writer.complete();
            } catch (const IoError& e) {
                try {
                    writer.flush();  // what was done before the failure
                } catch (const IoError&) {
                }
                ui.error(std::string(e.what()) + "\nConversion stopped in " + file.fileName +
                         ": " + TracesChangedText("converted", writer.through(), file.traceCount) +
                         ".");
            }
            // Counted in every case, including the traces written before an expression error or an
            // I/O error.
            result.tracesConverted += writer.tracesWritten();
            // Returns false after an expression error or a stop inside the loop; otherwise returns
            // false only if a stop was requested after the file.
            if (ended) return false;
            return !ui.stopRequested();
        });
    }
    // Drops the parser's pointers into the local variables object before it goes out of scope.
    expression.RemoveVariables();
    // error holds the text refused by SetText or the first failed evaluation; I/O errors never set
    // failed.
    if (failed) {
        result.expressionError = true;
        result.errorPosition = error.position;
        ShowExpressionError(settings.expression, error, ui);
    }
    ui.setStatus(std::string());
    // Shown after every run that passed the byte-position check, even one that failed or stopped;
    // stoppedAt is set only when the run stopped.
    ui.message(MessageKind::Plain,
               result.stopped ? stoppedAt : "Conversion completed",
               std::to_string(result.tracesConverted) + " traces converted",
               MessageButtons::Ok);
    ui.setProgressRange(0, 1);
    ui.setProgress(0);
    return result;
}
