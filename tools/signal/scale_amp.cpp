/*
 * Three batch commands over checked SEG-Y files: clipping, scaling into IBM floats and AGC. Each
 * file passes the same checks before it is opened, then StartFile sets the bar range and status.
 * When a command needs statistics, these come from a pass of their own under their own label,
 * followed by the pass that writes. Clipping and AGC change the file in place under a
 * FileChangeScope. Scaling writes a temporary file that replaces the original only after it passes
 * the file check. The progress callbacks repaint the window and report a stop request; EndRun
 * clears the status and bar once a run goes through.
 */
#include "tools/signal/scale_amp.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>

#include <fcntl.h>

#include "core/file_change.h"
#include "core/file_checks.h"
#include "core/file_replacement.h"
#include "core/trace_pipeline.h"
#include "core/trace_runs.h"
#include "core/interaction.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "tools/signal/amplitude_stats.h"
#include "tools/signal/held_samples.h"
#include "core/sample_codec.h"
#include "tools/signal/trace_changes.h"

namespace {

// Only the last path component appears in the status, e.g. "/data/line1.sgy" gives "line1.sgy".
std::string FileNameOnly(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

std::string Number(int64_t value) { return std::to_string(value); }

// Opens a checked file of the batch for a command that decodes samples, or says why not.
std::unique_ptr<SegyFile> OpenForSamples(const std::string& path, bool mustWrite, Interaction& ui) {
    // A path that no longer exists is skipped without a message, since FileExists is given no ui.
    if (!FileExists(path)) return nullptr;
    if (!CheckSegyFile(path, ui)) return nullptr;
    auto file = SegyFile::Open(path, ui);
    if (!file || !CheckHasSamples(*file, ui) || !CheckSamplesCanBeDecoded(*file, ui))
        return nullptr;
    // Writability is asked only when the command changes the file, so a check-only clip still
    // reads read-only files.
    if (mustWrite && !file->IsWritable()) {
        ui.error(ReadOnlyWriteText(path));
        return nullptr;
    }
    return file;
}

// Progress of one pass over a file: the bar follows the traces, the window repaints, and a
// closed window stops the pass.
TraceProgress PassProgress(Interaction& ui) {
    // The callback holds ui by reference, so the Interaction must outlive it. A false return asks
    // the pass to stop.
    return [&ui](int64_t trace) {
        ui.setProgress(int(trace));
        ui.pump();
        return !ui.stopRequested();
    };
}

void StartFile(const SegyFile& file, Interaction& ui) {
    // The lower bound of 1 keeps the range valid for a file with no traces: 0 traces gives 1..1.
    ui.setProgressRange(1, std::max(file.traceCount, 1));
    ui.setStatus("Processing file: " + FileNameOnly(file.fileName));
    ui.pump();
}

// The statistics a run begins with are a pass over the file of their own, under a label of
// their own: under one label the bar would run to its end and start again for the pass that
// changes the file.
TraceProgress StatisticsProgress(const SegyFile& file, Interaction& ui) {
    ui.setStatus("Computing statistics: " + FileNameOnly(file.fileName));
    return PassProgress(ui);
}

// The pass that changes the file, after its statistics: labelled as it begins.
void LabelChangePass(const SegyFile& file, Interaction& ui) {
    ui.setStatus("Processing file: " + FileNameOnly(file.fileName));
}

TraceProgress ChangeProgress(const SegyFile& file, Interaction& ui) {
    // The flag is shared, so every copy of the callback labels the pass once, on the first trace
    // the changing pass reports and not before.
    auto labelled = std::make_shared<bool>(false);
    return [&file, &ui, labelled](int64_t trace) {
        if (!*labelled) {
            *labelled = true;
            LabelChangePass(file, ui);
        }
        return PassProgress(ui)(trace);
    };
}

void EndRun(Interaction& ui) {
    // The status and bar are cleared only after a run goes through; the returns taken on a
    // window-close stop skip this.
    ui.setStatus(std::string());
    ui.setProgress(0);
}

// Every sample divided by the scaler, as a float an IBM float can take: never NaN or infinite.
TREVMAR_TRACE_LOOP void DivideForIbm(float* values, int count, double scaler) {
    // q != q holds only for NaN, which becomes 0. Out-of-range results clamp to ±FLT_MAX, e.g.
    // 3e38 divided by 0.5 gives 6e38, which is stored as FLT_MAX.
    for (int k = 0; k < count; ++k) {
        double q = double(values[k]) / scaler;
        q = q != q ? 0.0 : q;
        q = q < double(-FLT_MAX) ? double(-FLT_MAX) : q;
        q = q > double(FLT_MAX) ? double(FLT_MAX) : q;
        values[k] = float(q);
    }
}

}  // namespace

// Both checks on the level run before any file is opened, so a bad level changes nothing. Written
// as !(setValue >= 0), the test also rejects NaN. A zero level is refused only when files are
// changed; a check may use it.
ClipRunResult ClipFiles(const std::vector<std::string>& checkedPaths, const ClipSettings& settings,
                        Interaction& ui) {
    ClipRunResult result;
    const bool median = settings.use == ClipLevel::MedianMaximum;
    if ((median && settings.medianPercentage < 0) || (!median && !(settings.setValue >= 0))) {
        // A negative level would set every sample to the level or its opposite.
        ui.error("The clipping level must not be negative; no file was changed.");
        return result;
    }
    if (!settings.checkOnly &&
        ((median && settings.medianPercentage == 0) || (!median && settings.setValue == 0))) {
        ui.error(kZeroClipLevelText);
        return result;
    }
    // Tells a stop by I/O error apart from a stop by closing the window. Only the former still
    // reaches the closing count.
    bool failedWrite = false;
    for (const std::string& path : checkedPaths) {
        auto file = OpenForSamples(path, !settings.checkOnly, ui);
        if (!file) continue;
        // change stays null for a check, so clipped(), which dereferences it, is only called where
        // checkOnly is false.
        std::unique_ptr<FileChangeScope> change;  // a check only reads
        if (!settings.checkOnly) {
            change = FileChangeScope::Begin(*file, FileChangeKind::InPlace, ui);
            if (!change) continue;
        }
        StartFile(*file, ui);
        ClipOutcome outcome;
        // What the file holds when the run ends early, counted where its traces are written.
        const auto clipped = [&] {
            return TracesChangedText("clipped where they needed it",
                                     change->count().through, file->traceCount);
        };
        try {
            // The percentage becomes a fraction, e.g. 150 gives 1.5 times the median maximum. This
            // path makes two passes, hence two progress callbacks.
            if (median)
                outcome = ClipAtMedianMaximum(*file,
                                              settings.checkOnly,
                                              settings.medianPercentage * 0.01,
                                              StatisticsProgress(*file, ui),
                                              ChangeProgress(*file, ui));
            else
                outcome =
                    ClipAtValue(*file, settings.checkOnly, settings.setValue, PassProgress(ui));
        } catch (const IoError& e) {
            ui.error(std::string(e.what()) +
                     (settings.checkOnly ? std::string() : "\nIn file " + path + ", " + clipped() + ".") +
                     "\nThe run stopped; the files after this one were not " +
                     (settings.checkOnly ? "checked." : "clipped."));
            // The files before it were clipped: the closing line counts them.
            result.stopped = true;
            failedWrite = true;
            break;
        }
        // Counted before the stop test, so a file stopped after finding samples beyond the level
        // still counts.
        if (outcome.samplesBeyond > 0) ++result.filesBeyond;
        if (outcome.stopped) {
            // A file stopped partway is marked only if samples beyond the level were found.
            // Otherwise it gets no mark at all, unlike a finished file.
            if (outcome.samplesBeyond > 0) result.marks.emplace_back(path, true);
            result.stopped = true;
            ui.setStatus(std::string());
            const std::string where =
                outcome.lastTrace > 0 ? " at trace " + Number(outcome.lastTrace)
                                      : std::string(" while its statistics were computed");
            ui.information(settings.checkOnly
                               ? "The clip check stopped because the window was closed, in file " +
                                     path + where + "."
                               : "Clipping stopped because the window was closed, in file " +
                                     path + where + ": " + clipped() + ".");
            // Returns without EndRun and without the closing count; the status was already cleared
            // above.
            return result;
        }
        // A finished file is marked true when it held samples beyond the level, false otherwise.
        result.marks.emplace_back(path, outcome.samplesBeyond > 0);
    }
    EndRun(ui);
    // After an I/O error the count still reports the files handled before the one that failed.
    if (!result.stopped || failedWrite)
        ui.message(MessageKind::Plain,
                   (settings.checkOnly ? "number of files required clipping = "
                                       : "number of files clipped = ") +
                       Number(result.filesBeyond));
    return result;
}

// The bytes before the samples (sampleOffset of them) are copied unchanged. A zero or non-finite
// scaler is replaced by 1, so the samples only change format. The output has 4 bytes per sample,
// whatever the input coding, so output needs room for sampleOffset + 4 * samples bytes.
void ScaleTraceToIbm(double scaler, const uint8_t* input, uint8_t* output,
                     const SampleCoding& inputCoding, int samples, int sampleOffset) {
    std::memcpy(output, input, std::size_t(sampleOffset));
    if (scaler == 0 || !std::isfinite(scaler)) scaler = 1;
    // One buffer per thread, reused across traces, so calls on different threads never share it.
    // max(samples, 0) keeps a negative count from being converted into a huge size.
    static thread_local std::vector<float> values;
    values.resize(std::size_t(std::max(samples, 0)));
    DecodeSampleFloats(inputCoding, input + sampleOffset, samples, values.data());
    DivideForIbm(values.data(), samples, scaler);
    // Format code 1, keeping the input's byte order and revision.
    const SampleCoding ibm{1, inputCoding.order, inputCoding.revisionMajor};
    EncodeSamples(ibm, values.data(), samples, output + sampleOffset);
}

namespace {

// Skipped lets the run go on to the next file; EndRun ends the whole run.
enum class ScaleOne { Done, Skipped, EndRun };

// stopped is set when the user ended the run during this file. The result is then Skipped, and the
// caller leaves its loop.
ScaleOne ScaleOneFile(const std::string& path, const ScaleSettings& settings, Interaction& ui,
                      bool& stopped) {
    if (!FileExists(path)) return ScaleOne::Skipped;
    if (!CheckSegyFile(path, ui)) return ScaleOne::Skipped;
    // What the replacement may take the place of: the file opened here, however the path
    // changes during the run.
    FileHandle identity(path, O_RDONLY);
    auto input = SegyFile::Open(path, ui);
    if (!input || !identity.isOpen() || !CheckHasSamples(*input, ui) ||
        !CheckSamplesCanBeRewritten(*input, ui))
        return ScaleOne::Skipped;
    if (!input->IsWritable()) {
        ui.error(ReadOnlyWriteText(path));
        return ScaleOne::Skipped;
    }
    // Held from the statistics pass to the rename: the new version is made from what was read.
    const auto change = FileChangeScope::Begin(*input, FileChangeKind::Replacement, ui);
    if (!change) return ScaleOne::Skipped;
    StartFile(*input, ui);
    const auto failed = [&](const std::string& reason) {
        ui.setStatus(std::string());
        ui.error("Cannot scale file " + path + ":\n" + reason + "\nThe file was not changed.");
        return ScaleOne::Skipped;
    };

    FileStats stats;
    // Statistics are computed only when the scaler comes from the file, not from a set value.
    const bool needStats = settings.use != ScalerChoice::SetValue;
    try {
        if (needStats) {
            const auto computed = ComputeFileStats(*input, StatisticsProgress(*input, ui));
            if (!computed) {
                stopped = true;
                return failed("the run was stopped.");
            }
            stats = *computed;
            LabelChangePass(*input, ui);
        }
    } catch (const IoError& e) {
        return failed(e.what());
    }

    FileReplacement replacement(path, identity.fd());
    // A read-only target skips only this file. Without a temporary file the whole run ends.
    switch (replacement.start()) {
        case FileReplacement::Start::Ready: break;
        case FileReplacement::Start::ReadOnly:
            ui.error(ReadOnlyWriteText(path));
            return ScaleOne::Skipped;
        case FileReplacement::Start::NoTemporary:
            ui.error(TempFileErrorText(path));
            return ScaleOne::EndRun;
    }
    const std::string& temporary = replacement.temporaryPath();
    try {
        // The output reports nothing itself: every failure is told once, below.
        SilentInteraction quiet;
        // The output is created with format 1 and is given the input file. SetFormat runs after
        // the copied binary header so that the output's own sample count, format and interval
        // replace those copied from the input before the header is written.
        auto output = SegyFile::Create(temporary, input->samplesPerTrace, 1,
                                       input->sampleInterval, quiet, input.get());
        if (!output) return failed("the temporary file " + temporary + " could not be created.");
        output->SetTextHeader(input->textHeader.data());
        output->WriteTextHeader();
        output->SetBinaryHeader(input->binaryHeader.data());
        output->SetFormat(input->samplesPerTrace, 1, input->sampleInterval);
        output->WriteBinaryHeader();

        // The sizes differ when the input's samples are not 4 bytes wide. For example, 1000 16-bit
        // samples grow by 2000 bytes per trace.
        const std::size_t inSize = std::size_t(input->traceSize);
        const std::size_t outSize = std::size_t(output->traceSize);
        const SampleCoding coding = input->sampleCoding();
        // The first stage fills each block's output buffer; the second appends the traces in order
        // and returns false to stop.
        const bool completed = RunTracePipeline(
            *input, {{1, input->traceCount}},
            [&](TraceBlock& block) {
                block.output.resize(std::size_t(block.count) * outSize);
                // What the scaling does not write of a trace (nothing, in the usual layout) is
                // zero.
                const std::size_t written =
                    std::size_t(input->sampleOffset()) + 4 * std::size_t(input->samplesPerTrace);
                for (int k = 0; k < block.count; ++k) {
                    const uint8_t* in = block.trace(k, inSize);
                    uint8_t* out = block.output.data() + std::size_t(k) * outSize;
                    // The scaler is worked out per trace from the settings, the file statistics
                    // and the trace itself.
                    ScaleTraceToIbm(TraceScaler(settings, stats, *input, in), in, out, coding,
                                    input->samplesPerTrace, input->sampleOffset());
                    // Any bytes past the sample offset plus 4 bytes per sample are zero-filled, so
                    // no stale bytes from a reused buffer reach the file.
                    if (written < outSize) std::memset(out + written, 0, outSize - written);
                }
            },
            [&](TraceBlock& block) {
                for (int k = 0; k < block.count; ++k) {
                    output->AppendTrace(block.output.data() + std::size_t(k) * outSize);
                    ui.setProgress(int(block.first + k));
                    ui.pump();
                    if (ui.stopRequested()) return false;
                }
                return true;
            });
        if (!completed) {
            stopped = true;
            return failed("the run was stopped.");
        }
        output->Finish();
    } catch (const IoError& e) {
        return failed(e.what());
    }
    // The input is closed before the temporary file is checked and before it takes the original's
    // place.
    input.reset();
    // The new file must pass the same check as any input before it takes the file's place.
    if (!CheckSegyFile(temporary, ui))
        return failed("the scaled file did not pass the file check.");
    // An empty string means the replacement took place; anything else is the reason it did not.
    const std::string problem = replacement.commit();
    if (!problem.empty()) return failed(problem);
    return ScaleOne::Done;
}

}  // namespace

// A file that stops partway gets Skipped, so it is never listed as scaled. An EndRun outcome
// returns before EndRun runs, which leaves the status as it was.
ScaleRunResult ScaleFiles(const std::vector<std::string>& checkedPaths,
                          const ScaleSettings& settings, Interaction& ui) {
    ScaleRunResult result;
    for (const std::string& path : checkedPaths) {
        bool stopped = false;
        const ScaleOne outcome = ScaleOneFile(path, settings, ui, stopped);
        if (outcome == ScaleOne::EndRun) {
            // The status keeps naming the file the run ended on.
            result.stopped = true;
            return result;
        }
        if (outcome == ScaleOne::Done) result.scaled.push_back(path);
        if (stopped) {
            result.stopped = true;
            break;
        }
    }
    EndRun(ui);
    return result;
}

// Runs AGC in place over each file: first a statistics pass, then a pass that rewrites the traces.
// Counts of held samples gather across files in held and are reported with one warning.
AgcRunResult AgcFiles(const std::vector<std::string>& checkedPaths, double windowSeconds,
                      Interaction& ui) {
    AgcRunResult result;
    HeldSamples held;
    // Said once the run ends, however it ends: the traces written keep their held samples.
    const auto sayHeld = [&] {
        if (!held.empty()) ui.message(MessageKind::Warning, held.text(), "AGC");
    };
    for (const std::string& path : checkedPaths) {
        if (!FileExists(path) || !CheckSegyFile(path, ui)) continue;
        auto file = SegyFile::Open(path, ui);
        if (!file || !CheckHasSamples(*file, ui) || !CheckSamplesCanBeRewritten(*file, ui))
            continue;
        // Checked before writability, since AGC's window in samples is computed from the interval.
        if (file->sampleInterval <= 0) {
            ui.error(path + "\nThe sample interval is " + Number(file->sampleInterval) +
                     " microseconds; AGC needs a positive interval. The file was not changed.");
            continue;
        }
        if (!file->IsWritable()) {
            ui.error(ReadOnlyWriteText(path));
            continue;
        }
        const auto change = FileChangeScope::Begin(*file, FileChangeKind::InPlace, ui);
        if (!change) continue;
        StartFile(*file, ui);
        int64_t heldInFile = 0;
        // complete() is called when every trace is written. flush() is called on a stop or an
        // error, so that the traces done so far reach the file.
        InPlaceTraceWriter writer(*file);
        // What the file holds when the run ends early, counted where its traces are written.
        const auto changed = [&] {
            return TracesChangedText("changed", change->count().through, file->traceCount);
        };
        try {
            const auto stats = ComputeFileStats(*file, StatisticsProgress(*file, ui));
            if (!stats) {
                ui.setStatus(std::string());
                ui.information("AGC stopped because the window was closed, in file " + path +
                               " while its statistics were computed: " + changed() + ".");
                result.stopped = true;
                return result;
            }
            LabelChangePass(*file, ui);
            // With a median trace maximum of 0 there is no level to bring the traces to: the
            // file is as the run leaves it.
            if (stats->medianMaxAbs == 0) {
                writer.complete();
                result.done.push_back(path);
                continue;
            }
            const int64_t half =
                AgcHalfWindow(AgcWindowSamples(windowSeconds, file->sampleInterval));
            const std::size_t size = std::size_t(file->traceSize);
            const bool completed = RunTracePipeline(
                *file, {{1, file->traceCount}},
                [&](TraceBlock& block) {
                    // values carries each trace's held-sample count from the computing stage to
                    // the writing stage.
                    block.values.resize(std::size_t(block.count));  // samples held, per trace
                    for (int k = 0; k < block.count; ++k)
                        block.values[std::size_t(k)] =
                            AgcRawTrace(*file, block.trace(k, size), half, *stats);
                },
                [&](TraceBlock& block) {
                    for (int k = 0; k < block.count; ++k) {
                        const int64_t t = block.first + k;
                        writer.write(int(t), block.trace(k, size));
                        heldInFile += int64_t(block.values[std::size_t(k)]);
                        ui.setProgress(int(t));
                        ui.pump();
                        // A stop is not honoured on the last trace, so a request made there lets
                        // the file complete.
                        if (ui.stopRequested() && t < file->traceCount) return false;
                    }
                    return true;
                });
            if (completed)
                writer.complete();
            else
                writer.flush();
            // Added before the stop is handled, so the warning covers the traces this file had
            // written.
            held.add(path, file->formatCode, heldInFile);
            if (!completed) {
                ui.setStatus(std::string());
                ui.information("AGC stopped because the window was closed, in file " + path +
                               ": " + changed() + ".");
                result.stopped = true;
                sayHeld();
                return result;
            }
        } catch (const IoError& e) {
            // The traces done before the failure are written, as the message says.
            try {
                writer.flush();
            } catch (const IoError&) {
            }
            held.add(path, file->formatCode, heldInFile);
            ui.setStatus(std::string());
            ui.error(std::string(e.what()) + "\nAGC stopped in file " + path + ": " + changed() +
                     ".");
            result.stopped = true;
            sayHeld();
            return result;
        }
        result.done.push_back(path);
    }
    EndRun(ui);
    sayHeld();
    return result;
}
