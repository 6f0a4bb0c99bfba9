/*
 * Ties the bulk sample converters to the per-sample ones. The fast IBM/IEEE bit conversions are
 * checked against the core ones, whole-trace DecodeSampleFloats and EncodeSamples against the fast
 * per-value functions, and trace coding against what a SegyFile object does with the same bytes.
 * It also checks how integer formats clamp. Floats are compared through FloatToBits so signed
 * zeros and NaN patterns must match exactly. Generators are seeded, so every run sees the same
 * inputs.
 */
#include "core/sample_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <random>

#include "core/interaction.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "tests/support/segy_fixture.h"

namespace {

// Each random word is fed to both directions, as IBM bits and as IEEE bits. A fixed list then
// covers both zeros, all-ones, extreme exponents and tiny fractions that random draws seldom hit.
TEST(SampleCodec, IbmDecodingAgreesBitForBitWithTheCore) {
    std::mt19937 random(12345);
    for (int i = 0; i < 2000000; ++i) {
        const uint32_t bits = random();
        // ASSERT stops at the first differing word, printed in hex, instead of reporting millions
        // of failures.
        ASSERT_EQ(FastIbmBitsToIeeeBits(bits), IbmBitsToIeeeBits(bits)) << std::hex << bits;
        ASSERT_EQ(FastIeeeBitsToIbmBits(bits), IeeeBitsToIbmBits(bits)) << std::hex << bits;
    }
    for (uint32_t bits : {0u,
                          0x80000000u,
                          0x00000001u,
                          0x7FFFFFFFu,
                          0xFFFFFFFFu,
                          0x00100000u,
                          0x41100000u,
                          0x60FFFFFFu,
                          0x21000001u}) {
        EXPECT_EQ(FastIbmBitsToIeeeBits(bits), IbmBitsToIeeeBits(bits)) << std::hex << bits;
        EXPECT_EQ(FastIeeeBitsToIbmBits(bits), IeeeBitsToIbmBits(bits)) << std::hex << bits;
    }
}

// Whole traces take a vector path when every value lies in the normal float range and fall back
// to the exact per-sample conversion otherwise; both must give the same bits as the per-sample
// functions. Traces of ordinary values, with zeros of both signs, and with one value outside.
TEST(SampleCodec, WholeTracesConvertAsEachSampleDoes) {
    std::mt19937 random(99);
    const int n = 77;  // not a multiple of any vector width
    std::vector<uint8_t> bytes(4 * n), encoded(4 * n);
    std::vector<float> values(n), floats(n);
    for (int round = 0; round < 20000; ++round) {
        for (int k = 0; k < n; ++k) {
            uint32_t w = random();
            const uint32_t exponent = 39 + random() % 57;  // 39..95: the normal float range
            // The mask keeps the sign and 24-bit fraction, and the new exponent fills bits 24 to
            // 30; 95 still fits in seven bits.
            w = (w & 0x80FFFFFFu) | (exponent << 24);
            if (k % 11 == 0) w &= 0x80000000u;  // zeros, both signs
            WriteInt32BE(int32_t(w), std::size_t(4 * k), bytes.data());
            uint32_t f = random();
            // Flipping bit 29 moves an all-ones float exponent (infinity, NaN) to 0xBF and a zero
            // exponent (zero, subnormal) to 0x40, both in the normal range.
            if (((f >> 23) & 0xFF) == 0xFF || ((f >> 23) & 0xFF) == 0) f ^= 0x20000000u;
            if (k % 13 == 0) f &= 0x80000000u;
            floats[std::size_t(k)] = BitsToFloat(f);
        }
        // Because round % 3 == 1 gives rounds 1, 4, 7, 10…, round % 4 cycles through 1, 0, 3, 2,
        // so every entry of both tables is used.
        if (round % 3 == 1) {  // one value beyond the fast range
            const std::size_t at = random() % n;
            const uint32_t outside[] = {0x00000001u, 0x26800000u, 0x7FFFFFFFu, 0xE1100000u};
            WriteInt32BE(int32_t(outside[round % 4]), 4 * at, bytes.data());
            const uint32_t special[] = {0x00000001u, 0x7F800000u, 0xFFC00000u, 0x80400000u};
            floats[at] = BitsToFloat(special[round % 4]);
        }
        // Format 1 in both directions, so the IBM words and IEEE floats above take the trace-wide
        // paths.
        DecodeSampleFloats(1, bytes.data(), n, values.data());
        EncodeSamples(1, floats.data(), n, encoded.data());
        for (int k = 0; k < n; ++k) {
            const uint32_t w = uint32_t(ReadInt32BE(bytes.data(), std::size_t(4 * k)));
            // Expected bits come from the fast per-value functions, which the previous test ties
            // to the core.
            ASSERT_EQ(FloatToBits(values[std::size_t(k)]), FastIbmBitsToIeeeBits(w))
                << std::hex << w;
            ASSERT_EQ(uint32_t(ReadInt32BE(encoded.data(), std::size_t(4 * k))),
                      FastIeeeBitsToIbmBits(FloatToBits(floats[std::size_t(k)])))
                << std::hex << FloatToBits(floats[std::size_t(k)]);
        }
    }
}

// For each format, random trace bytes are decoded three ways and must agree: DecodeSamples,
// GetSample one sample at a time, and ReadSamples after the trace is written to the file. Random
// values are then encoded by EncodeSamples and by SetSample.
TEST(SampleCodec, TracesDecodeAndEncodeAsTheFileObjectDoes) {
    TempDir dir;
    std::mt19937 random(7);
    for (int format : {1, 2, 3, 5, 8}) {
        SCOPED_TRACE(format);
        SegyLayout layout{64, format, 2000, 1};
        const std::string path = WriteSegy(dir.file("c.sgy"), layout);
        SilentInteraction quiet;
        auto file = SegyFile::Open(path, quiet);
        std::vector<uint8_t> trace(std::size_t(file->traceSize));
        for (auto& b : trace) b = uint8_t(random());
        // Special values among the random ones: NaN, infinities, zeros.
        if (format == 5) {
            // Samples start at byte 240, after the trace header, so these are the first two
            // format-5 samples.
            WriteInt32BE(int32_t(0x7FC00000), 240, trace.data());
            WriteInt32BE(int32_t(0xFF800000), 244, trace.data());
        }
        // This IBM word is beyond the float range; the file object's ReadSamples reads it as
        // 3.4e38f.
        if (format == 1) WriteInt32BE(int32_t(0x7FFFFFFF), 240, trace.data());
        std::vector<float> fast(64), core(64);
        DecodeSamples(format, trace.data() + 240, 64, fast.data());
        // Writing the random trace to trace 1 makes ReadSamples read exactly these bytes.
        file->WriteTrace(1, trace.data());
        file->ReadSamples(1, 1, 64, core.data());
        for (int k = 0; k < 64; ++k) {
            // One sample at a time, as the file object gives each, infinities held to the
            // largest and the smallest float.
            float one = float(file->GetSample(trace.data(), k + 1).value);
            // A negative infinity is compared as 1.4e-45f, the same replacement ReadSamples makes
            // for it.
            if (std::isinf(one)) one = one > 0 ? 3.4e38f : 1.4e-45f;
            EXPECT_EQ(FloatToBits(fast[std::size_t(k)]), FloatToBits(one)) << k;
            EXPECT_EQ(FloatToBits(fast[std::size_t(k)]), FloatToBits(core[std::size_t(k)])) << k;
            // DecodeSampleValue counts samples from zero and GetSample from one. Here the raw
            // values are compared without replacing infinities.
            EXPECT_EQ(FloatToBits(float(DecodeSampleValue(format, trace.data() + 240, k))),
                      FloatToBits(float(file->GetSample(trace.data(), k + 1).value)));
        }
        // Both buffers start as the same trace, so header bytes and untouched bytes must match as
        // well.
        std::vector<uint8_t> encoded = trace, expected = trace;
        std::vector<float> values(64);
        // int32 values divided by 1000 reach about ±2.1e6, beyond the 1- and 2-byte formats, so
        // clamping must also agree. -0.75 checks truncation toward zero.
        for (float& v : values) v = float(int32_t(random())) / 1000.0f;
        values[0] = -0.75f;
        EncodeSamples(format, values.data(), 64, encoded.data() + 240);
        for (int k = 1; k <= 64; ++k)
            file->SetSample(expected.data(), SampleValue{k, values[std::size_t(k - 1)]});
        EXPECT_EQ(encoded, expected);
    }
}

// Integer formats hold a value beyond their range at its nearest end, and say so; a value at
// the end itself, or one that truncates into the range, is stored as it is.
TEST(SampleCodec, IntegerFormatsHoldWhatLiesBeyondTheirRange) {
    struct Format {
        int code, bytes;
        bool isSigned;
    };
    // Ten integer codes cover 1, 2, 3, 4 and 8 byte words, signed and unsigned.
    const Format formats[] = {{2, 4, true},   {3, 2, true},   {7, 3, true},  {8, 1, true},
                              {9, 8, true},   {10, 4, false}, {11, 2, false}, {12, 8, false},
                              {15, 3, false}, {16, 1, false}};
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Format& f : formats)
        for (ByteOrder order : {ByteOrder::BigEndian, ByteOrder::LittleEndian, ByteOrder::PairSwapped}) {
            SCOPED_TRACE(std::to_string(f.code) + " " + ByteOrderName(order));
            const SampleCoding coding{f.code, order, 2};
            const int bits = 8 * f.bytes;
            // The stored word read back without the codec, as a signed or unsigned number.
            const auto stored = [&](const uint8_t* p) -> long double {
                uint64_t raw = 0;
                switch (f.bytes) {
                    case 1: raw = p[0]; break;
                    case 2: raw = ReadU16(p, 0, order); break;
                    case 3: raw = ReadU24(p, 0, order); break;
                    case 4: raw = ReadU32(p, 0, order); break;
                    default: raw = ReadU64(p, 0, order); break;
                }
                if (!f.isSigned) return (long double)raw;
                const int unused = 64 - bits;
                return (long double)(unused == 0 ? int64_t(raw) : int64_t(raw << unused) >> unused);
            };
            // For example, two signed bytes give 32767 and -32768, and two unsigned bytes give
            // 65535 and 0.
            const long double top = f.isSigned ? std::ldexp(1.0L, bits - 1) - 1 : std::ldexp(1.0L, bits) - 1;
            const long double bottom = f.isSigned ? -std::ldexp(1.0L, bits - 1) : 0;
            struct Case {
                double value;
                long double expected;
                bool held;
            };
            // A Case gives the input, the number expected in the word and whether
            // EncodeSampleValue must report holding it. Infinities and values at 2^(bits+1) are
            // held at the ends. NaN stores 0 unreported, -0.9 truncates to 0 and 12.7 to 12,
            // neither held.
            std::vector<Case> cases = {{inf, top, true}, {-inf, bottom, true}, {nan, 0, false},
                                       {-0.9, 0, false}, {12.7, 12, false},
                                       {double(std::ldexp(1.0L, bits + 1)), top, true},
                                       {-std::ldexp(1.0, bits + 1), bottom, true}};
            // A value exactly at an end, or one that truncates onto it such as top + 0.5, is
            // stored unreported; one beyond it, such as top + 1, is held.
            if (bits < 64) {
                cases.push_back({double(top), top, false});
                cases.push_back({double(top) + 1, top, true});
                cases.push_back({double(top) + 0.5, top, false});
                cases.push_back({double(bottom), bottom, false});
                cases.push_back({double(bottom) - 1, bottom, true});
            } else {
                // The ends of 64 bits as far as a double reaches them.
                cases.push_back({double(std::ldexp(1.0L, f.isSigned ? 63 : 64)), top, true});
                cases.push_back({f.isSigned ? -std::ldexp(1.0, 63) : 0.0, bottom, false});
                cases.push_back({std::ldexp(1.0, f.isSigned ? 62 : 63) * 1.5,
                                 std::ldexp(1.0L, f.isSigned ? 62 : 63) * 1.5L, false});
            }
            // For unsigned formats, -1 is beyond the bottom end and is held at 0.
            if (!f.isSigned) cases.push_back({-1, 0, true});
            for (const Case& c : cases) {
                // Eight zeroed bytes fit the widest format, and bytes a narrower format leaves
                // alone read as zero.
                uint8_t word[8] = {};
                EXPECT_EQ(EncodeSampleValue(coding, c.value, word), c.held) << c.value;
                EXPECT_EQ(stored(word), c.expected) << c.value;
            }
            // Whole traces of floats count what they held.
            const std::vector<float> values = {0.0f, float(top) * 4.0f, -1e30f, 3.0f, 1e30f};
            std::vector<uint8_t> samples(values.size() * std::size_t(f.bytes));
            EXPECT_EQ(EncodeSamples(coding, values.data(), int(values.size()), samples.data()),
                      3);
            EXPECT_EQ(stored(samples.data() + f.bytes), top);
            EXPECT_EQ(stored(samples.data() + 2 * f.bytes), bottom);
            EXPECT_EQ(stored(samples.data() + 3 * f.bytes), 3);
        }
    // Float formats hold nothing.
    const std::vector<float> huge = {1e30f, -1e30f};
    uint8_t bytes[8];
    // Formats 1 and 5 report no held values, even for ±1e30.
    for (int code : {1, 5}) EXPECT_EQ(EncodeSamples(code, huge.data(), 2, bytes), 0);
}

}  // namespace
