// Integer words in the three byte orders, and samples of every format in each: what is stored
// for a value, and that decoding gives the value back.
#include "core/byte_order.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/sample_codec.h"
#include "core/segy_layout.h"

namespace {

// The marker 0x01020304 has four distinct bytes, so each layout shows in the stored bytes: big
// endian keeps them as 1 2 3 4, little endian reverses them to 4 3 2 1, and pair swapped exchanges
// the two bytes inside each 16-bit half, giving 2 1 4 3.
TEST(ByteOrder, TheMarkerWordAsEachOrderStoresIt) {
    const struct {
        ByteOrder order;
        std::vector<uint8_t> stored;
    } cases[] = {
        {ByteOrder::BigEndian, {1, 2, 3, 4}},
        {ByteOrder::LittleEndian, {4, 3, 2, 1}},
        {ByteOrder::PairSwapped, {2, 1, 4, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ByteOrderName(c.order));
        // Eight zeroed bytes, so that the 64-bit round trip further down fits in the same buffer
        // as the 32-bit marker.
        uint8_t word[8] = {};
        WriteU32(0x01020304u, 0, word, c.order);
        EXPECT_EQ(std::vector<uint8_t>(word, word + 4), c.stored);
        EXPECT_EQ(ReadU32(word, 0, c.order), 0x01020304u);
        // Writing 0xFFFE at offset 2 replaces the second half of the marker, and reading it back
        // as signed must give -2, which checks that ReadI16 sign-extends in every order.
        WriteU16(0xFFFEu, 2, word, c.order);
        EXPECT_EQ(ReadI16(word, 2, c.order), -2);
        WriteU64(0x0102030405060708ull, 0, word, c.order);
        EXPECT_EQ(ReadU64(word, 0, c.order), 0x0102030405060708ull);
        uint8_t swapped[8];
        std::copy(word, word + 8, swapped);
        // The eight bytes were written in c.order, and after SwapWords with that order they must
        // read as big endian, so SwapWords turns words stored in the given order into big-endian
        // layout; for BigEndian that leaves the bytes as they are.
        SwapWords(swapped, 1, 8, c.order);
        EXPECT_EQ(ReadU64(swapped, 0, ByteOrder::BigEndian), 0x0102030405060708ull);
        // Only the 24-bit read-back is checked here, not the stored bytes.
        WriteU24(0xABCDEFu, 0, word, c.order);
        EXPECT_EQ(ReadU24(word, 0, c.order), 0xABCDEFu);
    }
}

// The values sit at the ends of each integer code's range: code 3 spans -32768 to 32767, code 7
// spans -8388608 to 8388607 (24-bit signed), code 15 reaches 16777215 and code 16 reaches 255. For
// code 12, 18446744073709549568 is the largest double below 2^64, so it fits an unsigned 64-bit
// word, and code 9 holds -2^53.
TEST(SampleCodec, EveryFormatInEveryByteOrderKeepsItsValues) {
    struct Format {
        int code, revision;
        std::vector<double> values;  // each stored exactly by the format
    } formats[] = {
        {1, 0, {0, 1.5, -2.25, 1e6}},        {2, 0, {0, -7, 2147483647}},
        {3, 0, {-32768, -1, 32767}},         {5, 0, {0.1f, -3e30f, 0}},
        {8, 0, {-128, 0, 127}},              {6, 2, {0.1, -1e300, 3}},
        {7, 2, {-8388608, -1, 8388607}},     {9, 2, {-9007199254740992.0, 5}},
        {10, 2, {0, 4294967295.0}},          {11, 2, {0, 65535}},
        {12, 2, {0, 18446744073709549568.0}}, {15, 2, {0, 16777215}},
        {16, 2, {0, 255}},
    };
    for (const ByteOrder order :
         {ByteOrder::BigEndian, ByteOrder::LittleEndian, ByteOrder::PairSwapped}) {
        for (const Format& f : formats) {
            SCOPED_TRACE(std::string(ByteOrderName(order)) + " format " + std::to_string(f.code));
            const SampleCoding coding{f.code, order, f.revision};
            // A size of 0 means the code is unknown at that revision (see the checks at the end of
            // the test), so the assert stops the case before a zero-length buffer is used.
            const int size = SampleSizeForFormat(f.code, f.revision);
            ASSERT_GT(size, 0);
            std::vector<uint8_t> stored(f.values.size() * std::size_t(size));
            for (std::size_t k = 0; k < f.values.size(); ++k)
                EncodeSampleValue(coding, f.values[k], stored.data() + k * std::size_t(size));
            std::vector<float> floats(f.values.size());
            // The whole buffer is decoded at once into floats and, below, compared index by index
            // with DecodeSampleValue, which gives a double and takes the sample's index rather
            // than its byte offset.
            DecodeSampleFloats(coding, stored.data(), int(f.values.size()), floats.data());
            for (std::size_t k = 0; k < f.values.size(); ++k) {
                EXPECT_EQ(DecodeSampleValue(coding, stored.data(), int(k)), f.values[k]);
                EXPECT_EQ(floats[k], float(f.values[k]));
            }
            // Whole traces of floats come back as they went in, for the values a float holds.
            std::vector<float> asFloats;
            // Only values that survive a trip through float are kept: for example 2147483647 under
            // code 2 and 0.1 under code 6 are dropped, while 0.1f under code 5 is kept.
            for (const double v : f.values)
                if (double(float(v)) == v) asFloats.push_back(float(v));
            // Sized from the full set of stored values, so it is never smaller than what
            // EncodeSamples writes for the filtered floats.
            std::vector<uint8_t> whole(stored.size());
            EncodeSamples(coding, asFloats.data(), int(asFloats.size()), whole.data());
            std::vector<float> back(asFloats.size());
            DecodeSampleFloats(coding, whole.data(), int(back.size()), back.data());
            EXPECT_EQ(back, asFloats);
        }
    }
    // Codes 7 and up (and 6 as a double) exist only from revision 2 on.
    EXPECT_EQ(SampleSizeForFormat(6, 1), 4);
    // A size of 0 signals an unknown code, for example code 7 before revision 2 and code 16 at
    // revision 0.
    EXPECT_EQ(SampleSizeForFormat(7, 1), 0);
    EXPECT_EQ(SampleSizeForFormat(16, 0), 0);
    EXPECT_EQ(SampleSizeForFormat(16, 2), 1);
}

}  // namespace
