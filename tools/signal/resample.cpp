/*
 * Resamples each checked SEG-Y file into a temporary file, which replaces the original only when
 * the whole output was written. ResampleFiles refuses bad settings once, then runs a
 * FileResampling per file. Each FileResampling checks the file, derives the new sample count and
 * interval, and drives RunTracePipeline. In that pipeline, the resample step decodes a block of
 * traces, anti-alias filters the whole block at once, interpolates and encodes each trace, and
 * patches its header. The append step writes the traces in trace order, reports progress and can
 * stop. Counts of samples held at the format's limit are gathered per file into one warning at the
 * end.
 */
#include "tools/signal/resample.h"

#include <fcntl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "core/file_change.h"
#include "core/file_checks.h"
#include "core/file_list.h"
#include "core/file_replacement.h"
#include "core/interaction.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "core/trace_pipeline.h"
#include "tools/signal/butterworth.h"
#include "tools/signal/filter_files.h"
#include "tools/signal/held_samples.h"
#include "tools/signal/sinc_interpolation.h"

// When the interval grows (ratio below 1), the new Nyquist frequency in cycles per old sample is
// 0.5·r. For 2 ms to 4 ms, r = 0.5, so the pass edge is at 0.15 and the stop edge at 0.25.
void AntiAliasFilter(float ratio, int n, const float* input, float* output) {
    const float r = std::fabs(ratio);
    if (r >= 1.0f) {
        std::copy(input, input + n, output);
        return;
    }
    const float fnyq = float(0.5 * double(r));
    const float fpass = float(0.6 * double(fnyq));
    const float fstop = fnyq;
    const ButterworthStage stage = ButterworthDesign(fpass, 0.99f, fstop, 0.01f);
    // Zero phase: forward over the trace and 100 zeros after it, backward over all of it.
    std::vector<float> work(std::size_t(n) + 100, 0.0f);
    std::copy(input, input + n, work.begin());
    const int length = n + 100;
    ButterworthLowPass(stage.poles, stage.f3db, length, work.data(), work.data());
    ReverseSamples(length, work.data());
    ButterworthLowPass(stage.poles, stage.f3db, length, work.data(), work.data());
    // After the reversal and the second pass the order is still reversed, so original sample i
    // sits at n+99−i. With n = 10, output[0] comes from work[109].
    for (int i = 0; i < n; ++i) output[i] = work[std::size_t(n + 99 - i)];
}

// Sample i of lane l is stored at i·L + l, so one filter call runs on L traces side by side.
void AntiAliasFilterTraces(float ratio, int n, int count, const float* input, float* output) {
    const float r = std::fabs(ratio);
    if (r >= 1.0f || n <= 0) {
        std::copy(input, input + std::size_t(count) * std::size_t(std::max(n, 0)), output);
        return;
    }
    // The design and the zero-phase passes of AntiAliasFilter, on kBandPassLanes traces at once.
    const float fnyq = float(0.5 * double(r));
    const ButterworthStage stage = ButterworthDesign(float(0.6 * double(fnyq)), 0.99f, fnyq, 0.01f);
    constexpr int L = kBandPassLanes;
    const int length = n + 100;
    // The buffer is per thread and kept between calls, so pipeline workers can call this at the
    // same time.
    static thread_local std::vector<float> work;
    work.resize(std::size_t(length) * L);
    for (int first = 0; first < count; first += L) {
        const int lanes = std::min(L, count - first);
        // Cleared for every group: the padding must be zero, and in a short last group the unused
        // lanes hold zeros rather than the previous group's traces. Those lanes are never copied
        // out.
        std::fill(work.begin(), work.end(), 0.0f);
        for (int l = 0; l < lanes; ++l) {
            const float* trace = input + std::size_t(first + l) * std::size_t(n);
            for (int i = 0; i < n; ++i) work[std::size_t(i) * L + std::size_t(l)] = trace[i];
        }
        ButterworthLowPassInterleaved(stage.poles, stage.f3db, length, work.data());
        ReverseInterleaved(length, work.data());
        ButterworthLowPassInterleaved(stage.poles, stage.f3db, length, work.data());
        for (int l = 0; l < lanes; ++l) {
            float* trace = output + std::size_t(first + l) * std::size_t(n);
            for (int i = 0; i < n; ++i)
                trace[i] = work[std::size_t(n + 99 - i) * L + std::size_t(l)];
        }
    }
}

void ResampleTrace(const float* input, float* output, int nNew, int nOld, float dtNew, float dtOld,
                   bool setTfs, float tfsOld, float tfsNew) {
    // With the same interval and no new tfs, the trace is only truncated or zero-padded: 1000
    // samples into 1200 copies 1000 and zeros 200. A change of trace length alone takes this path.
    if (!setTfs && dtNew == dtOld) {
        const int kept = std::min(nNew, nOld);
        std::copy(input, input + kept, output);
        std::fill(output + kept, output + nNew, 0.0f);
        return;
    }
    const float tfsOldSeconds = float(double(tfsOld) * 0.001);
    // Each time from its index, in double: summed step by step in single precision the times
    // drifted, by 24 samples at the 65534th.
    const double start = setTfs ? tfsNew : tfsOldSeconds;
    // dtNew is in microseconds, so 4000 gives a step of 0.004 s, and sample i lies at start +
    // i·0.004.
    const double step = double(dtNew) * 1e-6;
    std::vector<float> times(std::size_t(std::max(nNew, 0)));
    for (int i = 0; i < nNew; ++i) times[std::size_t(i)] = float(start + double(i) * step);
    SincInterpolate(nOld,
                    float(double(dtOld) * 1e-6),
                    tfsOldSeconds,
                    input,
                    0.0f,
                    0.0f,
                    nNew,
                    times.data(),
                    output);
}

int64_t ResampledSampleCount(const ResampleSettings& s, int nOld, double dtNew, double ratio) {
    if (s.setTimeLength && s.timeLength != 0) {
        // dtNew·0.001 converts µs to ms. A length of 4000 ms at 4000 µs gives 4000/4 + 1 = 1001.
        // Rounding to two decimals first turns 1000.9999999 into 1001 before truncation, while
        // 1001.4 still gives 1001.
        const double exact = double(s.timeLength) / (dtNew * 0.001) + 1.0;
        const double twoDecimals = RoundHalfAway(exact * 100.0) / 100.0;
        // The negated test also catches NaN. INT64_MAX is then refused by Run as too many samples.
        if (!(twoDecimals < 9.0e18)) return INT64_MAX;
        return int64_t(twoDecimals);
    }
    // Example: 1001 samples with ratio 0.5 give ceil(500.5) = 501, so the last input time is still
    // covered.
    return int64_t(std::ceil(double(nOld) * ratio));
}

std::string CheckResampleSettings(const ResampleSettings& s) {
    // The interval, the time of first sample and the sample count are 16-bit header words:
    // a value that does not fit is refused rather than stored as its low bits.
    if (s.setSampleInterval && (s.newSampleInterval < 0 || s.newSampleInterval > 32767))
        return "The new sample interval must be between 1 and 32767 microseconds (0 keeps the "
               "interval of each file); nothing was resampled.";
    if (s.setTfs && (s.newTfs < -32768 || s.newTfs > 32767))
        return "The new time of first sample must be between -32768 and 32767 ms; nothing was "
               "resampled.";
    if (s.setTimeLength && s.timeLength < 0)
        return "The new trace time length must not be negative; nothing was resampled.";
    return {};
}

namespace {

constexpr int kMaxSamples = 65535;  // the binary header word holds no more

// Done counts as resampled, Skipped has been reported and the next file follows, and Stopped ends
// the whole run.
enum class FileOutcome { Done, Skipped, Stopped };

// A trace whose input samples are all finite but whose resampled samples are not: the
// interpolation overshot the range of single precision (samples near 3.4e38). The file is left
// as it was rather than given infinite samples.
struct UnsoundTrace : std::runtime_error {
    using std::runtime_error::runtime_error;
};

bool AllFinite(const float* values, int count) {
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

// One per file. It holds references to the settings, the UI and the open file, and ResampleFiles
// reads the two counters after Run.
class FileResampling {
public:
    FileResampling(const ResampleSettings& settings, Interaction& ui, SegyFile& input)
        : s_(settings), ui_(ui), in_(input) {}

    // The original file is not touched before commit. Every path that returns earlier either
    // checked before anything was written or discarded the temporary file.
    FileOutcome Run() {
        const std::string& path = in_.fileName;
        if (!CheckHasSamples(in_, ui_) || !CheckSamplesCanBeRewritten(in_, ui_))
            return FileOutcome::Skipped;
        const double dtOld = in_.sampleInterval;
        double dtNew = dtOld, ratio = 1.0;
        // A new interval of 0 keeps the file's own interval and a ratio of 1.
        if (s_.setSampleInterval && s_.newSampleInterval != 0) {
            dtNew = s_.newSampleInterval;
            ratio = dtOld / dtNew;
        }
        const bool changes =
            dtNew != dtOld || s_.setTfs || (s_.setTimeLength && s_.timeLength != 0);
        // The interval only matters when something changes. An interval of zero or less gives no
        // time axis to interpolate on.
        if (changes && dtOld <= 0) {
            ui_.error("The sample interval of " + path + " is " +
                      std::to_string(in_.sampleInterval) +
                      " microseconds: it cannot be resampled. The file was not changed.");
            return FileOutcome::Skipped;
        }
        const int nOld = in_.samplesPerTrace;
        const int64_t nNew = ResampledSampleCount(s_, nOld, dtNew, ratio);
        if (nNew < 1 || nNew > kMaxSamples) {
            ui_.error("Resampling " + path + " would give " + std::to_string(nNew) +
                      " samples per trace; a SEG-Y file holds 1 to 65535. The file was not "
                      "changed.");
            return FileOutcome::Skipped;
        }

        // The change scope lives until Run returns, so it covers the write and the commit.
        const auto change = FileChangeScope::Begin(in_, FileChangeKind::Replacement, ui_);
        if (!change) return FileOutcome::Skipped;
        FileHandle identity(path, O_RDONLY);
        FileReplacement replacement(path, identity.fd());
        // Every start outcome other than Ready is reported, and the file is skipped.
        switch (replacement.start()) {
            case FileReplacement::Start::Ready: break;
            case FileReplacement::Start::ReadOnly:
                ui_.error(ReadOnlyWriteText(path));
                return FileOutcome::Skipped;
            case FileReplacement::Start::NoTemporary:
                ui_.error(TempFileErrorText(path));
                return FileOutcome::Skipped;
        }
        ui_.setProgressRange(1, in_.traceCount);
        ui_.setStatus("Processing file: " + FileNameOnly(path));
        try {
            // A stop leaves the original as it was, because the temporary file is discarded.
            if (!WriteResampled(replacement.temporaryPath(), int(nNew), dtNew, ratio)) {
                replacement.discard();
                return FileOutcome::Stopped;
            }
        } catch (const IoError& error) {
            replacement.discard();
            ui_.error(std::string(error.what()) + "\nThe file " + path + " was not changed.");
            return FileOutcome::Skipped;
        } catch (const UnsoundTrace& error) {
            replacement.discard();
            ui_.error("Resampling " + path + ": " + error.what() + " The file was not changed.");
            return FileOutcome::Skipped;
        }
        // An empty text means the temporary file now stands in place of the original.
        const std::string failure = replacement.commit();
        if (!failure.empty()) {
            ui_.error("Cannot replace " + path + " by its resampled version: " + failure);
            return FileOutcome::Skipped;
        }
        return FileOutcome::Done;
    }

    int64_t tracesWritten = 0;
    // Resampled values beyond the range of the file's integer format, held at its limit.
    int64_t heldSamples = 0;

private:
    // Writes the whole output; false when the run was stopped.
    bool WriteResampled(const std::string& temporary, int nNew, double dtNew, double ratio) {
        // Create reports nothing itself; the IoError below carries the text, and Run shows it.
        SilentInteraction quiet;  // a failure to create is reported by the throw below
        auto out = SegyFile::Create(temporary, nNew, in_.formatCode, int(dtNew), quiet, &in_);
        if (!out) throw IoError(CreateErrorText(temporary, "it could not be created."));
        out->SetBinaryHeader(in_.binaryHeader.data());
        // SetFormat comes after the copied binary header, so the new count and interval are
        // applied over the copied ones.
        out->SetFormat(nNew, in_.formatCode, int(dtNew));
        out->SetTextHeader(in_.textHeader.data());
        out->WriteTextHeader();
        out->WriteBinaryHeader();

        const int nOld = in_.samplesPerTrace;
        const float tfsNew = float(double(s_.newTfs) * 0.001);
        const std::size_t inSize = std::size_t(in_.traceSize);
        const std::size_t outSize = std::size_t(out->traceSize);
        const ByteOrder order = in_.byteOrder();
        // Each trace resampled on its own, on every core; they are appended in trace order.
        const auto resample = [&](TraceBlock& block) {
            // Every byte of each output trace is written below. The buffers stay with the
            // thread from block to block.
            block.output.resize(std::size_t(block.count) * outSize);
            const std::size_t n = std::size_t(nOld);
            static thread_local std::vector<float> samples, filtered, resampled;
            samples.resize(n * std::size_t(block.count));
            filtered.resize(samples.size());
            resampled.resize(static_cast<std::size_t>(nNew));
            block.values.assign(std::size_t(block.count), 0.0);  // samples held, per trace
            for (int i = 0; i < block.count; ++i)
                for (int k = 1; k <= nOld; ++k)
                    samples[std::size_t(i) * n + std::size_t(k - 1)] =
                        DecodeSample(in_, block.trace(i, inSize), k);
            // The whole block is filtered in one call, with samples laid out trace after trace.
            AntiAliasFilterTraces(float(ratio), nOld, block.count, samples.data(), filtered.data());
            for (int i = 0; i < block.count; ++i) {
                const int64_t t = block.first + i;
                const uint8_t* inTrace = block.trace(i, inSize);
                uint8_t* outTrace = block.output.data() + std::size_t(i) * outSize;
                // The input trace header is copied unchanged; its sample count, interval and
                // possibly tfs are then patched.
                std::memcpy(outTrace, inTrace, std::size_t(in_.sampleOffset()));
                // What the samples below do not fill (nothing, in the usual layout) is zero.
                const std::size_t written =
                    std::size_t(in_.sampleOffset()) + std::size_t(nNew) * std::size_t(out->sampleSize);
                if (written < outSize) std::memset(outTrace + written, 0, outSize - written);
                // The header tells the truth about its trace: sample count and interval.
                WriteU16(uint32_t(nNew), 114, outTrace, order);
                WriteU16(uint32_t(int32_t(dtNew)), 116, outTrace, order);
                // Each trace's own first-sample time (in ms) is read, so traces with different
                // starts each keep theirs unless a new tfs is set.
                const float tfsOld = float(ReadI16(inTrace, 108, order));
                ResampleTrace(filtered.data() + std::size_t(i) * n,
                              resampled.data(),
                              nNew,
                              nOld,
                              float(dtNew),
                              float(dtOld()),
                              s_.setTfs,
                              tfsOld,
                              tfsNew);
                // Non-finite output is only an error when the input was finite; a trace that
                // already had infinities or NaNs passes. The rest of the block is left unbuilt,
                // because append throws before reaching it.
                if (!AllFinite(resampled.data(), nNew) &&
                    AllFinite(samples.data() + std::size_t(i) * n, nOld)) {
                    block.unsound = i;  // said in its turn, after the traces before it
                    block.problem = "trace " + std::to_string(t) +
                                    " came out with samples beyond the range of single-precision "
                                    "numbers (its samples come near it).";
                    return;
                }
                if (s_.setTfs) WriteU16(uint32_t(s_.newTfs), 108, outTrace, order);
                int held = 0;
                // What EncodeSample returns for each sample is summed per trace into block.values,
                // which append adds to heldSamples.
                for (int k = 1; k <= nNew; ++k)
                    held += EncodeSample(*out, outTrace, k, resampled[std::size_t(k - 1)]);
                block.values[std::size_t(i)] = held;
            }
        };
        // Runs in trace order. UnsoundTrace is thrown only when its trace is reached, so every
        // trace before it has been appended and counted first.
        const auto append = [&](TraceBlock& block) {
            for (int i = 0; i < block.count; ++i) {
                ui_.setProgress(int(block.first + i));
                if (i == block.unsound) throw UnsoundTrace(block.problem);
                out->AppendTrace(block.output.data() + std::size_t(i) * outSize);
                ++tracesWritten;
                heldSamples += int64_t(block.values[std::size_t(i)]);
                ui_.pump();
                if (ui_.stopRequested()) return false;
            }
            return true;
        };
        // One range covers every trace. Finish is skipped when the run stops or throws, and the
        // temporary file is then discarded.
        if (!RunTracePipeline(in_, {{1, in_.traceCount}}, resample, append)) return false;
        out->Finish();
        return true;
    }

    double dtOld() const { return in_.sampleInterval; }

    const ResampleSettings& s_;
    Interaction& ui_;
    SegyFile& in_;
};

}  // namespace

ResampleRunResult ResampleFiles(const std::vector<std::string>& checkedPaths,
                                const ResampleSettings& settings, Interaction& ui) {
    ResampleRunResult result;
    // Settings are checked once, before any file is opened; a refusal leaves the result at zero
    // files.
    const std::string refused = CheckResampleSettings(settings);
    if (!refused.empty()) {
        ui.error(refused);
        return result;
    }
    HeldSamples held;
    ForEachCheckedSegyFile(checkedPaths, ui, [&](SegyFile& file) {
        FileResampling resampling(settings, ui, file);
        const FileOutcome outcome = resampling.Run();
        // Held samples are reported only for files that were replaced, since the others keep their
        // original samples.
        if (outcome == FileOutcome::Done)
            held.add(file.fileName, file.formatCode, resampling.heldSamples);
        // Progress and status are reset after every file, whatever its outcome.
        ui.setProgressRange(0, 1);
        ui.setProgress(0);
        ui.setStatus("Resampling done");
        if (outcome == FileOutcome::Done) ++result.filesResampled;
        if (outcome == FileOutcome::Stopped) {
            result.stopped = true;
            ui.message(
                MessageKind::Information,
                "Resampling stopped in " + file.fileName + ": that file was left as it was. " +
                    std::to_string(FilesDoneBefore() + result.filesResampled) +
                    " files before it were resampled.",
                "Resampling stopped",
                MessageButtons::Ok);
            // Returning false ends the walk over the list; files after the stopped one are not
            // touched.
            return false;
        }
        return true;
    });
    ui.setStatus("Resampling done");
    // The held-sample warning is shown even after a stop, for the files already done.
    if (!held.empty()) ui.message(MessageKind::Warning, held.text(), "Resampling");
    return result;
}
