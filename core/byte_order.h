// The three byte orders SEG-Y files are written in, and integer reads and writes in each.
//
// Big-endian is the standard's order. Little-endian files come from PCs and some processing
// systems. Pair-swapped files have each 16-bit pair of bytes swapped, as some tape drives and
// old converters left them: the 4-byte value 0x01020304 is stored as 02 01 04 03.
#pragma once

#include <cstddef>
#include <cstdint>

enum class ByteOrder : uint8_t { BigEndian, LittleEndian, PairSwapped };

// "big-endian", "little-endian", "pair-swapped"
const char* ByteOrderName(ByteOrder order);

uint16_t ReadU16(const uint8_t* buffer, std::size_t offset, ByteOrder order);
uint32_t ReadU32(const uint8_t* buffer, std::size_t offset, ByteOrder order);
uint64_t ReadU64(const uint8_t* buffer, std::size_t offset, ByteOrder order);
// 24-bit words (sample formats 7 and 15): little-endian files store them low byte first,
// pair-swapped ones as big-endian (there is no pair to swap in three bytes).
uint32_t ReadU24(const uint8_t* buffer, std::size_t offset, ByteOrder order);
inline int16_t ReadI16(const uint8_t* buffer, std::size_t offset, ByteOrder order) {
    return static_cast<int16_t>(ReadU16(buffer, offset, order));
}
inline int32_t ReadI32(const uint8_t* buffer, std::size_t offset, ByteOrder order) {
    return static_cast<int32_t>(ReadU32(buffer, offset, order));
}

// Each stores the low bits of `value`.
void WriteU16(uint32_t value, std::size_t offset, uint8_t* buffer, ByteOrder order);
void WriteU32(uint32_t value, std::size_t offset, uint8_t* buffer, ByteOrder order);
void WriteU64(uint64_t value, std::size_t offset, uint8_t* buffer, ByteOrder order);
void WriteU24(uint32_t value, std::size_t offset, uint8_t* buffer, ByteOrder order);

// Rewrites `count` words of `size` bytes (2, 4 or 8) from `order` into big-endian, in place; the
// same call turns big-endian words back into `order`.
void SwapWords(uint8_t* bytes, std::size_t count, int size, ByteOrder order);
