// The one sample codec: whole traces of samples decoded and encoded in one loop per format and
// byte order, for SegyFile's sample calls and for the tools that go through every sample of
// large files. The float results are those of SegyFile::GetSample rounded to float.
#pragma once

#include <cstdint>

#include "core/byte_order.h"

// How the samples of a file are stored: the format code, the file's byte order and its
// revision (which decides what codes 6 and up mean).
struct SampleCoding {
    int formatCode = 1;
    ByteOrder order = ByteOrder::BigEndian;
    int revisionMajor = 0;
};

// Whole-trace loops built twice, for the baseline processor and for one with AVX2, chosen when
// the program starts; the results are the same bits either way.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define TREVMAR_TRACE_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define TREVMAR_TRACE_LOOP
#endif

// Samples 1..count of a trace's sample bytes as ReadSamples gives them (floats; an infinity
// becomes 3.4e38, a negative one 1.4e-45, as there). An unknown format gives zeros.
void DecodeSamples(const SampleCoding& coding, const uint8_t* samples, int count, float* values);
// The same without the change of infinities: GetSample's values, rounded to float.
void DecodeSampleFloats(const SampleCoding& coding, const uint8_t* samples, int count,
                        float* values);
// Sample `index` (0-based) as GetSample gives its value.
double DecodeSampleValue(const SampleCoding& coding, const uint8_t* samples, int index);
// Stores values as SetSample does: integer formats truncate toward zero, and a value beyond the
// format's range is held at the nearest end of it. Returns how many values were held, for the
// run to say so.
int EncodeSamples(const SampleCoding& coding, const float* values, int count, uint8_t* samples);
// One value stored as SetSample stores it, without a detour through float (for 8-byte formats);
// true when it was held at the end of an integer format's range.
bool EncodeSampleValue(const SampleCoding& coding, double value, uint8_t* sample);

// The same for big-endian samples of revision 0 and 1 files.
inline void DecodeSamples(int formatCode, const uint8_t* samples, int count, float* values) {
    DecodeSamples(SampleCoding{formatCode}, samples, count, values);
}
inline void DecodeSampleFloats(int formatCode, const uint8_t* samples, int count, float* values) {
    DecodeSampleFloats(SampleCoding{formatCode}, samples, count, values);
}
inline double DecodeSampleValue(int formatCode, const uint8_t* samples, int index) {
    return DecodeSampleValue(SampleCoding{formatCode}, samples, index);
}
inline int EncodeSamples(int formatCode, const float* values, int count, uint8_t* samples) {
    return EncodeSamples(SampleCoding{formatCode}, values, count, samples);
}
// IBM single to IEEE single bits and back, as IbmBitsToIeeeBits and IeeeBitsToIbmBits, without
// their normalising loops.
// Inline: they run once per sample.
inline uint32_t FastIbmBitsToIeeeBits(uint32_t w) {
    const uint32_t sign = w >> 31;
    uint32_t v = w << 8;
    if (v == 0) return sign << 31;
    int32_t e = 4 * int32_t((w >> 24) & 0x7F) - 130;
    const int shift = __builtin_clz(v);
    v <<= shift;
    e -= shift;
    if (e >= 255) return (sign << 31) | 0x7F800000u;
    if (e <= 0) {
        if (e < -24) return sign << 31;
        v >>= -e;
        e = 0;
    } else {
        v <<= 1;
    }
    return (sign << 31) | (uint32_t(e) << 23) | (v >> 9);
}

inline uint32_t FastIeeeBitsToIbmBits(uint32_t a) {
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
    m >>= (4 - t % 4) % 4;
    uint32_t ibmExponent = (t + 3) / 4;
    if (m < 0x10000000u) {
        const uint32_t nibbles = uint32_t(__builtin_clz(m)) / 4;
        m <<= 4 * nibbles;
        ibmExponent -= nibbles;
    }
    return (sign << 31) | (ibmExponent << 24) | (m >> 8);
}
