#include "core/sample_codec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/number_formats.h"
#include "core/segy_layout.h"

namespace {

inline uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return __builtin_bswap32(v);
}

inline float AsFloat(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

inline uint32_t AsBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

inline void Store32(uint32_t v, uint8_t* p) {
    v = __builtin_bswap32(v);
    std::memcpy(p, &v, 4);
}

inline float ReadSamplesClamp(float value) {
    if (std::isinf(value)) return value > 0 ? 3.4e38f : 1.4e-45f;
    return value;
}

inline float IeeeSample(const uint8_t* p) {
    uint32_t bits = Load32(p);
    if ((bits & 0x7F800000u) == 0x7F800000u) bits &= 0xFF800000u;  // a NaN reads as infinity
    return AsFloat(bits);
}

// IBM floats of a trace without a branch per sample: the 24-bit fraction and its power-of-16
// scale are both exact in a float wherever the result is a normal float, and so is their
// product (an integer below 2^24 times a power of two), so every such result comes out as the
// exact conversion does, eight samples to a vector register. Returns false when a sample may
// land outside that range (a result below the smallest normal float, or an infinity); the trace
// is then decoded sample by sample.
TREVMAR_TRACE_LOOP bool DecodeIbmTrace(const uint8_t* s, int count, float* values) {
    uint32_t outside = 0;
    for (int k = 0; k < count; ++k) {
        const uint32_t w = Load32(s + 4 * k);
        const uint32_t fraction = w & 0xFFFFFFu;
        const uint32_t exponent = (w >> 24) & 0x7Fu;
        // 16^(e-64) * fraction * 2^-24 is below 2^-126 for some fraction when e < 39, and
        // reaches 2^128 for some fraction when e > 95.
        outside |= uint32_t(exponent < 39 || exponent > 95) & uint32_t(fraction != 0);
        // The scale 2^(4e - 280), held to finite floats so that a zero fraction gives 0 at any
        // exponent (the others outside the range are decoded again).
        const int32_t biased = std::clamp(int32_t(4 * exponent) - 153, 1, 254);
        const float scale = AsFloat(uint32_t(biased) << 23);
        const float magnitude = float(int32_t(fraction)) * scale;
        values[k] = AsFloat(AsBits(magnitude) | (w & 0x80000000u));
    }
    return outside == 0;
}

// IEEE floats as IBM floats, for traces without subnormal or non-finite values (then the
// mantissa with its hidden bit never needs more than a shift of up to three places). Returns
// false when a value needs the careful path.
TREVMAR_TRACE_LOOP bool EncodeIbmTrace(const float* values, int count, uint8_t* s) {
    uint32_t outside = 0;
    for (int k = 0; k < count; ++k) {
        const uint32_t a = AsBits(values[k]);
        const uint32_t e = (a >> 23) & 0xFFu;
        const uint32_t m = (a << 8) | 0x80000000u;
        outside |= uint32_t(e == 0xFFu) | (uint32_t(e == 0) & uint32_t((a << 1) != 0));
        const uint32_t t = e + 130;
        const uint32_t shifted = m >> ((4 - (t & 3)) & 3);
        uint32_t ibm = (a & 0x80000000u) | (((t + 3) >> 2) << 24) | (shifted >> 8);
        if ((a << 1) == 0) ibm = a & 0x80000000u;
        Store32(ibm, s + 4 * k);
    }
    return outside == 0;
}

TREVMAR_TRACE_LOOP void DecodeIeeeTrace(const uint8_t* s, int count, float* values) {
    for (int k = 0; k < count; ++k) values[k] = IeeeSample(s + 4 * k);
}

TREVMAR_TRACE_LOOP void ClampInfinities(float* values, int count) {
    for (int k = 0; k < count; ++k) values[k] = ReadSamplesClamp(values[k]);
}

// ---- big-endian samples ----------------------------------------------------------------------

inline uint64_t Load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return __builtin_bswap64(v);
}

inline void Store64(uint64_t v, uint8_t* p) {
    v = __builtin_bswap64(v);
    std::memcpy(p, &v, 8);
}

inline double AsDouble(uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

inline uint64_t DoubleBits(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    return bits;
}

inline uint32_t Load24(const uint8_t* p) { return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]; }

inline int32_t SignExtend24(uint32_t v) { return int32_t(v << 8) >> 8; }

// Integer samples keep a value beyond their format's range at the nearest end of it: a
// band-pass overshoot of a 16-bit file stays the largest 16-bit number instead of turning into
// a large negative one. `held` is set when that happened. A NaN has no nearer end and is stored
// as 0.
int64_t HeldSigned(double whole, int bits, bool& held) {
    if (std::isnan(whole)) return 0;
    const double limit = std::ldexp(1.0, bits - 1);
    if (whole >= limit) {
        held = true;
        return bits == 64 ? INT64_MAX : int64_t(limit) - 1;
    }
    if (whole < -limit) {
        held = true;
        return bits == 64 ? INT64_MIN : -int64_t(limit);
    }
    return int64_t(whole);
}

uint64_t HeldUnsigned(double whole, int bits, bool& held) {
    if (std::isnan(whole)) return 0;
    const double limit = std::ldexp(1.0, bits);
    if (whole >= limit) {
        held = true;
        return bits == 64 ? UINT64_MAX : uint64_t(limit) - 1;
    }
    if (whole < 0) {
        held = true;
        return 0;
    }
    return uint64_t(whole);
}

inline void Store24(uint32_t v, uint8_t* p) {
    p[0] = uint8_t(v >> 16);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v);
}

inline void Store16(uint32_t v, uint8_t* p) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

// A 64-bit IEEE double of a revision 2 file; a NaN reads as an infinity, as singles do.
inline double DoubleSample(const uint8_t* p) {
    uint64_t bits = Load64(p);
    if ((bits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull) bits &= 0xFFF0000000000000ull;
    return AsDouble(bits);
}

// The value of one big-endian sample.
double BigValue(int formatCode, int revisionMajor, const uint8_t* p) {
    if (revisionMajor >= 2) {
        switch (formatCode) {
            case 6: return DoubleSample(p);
            case 7: return SignExtend24(Load24(p));
            case 9: return double(int64_t(Load64(p)));
            case 10: return Load32(p);
            case 11: return uint16_t((p[0] << 8) | p[1]);
            case 12: return double(Load64(p));
            case 15: return Load24(p);
            case 16: return p[0];
            default: break;
        }
    }
    switch (formatCode) {
        case 1: return AsFloat(FastIbmBitsToIeeeBits(Load32(p)));
        case 2: return int32_t(Load32(p));
        case 3: return int16_t(uint16_t((p[0] << 8) | p[1]));
        case 5:
        case 6: return IeeeSample(p);
        case 8: return int8_t(p[0]);
        default: return 0;  // format 4 (fixed point with gain) has no decoding
    }
}

// Stores one big-endian sample; true when an integer format held the value at its limit.
bool StoreBig(int formatCode, int revisionMajor, double value, uint8_t* p) {
    // Integer formats truncate toward zero and hold what lies beyond their range.
    const double whole = std::trunc(value);
    bool held = false;
    if (revisionMajor >= 2) {
        switch (formatCode) {
            case 6: Store64(DoubleBits(value), p); return false;
            case 7: Store24(uint32_t(HeldSigned(whole, 24, held)), p); return held;
            case 15: Store24(uint32_t(HeldUnsigned(whole, 24, held)), p); return held;
            case 9: Store64(uint64_t(HeldSigned(whole, 64, held)), p); return held;
            case 12: Store64(HeldUnsigned(whole, 64, held), p); return held;
            case 10: Store32(uint32_t(HeldUnsigned(whole, 32, held)), p); return held;
            case 11: Store16(uint32_t(HeldUnsigned(whole, 16, held)), p); return held;
            case 16: p[0] = uint8_t(HeldUnsigned(whole, 8, held)); return held;
            default: break;
        }
    }
    switch (formatCode) {
        case 1: Store32(FastIeeeBitsToIbmBits(AsBits(float(value))), p); return false;
        case 2: Store32(uint32_t(HeldSigned(whole, 32, held)), p); return held;
        case 3: Store16(uint32_t(HeldSigned(whole, 16, held)), p); return held;
        case 5:
        case 6: WriteIeeeBE(float(value), 0, p); return false;
        case 8: p[0] = uint8_t(HeldSigned(whole, 8, held)); return held;
        default: return false;
    }
}

bool IsFourByteIeee(const SampleCoding& c) {
    return c.formatCode == 5 || (c.formatCode == 6 && c.revisionMajor < 2);
}

// Big-endian samples of the formats every revision knows, in whole-trace loops.
void DecodeBigFloats(const SampleCoding& c, const uint8_t* s, int count, float* values) {
    if (c.revisionMajor >= 2 && c.formatCode >= 6 && c.formatCode != 8) {
        const int size = SampleSizeForFormat(c.formatCode, c.revisionMajor);
        for (int k = 0; k < count; ++k)
            values[k] = float(BigValue(c.formatCode, c.revisionMajor, s + std::size_t(k) * size));
        return;
    }
    switch (c.formatCode) {
        case 1:
            if (DecodeIbmTrace(s, count, values)) return;
            for (int k = 0; k < count; ++k)
                values[k] = AsFloat(FastIbmBitsToIeeeBits(Load32(s + 4 * k)));
            return;
        case 2:
            for (int k = 0; k < count; ++k) values[k] = float(int32_t(Load32(s + 4 * k)));
            return;
        case 3:
            for (int k = 0; k < count; ++k)
                values[k] = float(int16_t(uint16_t((s[2 * k] << 8) | s[2 * k + 1])));
            return;
        case 5:
        case 6: DecodeIeeeTrace(s, count, values); return;
        case 8:
            for (int k = 0; k < count; ++k) values[k] = float(int8_t(s[k]));
            return;
        default:
            for (int k = 0; k < count; ++k) values[k] = 0;
    }
}

// Returns how many samples an integer format held at its limit.
int EncodeBig(const SampleCoding& c, const float* values, int count, uint8_t* s) {
    int held = 0;
    if (c.revisionMajor >= 2 && c.formatCode >= 6 && c.formatCode != 8) {
        const int size = SampleSizeForFormat(c.formatCode, c.revisionMajor);
        for (int k = 0; k < count; ++k)
            held += StoreBig(c.formatCode, c.revisionMajor, values[k], s + std::size_t(k) * size);
        return held;
    }
    switch (c.formatCode) {
        case 1:
            if (EncodeIbmTrace(values, count, s)) return 0;
            for (int k = 0; k < count; ++k)
                Store32(FastIeeeBitsToIbmBits(AsBits(values[k])), s + 4 * k);
            return 0;
        case 2:
        case 3:
        case 8: {
            const int size = SampleSizeForFormat(c.formatCode, c.revisionMajor);
            for (int k = 0; k < count; ++k)
                held += StoreBig(c.formatCode, c.revisionMajor, values[k], s + std::size_t(k) * size);
            return held;
        }
        case 5:
        case 6:
            for (int k = 0; k < count; ++k) WriteIeeeBE(values[k], std::size_t(4 * k), s);
            return 0;
        default: return 0;
    }
}

// Little-endian IEEE singles on a little-endian processor: the bytes are the floats.
TREVMAR_TRACE_LOOP void DecodeLittleIeeeTrace(const uint8_t* s, int count, float* values) {
    for (int k = 0; k < count; ++k) {
        uint32_t bits;
        std::memcpy(&bits, s + 4 * k, 4);
        if ((bits & 0x7F800000u) == 0x7F800000u) bits &= 0xFF800000u;
        values[k] = AsFloat(bits);
    }
}

// Samples of another byte order go through a big-endian copy.
const uint8_t* BigEndianCopy(const SampleCoding& c, const uint8_t* s, int count, int size) {
    static thread_local std::vector<uint8_t> copy;
    copy.assign(s, s + std::size_t(count) * std::size_t(size));
    SwapWords(copy.data(), std::size_t(count), size, c.order);
    return copy.data();
}

constexpr bool kLittleEndianProcessor = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

}  // namespace

void DecodeSampleFloats(const SampleCoding& c, const uint8_t* s, int count, float* values) {
    const int size = SampleSizeForFormat(c.formatCode, c.revisionMajor);
    if (c.order == ByteOrder::BigEndian || size <= 1) {
        DecodeBigFloats(c, s, count, values);
    } else if (c.order == ByteOrder::LittleEndian && IsFourByteIeee(c) && kLittleEndianProcessor) {
        DecodeLittleIeeeTrace(s, count, values);
    } else {
        DecodeBigFloats(c, BigEndianCopy(c, s, count, size), count, values);
    }
}

void DecodeSamples(const SampleCoding& c, const uint8_t* s, int count, float* values) {
    // IBM floats the quick way give no infinity (their exponents stay below 96): nothing to
    // clamp after them.
    if (c.formatCode == 1 && c.order == ByteOrder::BigEndian && DecodeIbmTrace(s, count, values))
        return;
    DecodeSampleFloats(c, s, count, values);
    if (c.formatCode == 1 || c.formatCode == 5 || c.formatCode == 6)
        ClampInfinities(values, count);
}

double DecodeSampleValue(const SampleCoding& c, const uint8_t* s, int k) {
    const int size = SampleSizeForFormat(c.formatCode, c.revisionMajor);
    if (size == 0) return 0;
    const uint8_t* p = s + std::size_t(k) * std::size_t(size);
    if (c.order == ByteOrder::BigEndian || size == 1) return BigValue(c.formatCode, c.revisionMajor, p);
    uint8_t word[8];
    std::memcpy(word, p, std::size_t(size));
    SwapWords(word, 1, size, c.order);
    return BigValue(c.formatCode, c.revisionMajor, word);
}

int EncodeSamples(const SampleCoding& c, const float* values, int count, uint8_t* s) {
    const int size = SampleSizeForFormat(c.formatCode, c.revisionMajor);
    if (size == 0) return 0;
    if (c.order == ByteOrder::LittleEndian && IsFourByteIeee(c) && kLittleEndianProcessor) {
        std::memcpy(s, values, std::size_t(count) * 4);
        return 0;
    }
    const int held = EncodeBig(c, values, count, s);
    SwapWords(s, std::size_t(count), size, c.order);
    return held;
}

bool EncodeSampleValue(const SampleCoding& c, double value, uint8_t* p) {
    const int size = SampleSizeForFormat(c.formatCode, c.revisionMajor);
    if (size == 0) return false;
    const bool held = StoreBig(c.formatCode, c.revisionMajor, value, p);
    SwapWords(p, 1, size, c.order);
    return held;
}
