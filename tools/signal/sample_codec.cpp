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

}  // namespace

void DecodeSampleFloats(int formatCode, const uint8_t* s, int count, float* values) {
    switch (formatCode) {
        case 1:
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
        case 6:
            for (int k = 0; k < count; ++k) values[k] = IeeeSample(s + 4 * k);
            return;
        case 8:
            for (int k = 0; k < count; ++k) values[k] = float(int8_t(s[k]));
            return;
        default:
            for (int k = 0; k < count; ++k) values[k] = 0;
    }
}

void DecodeSamples(int formatCode, const uint8_t* s, int count, float* values) {
    DecodeSampleFloats(formatCode, s, count, values);
    if (formatCode == 1 || formatCode == 5 || formatCode == 6)
        for (int k = 0; k < count; ++k) values[k] = ReadSamplesClamp(values[k]);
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
