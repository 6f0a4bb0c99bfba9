// Integer samples that a tool computes beyond their format's range are held at its limits, in
// every integer format and byte order, and the run says how many. Each case runs a tool on a
// file of integer samples and on an IEEE copy of the same samples: the integer file must come
// out as the IEEE one, truncated toward zero and held at the ends of the format's range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "core/byte_order.h"
#include "core/segy_file.h"
#include "tests/support/layout_fixture.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"
#include "tools/signal/filter_files.h"
#include "tools/signal/resample.h"
#include "tools/signal/scale_amp.h"

namespace {

struct IntegerFormat {
    int code;
    int bytes;
    bool isSigned;
    int bits() const { return 8 * bytes; }
    // The ends of the range, and the largest value a float holds exactly within it (the IEEE
    // copy must hold the same samples).
    double lowest() const { return isSigned ? -std::ldexp(1.0, bits() - 1) : 0.0; }
    double highestFloat() const {
        const int top = isSigned ? bits() - 1 : bits();
        return top <= 24 ? std::ldexp(1.0, top) - 1 : std::ldexp(1.0, top) - std::ldexp(1.0, top - 24);
    }
};

const IntegerFormat kFormats[] = {{2, 4, true},   {3, 2, true},   {7, 3, true},  {8, 1, true},
                                  {9, 8, true},   {10, 4, false}, {11, 2, false}, {12, 8, false},
                                  {15, 3, false}, {16, 1, false}};

// A stored integer sample read straight from the bytes, as signed or unsigned 64 bits.
struct Stored {
    int64_t asSigned = 0;
    uint64_t asUnsigned = 0;
};

Stored ReadStored(const uint8_t* p, const IntegerFormat& f, ByteOrder order) {
    uint64_t raw = 0;
    switch (f.bytes) {
        case 1: raw = p[0]; break;
        case 2: raw = ReadU16(p, 0, order); break;
        case 3: raw = ReadU24(p, 0, order); break;
        case 4: raw = ReadU32(p, 0, order); break;
        default: raw = ReadU64(p, 0, order); break;
    }
    Stored s;
    s.asUnsigned = raw;
    const int unused = 64 - f.bits();
    s.asSigned = unused == 0 ? int64_t(raw) : int64_t(raw << unused) >> unused;
    return s;
}

void WriteStored(double value, const IntegerFormat& f, ByteOrder order, uint8_t* p) {
    const uint64_t raw = f.isSigned ? uint64_t(int64_t(value)) : uint64_t(value);
    switch (f.bytes) {
        case 1: p[0] = uint8_t(raw); break;
        case 2: WriteU16(uint32_t(raw), 0, p, order); break;
        case 3: WriteU24(uint32_t(raw), 0, p, order); break;
        case 4: WriteU32(uint32_t(raw), 0, p, order); break;
        default: WriteU64(raw, 0, p, order); break;
    }
}

// What the integer file must hold where the IEEE copy holds `value`; `held` when it lay beyond
// the range.
Stored Expected(float value, const IntegerFormat& f, bool& held) {
    const double whole = std::trunc(double(value));
    const double limit = std::ldexp(1.0, f.isSigned ? f.bits() - 1 : f.bits());
    Stored s;
    held = whole >= limit || whole < (f.isSigned ? -limit : 0.0);
    if (f.isSigned) {
        if (whole >= limit)
            s.asSigned = f.bits() == 64 ? INT64_MAX : int64_t(limit) - 1;
        else if (whole < -limit)
            s.asSigned = f.bits() == 64 ? INT64_MIN : -int64_t(limit);
        else
            s.asSigned = int64_t(whole);
    } else {
        if (whole >= limit)
            s.asUnsigned = f.bits() == 64 ? UINT64_MAX : uint64_t(limit) - 1;
        else if (whole < 0)
            s.asUnsigned = 0;
        else
            s.asUnsigned = uint64_t(whole);
    }
    return s;
}

constexpr int kSamples = 64, kTraces = 3;

// A square wave between the ends of the range (or, given an amplitude, between -amplitude and
// amplitude, 0 for unsigned formats, as far as the format reaches), shifted from trace to
// trace: a band-pass or an interpolation of it overshoots both ends.
double SquareWave(const IntegerFormat& f, double amplitude, int trace, int k) {
    const bool high = ((k + trace) / 8) % 2 == 0;
    if (amplitude == 0) return high ? f.highestFloat() : f.lowest();
    amplitude = std::min(amplitude, f.highestFloat());
    return high ? amplitude : f.isSigned ? -amplitude : 0.0;
}

LayoutPlan Plan(ByteOrder order, int formatCode) {
    LayoutPlan plan;
    plan.order = order;
    plan.revisionMajor = 2;
    plan.marker = true;
    plan.formatCode = formatCode;
    plan.samples = kSamples;
    plan.traces = kTraces;
    plan.interval = 4000;
    return plan;
}

// The file of the plan with the square wave as its samples.
std::string WriteSquareWaves(const std::string& path, const LayoutPlan& plan,
                             const IntegerFormat& f, double amplitude) {
    std::vector<uint8_t> bytes = MakeLayoutFile(plan);
    for (int t = 1; t <= kTraces; ++t)
        for (int k = 0; k < kSamples; ++k) {
            uint8_t* p = bytes.data() + LayoutTraceStart(plan, t) + 240;
            if (plan.formatCode == 5) {
                const float v = float(SquareWave(f, amplitude, t, k));
                uint32_t bits;
                std::memcpy(&bits, &v, 4);
                WriteU32(bits, std::size_t(4 * k), p, plan.order);
            } else {
                WriteStored(SquareWave(f, amplitude, t, k), f, plan.order,
                            p + std::size_t(k) * f.bytes);
            }
        }
    WriteBytes(path, bytes);
    return path;
}

struct Tool {
    const char* name;
    std::function<void(const std::string&, const IntegerFormat&, Interaction&)> run;
    bool alwaysHolds;  // its run on the square waves must hold samples in every format
    double amplitude;  // of the square waves; 0: the whole range of the format
};

const Tool kTools[] = {
    {"filter",
     [](const std::string& p, const IntegerFormat&, Interaction& ui) { FilterFiles({p}, {}, ui); },
     true, 0},
    {"clip",
     [](const std::string& p, const IntegerFormat& f, Interaction& ui) {
         ClipSettings clip;
         clip.use = ClipLevel::SetValue;
         clip.setValue = std::ldexp(1.0, f.isSigned ? f.bits() - 2 : f.bits() - 1);
         ClipFiles({p}, clip, ui);
     },
     false, 0},
    // Ordinary amplitudes: the samples clipped to -500 are negative numbers of 64 bits too.
    {"clip at 500",
     [](const std::string& p, const IntegerFormat& f, Interaction& ui) {
         ClipSettings clip;
         clip.use = ClipLevel::SetValue;
         clip.setValue = std::min(500.0, std::trunc(f.highestFloat() / 2));
         ClipFiles({p}, clip, ui);
     },
     false, 1000},
    {"agc", [](const std::string& p, const IntegerFormat&, Interaction& ui) { AgcFiles({p}, 0.1, ui); },
     false, 0},
    {"resample",
     [](const std::string& p, const IntegerFormat&, Interaction& ui) {
         ResampleSettings settings;
         settings.setSampleInterval = true;
         settings.newSampleInterval = 1000;
         ResampleFiles({p}, settings, ui);
     },
     true, 0},
};

// One tool on one format in one byte order; a failed assertion ends this case only.
void CheckAgainstIeeeCopy(const Tool& tool, const IntegerFormat& f, ByteOrder order) {
    TempDir dir;
    const std::string integers =
        WriteSquareWaves(dir.file("int.sgy"), Plan(order, f.code), f, tool.amplitude);
    const std::string floats =
        WriteSquareWaves(dir.file("ieee.sgy"), Plan(order, 5), f, tool.amplitude);
    ScriptedInteraction ui, ieeeUi;
    tool.run(integers, f, ui);
    tool.run(floats, f, ieeeUi);

    auto a = SegyFile::Open(integers, ui);
    auto b = SegyFile::Open(floats, ieeeUi);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->formatCode, f.code);
    ASSERT_EQ(a->samplesPerTrace, b->samplesPerTrace);
    ASSERT_EQ(a->traceCount, b->traceCount);
    int64_t held = 0;
    std::vector<uint8_t> trace(std::size_t(a->traceSize));
    std::vector<float> values(std::size_t(b->samplesPerTrace));
    for (int t = 1; t <= a->traceCount; ++t) {
        a->ReadTrace(t, trace.data());
        b->ReadSamples(t, 1, b->samplesPerTrace, values.data());
        for (int k = 0; k < a->samplesPerTrace; ++k) {
            bool beyond = false;
            const Stored want = Expected(values[std::size_t(k)], f, beyond);
            held += beyond;
            const Stored got = ReadStored(
                trace.data() + a->sampleOffset() + std::size_t(k) * f.bytes, f, a->byteOrder());
            if (f.isSigned) {
                ASSERT_EQ(got.asSigned, want.asSigned)
                    << "trace " << t << " sample " << k + 1 << ": " << values[std::size_t(k)];
            } else {
                ASSERT_EQ(got.asUnsigned, want.asUnsigned)
                    << "trace " << t << " sample " << k + 1 << ": " << values[std::size_t(k)];
            }
        }
    }
    if (tool.alwaysHolds) {
        EXPECT_GT(held, 0);
    }
    // The run says how many, in the clip's words, and says nothing when none was.
    const std::string said = "number of samples clipped = " + std::to_string(held) + " in " +
                             integers + " (beyond the range of sample format " +
                             std::to_string(f.code) + ", held at its limits)";
    bool told = false, toldOther = false;
    for (const auto& m : ui.messages) {
        told = told || m.text.find(said) != std::string::npos;
        toldOther = toldOther || m.text.find("number of samples clipped") != std::string::npos;
    }
    EXPECT_EQ(told, held > 0);
    EXPECT_EQ(toldOther, held > 0);
    for (const auto& m : ieeeUi.messages)
        EXPECT_EQ(m.text.find("number of samples clipped"), std::string::npos);
}

TEST(HeldSamples, EveryIntegerFormatInEveryByteOrderHoldsWhatAnIeeeCopyHasBeyondItsRange) {
    for (const Tool& tool : kTools)
        for (const IntegerFormat& f : kFormats)
            for (ByteOrder order :
                 {ByteOrder::BigEndian, ByteOrder::LittleEndian, ByteOrder::PairSwapped}) {
                SCOPED_TRACE(std::string(tool.name) + ", format " + std::to_string(f.code) +
                             ", " + ByteOrderName(order));
                CheckAgainstIeeeCopy(tool, f, order);
            }
}

}  // namespace
