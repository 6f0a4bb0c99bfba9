/*
 * Decodes and re-encodes single samples of a trace buffer in the file's format, and filters a
 * file's traces in place with a band-pass design made once per file. FilterTraces hands blocks of
 * traces to RunTracePipeline twice over: a filter step runs FilterRawTraces on groups of
 * kBandPassLanes traces and notes held samples and the first unsound trace, and a write step then
 * stores the block in trace order through an InPlaceTraceWriter. The write step stops at an
 * unsound trace or when `stop` answers. FilterFiles checks each listed file, opens its change
 * scope, runs FilterTraces over the whole file and sums the held samples into one closing message.
 */
#include "tools/signal/filter_files.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/file_change.h"
#include "core/file_checks.h"
#include "core/file_list.h"
#include "core/interaction.h"
#include "core/number_formats.h"
#include "core/sample_codec.h"
#include "core/segy_file.h"
#include "core/trace_pipeline.h"
#include "core/trace_runs.h"
#include "tools/signal/held_samples.h"
#include "tools/signal/trace_changes.h"

std::string FileNameOnly(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

float IbmWordToFloat(uint32_t w) {
    return BitsToFloat(FastIbmBitsToIeeeBits(w));
}

float DecodeSample(const SegyFile& file, const uint8_t* trace, int k) {
    // Sample k is 1-based: with 4-byte samples, sample 3 starts 8 bytes past sampleOffset().
    const std::size_t offset =
        std::size_t(file.sampleOffset()) + std::size_t(k - 1) * std::size_t(file.sampleSize);
    float value;
    // The two float formats of big-endian files directly; the rest through the file's own
    // decoding.
    const bool big = file.byteOrder() == ByteOrder::BigEndian;
    switch (big ? file.formatCode : 0) {
        case 1: value = IbmWordToFloat(uint32_t(ReadInt32BE(trace, offset))); break;
        case 5: value = ReadIeeeBE(trace, offset); break;
        default: value = float(file.GetSample(trace, k).value); break;
    }
    // Keeps infinities out of the filter input, so a filtered trace cannot turn non-finite from
    // them alone.
    if (std::isinf(value)) value = value > 0 ? 3.4e38f : 1.4e-45f;  // as ReadSamples does
    return value;
}

bool EncodeSample(const SegyFile& file, uint8_t* trace, int k, float value) {
    const std::size_t offset =
        std::size_t(file.sampleOffset()) + std::size_t(k - 1) * std::size_t(file.sampleSize);
    const bool big = file.byteOrder() == ByteOrder::BigEndian;
    switch (big ? file.formatCode : 0) {
        // The two float formats are never reported as held; only the file's own SetSample can
        // report that.
        case 1: FloatToIbm(value, offset, trace); return false;
        case 5: WriteIeeeBE(value, offset, trace); return false;
        default: return file.SetSample(trace, SampleValue{k, value});
    }
}

void ShowFilterParameterError(const std::string& message, Interaction& ui) {
    ui.message(MessageKind::Error, message, "Error", MessageButtons::Abort);
}

TraceFilterResult FilterTraces(SegyFile& file, const FilterParameters& parameters, int64_t first,
                               int64_t last, int sampleFirst, int sampleLast, Interaction& ui,
                               const std::function<bool()>& stop) {
    TraceFilterResult result;
    // The design depends only on the sample interval and the trace length, the same for every
    // trace of the file.
    const int n = file.samplesPerTrace;
    const BandPassDesign design = DesignBandPass(float(file.sampleInterval), parameters, n);
    // The design is checked before the range is clamped, so a parameter error is shown even for a
    // range that holds no trace.
    if (!design.error.empty()) {
        ShowFilterParameterError(design.error, ui);
        result.parameterError = true;
        return result;
    }
    first = std::max<int64_t>(first, 1);
    last = std::min<int64_t>(last, file.traceCount);
    sampleFirst = std::max(sampleFirst, 1);
    sampleLast = std::min(sampleLast, int(file.samplesPerTrace));
    // An empty range writes nothing and reports no error.
    if (first > last) return result;
    // Blocks of traces are filtered on every core, kBandPassLanes traces side by side, and come
    // back in trace order to be written.
    const std::size_t size = std::size_t(file.traceSize);
    InPlaceTraceWriter writer(file);
    const auto filter = [&](TraceBlock& block) {
        constexpr int L = kBandPassLanes;
        // One held-sample count per trace of the block, set only for the traces actually filtered.
        block.values.assign(std::size_t(block.count), 0.0);  // samples held, trace by trace
        for (int l = 0; l < block.count; l += L) {
            // The last group of a block may be short: a block of 40 traces runs as 16, 16 and 8
            // lanes.
            const int lanes = std::min(L, block.count - l);
            const FilteredTraces filtered = FilterRawTraces(
                design, file, block.trace(l, size), lanes, sampleFirst, sampleLast);
            for (int i = 0; i < lanes; ++i)
                block.values[std::size_t(l + i)] = filtered.heldSamples[std::size_t(i)];
            // An unsound trace ends the filtering of the rest of its block; `unsound` turns the
            // group's lane into an index within the block.
            if (filtered.unsound >= 0) {
                block.unsound = l + filtered.unsound;
                block.problem = filtered.problem;
                return;
            }
        }
    };
    const auto write = [&](TraceBlock& block) {
        for (int l = 0; l < block.count; ++l) {
            const int64_t t = block.first + l;
            ui.setProgress(int(t));
            // A trace that came out blown up or not finite is not written, nor any after it.
            if (l == block.unsound) {
                writer.flush();
                // With first = 1 and trace 5 unsound the text reads "Traces 1 to 4 are filtered;
                // trace 5 and the traces after it are as they were"; when the first trace itself
                // is unsound it begins with "Trace".
                ui.error("Filtering stopped in " + file.fileName + ": trace " +
                         std::to_string(t) + " " + block.problem + ". " +
                         (t > first ? "Traces " + std::to_string(first) + " to " +
                                          std::to_string(t - 1) + " are filtered; trace "
                                    : std::string("Trace ")) +
                         std::to_string(t) + " and the traces after it are as they were.");
                result.badTrace = t;
                return false;
            }
            writer.write(int(t), block.trace(l, size));
            // Held samples are counted only for traces that were written.
            result.heldSamples += int64_t(block.values[std::size_t(l)]);
            ui.pump();
            // `stop` is not asked after the last trace, so a run that reaches the end never counts
            // as ended.
            if (t < last && stop && stop()) {
                result.ended = true;
                return false;
            }
        }
        return true;
    };
    try {
        // The writer completes only when every block was written; a stop or an unsound trace only
        // flushes what was written so far.
        if (RunTracePipeline(file, {{first, last - first + 1}}, filter, write))
            writer.complete();
        else
            writer.flush();
    } catch (...) {
        // The traces filtered before a failure are written, as the run's message says.
        try {
            // A failing flush here is ignored so that the first failure is the one rethrown.
            writer.flush();
        } catch (const IoError&) {
        }
        throw;
    }
    result.tracesWritten = writer.tracesWritten();
    result.through = writer.through();
    return result;
}

FilterRunResult FilterFiles(const std::vector<std::string>& checkedPaths,
                            const FilterParameters& parameters, Interaction& ui) {
    FilterRunResult result;
    std::string stoppedAt;
    HeldSamples held;
    ForEachCheckedSegyFile(checkedPaths, ui, [&](SegyFile& file) {
        // Returning true moves on to the next file after each refusal.
        if (!CheckHasSamples(file, ui) || !CheckSamplesCanBeRewritten(file, ui)) return true;
        if (!file.IsWritable()) {
            ui.error(ReadOnlyWriteText(file.fileName));
            return true;
        }
        // Filtering starts only after the change scope opens; without one the file is skipped.
        const auto change = FileChangeScope::Begin(file, FileChangeKind::InPlace, ui);
        if (!change) return true;
        ui.setProgressRange(1, file.traceCount);
        ui.setStatus("Processing file: " + FileNameOnly(file.fileName));
        // What the file holds when the run ends early, counted where its traces are written.
        const auto filtered = [&] {
            // Counts traces from what the writer has reached, so the text is right however the run
            // ended.
            return TracesChangedText("filtered", change->count().through, file.traceCount);
        };
        try {
            const TraceFilterResult done = FilterTraces(
                file, parameters, 1, file.traceCount, 1, file.samplesPerTrace, ui, [&ui] {
                    return ui.stopRequested();
                });
            // Held samples are recorded even for a file whose run was stopped.
            held.add(file.fileName, file.formatCode, done.heldSamples);
            if (done.ended) {
                result.stopped = true;
                // The files before it are those counted by FilesDoneBefore plus the files finished
                // in this run.
                stoppedAt = "Filtering stopped in " + file.fileName + ": " + filtered() + ". " +
                            std::to_string(FilesDoneBefore() + result.filesProcessed) +
                            " files before it were filtered.";
                return false;
            }
            // A file whose filtering stopped at a parameter error or an unsound trace counts as
            // processed; one whose writing failed does not.
            ++result.filesProcessed;
        } catch (const IoError& error) {
            ui.error(std::string(error.what()) + "\nFiltering stopped in " + file.fileName + ": " +
                     filtered() + ".");
        }
        // A stop asked for during a failed or refused file also ends the loop.
        return !ui.stopRequested();
    });
    ui.pump();
    // The held-sample lines follow either closing message, one line below it.
    const std::string heldText = held.empty() ? std::string() : "\n" + held.text();
    if (result.stopped)
        ui.message(MessageKind::Information, stoppedAt + heldText, "Filtering stopped",
                   MessageButtons::Ok);
    else
        ui.message(MessageKind::Information,
                   std::to_string(result.filesProcessed) + " files processed" + heldText,
                   "Filtering done",
                   MessageButtons::Ok);
    ui.setProgressRange(0, 1);  // the bar back to its start
    ui.setProgress(0);
    ui.setStatus(std::string());
    return result;
}
