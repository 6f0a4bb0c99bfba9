/*
 * Converts unsigned integers of 2, 3, 4 and 8 bytes between a byte buffer and host values in the
 * three SEG-Y byte orders, and rewrites runs of sample words into big-endian in place. Each public
 * read and write adds the offset to the buffer and hands a fixed width to the private Read or
 * Write, which dispatch on the order. The 24-bit read and write skip them because three bytes hold
 * no whole pair. Callers must keep offset plus width inside the buffer, as nothing here checks it.
 */
#include "core/byte_order.h"

#include <cstring>

const char* ByteOrderName(ByteOrder order) {
    switch (order) {
        case ByteOrder::BigEndian: return "big-endian";
        case ByteOrder::LittleEndian: return "little-endian";
        case ByteOrder::PairSwapped: return "pair-swapped";
    }
    // Reached only for a value outside the enum; it is named as big-endian, the same fallback Read
    // takes.
    return "big-endian";
}

namespace {

uint64_t ReadBig(const uint8_t* b, int size) {
    uint64_t v = 0;
    // Most significant byte first: bytes 12 34 with size 2 give 0x1234; size must be at most 8, or
    // the first bytes shift out of the 64 bits.
    for (int i = 0; i < size; ++i) v = (v << 8) | b[i];
    return v;
}

uint64_t ReadLittle(const uint8_t* b, int size) {
    uint64_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = (v << 8) | b[i];
    return v;
}

// Big-endian order of 16-bit pairs, each pair low byte first.
uint64_t ReadPairs(const uint8_t* b, int size) {
    uint64_t v = 0;
    // Bytes 02 01 04 03 give 0x0102 after the first pair and 0x01020304 after the second; size
    // must be even for every step to stay inside the word.
    for (int i = 0; i < size; i += 2) v = (v << 16) | (uint64_t(b[i + 1]) << 8) | b[i];
    return v;
}

uint64_t Read(const uint8_t* b, int size, ByteOrder order) {
    switch (order) {
        case ByteOrder::BigEndian: return ReadBig(b, size);
        case ByteOrder::LittleEndian: return ReadLittle(b, size);
        case ByteOrder::PairSwapped: return ReadPairs(b, size);
    }
    return ReadBig(b, size);
}

void Write(uint64_t v, uint8_t* b, int size, ByteOrder order) {
    switch (order) {
        case ByteOrder::BigEndian:
            for (int i = size - 1; i >= 0; --i, v >>= 8) b[i] = uint8_t(v);
            return;
        case ByteOrder::LittleEndian:
            for (int i = 0; i < size; ++i, v >>= 8) b[i] = uint8_t(v);
            return;
        case ByteOrder::PairSwapped:
            // Fills pairs from the end, low 16 bits first: 0x01020304 with size 4 puts 04 03 into
            // bytes 2 and 3, then 02 01 into bytes 0 and 1.
            for (int i = size - 2; i >= 0; i -= 2, v >>= 16) {
                b[i] = uint8_t(v);
                b[i + 1] = uint8_t(v >> 8);
            }
            return;
    }
}

}  // namespace

uint16_t ReadU16(const uint8_t* buffer, std::size_t offset, ByteOrder order) {
    return uint16_t(Read(buffer + offset, 2, order));
}

uint32_t ReadU32(const uint8_t* buffer, std::size_t offset, ByteOrder order) {
    return uint32_t(Read(buffer + offset, 4, order));
}

uint64_t ReadU64(const uint8_t* buffer, std::size_t offset, ByteOrder order) {
    return Read(buffer + offset, 8, order);
}

uint32_t ReadU24(const uint8_t* buffer, std::size_t offset, ByteOrder order) {
    const uint8_t* b = buffer + offset;
    return order == ByteOrder::LittleEndian ? uint32_t(ReadLittle(b, 3)) : uint32_t(ReadBig(b, 3));
}

void WriteU16(uint32_t value, std::size_t offset, uint8_t* buffer, ByteOrder order) {
    Write(value, buffer + offset, 2, order);
}

void WriteU32(uint32_t value, std::size_t offset, uint8_t* buffer, ByteOrder order) {
    Write(value, buffer + offset, 4, order);
}

void WriteU64(uint64_t value, std::size_t offset, uint8_t* buffer, ByteOrder order) {
    Write(value, buffer + offset, 8, order);
}

void WriteU24(uint32_t value, std::size_t offset, uint8_t* buffer, ByteOrder order) {
    uint8_t* b = buffer + offset;
    if (order == ByteOrder::LittleEndian) {
        b[0] = uint8_t(value);
        b[1] = uint8_t(value >> 8);
        b[2] = uint8_t(value >> 16);
    } else {
        b[0] = uint8_t(value >> 16);
        b[1] = uint8_t(value >> 8);
        b[2] = uint8_t(value);
    }
}

void SwapWords(uint8_t* bytes, std::size_t count, int size, ByteOrder order) {
    if (order == ByteOrder::BigEndian || size < 2) return;
    if (order == ByteOrder::PairSwapped) {
        // Leaves the bytes as they are, matching ReadU24 and WriteU24, which treat such words as
        // big-endian in this order.
        if (size % 2) return;  // 24-bit words are stored big-endian there
        // Every pair of bytes swapped, whatever the word size.
        const std::size_t pairs = count * std::size_t(size) / 2;
        for (std::size_t i = 0; i < pairs; ++i) {
            const uint8_t first = bytes[2 * i];
            bytes[2 * i] = bytes[2 * i + 1];
            bytes[2 * i + 1] = first;
        }
        return;
    }
    // Little-endian: each word is reversed whole. The builtin swaps reverse the bytes whatever the
    // host order, and memcpy keeps the reads free of alignment needs; other sizes are reversed
    // byte by byte.
    for (std::size_t k = 0; k < count; ++k) {
        uint8_t* w = bytes + k * std::size_t(size);
        if (size == 2) {
            uint16_t v;
            std::memcpy(&v, w, 2);
            v = __builtin_bswap16(v);
            std::memcpy(w, &v, 2);
        } else if (size == 4) {
            uint32_t v;
            std::memcpy(&v, w, 4);
            v = __builtin_bswap32(v);
            std::memcpy(w, &v, 4);
        } else if (size == 8) {
            uint64_t v;
            std::memcpy(&v, w, 8);
            v = __builtin_bswap64(v);
            std::memcpy(w, &v, 8);
        } else {
            for (int i = 0; i < size / 2; ++i) {
                const uint8_t t = w[i];
                w[i] = w[size - 1 - i];
                w[size - 1 - i] = t;
            }
        }
    }
}
