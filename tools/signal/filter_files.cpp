#include "tools/signal/filter_files.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/file_checks.h"
#include "core/file_list.h"
#include "core/interaction.h"
#include "core/segy_file.h"

std::string FileNameOnly(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void ShowFilterParameterError(const std::string& message, Interaction& ui) {
    ui.message(MessageKind::Error, message, "Error", MessageButtons::Abort);
}

TraceFilterResult FilterTraces(SegyFile& file, const FilterParameters& parameters, int64_t first,
                               int64_t last, int sampleFirst, int sampleLast, Interaction& ui,
                               const std::function<bool()>& stop) {
    TraceFilterResult result;
    // The design depends only on the sample interval, the same for every trace of the file.
    const BandPassDesign design = DesignBandPass(float(file.sampleInterval), parameters);
    if (!design.error.empty()) {
        ShowFilterParameterError(design.error, ui);
        result.parameterError = true;
        return result;
    }
    first = std::max<int64_t>(first, 1);
    last = std::min<int64_t>(last, file.traceCount);
    sampleFirst = std::max(sampleFirst, 1);
    sampleLast = std::min(sampleLast, int(file.samplesPerTrace));
    const int n = file.samplesPerTrace;
    std::vector<uint8_t> trace(std::size_t(file.traceSize));
    std::vector<float> samples(std::size_t(n), 0.0f);
    for (int64_t t = first; t <= last; ++t) {
        ui.setProgress(int(t));
        file.ReadTrace(int(t), trace.data());
        for (int k = 1; k <= n; ++k) {
            float value = float(file.GetSample(trace.data(), k).value);
            if (std::isinf(value)) value = value > 0 ? 3.4e38f : 1.4e-45f;  // as ReadSamples
            samples[std::size_t(k - 1)] = value;
        }
        ApplyBandPass(design, n, samples.data());
        for (int k = sampleFirst; k <= sampleLast; ++k)
            file.SetSample(trace.data(), SampleValue{k, samples[std::size_t(k - 1)]});
        file.WriteTrace(int(t), trace.data());
        ++result.tracesWritten;
        ui.pump();
        if (t < last && stop && stop()) {
            result.ended = true;
            break;
        }
    }
    return result;
}

FilterRunResult FilterFiles(const std::vector<std::string>& checkedPaths,
                            const FilterParameters& parameters, Interaction& ui) {
    FilterRunResult result;
    std::string stoppedAt;
    ForEachCheckedSegyFile(checkedPaths, ui, [&](SegyFile& file) {
        if (!CheckHasSamples(file, ui)) return true;
        if (!file.IsWritable()) {
            ui.error(ReadOnlyWriteText(file.fileName));
            return true;
        }
        ++result.filesProcessed;
        ui.setProgressRange(1, file.traceCount);
        ui.setStatus("Processing file: " + FileNameOnly(file.fileName));
        try {
            const TraceFilterResult done = FilterTraces(
                file, parameters, 1, file.traceCount, 1, file.samplesPerTrace, ui, [&ui] {
                    return ui.stopRequested();
                });
            if (done.ended) {
                result.stopped = true;
                stoppedAt =
                    "Filtering stopped in " + file.fileName + ": traces 1 to " +
                    std::to_string(done.tracesWritten) + " of " + std::to_string(file.traceCount) +
                    " are filtered, the others are as they were. " +
                    std::to_string(result.filesProcessed - 1) + " files before it were filtered.";
                return false;
            }
        } catch (const IoError& error) {
            ui.error(error.what());
        }
        return !ui.stopRequested();
    });
    ui.pump();
    if (result.stopped)
        ui.message(MessageKind::Information, stoppedAt, "Filtering stopped", MessageButtons::Ok);
    else
        ui.message(MessageKind::Information,
                   std::to_string(result.filesProcessed) + " files processed",
                   "Filtering done",
                   MessageButtons::Ok);
    ui.setProgressRange(0, 1);  // the bar back to its start
    ui.setProgress(0);
    ui.setStatus(std::string());
    return result;
}
