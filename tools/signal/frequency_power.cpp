/*
 * Power spectra of SEG-Y traces through FFTW, and the spectrum window's two file commands.
 * PowerSpectrum owns a real-to-complex plan over buffers of one power-of-two length; for each
 * trace, a caller clears the input, copies the samples in and adds that trace's power lines to
 * running sums. ComputeSpectrum keeps one PowerSpectrum per length for as long as the program
 * runs. It averages the sums over a clamped range of traces and turns line indexes into hertz.
 * SpectrumOfFile and FilterFileRange open and check the file, clamp the ranges and report in the
 * interface. The second hands the range to FilterTraces, so the file is filtered in place.
 */
#include "tools/signal/frequency_power.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "core/file_change.h"
#include "core/file_checks.h"
#include "core/interaction.h"
#include "core/segy_file.h"
#include "tools/signal/filter_files.h"
#include "tools/signal/held_samples.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// One plan per transform length for the whole run: planning costs far more than a transform.
fftwf_plan PlanFor(int n, float* in, fftwf_complex* out) {
    // FFTW_ESTIMATE chooses the plan by heuristics, without timing trial transforms.
    return fftwf_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
}

}  // namespace

PowerSpectrum::PowerSpectrum(int n) : n_(n) {
    // The plan is tied to these two buffers: every execute reads input_ and writes output_, which
    // holds n / 2 + 1 complex values for a real input of n.
    input_ = fftwf_alloc_real(std::size_t(n));
    auto* out = fftwf_alloc_complex(std::size_t(n / 2 + 1));
    output_ = out;
    plan_ = PlanFor(n, input_, out);
    hamming_.resize(std::size_t(n));
    // p is 1-based: the weight is 1 at p = n / 2 and falls to 25/46 - 21/46 = 4/46 at p = n, over
    // the whole padded length rather than the copied samples.
    for (int p = 1; p <= n; ++p)
        hamming_[std::size_t(p - 1)] =
            float(25.0 / 46.0 + 21.0 / 46.0 * std::cos(2.0 * kPi * (p - n / 2.0) / n));
    clear();
}

PowerSpectrum::~PowerSpectrum() {
    fftwf_destroy_plan(static_cast<fftwf_plan>(plan_));
    fftwf_free(output_);
    fftwf_free(input_);
}

void PowerSpectrum::clear() { std::fill(input_, input_ + n_, 0.0f); }

void PowerSpectrum::addPowerLines(SpectrumWeights weights, double* sums) {
    if (weights == SpectrumWeights::Hamming)
        for (int p = 0; p < n_; ++p) input_[p] *= hamming_[std::size_t(p)];
    fftwf_execute(static_cast<fftwf_plan>(plan_));
    const auto* x = static_cast<const fftwf_complex*>(output_);
    const double n = n_;
    const auto squared = [x](int j) {
        return double(x[j][0]) * x[j][0] + double(x[j][1]) * x[j][1];
    };
    sums[0] += squared(0) / n;
    // A real input has |X(N-j)| = |Xj|: each line above 0 counts its coefficient twice.
    for (int j = 1; j <= n_ / 2; ++j) sums[j] += 2.0 * squared(j) / n;
}

int SpectrumLength(int samplesPerTrace) {
    // The smallest power of two not below the trace length, at least 2: 1000 samples give 1024,
    // 1024 give 1024, 1 gives 2.
    int n = 2;
    while (n < samplesPerTrace) n *= 2;
    return n;
}

std::string ClampSpectrumRange(SpectrumRange& r, int64_t traceCount, int samplesPerTrace) {
    // Bounds are clamped separately into 1..count; max(count, 1) keeps the upper limit of the
    // clamp from falling below 1. With 3000 traces, 0 becomes 1 and 5000 becomes 3000.
    r.traceMin = std::clamp<int64_t>(r.traceMin, 1, std::max<int64_t>(traceCount, 1));
    r.traceMax = std::clamp<int64_t>(r.traceMax, 1, std::max<int64_t>(traceCount, 1));
    r.sampleMin = std::clamp(r.sampleMin, 1, std::max(samplesPerTrace, 1));
    r.sampleMax = std::clamp(r.sampleMax, 1, std::max(samplesPerTrace, 1));
    // Clamping never swaps the bounds, so a reversed range is reported, not repaired.
    if (r.traceMin > r.traceMax)
        return "Trace min (" + std::to_string(r.traceMin) + ") is above Trace max (" +
               std::to_string(r.traceMax) + "): the range holds no trace.";
    if (r.sampleMin > r.sampleMax)
        return "Sample min (" + std::to_string(r.sampleMin) + ") is above Sample max (" +
               std::to_string(r.sampleMax) + "): the range holds no sample.";
    return {};
}

SpectrumLines ComputeSpectrum(SegyFile& file, const SpectrumRange& range, SpectrumWeights weights,
                              Interaction& ui, const std::function<bool()>& stop) {
    SpectrumLines lines;
    const int n = SpectrumLength(file.samplesPerTrace);
    // Kept for the program's life and keyed by length, so files with the same padded length share
    // one plan.
    static std::map<int, std::unique_ptr<PowerSpectrum>> transforms;
    auto& transform = transforms[n];
    if (!transform) transform = std::make_unique<PowerSpectrum>(n);
    std::vector<double> sums(std::size_t(n / 2 + 1), 0.0);
    // At least one element, so data() points to storage even for a trace without samples.
    std::vector<float> samples(std::size_t(std::max(file.samplesPerTrace, 1)));
    const int64_t traces = range.traceMax - range.traceMin + 1;
    // An empty range returns lines with `computed` unset.
    if (traces < 1 || range.sampleMin > range.sampleMax) return lines;
    for (int64_t t = range.traceMin; t <= range.traceMax; ++t) {
        ui.setProgress(int(t));
        file.ReadSamples(int(t), 1, file.samplesPerTrace, samples.data());
        transform->clear();
        float* in = transform->input();
        // Only the chosen samples enter the transform, each at its own position; the rest of the n
        // values stay zero from clear().
        for (int s = range.sampleMin; s <= range.sampleMax; ++s)
            in[s - 1] = samples[std::size_t(s - 1)];
        transform->addPowerLines(weights, sums.data());
        ui.pump();
        // A stop returns the lines not computed, with no partial average.
        if (stop && stop()) return lines;
    }
    // The interval is in microseconds: 2000 gives dt = 0.002 s and a Nyquist of 250 Hz.
    const double dt = file.sampleInterval * 1e-6;
    lines.nyquist = 1.0 / (2.0 * dt);
    lines.frequency.resize(sums.size());
    lines.power.resize(sums.size());
    for (std::size_t j = 0; j < sums.size(); ++j) {
        lines.power[j] = sums[j] / double(traces);
        lines.frequency[j] = double(j) / (n * dt);
        lines.largest = std::max(lines.largest, lines.power[j]);
    }
    lines.computed = true;
    return lines;
}

namespace {

// Checks and opens the file a spectrum command works on; empty after a shown reason (or, for a
// missing file, silently).
std::unique_ptr<SegyFile> OpenForSpectrum(const std::string& path, Interaction& ui) {
    // A missing file gives no message.
    if (!FileExists(path)) return nullptr;
    if (!CheckSegyFile(path, ui)) return nullptr;
    auto file = SegyFile::Open(path, ui);
    if (!file || !CheckHasSamples(*file, ui) || !CheckSamplesCanBeDecoded(*file, ui))
        return nullptr;
    return file;
}

void EndRun(Interaction& ui) {
    ui.setProgressRange(0, 1);
    ui.setProgress(0);
    ui.setStatus(std::string());
}

}  // namespace

SpectrumOutcome SpectrumOfFile(const std::string& path, const SpectrumRequest& request,
                               Interaction& ui, const std::function<bool()>& stop) {
    SpectrumOutcome outcome;
    const auto file = OpenForSpectrum(path, ui);
    if (!file) return outcome;
    outcome.opened = true;
    outcome.traceCount = file->traceCount;
    outcome.samplesPerTrace = file->samplesPerTrace;
    outcome.range = request.range;
    // A reset replaces the requested range with the whole file before clamping.
    if (request.resetRanges)
        outcome.range = SpectrumRange{1, file->traceCount, 1, file->samplesPerTrace};
    const std::string empty =
        ClampSpectrumRange(outcome.range, file->traceCount, file->samplesPerTrace);
    if (!empty.empty()) {
        ui.error(empty + " Nothing was computed.");
        return outcome;
    }
    // A zero or negative interval would make the frequencies of the lines meaningless, so nothing
    // is computed.
    if (file->sampleInterval <= 0) {
        ui.error("The sample interval of " + path + " is " + std::to_string(file->sampleInterval) +
                 " microseconds: its spectrum has no frequencies.");
        return outcome;
    }
    ui.setProgressRange(1, file->traceCount);
    ui.setStatus("Processing file: " + FileNameOnly(path));
    try {
        outcome.lines = ComputeSpectrum(*file, outcome.range, request.weights, ui, stop);
    } catch (const IoError& error) {
        ui.error(error.what());
    }
    // The progress bar and status are reset on every path that reached the computation, a failed
    // read included.
    EndRun(ui);
    return outcome;
}

RangeFilterOutcome FilterFileRange(const std::string& path, const FilterParameters& parameters,
                                   SpectrumRange range, Interaction& ui,
                                   const std::function<bool()>& stop) {
    RangeFilterOutcome outcome;
    const auto file = OpenForSpectrum(path, ui);
    if (!file) return outcome;
    outcome.opened = true;
    const std::string empty = ClampSpectrumRange(range, file->traceCount, file->samplesPerTrace);
    // The clamped range goes back to the caller even when it is refused.
    outcome.range = range;
    if (!empty.empty()) {
        ui.error(empty + " Nothing was filtered.");
        return outcome;
    }
    // Writability is checked only after the range is known to hold traces and samples.
    if (!CheckSamplesCanBeRewritten(*file, ui)) return outcome;
    if (!file->IsWritable()) {
        ui.error(ReadOnlyWriteText(path));
        return outcome;
    }
    // Without a change scope nothing is written.
    const auto change = FileChangeScope::Begin(*file, FileChangeKind::InPlace, ui);
    if (!change) return outcome;
    ui.setProgressRange(1, file->traceCount);
    ui.setStatus("Processing file: " + FileNameOnly(path));
    HeldSamples held;
    try {
        const TraceFilterResult done = FilterTraces(*file,
                                                    parameters,
                                                    range.traceMin,
                                                    range.traceMax,
                                                    range.sampleMin,
                                                    range.sampleMax,
                                                    ui,
                                                    stop);
        outcome.tracesWritten = done.tracesWritten;
        held.add(path, file->formatCode, done.heldSamples);
    } catch (const IoError& error) {
        ui.error(error.what());
    }
    EndRun(ui);
    // Held samples are reported after the progress is reset, even when a write failed.
    if (!held.empty()) ui.message(MessageKind::Warning, held.text(), "Filtering");
    return outcome;
}
