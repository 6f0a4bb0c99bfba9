#include "tools/signal/sample_codec.h"

#include <cmath>
#include <cstring>

#include "core/number_formats.h"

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
// scale are both exact in a double, so every result in the normal float range comes out as the
// exact conversion does. Returns false when a sample may land outside that range (a result
// below the smallest normal float, or an infinity); the trace is then decoded sample by sample.
TREVMAR_TRACE_LOOP bool DecodeIbmTrace(const uint8_t* s, int count, float* values) {
    uint32_t outside = 0;
    for (int k = 0; k < count; ++k) {
        const uint32_t w = Load32(s + 4 * k);
        const uint32_t fraction = w & 0xFFFFFFu;
        const uint32_t exponent = (w >> 24) & 0x7Fu;
        // 16^(e-64) * fraction * 2^-24 is below 2^-126 for some fraction when e < 39, and
        // reaches 2^128 for some fraction when e > 95.
        outside |= uint32_t(exponent < 39 || exponent > 95) & uint32_t(fraction != 0);
        const uint64_t scaleBits = uint64_t(4 * exponent + (1023 - 280)) << 52;
        double scale;
        std::memcpy(&scale, &scaleBits, 8);
        const float magnitude = float(double(int32_t(fraction)) * scale);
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

}  // namespace

void DecodeSampleFloats(int formatCode, const uint8_t* s, int count, float* values) {
    switch (formatCode) {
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

void DecodeSamples(int formatCode, const uint8_t* s, int count, float* values) {
    DecodeSampleFloats(formatCode, s, count, values);
    if (formatCode == 1 || formatCode == 5 || formatCode == 6) ClampInfinities(values, count);
}

double DecodeSampleValue(int formatCode, const uint8_t* s, int k) {
    switch (formatCode) {
        case 1: return AsFloat(FastIbmBitsToIeeeBits(Load32(s + 4 * k)));
        case 2: return int32_t(Load32(s + 4 * k));
        case 3: return int16_t(uint16_t((s[2 * k] << 8) | s[2 * k + 1]));
        case 5:
        case 6: return IeeeSample(s + 4 * k);
        case 8: return int8_t(s[k]);
        default: return 0;
    }
}

void EncodeSamples(int formatCode, const float* values, int count, uint8_t* s) {
    switch (formatCode) {
        case 1:
            if (EncodeIbmTrace(values, count, s)) return;
            for (int k = 0; k < count; ++k)
                Store32(FastIeeeBitsToIbmBits(AsBits(values[k])), s + 4 * k);
            return;
        case 2:
            for (int k = 0; k < count; ++k)
                WriteInt32BE(WrapToInt32(std::trunc(double(values[k]))), std::size_t(4 * k), s);
            return;
        case 3:
            for (int k = 0; k < count; ++k)
                WriteInt16BE(WrapToInt32(std::trunc(double(values[k]))), std::size_t(2 * k), s);
            return;
        case 5:
        case 6:
            for (int k = 0; k < count; ++k) WriteIeeeBE(values[k], std::size_t(4 * k), s);
            return;
        case 8:
            for (int k = 0; k < count; ++k)
                WriteInt8(WrapToInt32(std::trunc(double(values[k]))), std::size_t(k), s);
            return;
        default: return;
    }
}
