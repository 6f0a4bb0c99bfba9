/*
 * Implements the per-command trace changes (band-pass, AGC, clip and scale) behind TraceChange,
 * together with the raw-trace helpers they call. Each change holds its settings. Prepare computes
 * what the change needs from the whole file (a filter design, file statistics, a clip level) and
 * returns an error text, empty on success. Apply reads that state, so Prepare must run first on
 * the same file. Apply copies input to output when the two differ, then changes count traces in
 * output.
 */
#include "tools/signal/trace_changes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/number_formats.h"
#include "core/segy_file.h"
#include "tools/signal/filter_files.h"

// The defaults keep the input's trace size and sample coding; only ScaleChange overrides them.
int64_t TraceChange::OutputTraceSize(const SegyFile& file) const { return file.traceSize; }

SampleCoding TraceChange::OutputCoding(const SegyFile& file) const { return file.sampleCoding(); }

// Filters count raw traces in place, L at a time, in a buffer interleaved by sample: inputs[k * L
// + l] is sample k of lane l. Only samples sampleFirst..sampleLast, clamped to 1..n, are
// rewritten, and none are when from > to. heldSamples sums the encoders' returns per lane across
// blocks.
FilteredTraces FilterRawTraces(const BandPassDesign& design, const SegyFile& file,
                               uint8_t* traces, int count, int sampleFirst, int sampleLast) {
    constexpr int L = kBandPassLanes;
    const int n = file.samplesPerTrace;
    const std::size_t traceSize = std::size_t(file.traceSize);
    const int from = std::max(sampleFirst, 1), to = std::min(sampleLast, n);
    // Big-endian IBM floats, the common case, decoded and encoded a trace at a time; the whole
    // trace loops give each sample exactly the bits the sample at a time functions give it.
    const SampleCoding coding = file.sampleCoding();
    const bool wholeTraces = coding.formatCode == 1 && coding.order == ByteOrder::BigEndian;
    // These per-thread buffers are reused from call to call, so inputs is reassigned to zeros
    // before use.
    static thread_local std::vector<float> inputs, values, trace;
    inputs.assign(std::size_t(n) * L, 0.0f);
    trace.resize(std::size_t(n));
    FilteredTraces result;
    for (int blockFirst = 0; blockFirst < count; blockFirst += L) {
        const int lanes = std::min(L, count - blockFirst);
        // Lanes without a trace run on zeros.
        if (lanes < L) std::fill(inputs.begin(), inputs.end(), 0.0f);
        for (int l = 0; l < lanes; ++l) {
            const uint8_t* raw = traces + std::size_t(blockFirst + l) * traceSize;
            if (wholeTraces) {
                DecodeSamples(coding, raw + file.sampleOffset(), n, trace.data());
                for (int k = 0; k < n; ++k)
                    inputs[std::size_t(k) * L + std::size_t(l)] = trace[std::size_t(k)];
            } else {
                for (int k = 1; k <= n; ++k)
                    inputs[std::size_t(k - 1) * L + std::size_t(l)] = DecodeSample(file, raw, k);
            }
        }
        // The filter runs on a copy because the check compares the unfiltered inputs with the
        // filtered values.
        values = inputs;
        ApplyBandPassInterleaved(design, n, values.data());
        // A trace that came out blown up or not finite stays as it was, and so do the ones
        // after it.
        std::string problem;
        const int unsound =
            CheckFilteredInterleaved(design, n, inputs.data(), values.data(), lanes, problem);
        for (int l = 0; l < (unsound < 0 ? lanes : unsound); ++l) {
            uint8_t* raw = traces + std::size_t(blockFirst + l) * traceSize;
            // The byte offset (from - 1) * 4 holds because this path is only taken for format code
            // 1, whose samples are 4 bytes.
            if (wholeTraces && from <= to) {
                for (int k = from; k <= to; ++k)
                    trace[std::size_t(k - from)] = values[std::size_t(k - 1) * L + std::size_t(l)];
                result.heldSamples[std::size_t(l)] +=
                    EncodeSamples(coding, trace.data(), to - from + 1,
                                  raw + file.sampleOffset() + std::size_t(from - 1) * 4);
            } else {
                for (int k = from; k <= to; ++k)
                    result.heldSamples[std::size_t(l)] +=
                        EncodeSample(file, raw, k, values[std::size_t(k - 1) * L + std::size_t(l)]);
            }
        }
        // unsound is a lane within the block, so adding blockFirst gives the trace index: lane 2
        // of the block starting at b is trace b + 2. The traces after it are never read.
        if (unsound >= 0) {
            result.unsound = blockFirst + unsound;
            result.problem = problem;
            return result;
        }
    }
    return result;
}

// stats.medianMaxAbs must not be 0, because ratio divides by it; AgcChange::Apply returns before
// calling when it is 0. The samples are decoded into a per-thread buffer, gain-controlled there
// and encoded back into the same trace.
int AgcRawTrace(const SegyFile& file, uint8_t* trace, int64_t halfWindow,
                const FileStats& stats) {
    static thread_local std::vector<float> values;
    // At least one element, so that data() points at storage even for a file with no samples.
    values.resize(std::size_t(std::max(file.samplesPerTrace, 1)));
    const float ratio = float(double(stats.medianRms) / double(stats.medianMaxAbs));
    StatsOfTrace(file, trace, values.data());
    AgcTrace(values.data(), halfWindow, file.samplesPerTrace, stats.maxAbs, ratio);
    return EncodeSamples(
        file.sampleCoding(), values.data(), file.samplesPerTrace, trace + file.sampleOffset());
}

// Returns the divisor that ScaleTraceToIbm applies. For TraceRms, a trace RMS of 200 with a median
// RMS of 50 gives 4, which brings that trace's RMS to 50.
double TraceScaler(const ScaleSettings& settings, const FileStats& stats, const SegyFile& file,
                   const uint8_t* trace) {
    switch (settings.use) {
        case ScalerChoice::MedianRms: return stats.medianRms;
        case ScalerChoice::AbsoluteMax: return stats.maxAbs;
        case ScalerChoice::SetValue: return settings.scaler;
        case ScalerChoice::TraceRms: {
            // Every trace's RMS is brought to the file's median RMS; with no median RMS (most
            // traces dead) the trace is only converted.
            if (stats.medianRms == 0) return 1.0;
            static thread_local std::vector<float> values;
            values.resize(std::size_t(std::max(file.samplesPerTrace, 1)));
            return double(StatsOfTrace(file, trace, values.data()).rms) / double(stats.medianRms);
        }
    }
    // Reached only by a value outside the four choices.
    return 1.0;
}

namespace {

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}
std::string Hz(float value) { return Number(double(value)); }

class FilterChange : public TraceChange {
public:
    explicit FilterChange(const FilterParameters& parameters) : parameters_(parameters) {}
    std::string title() const override {
        return "Band-pass " + Hz(parameters_.fstoplo) + "-" + Hz(parameters_.fpasslo) + "-" +
               Hz(parameters_.fpasshi) + "-" + Hz(parameters_.fstophi) + " Hz" +
               (parameters_.zeroPhase ? ", zero phase" : ", minimum phase");
    }
    // A non-empty design_.error fails the file before Apply runs.
    std::string Prepare(SegyFile& file, const TraceProgress&) override {
        design_ = DesignBandPass(float(file.sampleInterval), parameters_, file.samplesPerTrace);
        return design_.error;
    }
    void Apply(const SegyFile& file, const uint8_t* input, uint8_t* output,
               int count) const override {
        if (output != input) std::memcpy(output, input, std::size_t(count) * file.traceSize);
        FilterRawTraces(design_, file, output, count, 1, file.samplesPerTrace);
    }

private:
    FilterParameters parameters_;
    BandPassDesign design_;
};

class AgcChange : public TraceChange {
public:
    explicit AgcChange(double seconds) : seconds_(seconds) {}
    std::string title() const override {
        return "AGC, window " + Number(seconds_) + " s";
    }
    // The interval is checked first because AgcWindowSamples takes it; a zero or negative interval
    // is reported instead.
    std::string Prepare(SegyFile& file, const TraceProgress& progress) override {
        if (file.sampleInterval <= 0)
            return "The sample interval is " + std::to_string(file.sampleInterval) +
                   " microseconds; AGC needs a positive interval.";
        const auto stats = ComputeFileStats(file, progress);
        if (!stats) return "The statistics of the file were not computed.";
        stats_ = *stats;
        half_ = AgcHalfWindow(AgcWindowSamples(seconds_, file.sampleInterval));
        return {};
    }
    void Apply(const SegyFile& file, const uint8_t* input, uint8_t* output,
               int count) const override {
        if (output != input) std::memcpy(output, input, std::size_t(count) * file.traceSize);
        // With a median trace maximum of 0 the run leaves the file as it is.
        if (stats_.medianMaxAbs == 0) return;
        for (int i = 0; i < count; ++i)
            AgcRawTrace(file, output + std::size_t(i) * file.traceSize, half_, stats_);
    }

private:
    double seconds_;
    FileStats stats_;
    int64_t half_ = 0;
};

class ClipChange : public TraceChange {
public:
    explicit ClipChange(const ClipSettings& settings) : settings_(settings) {}
    std::string title() const override {
        return settings_.use == ClipLevel::MedianMaximum
                   ? "Clip at " + std::to_string(settings_.medianPercentage) +
                         " % of the median maximum"
                   : "Clip at " + Number(settings_.setValue);
    }
    std::string Prepare(SegyFile& file, const TraceProgress& progress) override {
        if (settings_.use == ClipLevel::MedianMaximum) {
            const std::vector<TraceStats> traces = ComputeAllTraceStats(file, progress);
            if (traces.empty()) return "The statistics of the file were not computed.";
            // medianPercentage is in percent: 300 gives a level of 3.0 times the median trace
            // maximum.
            level_ = double(MedianMaximumLevel(traces, settings_.medianPercentage * 0.01));
        } else {
            level_ = settings_.setValue;
        }
        // The negated test also rejects a NaN level.
        if (!(level_ >= 0)) return "The clipping level must not be negative.";
        bytes_ = EncodeClipLevel(file, level_);
        return {};
    }
    void Apply(const SegyFile& file, const uint8_t* input, uint8_t* output,
               int count) const override {
        if (output != input) std::memcpy(output, input, std::size_t(count) * file.traceSize);
        for (int i = 0; i < count; ++i)
            ClipRawTrace(file, output + std::size_t(i) * file.traceSize, level_, bytes_, true);
    }

private:
    ClipSettings settings_;
    double level_ = 0;
    ClipBytes bytes_;
};

class ScaleChange : public TraceChange {
public:
    explicit ScaleChange(const ScaleSettings& settings) : settings_(settings) {}
    std::string title() const override {
        // The array is indexed by the enum value; the SetValue slot is empty because that case
        // prints the scaler instead.
        static const char* const names[] = {"median RMS", "absolute maximum", "", "trace RMS"};
        return settings_.use == ScalerChoice::SetValue
                   ? "Scaled by " + Number(settings_.scaler)
                   : std::string("Scaled by the ") + names[int(settings_.use)];
    }
    std::string Prepare(SegyFile& file, const TraceProgress& progress) override {
        // A set scaler needs no statistics; stats_ stays default, and TraceScaler does not read it
        // for SetValue.
        if (settings_.use == ScalerChoice::SetValue) return {};
        const auto stats = ComputeFileStats(file, progress);
        if (!stats) return "The statistics of the file were not computed.";
        stats_ = *stats;
        return {};
    }
    SampleCoding OutputCoding(const SegyFile& file) const override {
        // Format code 1 is 4-byte IBM floats, kept in the file's own byte order.
        return SampleCoding{1, file.byteOrder(), file.layout.revisionMajor};
    }
    int64_t OutputTraceSize(const SegyFile& file) const override {
        // For example, 240 header bytes and 1000 samples give 4240 bytes, whatever the size of the
        // input samples.
        return file.sampleOffset() + 4 * int64_t(file.samplesPerTrace);
    }
    void Apply(const SegyFile& file, const uint8_t* input, uint8_t* output,
               int count) const override {
        const std::size_t in = std::size_t(file.traceSize);
        const std::size_t out = std::size_t(OutputTraceSize(file));
        // Back to front, so that a trace growing in place does not overwrite the next one.
        static thread_local std::vector<uint8_t> trace;
        trace.resize(in);
        for (int i = count - 1; i >= 0; --i) {
            // Each trace is copied to a scratch buffer first because, in place, the output of
            // trace i can overlap its own input once the traces grow.
            std::memcpy(trace.data(), input + std::size_t(i) * in, in);
            ScaleTraceToIbm(TraceScaler(settings_, stats_, file, trace.data()),
                            trace.data(),
                            output + std::size_t(i) * out,
                            file.sampleCoding(),
                            file.samplesPerTrace,
                            file.sampleOffset());
        }
    }

private:
    ScaleSettings settings_;
    FileStats stats_;
};

}  // namespace

std::unique_ptr<TraceChange> MakeFilterChange(const FilterParameters& parameters) {
    return std::make_unique<FilterChange>(parameters);
}
std::unique_ptr<TraceChange> MakeAgcChange(double windowSeconds) {
    return std::make_unique<AgcChange>(windowSeconds);
}
std::unique_ptr<TraceChange> MakeClipChange(const ClipSettings& settings) {
    return std::make_unique<ClipChange>(settings);
}
std::unique_ptr<TraceChange> MakeScaleChange(const ScaleSettings& settings) {
    return std::make_unique<ScaleChange>(settings);
}
