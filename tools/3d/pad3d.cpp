#include "tools/3d/pad3d.h"

#include <fcntl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/file_checks.h"
#include "core/interaction.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "core/tool_runs.h"
#include "core/trace_runs.h"
#include "tools/3d/line_words.h"

LineWordHints Pad3DWordHints() {
    return {"Format used for reading and writing trace inline number",
            "Format used for reading and writing trace xline number"};
}

ToolFields Pad3DFields(Pad3DSettings& settings) {
    ToolFields fields = Grid3DFields(settings.grid, Pad3DWordHints());
    ToolField value = WholeField(
        "flag-value", settings.flagValue, INT16_MIN, INT16_MAX, "Flag value", std::string());
    value.commandHelp = "flag of the padded traces";
    fields.push_back(value.named("FlagValueField"));
    fields.push_back(BytePositionField("flag-byte",
                                       settings.flagByteLocation,
                                       Int16Format(),
                                       "Flag byte pos",
                                       "Flag byte position in trace headers")
                         .named("FlagByteLocField")
                         .alias({"flag-byte-location"}));
    return fields;
}

const char* const kSettingUpInlineRange = "Setting up inline range ";
const char* const kSettingUpXlineRange = "Setting up xline range ";
const char* const kPaddingInlinesAndXlines = "Padding inlines and xlines ";
const char* const kFillingInMissingXlines = "Filling in missing xlines ";

namespace {

std::string Number(int64_t value) { return std::to_string(value); }

int32_t Clamp32(int64_t value) { return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

void WriteWord(uint8_t* header, const HeaderWord& word, int64_t value, ByteOrder order) {
    const std::size_t offset = std::size_t(word.byteLocation - 1);
    if (word.format == HeaderValueFormat::Int16)
        WriteU16(uint32_t(value), offset, header, order);
    else
        WriteU32(uint32_t(value), offset, header, order);
}

// Refuses words that leave the header and a flag that overlaps the inline or xline word.
bool CheckPadWords(const Pad3DSettings& settings, Interaction& ui) {
    if (!CheckGridWords(settings.grid, ui)) return false;
    const HeaderWord flag{settings.flagByteLocation, HeaderValueFormat::Int16};
    const std::string problem = CheckHeaderWord(flag, "Flag");
    if (!problem.empty()) {
        ui.error(problem);
        return false;
    }
    for (const HeaderWord& word : {settings.grid.inlineWord, settings.grid.xlineWord}) {
        const int start = word.byteLocation, end = start + HeaderValueSize(word.format) - 1;
        if (flag.byteLocation + 1 >= start && flag.byteLocation <= end) {
            ui.error("Flag byte position " + Number(flag.byteLocation) +
                     " overlaps the inline or xline number (bytes " + Number(start) + "-" +
                     Number(end) + "); padded traces would not carry both.");
            return false;
        }
    }
    return true;
}

// The span of traces w..a to search for inlines first..last, lowest trace first.
void InlineSpan(SegyFile& file, const Grid3D& grid, int64_t first, int64_t last, int& w, int& a) {
    TraceSearch from = FindFirstTrace(file, grid.inlineWord, 1, file.traceCount, double(first));
    TraceSearch to = FindLastTrace(file, grid.inlineWord, 1, file.traceCount, double(last));
    if (from.descending()) std::swap(from, to);
    w = from.trace;
    a = to.trace;
}

// The trace of xline `xl` among the inline's traces (xlines[0] is trace s): its number and how
// it was found (1 found, 2 outside the inline's xlines, 3 between two of them). A file whose
// xlines run downwards within an inline is searched the same way; of two traces at one position
// the first in the file is taken.
TraceSearch FindXline(const std::vector<double>& xlines, int s, int64_t xl) {
    const int last = int(xlines.size()) - 1;
    TraceSearch found = FindFirstValue(xlines, 0, last, double(xl));
    if (found.descending()) found = FindLastValue(xlines, 0, last, double(xl));
    found.trace += s;
    return found;
}

// How many numbers from..to (from <= to) lie on the walk start, start + step, ...: the xline
// positions of a padded inline.
int64_t PositionsOnWalk(int64_t from, int64_t to, int64_t start, int64_t step) {
    if (to < from) return 0;
    const auto floorDivide = [](int64_t a, int64_t b) { return a / b - (a % b != 0 && a < 0); };
    const int64_t highest = floorDivide(to - start, step);
    const int64_t lowest = -floorDivide(start - from, step);  // ceil((from - start) / step)
    return std::max<int64_t>(highest - lowest + 1, 0);
}

std::string Count(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

// Refuses, before anything is written, an output of `traces` traces that no SEG-Y file can
// hold or that will not fit on its disk, and asks before writing one of more than 100 times the
// input's size. True when it may be written.
bool CheckPaddedSize(double traces, const SegyFile& input, const std::string& outputPath,
                     Interaction& ui) {
    const double bytes = double(kFileHeaderBytes) + traces * double(input.traceSize);
    const std::string size = "File " + outputPath + " would hold " + Count(traces) +
                             " traces (" + Count(bytes) + " bytes)";
    if (traces > double(kMaxTraceCount)) {
        ui.error(size + ", more traces than a SEG-Y file can (" + Count(double(kMaxTraceCount)) +
                 "). Nothing was written.");
        return false;
    }
    const std::optional<int64_t> room = RoomForFile(outputPath);
    if (room && bytes > double(*room)) {
        ui.error(size + ", more than the " + Count(double(*room)) +
                 " bytes free on its disk. Nothing was written.");
        return false;
    }
    FileHandle source(input.fileName, O_RDONLY);
    const double inputBytes = double(source.size());
    if (inputBytes > 0 && bytes > 100.0 * inputBytes)
        return ui.message(MessageKind::Warning,
                          size + ", more than 100 times the size of " + input.fileName + " (" +
                              Count(inputBytes) + " bytes).\nDo you want to write it?",
                          std::string(),
                          MessageButtons::YesNo) == Answer::Yes;
    return true;
}

}  // namespace

void MakePaddedHeader(const Pad3DSettings& settings, int64_t il, int64_t xl, int samplesPerTrace,
                      int sampleInterval, uint8_t* header, const FileLayout& layout) {
    const ByteOrder order = layout.byteOrder;
    std::memset(header, 0, std::size_t(layout.traceHeaderBytes()));
    WriteWord(header, settings.grid.inlineWord, il, order);
    WriteWord(header, settings.grid.xlineWord, xl, order);
    WriteU16(uint32_t(settings.flagValue), std::size_t(settings.flagByteLocation - 1), header,
             order);
    WriteU16(uint32_t(samplesPerTrace), 114, header, order);
    WriteU16(uint32_t(sampleInterval), 116, header, order);
    // A trace with additional headers says how many in its first one.
    if (layout.additionalTraceHeaders > 0)
        WriteU16(uint32_t(layout.additionalTraceHeaders), 240 + 156, header, order);
}

Pad3DResult Pad3D(const Pad3DSettings& requested, PadAction action, Interaction& ui) {
    Pad3DResult result;
    Pad3DSettings settings = requested;
    Grid3D& grid = settings.grid;
    if (!CheckLineRanges(grid, ui)) return result;
    if (!CheckPadWords(settings, ui)) return result;
    if (action == PadAction::Rectangle && !CheckSegyFile(grid.path, ui)) return result;
    if (!ConfirmLineWords(grid.path, grid.inlineWord, &grid.xlineWord, ui)) return result;

    const std::optional<std::string> chosen = ui.saveFile(Save3DOptions("Save padded 3D file"));
    if (!chosen) {
        ui.pump();
        ui.information(kOperationCompleted);
        return result;
    }
    const std::string& outputPath = *chosen;
    if (NamesSameFile(outputPath, grid.path)) {
        ui.error(WithReason(CannotOpenText(outputPath), "It is the 3D file being read."));
        return result;
    }

    if (action == PadAction::Rectangle) {
        // "All inlines" and "All xlines" take the file's ranges, which the window keeps showing.
        if (!grid.inlines.set) {
            ui.setStatus(kSettingUpInlineRange);
            result.inlineRange = GetInlineRange(grid, false, ui);
            if (!result.inlineRange) return result;
            grid.inlines.first = result.inlineRange->min;
            grid.inlines.last = result.inlineRange->max;
        }
        if (!grid.xlines.set) {
            ui.setStatus(kSettingUpXlineRange);
            Grid3D fileRange = grid;
            fileRange.inlines.set = true;  // the xlines of the inlines just found
            result.xlineRange = GetXlineRange(fileRange, false, ui);
            if (!result.xlineRange) return result;
            grid.xlines.first = result.xlineRange->min;
            grid.xlines.last = result.xlineRange->max;
        }
        if (!CheckSegyFile(grid.path, ui)) return result;
    } else if (!CheckSegyFile(grid.path, ui)) {
        return result;
    }
    auto input = Open3DFile(grid.path, ui);
    if (!input) return result;
    if (const std::string problem = InlineOrderProblem(*input, grid); !problem.empty()) {
        ui.error(problem);
        return result;
    }
    const int count = input->traceCount;
    int64_t first = grid.inlines.first, last = grid.inlines.last;
    int w = 1, a = count;
    if (grid.inlines.set) InlineSpan(*input, grid, first, last, w, a);
    if (action == PadAction::MissingXlines && !grid.inlines.set) {
        const int64_t i1 = InlineOf(*input, 1, grid), in = InlineOf(*input, count, grid);
        first = std::min(i1, in);  // a descending file runs from its smaller inline number too
        last = std::max(i1, in);
    }
    const int64_t inlineStep = std::max<int32_t>(grid.inlines.nth, 1);
    const int64_t xlineStep = std::max<int32_t>(grid.xlines.nth, 1);

    // The output's size, known before anything is written: every position of the rectangle, or
    // the positions between the first and the last xline of each inline the file holds.
    double outputTraces = 0;
    if (action == PadAction::Rectangle) {
        outputTraces = double(PositionsOnWalk(first, last, first, inlineStep)) *
                       double(PositionsOnWalk(
                           grid.xlines.first, grid.xlines.last, grid.xlines.first, xlineStep));
    } else {
        HeldInlines inlines(*input, grid, w, a, first, last, inlineStep);
        int64_t il = first;
        TraceSpan3D span;
        while (inlines.Next(il, span)) {
            const int64_t x1 = XlineOf(*input, span.first, grid),
                          x2 = XlineOf(*input, span.last, grid);
            int64_t from = std::min(x1, x2), to = std::max(x1, x2);
            if (grid.xlines.set) {
                from = std::max<int64_t>(from, grid.xlines.first);
                to = std::min<int64_t>(to, grid.xlines.last);
            }
            outputTraces += double(PositionsOnWalk(from, to, grid.xlines.first, xlineStep));
        }
    }
    if (!CheckPaddedSize(outputTraces, *input, outputPath, ui)) return result;
    if (!ConfirmPaddedTraceCount(*input, grid, action, int64_t(outputTraces), ui)) return result;

    // One box for a failed creation: the tool's own text, then the reason.
    auto output = CreateOutputFile(outputPath, input->samplesPerTrace, input->formatCode,
                                   input->sampleInterval, CannotOpenText(outputPath), ui,
                                   input.get());
    if (!output) return result;
    result.outputPath = outputPath;

    std::vector<uint8_t> padded(std::size_t(output->traceSize), 0);
    TraceRunWriter runs(*input, *output);
    const auto pad = [&](int64_t il, int64_t xl) {
        runs.Flush();
        if (runs.written() + result.tracesPadded >= kMaxTraceCount)
            throw IoError("File " + outputPath + " would hold more traces than a SEG-Y file can.");
        MakePaddedHeader(settings, il, xl, output->samplesPerTrace, output->sampleInterval,
                         padded.data(), output->layout);
        output->AppendTrace(padded.data());
        ++result.tracesPadded;
    };

    try {
        output->SetTextHeader(input->textHeader.data());
        output->SetBinaryHeader(input->binaryHeader.data());
        output->WriteTextHeader();
        output->WriteBinaryHeader();
        ui.setProgressRange(Clamp32(first), Clamp32(last));
        ui.setStatus(action == PadAction::Rectangle ? kPaddingInlinesAndXlines
                                                    : kFillingInMissingXlines);
        // The inline's traces, lowest first, and their xline numbers (headers only), which must
        // run one way for the positions to be found by halving; false after the message when
        // they do not.
        std::vector<double> xlines;
        const auto readXlines = [&](int64_t il, const TraceSpan3D& span) {
            xlines = XlinesOf(*input, grid, span.first, span.last);
            const std::string problem = XlineOrderProblem(grid.path, il, span.first, xlines);
            if (problem.empty()) return true;
            runs.Flush();
            output->Finish();
            ui.error(problem + "\nFile " + outputPath + " holds the traces before that inline.");
            return false;
        };
        if (action == PadAction::Rectangle) {
            for (int64_t il = first; il <= last; il += inlineStep) {  // 64-bit: no wrap at the top
                ui.setProgress(Clamp32(il));
                const TraceSpan3D span = w <= a ? FindInline(*input, grid, w, a, il) : TraceSpan3D{};
                if (!span.empty() && !readXlines(il, span)) return result;
                for (int64_t xl = grid.xlines.first; xl <= grid.xlines.last; xl += xlineStep) {
                    if (span.empty()) {
                        pad(il, xl);
                        continue;
                    }
                    const TraceSearch t = FindXline(xlines, span.first, xl);
                    if (t.found())
                        runs.Keep(t.trace);
                    else
                        pad(il, xl);
                }
                runs.Flush();
                ui.pump();
                if (ui.stopRequested()) break;
            }
        } else {
            // Absent inlines are not padded: only those the file holds are visited.
            HeldInlines inlines(*input, grid, w, a, first, last, inlineStep);
            int64_t il = first;
            TraceSpan3D span;
            while (inlines.Next(il, span)) {
                ui.setProgress(Clamp32(il));
                if (!readXlines(il, span)) return result;
                // Only positions between the inline's first and last xline are padded: a range
                // set beyond them is walked no further than they reach.
                const int64_t x1 = int64_t(std::trunc(xlines.front())),
                              x2 = int64_t(std::trunc(xlines.back()));
                int64_t from = std::min(x1, x2), to = std::max(x1, x2);
                if (grid.xlines.set) {
                    from = std::max<int64_t>(from, grid.xlines.first);
                    to = std::min<int64_t>(to, grid.xlines.last);
                }
                for (int64_t xl = from; xl <= to; ++xl) {
                    if ((xl - grid.xlines.first) % xlineStep != 0) continue;
                    const TraceSearch t = FindXline(xlines, span.first, xl);
                    if (t.found())
                        runs.Keep(t.trace);
                    else if (std::abs(t.indicator) == 3)
                        pad(il, xl);
                }
                runs.Flush();
                ui.pump();
                if (ui.stopRequested()) break;
            }
        }
        runs.Flush();
        output->Finish();
        result.tracesCopied = runs.written();
    } catch (const IoError& e) {
        output.reset();
        ui.setStatus(std::string());
        ui.setProgress(Clamp32(first));
        ui.error(std::string(e.what()) + "\nFile " + outputPath + " is incomplete.");
        return result;
    }
    ui.setStatus(std::string());
    output.reset();
    input.reset();
    ui.pump();
    ui.setProgress(Clamp32(first));
    if (ui.stopRequested()) {
        ui.information("The command was stopped because the window was closed.\nFile " +
                       outputPath + " holds the traces written until then (" +
                       Number(runs.written() + result.tracesPadded) + ").");
        return result;
    }
    ui.information(kOperationCompleted);
    result.finished = true;
    return result;
}
