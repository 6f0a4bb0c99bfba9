/*
 * Cuts each checked SEG-Y file of a list into a new file that holds only the chosen traces: those
 * in trace ranges, those whose header X/Y lies in a polygon, or both. CutBatch validates the
 * settings once. Then, for each file, it picks an output path with CutOutputPath, refuses one that
 * is a listed input, copies the text and binary headers and walks the chosen traces. Kept traces
 * are gathered into runs of consecutive numbers that are appended together. Outputs of stopped or
 * failed files are deleted. CutBatchDoneText and NothingInsideText build the messages from the
 * result and the settings.
 */
#include "tools/edit/cut_batch.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include "core/file_checks.h"
#include "core/file_list.h"
#include "core/interaction.h"
#include "core/segy_file.h"
#include "tools/edit/trace_ranges.h"
#include "tools/headers/header_edit.h"

ToolFields CutBatchFields(CutBatchSettings& s) {
    const HeaderValueFormats& formats = CoordinateFormats();
    const std::string formatHint = "Format used for reading trace coordinates";
    ToolField copy = SwitchField("copy-whole-file",
                                 s.copyWholeFile,
                                 "Copy whole file, if only part inside polygon",
                                 std::string());
    // This is the command line's help text for the switch; the window shows the caption, and the
    // hint argument above is empty.
    copy.commandHelp = "copy the whole file when only part of it is inside the polygon";
    return {
        BytePositionField(
            "x-byte", s.xByte, formats, "X byte loc", "Easting byte position in trace headers")
            .named("XbyteLocField"),
        FormatField("x-format", s.xFormat, formats, "X format", formatHint).named("XFormatCombo"),
        BytePositionField(
            "y-byte", s.yByte, formats, "Y byte loc", "Northing byte position in trace headers")
            .named("YbyteLocField"),
        FormatField("y-format", s.yFormat, formats, "Y format", formatHint).named("YFormatCombo"),
        copy.named("CheckBox1"),
    };
}

namespace fs = std::filesystem;

std::string CutOutputPath(const std::string& input, const std::string& outputFolder) {
    // replace_extension with no argument drops the extension. Input /data/line1.segy with no
    // folder gives /data/line1.sgy. Input /data/line1.sgy gives that same name, which exists, so
    // the output becomes /data/line1_cut.sgy.
    fs::path base = fs::path(input).replace_extension();
    std::error_code ignored;
    // A folder that is not an existing directory, or any filesystem error, falls back to the
    // input's own directory.
    if (!outputFolder.empty() && fs::is_directory(outputFolder, ignored))
        base = fs::path(outputFolder) / base.filename();
    const std::string plain = base.string() + ".sgy";
    return fs::exists(plain, ignored) ? base.string() + "_cut.sgy" : plain;
}

namespace {

bool CheckCoordinateWord(int byte, HeaderValueFormat format, Interaction& ui) {
    // The check is made against the trace header length, so a word that runs past the header is
    // rejected before any file is opened.
    const std::string problem = CheckByteLocation(byte, format, kTraceHeaderBytes);
    if (problem.empty()) return true;
    ui.message(MessageKind::Error, problem);
    return false;
}

std::string Number(double value) {
    char text[32];
    // %.15g prints up to 15 significant digits without trailing zeros, so 512000.25 prints as
    // 512000.25 and 3 as 3.
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

std::string Plural(int64_t count, const char* one, const char* many) {
    // Only a count of exactly 1 takes the singular: "1 file", but "0 files" and "697 traces".
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string CutBatchDoneText(const CutBatchResult& result) {
    return "Processing done: " + Plural(int64_t(result.written.size()), "file", "files") + ", " +
           Plural(result.tracesWritten, "trace", "traces") + " written";
}

std::string NothingInsideText(const std::string& path, const CutBatchSettings& settings,
                              double firstX, double firstY) {
    auto word = [](int byte, HeaderValueFormat format) {
        return "byte " + std::to_string(byte) + " (" +
               HeaderValueFormatText(format) + ")";
    };
    return "No trace of " + path + " lies inside the polygon.\nX is read from " +
           word(settings.xByte, settings.xFormat) + ", Y from " +
           word(settings.yByte, settings.yFormat) + "; the first trace has X = " + Number(firstX) +
           ", Y = " + Number(firstY) + ".";
}

CutBatchResult CutBatch(const std::vector<std::string>& checkedPaths,
                        const std::vector<std::string>& listedPaths,
                        const CutBatchSettings& settings, Interaction& ui) {
    CutBatchResult result;
    TraceRangeList ranges;
    // Ranges are parsed only when they are used, so in ByXY mode an unparsable ranges text is
    // ignored.
    if (settings.mode != CutMode::ByXY) {
        ranges = ParseTraceRanges(settings.traceRanges);
        if (!ranges.valid) {
            ui.message(MessageKind::Error, "invalid entry: " + ranges.invalidPiece);
            return result;
        }
    }
    const bool useXY = settings.mode != CutMode::ByTrace;
    if (useXY && settings.polygon.size() < 3) {
        ui.message(MessageKind::Error, "At least 3 points for the polygon required");
        return result;
    }
    if (useXY && (!CheckCoordinateWord(settings.xByte, settings.xFormat, ui) ||
                  !CheckCoordinateWord(settings.yByte, settings.yFormat, ui)))
        return result;
    // From here on, the settings have passed every check and tally() reports Finished, whatever
    // happens to single files.
    result.started = true;

    for (const std::string& path : checkedPaths) {
        if (!FileExists(path) || !CheckSegyFile(path, ui)) continue;
        const std::string output = CutOutputPath(path, settings.outputFolder);
        // Linux lets a second open truncate a file being read: never write over a listed input.
        bool clash = false;
        // Every listed file counts, checked or not, because creating the output would also
        // truncate an unchecked input.
        for (const std::string& listed : listedPaths) clash = clash || SameFile(output, listed);
        if (clash) {
            ui.message(MessageKind::Error,
                       "The output file " + output + " is one of the listed input files.\n" + path +
                           " was not cut.");
            continue;
        }
        auto input = SegyFile::Open(path, ui);
        if (!input) continue;
        auto out = SegyFile::Create(output, input->samplesPerTrace, input->formatCode,
                                    input->sampleInterval, ui, input.get());
        if (!out) continue;
        bool anyInside = false;
        try {
            out->SetTextHeader(input->textHeader.data());
            out->SetBinaryHeader(input->binaryHeader.data());
            out->WriteTextHeader();
            out->WriteBinaryHeader();
            ui.setStatus("Processing file:  " + fs::path(path).filename().string());
            ui.pump();
            std::vector<TraceRange> walk = ranges.ranges;
            // ByTrace and Both modes walk the parsed ranges; ByXY walks the whole file as one
            // range, 1..traceCount.
            if (settings.mode == CutMode::ByXY) walk = {TraceRange{1, input->traceCount}};
            // Kept traces are gathered into runs of consecutive traces, which go whole, copied
            // by the kernel; only the headers are read to test a trace against the polygon.
            int64_t runFirst = 1, runLast = 0;
            // A run with runFirst greater than runLast is empty, and 1 and 0 is the reset state
            // that copyRun restores after appending.
            const auto copyRun = [&] {
                if (runLast >= runFirst)
                    out->AppendTracesFrom(*input, int(runFirst), int(runLast), [&](int64_t) {
                        ui.pump();
                        return !ui.stopRequested();
                    });
                runFirst = 1;
                runLast = 0;
            };
            uint8_t header[kTraceHeaderBytes];
            for (const TraceRange& range : walk) {
                ForEachTraceOfRange(range, input->traceCount, [&](int t) {
                    bool keep = true;
                    if (useXY) {
                        input->ReadTraceHeader(t, header);
                        // The header value is narrowed to float before the polygon test, so
                        // coordinates are compared at float precision.
                        const float x = float(ReadHeaderValue(header,
                            std::size_t(settings.xByte - 1), settings.xFormat, input->byteOrder()));
                        const float y = float(ReadHeaderValue(header,
                            std::size_t(settings.yByte - 1), settings.yFormat, input->byteOrder()));
                        const bool inside = PointInPolygon(settings.polygon.size(),
                                                           settings.polygon.x.data(),
                                                           settings.polygon.y.data(),
                                                           x,
                                                           y);
                        anyInside = anyInside || inside;
                        // With copyWholeFile, every walked trace is kept, but anyInside still
                        // records whether any trace was inside; that decides below whether a ByXY
                        // output survives.
                        keep = inside || settings.copyWholeFile;
                        ui.pump();
                    }
                    // For kept traces 3, 4, 5 and 9: trace 3 starts a run, 4 and 5 extend it, and
                    // 9 breaks it. Traces 3..5 are then appended and a new run 9..9 starts, which
                    // the copyRun after the walk appends.
                    if (keep && runLast >= runFirst && t == runLast + 1) {
                        runLast = t;
                    } else if (keep) {
                        copyRun();
                        runFirst = runLast = t;
                    }
                    return !ui.stopRequested();
                });
                if (ui.stopRequested()) break;
            }
            // After a stop, the pending run is not copied, since this output is deleted below.
            if (!ui.stopRequested()) copyRun();
            out->Finish();
        } catch (const IoError& e) {
            ui.message(MessageKind::Error, e.what());
            // The output is closed before its file is removed.
            out.reset();
            ::unlink(output.c_str());  // a half-written cut is no use to anyone
            continue;
        }
        // The count is read before the output object is released.
        const int64_t tracesOut = out->traceCount;
        out.reset();
        ui.setStatus("");
        ui.pump();
        // A stop removes the current file's output and ends the batch; outputs of earlier files
        // stay on disk and stay counted.
        if (ui.stopRequested()) {
            ::unlink(output.c_str());  // a stopped cut is incomplete
            break;
        }
        if (useXY && !anyInside) {
            uint8_t first[kTraceHeaderBytes];
            // X and Y of trace 1 are read as doubles for the message, unlike the float values used
            // in the test.
            input->ReadTraceHeader(1, first);  // a checked file has at least one trace
            ui.message(
                MessageKind::Information,
                NothingInsideText(
                    path,
                    settings,
                    ReadHeaderValue(first, std::size_t(settings.xByte - 1), settings.xFormat,
                                    input->byteOrder()),
                    ReadHeaderValue(first, std::size_t(settings.yByte - 1), settings.yFormat,
                                    input->byteOrder())));
        }
        // Only ByXY deletes an output with no trace inside. In Both mode the file is kept and
        // counted even when no trace fell inside the polygon.
        if (settings.mode == CutMode::ByXY && !anyInside) {
            ::unlink(output.c_str());
        } else {
            result.written.push_back(output);
            result.tracesWritten += tracesOut;
        }
    }
    ui.setStatus(CutBatchDoneText(result));
    return result;
}
