/*
 * Checks the fast sample codec against the core number conversions and against the SegyFile
 * object. The first test compares both IBM/IEEE bit conversions on two million seeded random words
 * and a fixed list of edge words. The second writes a one-trace file of 64 samples for each format
 * and fills a trace buffer with random bytes. It then requires DecodeSamples, DecodeSampleValue
 * and EncodeSamples to give, bit for bit, what the file object reads and writes for the same
 * bytes.
 */
#include "tools/signal/sample_codec.h"

#include <gtest/gtest.h>

#include <random>

#include "core/interaction.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "tests/support/segy_fixture.h"

namespace {

TEST(SampleCodec, IbmDecodingAgreesBitForBitWithTheCore) {
    // A fixed seed makes a failing word come back on every run, and the streamed hex value names
    // it.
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

TEST(SampleCodec, TracesDecodeAndEncodeAsTheFileObjectDoes) {
    TempDir dir;
    std::mt19937 random(7);
    for (int format : {1, 2, 3, 5, 8}) {
        SCOPED_TRACE(format);
        SegyLayout layout{64, format, 2000, 1};
        const std::string path = WriteSegy(dir.file("c.sgy"), layout);
        SilentInteraction quiet;
        auto file = SegyFile::Open(path, quiet);
        // Byte 240 is where the samples begin in this buffer, after the trace header; the offsets
        // below write into the first samples.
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
        // Writing the random trace into the file lets ReadSamples decode the very bytes that
        // DecodeSamples was given.
        file->WriteTrace(1, trace.data());
        file->ReadSamples(1, 1, 64, core.data());
        for (int k = 0; k < 64; ++k) {
            // Floats are compared as bit patterns because EXPECT_EQ on two NaNs fails and +0
            // equals -0 as values.
            EXPECT_EQ(FloatToBits(fast[std::size_t(k)]), FloatToBits(core[std::size_t(k)])) << k;
            // GetSample counts samples from 1, hence k + 1 against the 0-based k of
            // DecodeSampleValue.
            EXPECT_EQ(FloatToBits(float(DecodeSampleValue(format, trace.data() + 240, k))),
                      FloatToBits(float(file->GetSample(trace.data(), k + 1).value)));
        }
        // Both buffers start from the same random bytes, so the comparison also shows that
        // encoding leaves the trace header bytes alone.
        std::vector<uint8_t> encoded = trace, expected = trace;
        std::vector<float> values(64);
        for (float& v : values) v = float(int32_t(random())) / 1000.0f;
        values[0] = -0.75f;
        EncodeSamples(format, values.data(), 64, encoded.data() + 240);
        // SetSample takes 1-based sample numbers, so sample k gets values[k - 1].
        for (int k = 1; k <= 64; ++k)
            file->SetSample(expected.data(), SampleValue{k, values[std::size_t(k - 1)]});
        EXPECT_EQ(encoded, expected);
    }
}

}  // namespace
