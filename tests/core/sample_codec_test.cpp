#include "core/sample_codec.h"

#include <gtest/gtest.h>

#include <cmath>

#include <random>

#include "core/interaction.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "tests/support/segy_fixture.h"

namespace {

TEST(SampleCodec, IbmDecodingAgreesBitForBitWithTheCore) {
    std::mt19937 random(12345);
    for (int i = 0; i < 2000000; ++i) {
        const uint32_t bits = random();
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
            w = (w & 0x80FFFFFFu) | (exponent << 24);
            if (k % 11 == 0) w &= 0x80000000u;  // zeros, both signs
            WriteInt32BE(int32_t(w), std::size_t(4 * k), bytes.data());
            uint32_t f = random();
            if (((f >> 23) & 0xFF) == 0xFF || ((f >> 23) & 0xFF) == 0) f ^= 0x20000000u;
            if (k % 13 == 0) f &= 0x80000000u;
            floats[std::size_t(k)] = BitsToFloat(f);
        }
        if (round % 3 == 1) {  // one value beyond the fast range
            const std::size_t at = random() % n;
            const uint32_t outside[] = {0x00000001u, 0x26800000u, 0x7FFFFFFFu, 0xE1100000u};
            WriteInt32BE(int32_t(outside[round % 4]), 4 * at, bytes.data());
            const uint32_t special[] = {0x00000001u, 0x7F800000u, 0xFFC00000u, 0x80400000u};
            floats[at] = BitsToFloat(special[round % 4]);
        }
        DecodeSampleFloats(1, bytes.data(), n, values.data());
        EncodeSamples(1, floats.data(), n, encoded.data());
        for (int k = 0; k < n; ++k) {
            const uint32_t w = uint32_t(ReadInt32BE(bytes.data(), std::size_t(4 * k)));
            ASSERT_EQ(FloatToBits(values[std::size_t(k)]), FastIbmBitsToIeeeBits(w))
                << std::hex << w;
            ASSERT_EQ(uint32_t(ReadInt32BE(encoded.data(), std::size_t(4 * k))),
                      FastIeeeBitsToIbmBits(FloatToBits(floats[std::size_t(k)])))
                << std::hex << FloatToBits(floats[std::size_t(k)]);
        }
    }
}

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
            WriteInt32BE(int32_t(0x7FC00000), 240, trace.data());
            WriteInt32BE(int32_t(0xFF800000), 244, trace.data());
        }
        if (format == 1) WriteInt32BE(int32_t(0x7FFFFFFF), 240, trace.data());
        std::vector<float> fast(64), core(64);
        DecodeSamples(format, trace.data() + 240, 64, fast.data());
        file->WriteTrace(1, trace.data());
        file->ReadSamples(1, 1, 64, core.data());
        for (int k = 0; k < 64; ++k) {
            // One sample at a time, as the file object gives each, infinities held to the
            // largest and the smallest float.
            float one = float(file->GetSample(trace.data(), k + 1).value);
            if (std::isinf(one)) one = one > 0 ? 3.4e38f : 1.4e-45f;
            EXPECT_EQ(FloatToBits(fast[std::size_t(k)]), FloatToBits(one)) << k;
            EXPECT_EQ(FloatToBits(fast[std::size_t(k)]), FloatToBits(core[std::size_t(k)])) << k;
            EXPECT_EQ(FloatToBits(float(DecodeSampleValue(format, trace.data() + 240, k))),
                      FloatToBits(float(file->GetSample(trace.data(), k + 1).value)));
        }
        std::vector<uint8_t> encoded = trace, expected = trace;
        std::vector<float> values(64);
        for (float& v : values) v = float(int32_t(random())) / 1000.0f;
        values[0] = -0.75f;
        EncodeSamples(format, values.data(), 64, encoded.data() + 240);
        for (int k = 1; k <= 64; ++k)
            file->SetSample(expected.data(), SampleValue{k, values[std::size_t(k - 1)]});
        EXPECT_EQ(encoded, expected);
    }
}

}  // namespace
