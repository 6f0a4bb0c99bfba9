/*
 * Tests the number conversions that reading SEG-Y depends on: IBM and IEEE single floats,
 * big-endian integer words, header values written with rounding and wrap, header format lookup,
 * EBCDIC text and a point-in-polygon test. The two local helpers pass a 32-bit word through a
 * 4-byte big-endian buffer, so the tests compare bit patterns rather than float values, which
 * keeps -0.0, infinities and NaN apart. The tests share no state and can run in any order.
 */
#include "core/number_formats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Writes the IBM word big-endian, decodes it with IbmToFloat and returns the IEEE bits of the
// result.
uint32_t IbmToIeee(uint32_t ibm) {
    uint8_t b[4];
    WriteInt32BE(int32_t(ibm), 0, b);
    return FloatToBits(IbmToFloat(b, 0));
}

// The reverse trip: FloatToIbm fills the buffer, and its four bytes are read back as one
// big-endian word.
uint32_t IeeeToIbm(uint32_t ieee) {
    uint8_t b[4];
    FloatToIbm(BitsToFloat(ieee), 0, b);
    return uint32_t(ReadInt32BE(b, 0));
}

// Worked example: in 0x41100000 the exponent byte 0x41 is 1 above the bias of 64, and the fraction
// is 0x100000 / 2^24 = 1/16, so the value is 16^1 × 1/16 = 1.0. Too large a word saturates to an
// infinity of its own sign, and one too small flushes to zero.
TEST(IbmFloat, DecodesKnownWords) {
    struct Case {
        uint32_t ibm;
        uint32_t ieee;
    } cases[] = {
        {0x41100000, FloatToBits(1.0f)},
        {0xC276A000, FloatToBits(-118.625f)},
        {0x41010000, FloatToBits(0.0625f)},  // unnormalised fraction
        {0x41000000, 0x00000000},            // zero fraction, any exponent
        {0x80000000, 0x80000000},            // negative zero keeps its sign
        {0x61100000, 0x7F800000},            // beyond the single range
        {0x7FFFFFFF, 0x7F800000},
        {0xFFFFFFFF, 0xFF800000},
        {0x00100000, 0x00000000},  // far below the denormals
    };
    for (const Case& c : cases)
        EXPECT_EQ(IbmToIeee(c.ibm), c.ieee) << std::hex << "IBM word 0x" << c.ibm;
}

// Exponent byte 0x20 puts the value below float's normal range, yet the expected result is a
// subnormal near 1.8367e-40 and not zero.
TEST(IbmFloat, DecodesToTruncatedDenormal) {
    const float value = BitsToFloat(IbmToIeee(0x20100000));
    EXPECT_TRUE(std::fpclassify(value) == FP_SUBNORMAL);
    EXPECT_NEAR(value, 1.8367e-40f, 1e-44f);
}

// Infinities and NaN encode as the largest-magnitude IBM word with their sign kept, and even the
// smallest IEEE denormal still has a nonzero IBM word.
TEST(IbmFloat, EncodesKnownValues) {
    struct Case {
        uint32_t ieee;
        uint32_t ibm;
    } cases[] = {
        {FloatToBits(1.0f), 0x41100000},
        {FloatToBits(-118.625f), 0xC276A000},
        {0x3DCCCCCD, 0x40199999},  // 0.1 truncates, it does not round to ...9A
        {0x7F800000, 0x7FFFFFFF},  // +infinity
        {0x7FC00000, 0x7FFFFFFF},  // a NaN with clear sign
        {0xFF800000, 0xFFFFFFFF},  // -infinity
        {0x80000000, 0x80000000},  // -0.0
        {0x00000001, 0x1B800000},  // smallest denormal
        {0x00000000, 0x00000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IeeeToIbm(c.ieee), c.ibm) << std::hex << "IEEE bits 0x" << c.ieee;
}

// Decoding 0.1's truncated IBM word gives 0x3DCCCCC8, 5 units in the last place below the original
// 0x3DCCCCCD.
TEST(IbmFloat, TruncationIsVisibleOnTheWayBack) {
    EXPECT_EQ(IbmToIeee(IeeeToIbm(0x3DCCCCCD)), 0x3DCCCCC8u);
}

// Each value has few significant bits, so neither truncation nor hexadecimal normalisation drops
// any of them, and the round trip returns the same float.
TEST(IbmFloat, ValuesWithShortMantissasRoundTrip) {
    for (float v : {1.0f, -2.5f, 1024.0f, 65535.0f, -7.25f, 0.5f, 3.0e5f}) {
        EXPECT_EQ(BitsToFloat(IbmToIeee(IeeeToIbm(FloatToBits(v)))), v) << v;
    }
}

// Reading maps a quiet NaN and a NaN with a payload alike to an infinity of the NaN's sign.
TEST(IeeeFloat, NanBecomesInfinityOfTheSameSign) {
    const uint8_t nan[4] = {0x7F, 0xC0, 0x00, 0x00};
    const uint8_t negativeNan[4] = {0xFF, 0x80, 0x00, 0x01};
    EXPECT_EQ(FloatToBits(ReadIeeeBE(nan, 0)), 0x7F800000u);
    EXPECT_EQ(FloatToBits(ReadIeeeBE(negativeNan, 0)), 0xFF800000u);
}

// Writing copies bits unchanged, unlike reading, so a NaN payload and a denormal come back
// exactly.
TEST(IeeeFloat, WriteKeepsEveryBitPattern) {
    for (uint32_t bits : {0x7FC00001u, 0x00000001u, 0xFF800000u, 0x3F800000u}) {
        uint8_t b[4];
        WriteIeeeBE(BitsToFloat(bits), 0, b);
        EXPECT_EQ(uint32_t(ReadInt32BE(b, 0)), bits);
    }
}

// ReadInt16BE returns the unsigned value 65534, and only the cast gives -2. Writers keep the low
// bits: 70000 leaves 70000 - 65536 = 4464, and 0x1FF leaves 0xFF.
TEST(Integers, BigEndianWordsAndWrap) {
    const uint8_t fffe[2] = {0xFF, 0xFE};
    EXPECT_EQ(ReadInt16BE(fffe, 0), 0xFFFE);
    EXPECT_EQ(int16_t(ReadInt16BE(fffe, 0)), -2);

    uint8_t b[4] = {};
    WriteInt32BE(-2, 0, b);
    EXPECT_EQ(b[0], 0xFF);
    EXPECT_EQ(b[3], 0xFE);
    WriteInt16BE(70000, 0, b);
    EXPECT_EQ(ReadInt16BE(b, 0), 70000 % 65536);
    WriteInt8(0x1FF, 0, b);
    EXPECT_EQ(ReadInt8(b, 0), 0xFF);
}

TEST(HeaderValues, RoundingRules) {
    struct Case {
        double value;
        double halfEven;
        double halfAway;
    } cases[] = {{2.5, 2, 3}, {3.5, 4, 4}, {-2.5, -2, -3}, {0.4, 0, 0}, {-0.6, -1, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(RoundHalfEven(c.value), c.halfEven) << c.value;
        EXPECT_EQ(RoundHalfAway(c.value), c.halfAway) << c.value;
    }
}

// 40000 is above 32767, so it wraps to 40000 - 65536 = -25536, stored as 0x9C40.
TEST(HeaderValues, SixteenBitWordWrapsInsteadOfSaturating) {
    uint8_t b[2];
    WriteHeaderValue(40000.0, HeaderValueFormat::Int16, Rounding::HalfEven, 0, b, ByteOrder::BigEndian);
    EXPECT_EQ(b[0], 0x9C);
    EXPECT_EQ(b[1], 0x40);
    EXPECT_EQ(ReadHeaderValue(b, 0, HeaderValueFormat::Int16, ByteOrder::BigEndian), -25536.0);
}

// 2^32 + 5 keeps its low 32 bits, which are 5. After the infinite value is written, the word reads
// 0.
TEST(HeaderValues, ThirtyTwoBitWordWrapsAndIgnoresNonFinite) {
    uint8_t b[4];
    WriteHeaderValue(4294967296.0 + 5.0, HeaderValueFormat::Int32, Rounding::HalfEven, 0, b, ByteOrder::BigEndian);
    EXPECT_EQ(ReadInt32BE(b, 0), 5);
    WriteHeaderValue(-1.0e30, HeaderValueFormat::Int32, Rounding::HalfAwayFromZero, 0, b, ByteOrder::BigEndian);  // no UB
    WriteHeaderValue(std::numeric_limits<double>::infinity(),
                     HeaderValueFormat::Int32,
                     Rounding::HalfAwayFromZero,
                     0,
                     b, ByteOrder::BigEndian);
    EXPECT_EQ(ReadInt32BE(b, 0), 0);
}

// Empty text and the "16 bit ibm integer" wording both give Int16. In a 240-byte header the last
// 4-byte word starts at 240 - 4 + 1 = 237, and the last 2-byte word at 239.
TEST(HeaderValues, FormatChoiceByIndexAndByText) {
    EXPECT_EQ(HeaderValueFormatFromIndex(1), HeaderValueFormat::IbmFloat);
    EXPECT_EQ(HeaderValueFormatFromIndex(7), HeaderValueFormat::Int16);
    EXPECT_EQ(HeaderValueFormatFromText("32 bit ibm int"), HeaderValueFormat::Int32);
    EXPECT_EQ(HeaderValueFormatFromText("32 bit ieee float"), HeaderValueFormat::IeeeFloat);
    EXPECT_EQ(HeaderValueFormatFromText("32 bit ieee"), HeaderValueFormat::IeeeFloat);
    EXPECT_EQ(HeaderValueFormatFromText(""), HeaderValueFormat::Int16);
    EXPECT_EQ(HeaderValueFormatFromText("16 bit ibm integer"), HeaderValueFormat::Int16);
    EXPECT_EQ(LastBytePosition(HeaderValueFormat::Int32, 240), 237);
    EXPECT_EQ(LastBytePosition(HeaderValueFormat::Int16, 240), 239);
}

TEST(Ebcdic, KnownCharactersAndExactInverse) {
    EXPECT_EQ(EbcdicToAsciiByte(0x40), ' ');
    EXPECT_EQ(EbcdicToAsciiByte(0xC1), 'A');
    EXPECT_EQ(EbcdicToAsciiByte(0xF0), '0');
    EXPECT_EQ(EbcdicToAsciiByte(0x4B), '.');
    EXPECT_EQ(EbcdicToAsciiByte(0xAD), '[');
    EXPECT_EQ(EbcdicToAsciiByte(0xBD), ']');
    EXPECT_EQ(EbcdicToAsciiByte(0x5F), '^');
    // 0x4A maps outside 7-bit ASCII, to 0xD5.
    EXPECT_EQ(EbcdicToAsciiByte(0x4A), 0xD5);

    const char* printable =
        " !\"#$%&'()*+,-./"
        "0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
    const uint8_t expected[] = {
        0x40, 0x5A, 0x7F, 0x7B, 0x5B, 0x6C, 0x50, 0x7D, 0x4D, 0x5D, 0x5C, 0x4E, 0x6B, 0x60,
        0x4B, 0x61, 0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0x7A, 0x5E,
        0x4C, 0x7E, 0x6E, 0x6F, 0x7C, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9,
        0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6,
        0xE7, 0xE8, 0xE9, 0xAD, 0xE0, 0xBD, 0x5F, 0x6D, 0x79, 0x81, 0x82, 0x83, 0x84, 0x85,
        0x86, 0x87, 0x88, 0x89, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0xA2,
        0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xC0, 0x4F, 0xD0, 0xA1};
    ASSERT_EQ(std::strlen(printable), sizeof expected);
    for (std::size_t i = 0; i < sizeof expected; ++i)
        EXPECT_EQ(AsciiToEbcdicByte(uint8_t(printable[i])), expected[i]) << printable[i];

    // The 3200 bytes run through every byte value 12.5 times, so this checks that converting to
    // ASCII and back restores each one. The seen pass then checks that the EBCDIC-to-ASCII map
    // reaches all 256 values, which makes it a permutation.
    uint8_t all[3200], ascii[3200], back[3200];
    for (int i = 0; i < 3200; ++i) all[i] = uint8_t(i);
    EbcdicToAscii(ascii, all);
    AsciiToEbcdic(ascii, back);
    EXPECT_EQ(std::memcmp(all, back, sizeof all), 0);
    bool seen[256] = {};
    for (int i = 0; i < 256; ++i) seen[EbcdicToAsciiByte(uint8_t(i))] = true;
    for (int i = 0; i < 256; ++i) EXPECT_TRUE(seen[i]) << "no EBCDIC byte maps to " << i;
}

// With only 2 vertices the test is false. Repeating the first vertex adds a zero-length edge that
// leaves parity unchanged. The point (1.5, 2) lies in the notch between x = 1 and x = 2 above y =
// 1.
TEST(PointInPolygon, EvenOddRule) {
    const float x[] = {0, 1, 1, 0}, y[] = {0, 0, 1, 1};
    EXPECT_TRUE(PointInPolygon(4, x, y, 0.5f, 0.5f));
    EXPECT_FALSE(PointInPolygon(4, x, y, 1.5f, 0.5f));
    EXPECT_FALSE(PointInPolygon(2, x, y, 0.5f, 0.5f));
    const float closedX[] = {0, 1, 1, 0, 0}, closedY[] = {0, 0, 1, 1, 0};
    EXPECT_TRUE(PointInPolygon(5, closedX, closedY, 0.5f, 0.5f));
    // A concave polygon: the notch is outside.
    const float ux[] = {0, 3, 3, 2, 2, 1, 1, 0}, uy[] = {0, 0, 3, 3, 1, 1, 3, 3};
    EXPECT_FALSE(PointInPolygon(8, ux, uy, 1.5f, 2.0f));
    EXPECT_TRUE(PointInPolygon(8, ux, uy, 0.5f, 2.0f));
}

}  // namespace
