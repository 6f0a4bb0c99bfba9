#include "tools/edit/cut_one.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "core/file_checks.h"
#include "core/interaction.h"
#include "core/segy_file.h"

ToolFields CutFields(CutSettings& settings, bool& lastTraceGiven, bool& lastSampleGiven) {
    // Any 32-bit number: positions outside the input are written as zeros.
    TraceSampleHints hints;
    hints.firstTrace = "Traces before trace 1 are written as zero traces";
    hints.lastTrace = "Traces after the last trace of the file are written as zero traces";
    hints.traceDecimation = "Take every n-th trace";
    hints.firstSample = "Samples before sample 1 are written as zeros";
    hints.lastSample = "Samples after the last sample of a trace are written as zeros";
    hints.sampleDecimation = "Take every n-th sample; the sample interval grows n times";
    return TraceSampleFields(settings.window, INT32_MIN, hints, lastTraceGiven, lastSampleGiven);
}

const char* const kOutputNameClash = "output file name must be different from input file name";

namespace {

constexpr int64_t kMaxSamplesPerTrace = 65535;  // the unsigned 16-bit word at bytes 21-22
// Revision 2 gives the count in the 32-bit word at bytes 3269-3272 as well; a trace of the
// file must still be addressable, its bytes counted in 32 bits.
int64_t MostSamplesPerTrace(int revisionMajor, int sampleSize) {
    if (revisionMajor < 2) return kMaxSamplesPerTrace;
    const int64_t headers = 2 * 240;  // a trace header and one additional header, at least
    return (int64_t(std::numeric_limits<int32_t>::max()) - headers) / std::max(sampleSize, 1);
}
const char* const kNothingWritten = "\nNothing has been written.";

std::string Number(int64_t value) { return std::to_string(value); }

// The raw words of output samples 1.. as taken from the input trace: sample d = first + j * step
// of the input becomes output sample j + 1. Positions outside the input stay as they are (zero).
void CopySamples(const TraceSampleWindow& window, const SegyFile& input, const uint8_t* inputTrace,
                 int sampleSize, uint8_t* outputTrace) {
    const int64_t first = window.firstSample, step = window.sampleDecimation;
    const int64_t last = std::min<int64_t>(window.lastSample, input.samplesPerTrace);
    const uint8_t* from = inputTrace + input.sampleOffset();
    uint8_t* to = outputTrace + input.sampleOffset();
    if (step == 1) {
        // One run of stored bytes: the same as copying word by word, without the loop.
        const int64_t begin = std::max<int64_t>(first, 1);
        if (begin > last) return;
        std::memcpy(to + (begin - first) * sampleSize,
                    from + (begin - 1) * sampleSize,
                    std::size_t(last - begin + 1) * std::size_t(sampleSize));
        return;
    }
    // Skip the positions before sample 1 without walking through them.
    int64_t j = first >= 1 ? 0 : (1 - first + step - 1) / step;
    for (int64_t d = first + j * step; d <= last; d += step, ++j)
        std::memcpy(to + j * sampleSize, from + (d - 1) * sampleSize, std::size_t(sampleSize));
}

}  // namespace

CutShape ShapeOfCut(const TraceSampleWindow& window, int32_t inputSampleInterval) {
    CutShape shape;
    // Division truncating toward zero, as C++ does.
    shape.samplesPerTrace =
        (int64_t(window.lastSample) - window.firstSample) / window.sampleDecimation + 1;
    shape.sampleInterval = int64_t(inputSampleInterval) * window.sampleDecimation;
    const bool bothZero = window.firstTrace == 0 && window.lastTrace == 0;
    if (!bothZero && window.lastTrace >= window.firstTrace)
        shape.traceCount =
            (int64_t(window.lastTrace) - window.firstTrace) / window.traceDecimation + 1;
    return shape;
}

std::string CutRangeProblem(const TraceSampleWindow& window, int32_t inputSampleInterval,
                            int revisionMajor, int sampleSize) {
    if (window.traceDecimation < 1 || window.sampleDecimation < 1)
        return "Every n-th trace and every n-th sample must be at least 1." +
               std::string(kNothingWritten);
    if (window.lastSample < window.firstSample)
        return "The sample range is empty: last sample " + Number(window.lastSample) +
               " is below first sample " + Number(window.firstSample) + "." + kNothingWritten;
    const CutShape shape = ShapeOfCut(window, inputSampleInterval);
    const int64_t most = MostSamplesPerTrace(revisionMajor, sampleSize);
    if (shape.samplesPerTrace > most)
        return "The sample range gives " + Number(shape.samplesPerTrace) + " samples per trace; a " +
               (revisionMajor >= 2 ? std::string("revision 2 ") : std::string()) +
               "SEG-Y file holds at most " + Number(most) + "." + kNothingWritten;
    if (shape.sampleInterval > std::numeric_limits<int16_t>::max() ||
        shape.sampleInterval < std::numeric_limits<int16_t>::min())
        return "The output sample interval would be " + Number(inputSampleInterval) + " x " +
               Number(window.sampleDecimation) + " = " + Number(shape.sampleInterval) +
               " microseconds, which does not fit in the binary header (at most 32767)." +
               kNothingWritten;
    if (shape.traceCount > kMaxTraceCount)
        return "The trace range gives " + Number(shape.traceCount) +
               " traces; a SEG-Y file holds at most " + Number(kMaxTraceCount) + "." +
               kNothingWritten;
    return std::string();
}

bool AcceptCutOutput(const std::string& inputPath, const std::string& chosenPath, Interaction& ui) {
    // The output may be chosen before the input; the comparison is made again when cutting.
    if (!inputPath.empty()) {
        if (NamesSameFile(chosenPath, inputPath)) {
            ui.message(MessageKind::Plain, kOutputNameClash);
            return false;
        }
        if (!CheckSegyFile(inputPath, ui)) return false;
        if (!OpenInputFile(inputPath, CannotOpenText(inputPath), ui)) return false;
    }
    // Only a check: the file is created, or emptied, when "Cut" runs.
    return CheckOutputWritable(chosenPath, ui);
}

CutResult CutOneFile(const CutSettings& settings, Interaction& ui) {
    CutResult result;
    if (settings.inputPath.empty() || settings.outputPath.empty()) {
        ui.message(MessageKind::Plain, kFileNotSelected);
        return result;
    }
    if (!CheckSegyFile(settings.inputPath, ui)) return result;
    if (NamesSameFile(settings.outputPath, settings.inputPath)) {
        ui.message(MessageKind::Plain, kOutputNameClash);
        return result;
    }
    auto input = OpenInputFile(settings.inputPath, CannotOpenText(settings.inputPath), ui);
    if (!input) {
        result.resetWindow = true;
        return result;
    }
    // Everything that can be refused is refused before the output is created or emptied.
    const std::string rangeProblem = CutRangeProblem(
        settings.window, input->sampleInterval, input->layout.revisionMajor, input->sampleSize);
    if (!rangeProblem.empty()) {
        ui.error(rangeProblem);
        return result;
    }
    if (!CheckOutputWritable(settings.outputPath, ui)) {
        result.resetWindow = true;
        return result;
    }
    auto output = CreateOutputFile(settings.outputPath,
                                   input->samplesPerTrace,
                                   input->formatCode,
                                   input->sampleInterval,
                                   CannotOpenText(settings.outputPath),
                                   ui,
                                   input.get());
    if (!output) {
        result.resetWindow = true;
        return result;
    }

    const CutShape shape = ShapeOfCut(settings.window, input->sampleInterval);
    const int32_t outputTraces = int32_t(shape.traceCount);
    try {
        // The input's binary header with only the interval and the sample count changed (the
        // format code is stored again with its own value).
        output->SetBinaryHeader(input->binaryHeader.data());
        output->SetFormat(int(shape.samplesPerTrace), input->formatCode, int(shape.sampleInterval));
        output->SetTextHeader(input->textHeader.data());
        output->WriteTextHeader();
        output->WriteBinaryHeader();

        std::vector<uint8_t> inputTrace(std::size_t(input->traceSize));
        std::vector<uint8_t> outputTrace(std::size_t(output->traceSize));
        // A window of all samples, one by one, makes output traces equal to input traces.
        const bool wholeTraces = settings.window.sampleDecimation == 1 &&
                                 settings.window.firstSample == 1 &&
                                 settings.window.lastSample == input->samplesPerTrace;
        ui.setStatus("Processing file: " + settings.inputPath);
        ui.setProgressRange(0, std::max(outputTraces, 1));  // (0, 0) would be a busy bar
        const int64_t step = settings.window.traceDecimation;
        // After output trace `written`: progress, and whether the user asked to stop.
        const auto stopAfter = [&](int64_t written) {
            result.tracesWritten = written;
            ui.setProgress(int(written));
            ui.pump();
            return written < outputTraces && ui.stopRequested();
        };
        int64_t trace = settings.window.firstTrace;
        bool stopped = false;
        for (int64_t i = 1; i <= outputTraces && !stopped;) {
            const bool inside = trace >= 1 && trace <= input->traceCount;
            if (inside && wholeTraces) {
                // Whole traces go as runs, copied by the kernel: the traces up to the end of the
                // window or of the file with a step of 1, the trace alone with a larger step.
                const int64_t runLast =
                    step == 1 ? std::min<int64_t>(input->traceCount, trace + (outputTraces - i))
                              : trace;
                const int64_t before = i - 1;
                const int64_t copied = output->AppendTracesFrom(
                    *input, int(trace), int(runLast), [&](int64_t appended) {
                        stopped = stopAfter(before + appended);
                        return !stopped;
                    });
                i += copied;
                trace += copied * step;
                continue;
            }
            // Trace header unchanged: it keeps the input's sample count and interval.
            std::fill(outputTrace.begin(), outputTrace.end(), uint8_t(0));
            if (inside) {
                input->ReadTrace(int(trace), inputTrace.data());
                std::memcpy(outputTrace.data(), inputTrace.data(),
                            std::size_t(input->sampleOffset()));
                CopySamples(settings.window,
                            *input,
                            inputTrace.data(),
                            input->sampleSize,
                            outputTrace.data());
            }
            output->AppendTrace(outputTrace.data());
            stopped = stopAfter(i);
            ++i;
            trace += step;
        }
        if (stopped) {
            output->Finish();
            result.outcome = RunOutcome::Stopped;
            result.resetWindow = true;
            ui.setStatus(std::string());
            ui.information("Cut stopped because the window was closed.\nFile " +
                           settings.outputPath + " holds the first " +
                           Number(result.tracesWritten) + " of " + Number(outputTraces) +
                           " traces.");
            return result;
        }
        output->Finish();
    } catch (const IoError& e) {
        ReportIncompleteOutput(*output, settings.outputPath, e, ui);
        return result;
    }
    ui.setStatus(std::string());
    ui.pump();
    ui.information("File " + settings.outputPath + " has been created");
    result.outcome = RunOutcome::Finished;
    result.resetWindow = true;
    return result;
}
