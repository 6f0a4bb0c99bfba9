// What the header viewer shows and writes, without any window: the rows of the binary and trace
// header lists, the textual header as lines of text and back, setting one trace header word over
// a range of traces, and reversing the order of the traces.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/number_formats.h"
#include "core/segy_layout.h"

class Interaction;
class SegyFile;

// ---- binary header list: 3 four-byte words, then every two-byte word up to byte 400 ----------
constexpr int kBinaryHeaderRows = 197;
int BinaryHeaderRowFirstByte(int row);  // rows are 1-based
std::string BinaryHeaderRowName(int row);
// The words in the file's byte order.
int32_t BinaryHeaderRowValue(const uint8_t* binaryHeader, int row, ByteOrder order);
// Samples per trace and the format code are repaired by the validation tool, not edited here.
bool BinaryHeaderRowEditable(int row);
void SetBinaryHeaderRowValue(uint8_t* binaryHeader, int row, int32_t value, ByteOrder order);

// ---- trace header lists ---------------------------------------------------------------------
constexpr int kFourByteRows = 60;
constexpr int kTwoByteRows = 120;
struct FourByteRow {
    int byte;                                // 1-based position
    std::string int32, ibmFloat, ieeeFloat;  // blank where the word would pass byte 240
};
struct TwoByteRow {
    int byte;
    std::string int16;
};
std::string ByteLabel(int byte);  // "%.3d"
// The IEEE column shows a word as it is stored: a NaN bit pattern reads "nan" (the samples of a
// trace read it as an infinity, which a header word is not).
std::vector<FourByteRow> FourByteRows(const uint8_t* traceHeader, int startByte, ByteOrder order);
std::vector<TwoByteRow> TwoByteRows(const uint8_t* traceHeader, int startByte, ByteOrder order);

// ---- textual header ---------------------------------------------------------------------------
constexpr int kTextLines = 40;
constexpr int kTextColumns = 80;
constexpr int kTextMaxCharacters = 3280;
// The header as the editor shows it: trailing blanks and control characters of each line and
// the blank lines at the end dropped.
std::vector<std::string> TextHeaderLines(const uint8_t* storedHeader, TextEncoding encoding);
// The lines left-justified in 80-column slots padded with blanks, converted to the encoding the
// file's textual header is stored in.
std::array<uint8_t, 3200> TextHeaderFromLines(const std::vector<std::string>& lines,
                                              TextEncoding encoding);
// Whether an edited text keeps within 40 lines, 80 characters a line and 3280 characters.
bool TextFitsHeader(const std::string& text);
// Lines of the header as text for a terminal or a text file of today: the character table puts
// accented letters above 127 where Latin-1 has them (EBCDIC 0x6A is 0xE5, "å"), and each such
// byte becomes the UTF-8 of that character.
std::string Latin1ToUtf8(const std::string& text);
// The other way, for text given back to be stored: UTF-8 of characters up to U+00FF becomes one
// byte each. Text that is not such UTF-8 (a file written byte for byte) is taken as it is.
std::string Utf8ToLatin1(const std::string& text);

// ---- setting a word over a range of traces -----------------------------------------------------
struct HeaderWordRange {
    int byteLocation = 1;  // 1-based
    HeaderValueFormat format = HeaderValueFormat::Int32;
    int32_t integerInitial = 0, integerIncrement = 0;  // 32- and 16-bit formats
    double realInitial = 0, realIncrement = 0;         // IBM and IEEE formats
    int firstTrace = 1, lastTrace = 1;                 // first may be greater than last
};

// ---- the file headers written in place --------------------------------------------------------
// Writes `header` (3200 bytes, stored as the file keeps it) as the textual header, or `header`
// (400 bytes) as the binary header. True when written; otherwise the failure was shown and the
// object keeps the header it had.
bool UpdateTextHeader(SegyFile& file, const uint8_t* header, Interaction& ui);
bool UpdateBinaryHeader(SegyFile& file, const uint8_t* header, Interaction& ui);

// Writes initial + k * increment into trace first + k (or first - k), k = 0.. |last - first|.
// Trace numbers are clamped to the file. Stops after the current trace when the user asks.
// A word that does not lie inside the trace header is refused with a message (0 written).
// Returns the number of traces written (-1 when another run holds the file, which was said);
// throws IoError when a write fails.
int SetHeaderWordOverTraces(SegyFile& file, const HeaderWordRange& range, Interaction& ui);
// Swaps traces i and N + 1 - i for i up to N / 2, headers and samples together, in place.
// Stops after the current pair when the user asks; returns the number of pairs swapped (-1 when
// another run holds the file, which was said).
int ReverseTraces(SegyFile& file, Interaction& ui);
