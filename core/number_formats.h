// Big-endian integer and float codecs, IBM System/360 single precision, the EBCDIC tables,
// header value formats, the two rounding rules and the point-in-polygon test.
// Every function works on caller-owned memory; the caller guarantees the bytes exist.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/byte_order.h"

// ---- integers -------------------------------------------------------------------------------
int32_t ReadInt32BE(const uint8_t* buffer, std::size_t offset);
uint16_t ReadInt16BE(const uint8_t* buffer, std::size_t offset);
uint8_t ReadInt8(const uint8_t* buffer, std::size_t offset);
void WriteInt32BE(int32_t value, std::size_t offset, uint8_t* buffer);
void WriteInt16BE(int32_t value, std::size_t offset, uint8_t* buffer);  // low 16 bits
void WriteInt8(int32_t value, std::size_t offset, uint8_t* buffer);     // low 8 bits

// ---- floats ---------------------------------------------------------------------------------
// Bit-level conversions between IBM and IEEE singles; both truncate, neither rounds.
uint32_t IbmBitsToIeeeBits(uint32_t ibm);
uint32_t IeeeBitsToIbmBits(uint32_t ieee);
float IbmToFloat(const uint8_t* buffer, std::size_t offset);
void FloatToIbm(float value, std::size_t offset, uint8_t* buffer);
// Reads a big-endian IEEE single; a NaN becomes an infinity of the same sign.
float ReadIeeeBE(const uint8_t* buffer, std::size_t offset);
void WriteIeeeBE(float value, std::size_t offset, uint8_t* buffer);

float BitsToFloat(uint32_t bits);
uint32_t FloatToBits(float value);

// ---- rounding -------------------------------------------------------------------------------
double RoundHalfEven(double value);
double RoundHalfAway(double value);
// Converts an already rounded value to a 32-bit integer by keeping its low 32 bits, as the
// header words are stored: nothing saturates. Non-finite values give 0.
int32_t WrapToInt32(double roundedValue);

// ---- header value formats -------------------------------------------------------------------
enum class HeaderValueFormat { Int32 = 0, IbmFloat = 1, IeeeFloat = 2, Int16 = 3 };
enum class Rounding { HalfEven, HalfAwayFromZero };

// The header value formats in one table, in the order the drop-down lists show them: the text a
// list shows, the name the command line takes and the size of the word.
struct HeaderValueFormatInfo {
    HeaderValueFormat format;
    const char* text;      // "32 bit ibm int"
    const char* name;      // "int32"
    int size;              // in bytes
    const char* longText;  // the text of the lists that say "float" in full: "32 bit ieee float"
};
const HeaderValueFormatInfo& HeaderValueFormatInfoOf(HeaderValueFormat format);
inline const char* HeaderValueFormatText(HeaderValueFormat format) {
    return HeaderValueFormatInfoOf(format).text;
}
inline const char* HeaderValueFormatLongText(HeaderValueFormat format) {
    return HeaderValueFormatInfoOf(format).longText;
}
inline const char* HeaderValueFormatName(HeaderValueFormat format) {
    return HeaderValueFormatInfoOf(format).name;
}

// The texts the drop-down lists show, in index order.
extern const char* const kHeaderValueFormatTexts[4];  // "32 bit ibm int", ...

// The sets of formats the windows offer for a word, in list order.
using HeaderValueFormats = std::vector<HeaderValueFormat>;
const HeaderValueFormats& AllHeaderValueFormats();  // the four
const HeaderValueFormats& LineNumberFormats();      // the whole numbers: int32, int16
const HeaderValueFormats& CoordinateFormats();      // the 32-bit ones: int32, ibm, ieee
const HeaderValueFormats& Int16Format();            // int16 alone (a flag word)

HeaderValueFormat HeaderValueFormatFromIndex(int index);  // out of range -> Int16
// Compares with the integer, IBM and IEEE texts ("32 bit ieee" or "32 bit ieee float");
// anything else, no selection included, means the 16-bit integer.
HeaderValueFormat HeaderValueFormatFromText(const std::string& text);
int HeaderValueSize(HeaderValueFormat format);  // 4 or 2
// Last 1-based byte position at which a word of this format still fits in a buffer of `size`.
int LastBytePosition(HeaderValueFormat format, int bufferSize);
// The last position at which a word of any of `formats` still fits in a trace header: the end of
// a byte position field offering those formats.
int LastTraceHeaderBytePosition(const HeaderValueFormats& formats);
// Empty when the word at byteLocation fits inside a header of `headerSize` bytes; otherwise the
// message to show.
std::string CheckByteLocation(int byteLocation, HeaderValueFormat format, int headerSize);

// A header word stored in `order` (the byte order of the file the header comes from).
double ReadHeaderValue(const uint8_t* buffer, std::size_t offset, HeaderValueFormat format,
                       ByteOrder order);
void WriteHeaderValue(double value, HeaderValueFormat format, Rounding rounding, std::size_t offset,
                      uint8_t* buffer, ByteOrder order);

// ---- character sets -------------------------------------------------------------------------
constexpr std::size_t kTextHeaderSize = 3200;
uint8_t EbcdicToAsciiByte(uint8_t ebcdic);
uint8_t AsciiToEbcdicByte(uint8_t ascii);
void EbcdicToAscii(uint8_t* destination, const uint8_t* source);  // 3200 bytes
void AsciiToEbcdic(const uint8_t* source, uint8_t* destination);  // 3200 bytes

// ---- geometry -------------------------------------------------------------------------------
bool PointInPolygon(int vertexCount, const float* x, const float* y, float px, float py);

// ---- text -----------------------------------------------------------------------------------
// Shortest general format of up to 15 significant digits ("%.15g"), as numbers are shown.
std::string FormatGeneral(double value);
