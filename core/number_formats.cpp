/*
 * Turns header words and samples between file bytes and numbers, converts text headers between
 * EBCDIC and ASCII, and holds the one table of header value formats. ReadHeaderValue copies a
 * stored word into a scratch buffer, puts it in big-endian order and decodes it with the
 * big-endian readers; WriteHeaderValue encodes big-endian into a scratch word, then puts it in the
 * file's order and copies it out. kFormatTable supplies the texts, names and sizes, and lookups
 * that match nothing fall back to Int16.
 */
#include "core/number_formats.h"

#include "core/segy_file.h"  // kTraceHeaderBytes

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>

// Assembles the bytes as unsigned so no shift touches a sign bit, then reinterprets the result as
// two's complement.
int32_t ReadInt32BE(const uint8_t* buffer, std::size_t offset) {
    const uint8_t* b = buffer + offset;
    return static_cast<int32_t>((uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) |
                                (uint32_t(b[2]) << 8) | uint32_t(b[3]));
}

// The result is unsigned; callers wanting a signed word cast it to int16_t, as ReadHeaderValue
// does.
uint16_t ReadInt16BE(const uint8_t* buffer, std::size_t offset) {
    return static_cast<uint16_t>((buffer[offset] << 8) | buffer[offset + 1]);
}

uint8_t ReadInt8(const uint8_t* buffer, std::size_t offset) { return buffer[offset]; }

void WriteInt32BE(int32_t value, std::size_t offset, uint8_t* buffer) {
    const uint32_t v = static_cast<uint32_t>(value);
    buffer[offset] = uint8_t(v >> 24);
    buffer[offset + 1] = uint8_t(v >> 16);
    buffer[offset + 2] = uint8_t(v >> 8);
    buffer[offset + 3] = uint8_t(v);
}

// Keeps only the low 16 bits: 70000 (0x11170) is written as 0x1170, which is 4464.
void WriteInt16BE(int32_t value, std::size_t offset, uint8_t* buffer) {
    const uint32_t v = static_cast<uint32_t>(value);
    buffer[offset] = uint8_t(v >> 8);
    buffer[offset + 1] = uint8_t(v);
}

void WriteInt8(int32_t value, std::size_t offset, uint8_t* buffer) {
    buffer[offset] = uint8_t(static_cast<uint32_t>(value));
}

// memcpy reinterprets the bits without breaking aliasing rules.
float BitsToFloat(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

uint32_t FloatToBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The IBM fraction is moved to the top of v, then shifted until bit 31 holds a one, lowering e
// once per shift. With v normalised this way the IEEE biased exponent is 4*exponent-130. Tracing
// 1.0 (0x41100000): e=130, three shifts give e=127, and dropping the leading one leaves
// 0x3F800000.
uint32_t IbmBitsToIeeeBits(uint32_t w) {
    const uint32_t sign = w >> 31;
    const int32_t ibmExponent = int32_t((w >> 24) & 0x7F);
    uint32_t v = w << 8;
    // A zero fraction is zero whatever the exponent; only the sign is kept.
    if (v == 0) return sign << 31;
    int32_t e = 4 * ibmExponent - 130;
    while ((v & 0x80000000u) == 0) {
        v <<= 1;
        --e;
    }
    // Exponents beyond IEEE range become an infinity of the same sign.
    if (e >= 255) return (sign << 31) | 0x7F800000u;
    // Results too small for a normal IEEE value become denormals by shifting the explicit leading
    // one right; more than 24 places loses every bit and gives signed zero.
    if (e <= 0) {
        if (e < -24) return sign << 31;
        v >>= -e;
        e = 0;
    } else {
        v <<= 1;  // the leading one is implicit in IEEE
    }
    // The top 23 bits are the fraction; lower bits are dropped, not rounded.
    return (sign << 31) | (uint32_t(e) << 23) | (v >> 9);
}

// Infinities and NaNs both become the largest IBM magnitude with their sign. For finite input, t/4
// rounded up is the smallest IBM exponent that holds the value, and the fraction is shifted right
// by the remainder. Tracing 1.0: e=127, t=257, shift 3, exponent 65, giving 0x41100000.
uint32_t IeeeBitsToIbmBits(uint32_t a) {
    const uint32_t sign = a >> 31;
    const uint32_t e = (a >> 23) & 0xFF;
    uint32_t m = a << 9;
    if (e == 255) return (sign << 31) | (0x7Fu << 24) | 0xFFFFFFu;
    if (e > 0) {
        m = (m >> 1) | 0x80000000u;
    } else if (m == 0) {
        return sign << 31;
    }
    const uint32_t t = e + 130;
    m >>= (4 - t % 4) % 4;  // (-t) mod 4
    uint32_t ibmExponent = (t + 3) / 4;
    // Only denormal input can arrive with its top hex digit zero; the loop normalises it a hex
    // digit at a time.
    while (m < 0x10000000u) {
        m <<= 4;
        --ibmExponent;
    }
    return (sign << 31) | (ibmExponent << 24) | (m >> 8);
}

float IbmToFloat(const uint8_t* buffer, std::size_t offset) {
    return BitsToFloat(IbmBitsToIeeeBits(static_cast<uint32_t>(ReadInt32BE(buffer, offset))));
}

void FloatToIbm(float value, std::size_t offset, uint8_t* buffer) {
    WriteInt32BE(static_cast<int32_t>(IeeeBitsToIbmBits(FloatToBits(value))), offset, buffer);
}

float ReadIeeeBE(const uint8_t* buffer, std::size_t offset) {
    uint32_t bits = static_cast<uint32_t>(ReadInt32BE(buffer, offset));
    // An all-ones exponent with any fraction has its fraction cleared; infinities pass unchanged.
    if ((bits & 0x7F800000u) == 0x7F800000u) bits &= 0xFF800000u;
    return BitsToFloat(bits);
}

void WriteIeeeBE(float value, std::size_t offset, uint8_t* buffer) {
    WriteInt32BE(static_cast<int32_t>(FloatToBits(value)), offset, buffer);
}

// Assumes the rounding mode is left at its default: 2.5 gives 2 and 3.5 gives 4, while
// RoundHalfAway gives 3 and 4, and -3 for -2.5.
double RoundHalfEven(double value) { return std::nearbyint(value); }  // default mode: to even

double RoundHalfAway(double value) { return std::round(value); }

// fmod keeps the value inside one 2^32 span, so the int64 cast cannot overflow and the uint32 cast
// wraps. Examples: 4294967297 gives 1, 2147483648 gives -2147483648, and -1 stays -1.
int32_t WrapToInt32(double roundedValue) {
    if (!std::isfinite(roundedValue)) return 0;
    const double wrapped = std::fmod(roundedValue, 4294967296.0);  // exact, keeps the sign
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(wrapped)));
}

namespace {
// Rows are in enum order, so row i matches HeaderValueFormatFromIndex(i) and
// kHeaderValueFormatTexts[i]. Only the IEEE row has a longText that differs from its text.
constexpr HeaderValueFormatInfo kFormatTable[4] = {
    {HeaderValueFormat::Int32, "32 bit ibm int", "int32", 4, "32 bit ibm int"},
    {HeaderValueFormat::IbmFloat, "32 bit ibm float", "ibm", 4, "32 bit ibm float"},
    {HeaderValueFormat::IeeeFloat, "32 bit ieee", "ieee", 4, "32 bit ieee float"},
    {HeaderValueFormat::Int16, "16 bit ibm int", "int16", 2, "16 bit ibm int"},
};
}  // namespace

const HeaderValueFormatInfo& HeaderValueFormatInfoOf(HeaderValueFormat format) {
    for (const HeaderValueFormatInfo& info : kFormatTable)
        if (info.format == format) return info;
    // Reached only for a value outside the enum; such a value reads as Int16.
    return kFormatTable[3];
}

const char* const kHeaderValueFormatTexts[4] = {
    kFormatTable[0].text, kFormatTable[1].text, kFormatTable[2].text, kFormatTable[3].text};

const HeaderValueFormats& AllHeaderValueFormats() {
    // Built once on first use; the reference stays valid for the whole program.
    static const HeaderValueFormats formats = {HeaderValueFormat::Int32,
                                               HeaderValueFormat::IbmFloat,
                                               HeaderValueFormat::IeeeFloat,
                                               HeaderValueFormat::Int16};
    return formats;
}

const HeaderValueFormats& LineNumberFormats() {
    static const HeaderValueFormats formats = {HeaderValueFormat::Int32, HeaderValueFormat::Int16};
    return formats;
}

const HeaderValueFormats& CoordinateFormats() {
    static const HeaderValueFormats formats = {
        HeaderValueFormat::Int32, HeaderValueFormat::IbmFloat, HeaderValueFormat::IeeeFloat};
    return formats;
}

const HeaderValueFormats& Int16Format() {
    static const HeaderValueFormats formats = {HeaderValueFormat::Int16};
    return formats;
}

// The largest last position over the set: for a 240-byte header, Int32 ends at 237 and Int16 at
// 239, so all four formats give 239. An empty set gives 0.
int LastTraceHeaderBytePosition(const HeaderValueFormats& formats) {
    int last = 0;
    for (HeaderValueFormat format : formats)
        last = std::max(last, LastBytePosition(format, kTraceHeaderBytes));
    return last;
}

HeaderValueFormat HeaderValueFormatFromIndex(int index) {
    switch (index) {
        case 0: return HeaderValueFormat::Int32;
        case 1: return HeaderValueFormat::IbmFloat;
        case 2: return HeaderValueFormat::IeeeFloat;
        default: return HeaderValueFormat::Int16;
    }
}

HeaderValueFormat HeaderValueFormatFromText(const std::string& text) {
    for (const HeaderValueFormatInfo& info : kFormatTable)
        if (text == info.text || text == info.longText) return info.format;
    return HeaderValueFormat::Int16;
}

int HeaderValueSize(HeaderValueFormat format) { return HeaderValueFormatInfoOf(format).size; }

// For a 240-byte buffer a 4-byte word can start at byte 237 at the latest, covering bytes 237
// through 240.
int LastBytePosition(HeaderValueFormat format, int bufferSize) {
    return bufferSize - HeaderValueSize(format) + 1;
}

double ReadHeaderValue(const uint8_t* stored, std::size_t offset, HeaderValueFormat format,
                       ByteOrder order) {
    // The word turned big-endian first: the readers below are the standard's.
    uint8_t word[4];
    // A 4-byte scratch word is enough because every format is 4 or 2 bytes; the caller's buffer is
    // never modified.
    const int size = HeaderValueSize(format);
    std::copy(stored + offset, stored + offset + size, word);
    SwapWords(word, 1, size, order);
    const uint8_t* buffer = word;
    offset = 0;
    switch (format) {
        case HeaderValueFormat::Int32: return ReadInt32BE(buffer, offset);
        case HeaderValueFormat::IbmFloat: return IbmToFloat(buffer, offset);
        case HeaderValueFormat::IeeeFloat: return ReadIeeeBE(buffer, offset);
        // The cast makes the word signed: 0xFFFF reads as -1.
        case HeaderValueFormat::Int16: return static_cast<int16_t>(ReadInt16BE(buffer, offset));
    }
    return 0.0;
}

// Integer formats are rounded by the chosen rule and then wrapped, not clamped. Float formats are
// narrowed to float, and IBM truncates. Only the format's size in bytes of `stored` is written,
// starting at `at`.
void WriteHeaderValue(double value, HeaderValueFormat format, Rounding rounding, std::size_t at,
                      uint8_t* stored, ByteOrder order) {
    uint8_t word[4];
    uint8_t* buffer = word;
    const std::size_t offset = 0;
    // Called only by the two integer cases, so float formats never pay for rounding.
    const auto rounded = [&] {
        return WrapToInt32(rounding == Rounding::HalfEven ? RoundHalfEven(value)
                                                          : RoundHalfAway(value));
    };
    switch (format) {
        case HeaderValueFormat::Int32: WriteInt32BE(rounded(), offset, buffer); break;
        case HeaderValueFormat::IbmFloat: FloatToIbm(float(value), offset, buffer); break;
        case HeaderValueFormat::IeeeFloat: WriteIeeeBE(float(value), offset, buffer); break;
        case HeaderValueFormat::Int16: WriteInt16BE(rounded(), offset, buffer); break;
    }
    const int size = HeaderValueSize(format);
    SwapWords(word, 1, size, order);
    std::copy(word, word + size, stored + at);
}

// EBCDIC -> ASCII. Close to code page 037 but not equal to it; files written by this program
// and by the tools it replaces depend on exactly this mapping, so it must not be "corrected".
namespace {
// Wrapping the array in a struct lets a constexpr function return it by value.
struct ByteTable {
    uint8_t bytes[256];
};

// clang-format off
constexpr ByteTable kEbcdicToAscii = {{
    0x00, 0x01, 0x02, 0x03, 0x9C, 0x09, 0x86, 0x7F, 0x97, 0x8D, 0x8E, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
    0x10, 0x11, 0x12, 0x13, 0x9D, 0x85, 0x08, 0x87, 0x18, 0x19, 0x92, 0x8F, 0x1C, 0x1D, 0x1E, 0x1F,
    0x80, 0x81, 0x82, 0x83, 0x84, 0x0A, 0x17, 0x1B, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x05, 0x06, 0x07,
    0x90, 0x91, 0x16, 0x93, 0x94, 0x95, 0x96, 0x04, 0x98, 0x99, 0x9A, 0x9B, 0x14, 0x15, 0x9E, 0x1A,
    0x20, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xD5, 0x2E, 0x3C, 0x28, 0x2B, 0x7C,
    0x26, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xB0, 0xB1, 0x21, 0x24, 0x2A, 0x29, 0x3B, 0x5E,
    0x2D, 0x2F, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xE5, 0x2C, 0x25, 0x5F, 0x3E, 0x3F,
    0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0xC1, 0xC2, 0x60, 0x3A, 0x23, 0x40, 0x27, 0x3D, 0x22,
    0xC3, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9,
    0xCA, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x72, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xD0,
    0xD1, 0x7E, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0xD2, 0xD3, 0xD4, 0x5B, 0xD6, 0xD7,
    0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0x5D, 0xE6, 0xE7,
    0x7B, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED,
    0x7D, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51, 0x52, 0xEE, 0xEF, 0xF0, 0xF1, 0xF2, 0xF3,
    0x5C, 0x9F, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
}};
// clang-format on

constexpr ByteTable Invert(const ByteTable& table) {
    // Each slot is assigned exactly once only because the source is a permutation; a repeated byte
    // would leave some slots at their zero initial value.
    ByteTable inverse{};
    for (int i = 0; i < 256; ++i) inverse.bytes[table.bytes[i]] = uint8_t(i);
    return inverse;
}

// The exact inverse of the table above (both are permutations of the 256 byte values).
constexpr ByteTable kAsciiToEbcdic = Invert(kEbcdicToAscii);
}  // namespace

uint8_t EbcdicToAsciiByte(uint8_t ebcdic) { return kEbcdicToAscii.bytes[ebcdic]; }

uint8_t AsciiToEbcdicByte(uint8_t ascii) { return kAsciiToEbcdic.bytes[ascii]; }

// Always exactly kTextHeaderSize bytes. The destination comes first here but second in
// AsciiToEbcdic.
void EbcdicToAscii(uint8_t* destination, const uint8_t* source) {
    for (std::size_t i = 0; i < kTextHeaderSize; ++i)
        destination[i] = kEbcdicToAscii.bytes[source[i]];
}

void AsciiToEbcdic(const uint8_t* source, uint8_t* destination) {
    for (std::size_t i = 0; i < kTextHeaderSize; ++i)
        destination[i] = kAsciiToEbcdic.bytes[source[i]];
}

// Even-odd crossing test: each edge that straddles the horizontal line through the point toggles
// `inside` when its crossing lies right of px. j starts at the last vertex so the closing edge is
// counted. The strict comparison counts a vertex on the line for only one of its edges, and
// horizontal edges never straddle, so the division never divides by zero. Zero or fewer vertices
// give false.
bool PointInPolygon(int vertexCount, const float* x, const float* y, float px, float py) {
    bool inside = false;
    for (int i = 0, j = vertexCount - 1; i < vertexCount; j = i++) {
        if ((y[i] > py) != (y[j] > py)) {
            const long double xc = (long double)x[i] + ((long double)x[j] - x[i]) *
                                                           ((long double)py - y[i]) /
                                                           ((long double)y[j] - y[i]);
            if (px < xc) inside = !inside;
        }
    }
    return inside;
}

std::string FormatGeneral(double value) {
    char text[64];
    // Trailing zeros are dropped: 0.1 prints as "0.1" and 1e20 as "1e+20".
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

// Example: byte 239 for an Int32 word in a 240-byte header is past the last start, 237, so the
// message is returned; an empty string means the word fits.
std::string CheckByteLocation(int byteLocation, HeaderValueFormat format, int headerSize) {
    const int last = LastBytePosition(format, headerSize);
    if (byteLocation >= 1 && byteLocation <= last) return {};
    return "Byte location " + std::to_string(byteLocation) + " is outside the header: a " +
           std::to_string(HeaderValueSize(format)) + "-byte word must start between byte 1 and " +
           std::to_string(last) + ".";
}
