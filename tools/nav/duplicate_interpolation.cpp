/*
 * Rewrites one header word of every trace by linear interpolation between nodes taken from another
 * word. NodeCollector turns a sequence of trace values into nodes, dropping zeros and repeats as
 * the settings ask; Finish sorts the nodes by trace, CheckNodes refuses node sets that cannot give
 * every trace a value, and InterpolateHeaderValue gives the value for one trace number.
 * InterpolateFile scans a file once to collect nodes, then rewrites every trace through an
 * InPlaceTraceWriter. InterpolateDuplicates checks the two byte locations once and walks the
 * checked files.
 */
#include "tools/nav/duplicate_interpolation.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "core/file_change.h"
#include "core/file_checks.h"
#include "core/file_list.h"
#include "core/trace_runs.h"
#include "core/interaction.h"
#include "core/segy_file.h"

// turnsOff makes each switch's flag clear its setting, so both kinds of interpolation stay on
// unless asked off; both byte positions range over the trace header only.
ToolFields DuplicateFields(DuplicateSettings& s) {
    const HeaderValueFormats& formats = CoordinateFormats();
    return {
        SwitchField("no-duplicates", s.duplicates, "Interpolate duplicate", "")
            .named("DuplicatesCheckBox")
            .turnsOff()
            .helpSays("do not interpolate repeated values"),
        SwitchField("no-zeros", s.zeros, "Interpolate zero", "")
            .named("ZeroCheckBox")
            .turnsOff()
            .helpSays("do not interpolate zero values"),
        WholeField("input-byte", s.byteLoc, 1, kTraceHeaderBytes, "Input byte loc", "")
            .named("ByteLoc")
            .helpSays("byte position of the input word")
            .alias({"byte-loc"}),
        FormatField("input-format", s.inputFormat, formats, "Input format", "")
            .named("InputFormat")
            .longTexts()
            .helpSays("format of the input word"),
        WholeField("output-byte", s.byteLocOut, 1, kTraceHeaderBytes, "Output byte loc", "")
            .named("ByteLocOut")
            .helpSays("byte position of the output word")
            .alias({"byte-loc-out"}),
        FormatField("output-format", s.outputFormat, formats, "Output format", "")
            .named("OutputFormat")
            .longTexts()
            .helpSays("format of the output word"),
    };
}

void NodeCollector::Add(int32_t traceNumber, double value) {
    // A zero is dropped before any state changes, so it neither makes a node nor becomes the
    // previous value.
    if (settings_.zeros && value == 0) return;
    if (settings_.duplicates && !firstSeen_) {
        // The first value seen makes no node: it has nothing to differ from.
        current_ = value;
        firstSeen_ = true;
        return;
    }
    if (firstSeen_) {
        previous_ = current_;
        havePrevious_ = true;
    }
    firstSeen_ = true;
    current_ = value;
    // A repeat of the previous value adds no node, so a run of equal values leaves at most one
    // node, where the run began.
    if (settings_.duplicates && previous_ == current_) return;
    // Example from the start with duplicates on: values 10, 10, 20 at traces 1 to 3 give only (3,
    // 20). A negative value gives a node one trace earlier with the previous value instead: -10,
    // -20 at traces 4 and 5 give (4, -10).
    if (current_ >= 0)
        nodes_.push_back(InterpolationNode{traceNumber, current_});
    else if (havePrevious_)
        nodes_.push_back(InterpolationNode{traceNumber - 1, previous_});
}

std::vector<InterpolationNode> NodeCollector::Finish() {
    // A backward scan adds nodes in falling trace order; the stable sort puts them in rising order
    // and keeps nodes of one trace number in the order they were added.
    std::stable_sort(
        nodes_.begin(), nodes_.end(), [](const InterpolationNode& a, const InterpolationNode& b) {
            return a.traceNumber < b.traceNumber;
        });
    return std::move(nodes_);
}

std::vector<InterpolationNode> CollectNodes(const std::vector<int32_t>& traceNumbers,
                                            const std::vector<double>& values,
                                            const DuplicateSettings& settings) {
    NodeCollector collector(settings);
    // Pairs beyond the shorter of the two vectors are ignored.
    for (std::size_t k = 0; k < traceNumbers.size() && k < values.size(); ++k)
        collector.Add(traceNumbers[k], values[k]);
    return collector.Finish();
}

double InterpolateHeaderValue(const std::vector<InterpolationNode>& nodes, int64_t i) {
    // With no nodes the result is NaN, which CheckNodes counts as a failure.
    if (nodes.empty()) return std::nan("");
    std::size_t lo = 0, hi = nodes.size() - 1;
    // The search keeps lo below hi and ends with them adjacent: the pair around i, or the first or
    // last two nodes when i lies outside, in which case the line is extended. With one node lo and
    // hi coincide and the result is not finite.
    while (hi - lo > 1) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (i < nodes[mid].traceNumber)
            hi = mid;
        else
            lo = mid;
    }
    const InterpolationNode& a = nodes[lo];
    const InterpolationNode& b = nodes[hi];
    // Example: nodes (1, 100) and (11, 200) give 150 for trace 6 and 300 for trace 21. The
    // difference is taken in 64 bits; two nodes of one trace number make it zero and the result
    // non-finite.
    return a.value + double(i - a.traceNumber) / double(int64_t(b.traceNumber) - a.traceNumber) *
                         (b.value - a.value);
}

std::string CheckNodes(const std::vector<InterpolationNode>& nodes, int64_t traceCount) {
    // Fewer than two nodes cannot span a line; the message counts them.
    if (nodes.size() < 2)
        return "Its header values give " + std::to_string(nodes.size()) +
               (nodes.size() == 1 ? " interpolation node" : " interpolation nodes") +
               "; at least two different values are needed to interpolate.";
    // Every trace is tried, so a pair of nodes with one trace number is found wherever a trace
    // falls on it, before anything is written.
    for (int64_t i = 1; i <= traceCount; ++i)
        if (!std::isfinite(InterpolateHeaderValue(nodes, i)))
            return "Trace " + std::to_string(i) +
                   " lies between two interpolation nodes of one trace number, so no value can "
                   "be interpolated for it.";
    return {};
}

namespace {

std::string NameWithoutFolder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

enum class FileOutcome { Written, Skipped, Stopped };

FileOutcome InterpolateFile(SegyFile& file, const DuplicateSettings& settings, Interaction& ui) {
    const std::string& path = file.fileName;
    if (!file.IsWritable()) {
        ui.error(ReadOnlyWriteText(path));
        return FileOutcome::Skipped;
    }
    const auto change = FileChangeScope::Begin(file, FileChangeKind::HeadersInPlace, ui);
    if (!change) return FileOutcome::Skipped;
    const int count = file.traceCount;
    // An empty file is skipped after its change scope has begun.
    if (count < 1) return FileOutcome::Skipped;
    // The 1-based byte locations become 0-based offsets into the trace buffer.
    const std::size_t in = std::size_t(settings.byteLoc - 1);
    const std::size_t out = std::size_t(settings.byteLocOut - 1);
    // Whole traces are read one after another, so the file object fetches many in one call.
    std::vector<uint8_t> trace(std::size_t(file.traceSize));
    InPlaceTraceWriter writer(file);
    const auto input = [&](int n) {
        file.ReadTrace(n, trace.data());
        return ReadHeaderValue(trace.data(), in, settings.inputFormat, file.byteOrder());
    };
    // Resets the progress and says how far the file got; the caller then ends the walk over files.
    const auto stopped = [&](const std::string& what) {
        ui.setProgress(1);
        ui.information("Interpolation stopped because the window was closed.\n" + path + ": " +
                       what);
        return FileOutcome::Stopped;
    };
    int64_t i = 1;
    try {
        // The scan runs the way the values rise, so each node sits where its value begins. A
        // backward scan reads chunks of traces forwards and takes each chunk from its end.
        const double firstValue = input(1);
        const double lastValue = input(count);
        // Example: a first value of 500 and a last of 100 make the scan run backward, from the
        // last trace to the first.
        const bool forward = lastValue >= firstValue;
        NodeCollector collector(settings);
        ui.setProgressRange(1, count);
        constexpr int64_t kChunk = 4096;
        std::vector<double> chunk;
        int64_t scanned = 0;
        for (int64_t c = 0; c < count; c += kChunk) {
            const int64_t size = std::min<int64_t>(kChunk, count - c);
            // Example, 10000 traces scanned backward: chunks 5905 to 10000, 1809 to 5904 and 1 to
            // 1808, each read forwards and fed to the collector from its end.
            const int64_t first = forward ? c + 1 : count - c - size + 1;
            chunk.clear();
            for (int64_t d = first; d < first + size; ++d) chunk.push_back(input(int(d)));
            for (int64_t k = 0; k < size; ++k) {
                const int64_t d = forward ? first + k : first + size - 1 - k;
                collector.Add(int32_t(d), chunk[std::size_t(d - first)]);
                ui.setProgress(int(++scanned));
                ui.pump();
                // A stop during the scan leaves the file unchanged, since nothing has been written
                // yet.
                if (ui.stopRequested()) return stopped("the file is unchanged.");
            }
        }
        const std::vector<InterpolationNode> nodes = collector.Finish();
        // Unusable nodes skip this file only; the walk goes on to the next.
        if (const std::string problem = CheckNodes(nodes, count); !problem.empty()) {
            ui.error(path + "\n" + problem + " The file was skipped.");
            return FileOutcome::Skipped;
        }
        // Every trace goes back in runs of whole traces (samples as read): one write for many
        // traces instead of one per trace header.
        for (; i <= count; ++i) {
            ui.setProgress(int(i));
            file.ReadTrace(int(i), trace.data());
            // Only the output word changes; the rest of the trace goes back to the writer as it
            // was read.
            WriteHeaderValue(InterpolateHeaderValue(nodes, i),
                             settings.outputFormat,
                             Rounding::HalfAwayFromZero,
                             out,
                             trace.data(),
                             file.byteOrder());
            writer.write(int(i), trace.data());
            ui.pump();
            // No stop is taken after the last trace, so a file whose last trace is reached always
            // gets complete().
            if (i < count && ui.stopRequested()) {
                writer.flush();
                return stopped("traces 1 to " + std::to_string(i) + " of " + std::to_string(count) +
                               " were rewritten; the traces after them are unchanged.");
            }
        }
        writer.complete();
    } catch (const IoError& error) {
        // The traces before the failure keep their new words, as the message says.
        try {
            // A second failure while flushing is swallowed, so the first error is the one
            // reported.
            writer.flush();
        } catch (const IoError&) {
        }
        // writer.through() is the last trace written, so the message names the traces from the
        // first unwritten one to the end.
        ui.error(std::string(error.what()) + "\nThe output word of traces " +
                 std::to_string(writer.through() + 1) + " to " + std::to_string(count) +
                 " was not written.");
        return FileOutcome::Skipped;
    }
    return FileOutcome::Written;
}

}  // namespace

DuplicateRunResult InterpolateDuplicates(const std::vector<std::string>& checkedPaths,
                                         const DuplicateSettings& settings, Interaction& ui) {
    DuplicateRunResult result;
    for (const auto& [what, byte, format] :
         {std::tuple{"Input byte loc", settings.byteLoc, settings.inputFormat},
          std::tuple{"Output byte loc", settings.byteLocOut, settings.outputFormat}}) {
        // Both words are checked against the header size for their format before any file is
        // opened; the first problem is shown and no file is processed.
        const std::string problem = CheckByteLocation(byte, format, kTraceHeaderBytes);
        if (problem.empty()) continue;
        ui.error(std::string(what) + ": " + problem);
        return result;
    }
    ForEachCheckedSegyFile(checkedPaths, ui, [&](SegyFile& file) {
        ui.setStatus("Processing file: " + NameWithoutFolder(file.fileName));
        ui.pump();
        // A skipped file (read-only, refused, empty, unusable nodes or an I/O failure) does not
        // end the walk; only a stop does.
        switch (InterpolateFile(file, settings, ui)) {
            case FileOutcome::Written: ++result.filesWritten; return true;
            case FileOutcome::Skipped: return true;
            case FileOutcome::Stopped: result.stopped = true; return false;
        }
        return true;
    });
    // Progress and status are reset whether the walk finished or was stopped.
    ui.setProgress(1);
    ui.setStatus(std::string());
    return result;
}
