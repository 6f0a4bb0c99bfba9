#include "tools/signal/amplitude_stats.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>

#include "core/trace_pipeline.h"
#include "core/trace_runs.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "core/sample_codec.h"

namespace {

// A value as a float sample may hold it: never an infinity.
double FiniteFloatValue(double value) {
    if (std::isnan(value)) return 0;
    return std::clamp(value, double(-FLT_MAX), double(FLT_MAX));
}

bool IsFloatFormat(int formatCode) { return formatCode == 1 || formatCode == 5 || formatCode == 6; }

// Samples of a raw trace decoded as ReadSamples decodes them.
void DecodeTrace(const SegyFile& file, const uint8_t* trace, float* values) {
    DecodeSamples(file.sampleCoding(), trace + file.sampleOffset(), file.samplesPerTrace, values);
}

}  // namespace

float MedianByRule(std::vector<float>& values) {
    const std::size_t n = values.size();
    const std::size_t zeros = std::size_t(std::count(values.begin(), values.end(), 0.0f));
    if (n == 0 || zeros == n) return 0;
    // A single nonzero value among none or one zero: the position would be 0; the value itself
    // is the only sensible median there.
    const std::size_t position = std::max<std::size_t>((n + zeros) / 2, 1);
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(position - 1), values.end());
    return values[position - 1];
}

TREVMAR_TRACE_LOOP TraceStats StatsOfSamples(const float* values, int count) {
    // Eight running sums side by side, in vector registers (four lanes of doubles for samples
    // 8i..8i+3, four for 8i+4..8i+7); the squares of floats are exact in doubles, and a zero
    // sample adds nothing to them. Each lane adds its samples in the order a loop over them
    // would, so the result does not depend on the processor.
    using Floats = float __attribute__((vector_size(16)));
    using Bits = int32_t __attribute__((vector_size(16)));
    using Doubles = double __attribute__((vector_size(32)));
    using Counts = int64_t __attribute__((vector_size(32)));
    Doubles sumLow = {}, sumHigh = {};
    Counts nonzeroLow = {}, nonzeroHigh = {};
    Floats largestLow = {}, largestHigh = {};
    const auto keepLarger = [](Floats& largest, Floats v) {
        const Floats magnitude = Floats(Bits(v) & 0x7FFFFFFF);
        const Bits larger = largest < magnitude;  // as std::max(largest, |v|), NaN kept out
        largest = Floats((Bits(magnitude) & larger) | (Bits(largest) & ~larger));
    };
    int k = 0;
    for (; k + 8 <= count; k += 8) {
        Floats low, high;
        std::memcpy(&low, values + k, sizeof low);
        std::memcpy(&high, values + k + 4, sizeof high);
        const Doubles dLow = __builtin_convertvector(low, Doubles);
        const Doubles dHigh = __builtin_convertvector(high, Doubles);
        sumLow += dLow * dLow;
        sumHigh += dHigh * dHigh;
        nonzeroLow -= Counts(dLow != 0);
        nonzeroHigh -= Counts(dHigh != 0);
        keepLarger(largestLow, low);
        keepLarger(largestHigh, high);
    }
    double sums[8];
    int64_t nonzero[8];
    float largest[8];
    for (int j = 0; j < 4; ++j) {
        sums[j] = sumLow[j];
        sums[j + 4] = sumHigh[j];
        nonzero[j] = nonzeroLow[j];
        nonzero[j + 4] = nonzeroHigh[j];
        largest[j] = largestLow[j];
        largest[j + 4] = largestHigh[j];
    }
    for (; k < count; ++k) {
        const float v = values[k];
        sums[0] += double(v) * double(v);
        nonzero[0] += v != 0;
        largest[0] = std::max(largest[0], std::fabs(v));
    }
    double sum = 0;
    int64_t counted = 0;
    TraceStats stats;
    for (int j = 0; j < 8; ++j) {
        sum += sums[j];
        counted += nonzero[j];
        stats.maxAbs = std::max(stats.maxAbs, largest[j]);
    }
    stats.rms = float(std::sqrt(sum / double(counted == 0 ? 1 : counted)));
    return stats;
}

TraceStats StatsOfTrace(const SegyFile& file, const uint8_t* trace, float* values) {
    DecodeTrace(file, trace, values);
    return StatsOfSamples(values, file.samplesPerTrace);
}

TraceStats ComputeTraceStats(SegyFile& file, int traceNumber) {
    std::vector<float> values(std::size_t(std::max(file.samplesPerTrace, 1)));
    file.ReadSamples(traceNumber, 1, file.samplesPerTrace, values.data());
    TraceStats stats = StatsOfSamples(values.data(), file.samplesPerTrace);
    stats.traceNumber = traceNumber;
    return stats;
}

namespace {

// The statistics of every trace, on every core, handed to `each` in trace order on the calling
// thread with the progress. False when `progress` stopped the pass.
bool ForEachTraceStats(SegyFile& file, const TraceProgress& progress,
                       const std::function<void(const TraceStats&)>& each) {
    const int64_t n = file.traceCount;
    if (n <= 0) return true;
    const std::size_t size = std::size_t(file.traceSize);
    return RunTracePipeline(
        file, {{1, n}},
        [&](TraceBlock& block) {
            static thread_local std::vector<float> values;
            values.resize(std::size_t(std::max(file.samplesPerTrace, 1)));
            block.values.resize(2 * std::size_t(block.count));
            for (int k = 0; k < block.count; ++k) {
                const TraceStats stats = StatsOfTrace(file, block.trace(k, size), values.data());
                block.values[2 * std::size_t(k)] = stats.maxAbs;  // floats, exact in doubles
                block.values[2 * std::size_t(k) + 1] = stats.rms;
            }
        },
        [&](TraceBlock& block) {
            for (int k = 0; k < block.count; ++k) {
                TraceStats stats;
                stats.traceNumber = int32_t(block.first + k);
                stats.maxAbs = float(block.values[2 * std::size_t(k)]);
                stats.rms = float(block.values[2 * std::size_t(k) + 1]);
                each(stats);
                if (progress && !progress(block.first + k)) return false;
            }
            return true;
        });
}

}  // namespace

std::vector<TraceStats> ComputeAllTraceStats(SegyFile& file, const TraceProgress& progress) {
    // Filled in on the calling thread while the workers read on: its new memory costs the run
    // nothing there.
    std::vector<TraceStats> all;
    all.reserve(std::size_t(std::max<int64_t>(file.traceCount, 0)));
    if (!ForEachTraceStats(file, progress, [&](const TraceStats& t) { all.push_back(t); }))
        return {};
    return all;
}

namespace {

// The file's statistics gathered a trace at a time.
class FileStatsGathering {
public:
    explicit FileStatsGathering(std::size_t traces) {
        rms_.reserve(traces);
        maxima_.reserve(traces);
    }
    void add(const TraceStats& t) {
        if (t.maxAbs > stats_.maxAbs) stats_.maxAbs = t.maxAbs;
        rms_.push_back(t.rms);
        maxima_.push_back(t.maxAbs);
    }
    FileStats finish() {
        stats_.medianRms = MedianByRule(rms_);
        stats_.medianMaxAbs = MedianByRule(maxima_);
        return stats_;
    }

private:
    FileStats stats_;
    std::vector<float> rms_, maxima_;
};

}  // namespace

FileStats FileStatsOf(const std::vector<TraceStats>& traces) {
    FileStatsGathering gathering(traces.size());
    for (const TraceStats& t : traces) gathering.add(t);
    return gathering.finish();
}

std::optional<FileStats> ComputeFileStats(SegyFile& file, const TraceProgress& progress) {
    // As FileStatsOf(ComputeAllTraceStats(...)), without the list of every trace's statistics.
    if (file.traceCount <= 0) return std::nullopt;
    FileStatsGathering gathering{std::size_t(file.traceCount)};
    if (!ForEachTraceStats(file, progress, [&](const TraceStats& t) { gathering.add(t); }))
        return std::nullopt;
    return gathering.finish();
}

ClipBytes EncodeClipLevel(const SegyFile& file, double level) {
    const double stored = IsFloatFormat(file.formatCode) ? FiniteFloatValue(level) : level;
    ClipBytes bytes;
    std::vector<uint8_t> trace(std::size_t(file.sampleOffset() + 8), 0);
    const std::size_t size = std::size_t(file.sampleSize);
    file.SetSample(trace.data(), SampleValue{1, stored});
    std::memcpy(bytes.above, trace.data() + file.sampleOffset(), size);
    file.SetSample(trace.data(), SampleValue{1, -stored});
    std::memcpy(bytes.below, trace.data() + file.sampleOffset(), size);
    return bytes;
}

namespace {

// Counts the samples of a trace beyond the level and, when asked, puts the level's bytes in
// their place. Four-byte words are compared and chosen without a branch per sample.
TREVMAR_TRACE_LOOP int64_t ClipWords(const float* values, int count, double level, uint32_t above,
                                     uint32_t below, uint8_t* samples, bool write) {
    int64_t beyond = 0;
    if (!write) {
        for (int k = 0; k < count; ++k)
            beyond += int64_t(double(values[k]) > level) | int64_t(double(values[k]) < -level);
        return beyond;
    }
    for (int k = 0; k < count; ++k) {
        const bool high = double(values[k]) > level, low = double(values[k]) < -level;
        beyond += int64_t(high) | int64_t(low);
        uint32_t word;
        std::memcpy(&word, samples + 4 * k, 4);
        word = high ? above : low ? below : word;
        std::memcpy(samples + 4 * k, &word, 4);
    }
    return beyond;
}

}  // namespace

int64_t ClipRawTrace(const SegyFile& file, uint8_t* trace, double level, const ClipBytes& bytes,
                     bool write) {
    int64_t beyond = 0;
    uint8_t* samples = trace + file.sampleOffset();
    const std::size_t size = std::size_t(file.sampleSize);
    // Every format but 32-bit and wider integers and doubles holds its values exactly in a float.
    static thread_local std::vector<float> values;
    const SampleCoding coding = file.sampleCoding();
    const bool floats = file.formatCode != 2 && (coding.revisionMajor < 2 ||
                                                 (coding.formatCode != 6 && coding.formatCode != 9 &&
                                                  coding.formatCode != 10 && coding.formatCode != 12));
    if (floats) {
        values.resize(std::size_t(file.samplesPerTrace));
        DecodeSampleFloats(coding, samples, file.samplesPerTrace, values.data());
        if (size == 4) {
            uint32_t above, below;
            std::memcpy(&above, bytes.above, 4);
            std::memcpy(&below, bytes.below, 4);
            return ClipWords(
                values.data(), file.samplesPerTrace, level, above, below, samples, write);
        }
        const float* v = values.data();
        bool any = false;
        for (int k = 0; k < file.samplesPerTrace; ++k)
            any |= double(v[k]) > level || double(v[k]) < -level;
        if (!any) return 0;
    }
    for (int k = 0; k < file.samplesPerTrace; ++k) {
        const double value = floats ? double(values[std::size_t(k)])
                                    : DecodeSampleValue(coding, samples, k);
        const uint8_t* clipped;
        if (value > level)
            clipped = bytes.above;
        else if (value < -level)
            clipped = bytes.below;
        else
            continue;
        ++beyond;
        if (!write) continue;
        uint8_t* at = samples + std::size_t(k) * size;
        switch (size) {  // sizes the compiler knows: a store, not a call
            case 8: std::memcpy(at, clipped, 8); break;
            case 4: std::memcpy(at, clipped, 4); break;
            case 3: std::memcpy(at, clipped, 3); break;
            case 2: std::memcpy(at, clipped, 2); break;
            default: *at = *clipped; break;
        }
    }
    return beyond;
}

namespace {

ClipOutcome ClipTraces(SegyFile& file, bool checkOnly, double level,
                       const std::vector<int32_t>* only, const TraceProgress& progress) {
    ClipOutcome outcome;
    const ClipBytes bytes = EncodeClipLevel(file, level);
    const std::size_t size = std::size_t(file.traceSize);
    InPlaceTraceWriter writer(file);
    const int64_t count = only ? int64_t(only->size()) : int64_t(file.traceCount);
    int64_t i = 0;  // traces visited
    RunTracePipeline(
        file, only ? SpansOfTraces(*only) : std::vector<TraceSpan>{{1, file.traceCount}},
        [&](TraceBlock& block) {
            for (int k = 0; k < block.count; ++k)
                block.values.push_back(
                    double(ClipRawTrace(file, block.trace(k, size), level, bytes, !checkOnly)));
        },
        [&](TraceBlock& block) {
            for (int k = 0; k < block.count; ++k, ++i) {
                const int64_t t = block.first + k;
                outcome.lastTrace = t;
                const int64_t beyond = int64_t(block.values[std::size_t(k)]);
                outcome.samplesBeyond += beyond;
                if (beyond > 0 && !checkOnly) {
                    writer.write(int(t), block.trace(k, size));
                    ++outcome.tracesWritten;
                } else {
                    writer.pass(int(t));
                }
                if (progress && !progress(t) && i + 1 < count) {
                    outcome.stopped = true;
                    return false;
                }
            }
            return true;
        });
    // Every trace that needed clipping is clipped once the last one visited is written (the
    // traces not visited never needed it).
    if (outcome.stopped)
        writer.flush();
    else
        writer.complete();
    outcome.through = writer.through();
    return outcome;
}

}  // namespace

ClipOutcome ClipAtValue(SegyFile& file, bool checkOnly, double level,
                        const TraceProgress& progress) {
    return ClipTraces(file, checkOnly, level, nullptr, progress);
}

float MedianMaximumLevel(const std::vector<TraceStats>& traces, double fraction) {
    std::vector<float> maxima;
    maxima.reserve(traces.size());
    for (const TraceStats& t : traces) maxima.push_back(t.maxAbs);
    // A level beyond the float range leaves every sample as it is, as the largest float does.
    return float(FiniteFloatValue(double(MedianByRule(maxima)) * fraction));
}

ClipOutcome ClipAtMedianMaximum(SegyFile& file, bool checkOnly, double fraction,
                                const TraceProgress& statsProgress,
                                const TraceProgress& clipProgress, float* levelUsed) {
    const std::vector<TraceStats> traces = ComputeAllTraceStats(file, statsProgress);
    if (traces.empty()) {
        ClipOutcome stopped;
        stopped.stopped = true;
        return stopped;
    }
    const float level = MedianMaximumLevel(traces, fraction);
    if (levelUsed) *levelUsed = level;
    // Traces whose largest absolute value stays below the level hold nothing to clip; they are
    // neither read again nor written. The others are visited in trace order.
    std::vector<int32_t> visit;
    for (const TraceStats& t : traces)
        if (!(t.maxAbs < level)) visit.push_back(t.traceNumber);
    return ClipTraces(file, checkOnly, double(level), &visit, clipProgress);
}

int64_t AgcWindowSamples(double seconds, int sampleInterval) {
    const double samples =
        RoundHalfAway(double(float(FiniteFloatValue(seconds))) * 1000000.0 / sampleInterval);
    if (!(samples > 0)) return 0;
    return samples >= 4e18 ? int64_t(4e18) : int64_t(samples);
}

namespace {

// The gain of every sample from the window's energy and count of nonzero samples, in a loop
// without a dependency from one sample to the next.
TREVMAR_TRACE_LOOP void ApplyAgcGain(float* values, const double* energy, const int32_t* nonzero,
                                     int n, double gain) {
    for (int k = 0; k < n; ++k) {
        const double e = energy[k];
        const float r = nonzero[k] > 0 && e >= 0 ? float(std::sqrt(e / double(nonzero[k]))) : 0.0f;
        double out = gain / double(r) * double(values[k]);
        out = out != out ? 0.0 : out;
        out = out < double(-FLT_MAX) ? double(-FLT_MAX) : out;
        out = out > double(FLT_MAX) ? double(FLT_MAX) : out;
        values[k] = r > 0 ? float(out) : 0.0f;
    }
}

}  // namespace

void AgcTrace(float* values, int64_t halfWindow, int n, float maxAbs, float ratio) {
    if (n <= 0) return;
    const double gain = double(float(double(ratio) * double(maxAbs)));
    const int64_t L = std::clamp<int64_t>(halfWindow, 0, n);
    static thread_local std::vector<double> energies;
    static thread_local std::vector<int32_t> counts;
    energies.resize(static_cast<std::size_t>(n));
    counts.resize(static_cast<std::size_t>(n));
    double energy = 0;
    int32_t nonzero = 0;
    const auto add = [&](int64_t i) {
        const double v = values[i];
        if (v != 0) {
            energy += v * v;
            ++nonzero;
        }
    };
    for (int64_t i = 0; i <= std::min<int64_t>(L, n - 1); ++i) add(i);
    for (int64_t k = 0; k < n; ++k) {
        if (k > 0) {
            if (k + L < n) add(k + L);
            const int64_t leaving = k - L - 1;
            if (leaving >= 0 && values[leaving] != 0) {
                const double v = values[leaving];
                energy -= v * v;
                --nonzero;
                // After a loud sample leaves a quiet window, the running difference keeps only
                // the rounding left from the loud one: the sum is made again from the window.
                if (energy < v * v * 1e-6) {
                    energy = 0;
                    for (int64_t i = std::max<int64_t>(k - L, 0);
                         i <= std::min<int64_t>(k + L, n - 1);
                         ++i)
                        if (values[i] != 0) energy += double(values[i]) * double(values[i]);
                }
            }
        }
        energies[std::size_t(k)] = energy;
        counts[std::size_t(k)] = nonzero;
    }
    ApplyAgcGain(values, energies.data(), counts.data(), n, gain);
}
