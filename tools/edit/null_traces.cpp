#include "tools/edit/null_traces.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/file_checks.h"
#include "core/file_change.h"
#include "core/interaction.h"
#include "core/segy_file.h"
#include "core/trace_runs.h"

ToolFields NullFields(NullSettings& settings, bool& lastTraceGiven, bool& lastSampleGiven) {
    // Only positions inside the file can be nulled: the lowest number is 1, and a last trace or
    // sample beyond the file is cut back to it.
    TraceSampleHints hints;
    hints.lastTrace = "Stops at the last trace of the file";
    hints.traceDecimation = "Null every n-th trace";
    hints.lastSample = "Stops at the last sample of a trace";
    hints.sampleDecimation = "Null every n-th sample";
    return TraceSampleFields(settings.window, 1, hints, lastTraceGiven, lastSampleGiven);
}

namespace {
std::string Number(int64_t value) { return std::to_string(value); }
}  // namespace

NullResult NullSamples(const NullSettings& settings, Interaction& ui) {
    NullResult result;
    if (settings.path.empty()) {
        ui.message(MessageKind::Plain, kFileNotSelected);
        return result;
    }
    result.resetWindow = true;  // every way out from here empties the window
    if (!CheckSegyFile(settings.path, ui)) return result;
    auto file = SegyFile::Open(settings.path, ui);
    if (!file) {
        ui.error(CannotOpenText(settings.path));
        return result;
    }
    // Found before the first write, so a read-only file is left exactly as it was.
    if (!file->IsWritable()) {
        ui.error(ReadOnlyWriteText(settings.path));
        return result;
    }
    const auto change = FileChangeScope::Begin(*file, FileChangeKind::InPlace, ui);
    if (!change) return result;

    const int64_t firstSample = std::max<int32_t>(settings.window.firstSample, 1);
    const int64_t lastSample = std::min<int32_t>(settings.window.lastSample, file->samplesPerTrace);
    const int64_t sampleStep = std::max<int32_t>(settings.window.sampleDecimation, 1);
    const int64_t traceStep = std::max<int32_t>(settings.window.traceDecimation, 1);
    const int64_t firstTrace = std::max<int32_t>(settings.window.firstTrace, 1);
    const int64_t lastTrace = std::min<int32_t>(settings.window.lastTrace, file->traceCount);
    const int64_t traces = lastTrace >= firstTrace ? (lastTrace - firstTrace) / traceStep + 1 : 0;
    const bool anySample = lastSample >= firstSample;
    const int sampleSize = file->sampleSize;

    std::vector<uint8_t> trace(std::size_t(file->traceSize));
    int64_t t = firstTrace;
    // How far the file is nulled, in the file's own trace numbers.
    const auto Nulled = [&](int64_t through) {
        return TracesChangedText("nulled where they were selected", through, file->traceCount);
    };
    // Nulled traces go back in runs of consecutive traces, one write a run.
    InPlaceTraceWriter writer(*file);
    try {
        ui.setStatus("Processing file: " + settings.path);
        ui.setProgressRange(0, int(std::max<int64_t>(traces, 1)));  // (0, 0) would be a busy bar
        for (int64_t i = 1; i <= traces; ++i, t += traceStep) {
            // A window with no sample in it changes nothing; the trace need not be rewritten.
            if (anySample) {
                file->ReadTrace(int(t), trace.data());
                uint8_t* samples = trace.data() + file->sampleOffset();
                if (sampleStep == 1) {
                    std::memset(samples + (firstSample - 1) * sampleSize,
                                0,
                                std::size_t(lastSample - firstSample + 1) * sampleSize);
                } else {
                    for (int64_t s = firstSample; s <= lastSample; s += sampleStep)
                        std::memset(samples + (s - 1) * sampleSize, 0, std::size_t(sampleSize));
                }
                writer.write(int(t), trace.data());
            } else {
                writer.pass(int(t));
            }
            ui.setProgress(int(i));
            ui.pump();
            if (i < traces && ui.stopRequested()) {
                writer.flush();
                result.tracesNulled = i;
                ui.setStatus(std::string());
                result.outcome = RunOutcome::Stopped;
                ui.information("Null stopped because the window was closed.\n" + Number(i) +
                               " of " + Number(traces) + " selected traces of file " +
                               settings.path + " have been nulled: " +
                               Nulled(writer.through()) + ".");
                return result;
            }
        }
        writer.complete();
        result.tracesNulled = traces;
    } catch (const IoError& e) {
        // What the writes put in the file is nulled; the run stopped at the next trace.
        result.tracesNulled = anySample ? writer.tracesWritten() : 0;
        ui.setStatus(std::string());
        ui.error(std::string(e.what()) + "\nThe run stopped at trace " +
                 Number(firstTrace + result.tracesNulled * traceStep) + "; " +
                 Number(result.tracesNulled) + " selected traces before it have been nulled: " +
                 Nulled(writer.through()) + ".");
        return result;
    }
    ui.setStatus(std::string());
    result.outcome = RunOutcome::Finished;
    return result;
}
