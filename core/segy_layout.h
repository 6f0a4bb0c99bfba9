// How a SEG-Y file is laid out: its byte order, the encoding of its textual headers, its
// revision, where its first trace starts, how long each trace is and what follows the last one.
// Revision 0 and 1 files written big-endian with an EBCDIC textual header and traces from byte
// 3600 are the common case; revision 2 files, files written little-endian or pair-swapped and
// files with ASCII textual headers are read through the same description.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/byte_order.h"

enum class TextEncoding : uint8_t { Ebcdic, Ascii };

// Byte offsets in the binary header (position in the file - 3201).
namespace binary_word {
constexpr int kSampleInterval = 16;          // 3217-3218
constexpr int kSamplesPerTrace = 20;         // 3221-3222
constexpr int kFormatCode = 24;              // 3225-3226
constexpr int kExtendedSamples = 68;         // 3269-3272, revision 2
constexpr int kExtendedInterval = 72;        // 3273-3280, IEEE double, revision 2
constexpr int kByteOrderMarker = 96;         // 3297-3300, 16909060, revision 2
constexpr int kRevisionMajor = 300;          // 3501 (one byte from revision 2 on)
constexpr int kRevisionMinor = 301;          // 3502
constexpr int kFixedLength = 302;            // 3503-3504
constexpr int kExtendedTextHeaders = 304;    // 3505-3506
constexpr int kAdditionalTraceHeaders = 306; // 3507-3510 (3507-3508 from revision 2.1 on)
constexpr int kTraceCount = 312;             // 3513-3520, unsigned 64-bit, revision 2
constexpr int kFirstTraceOffset = 320;       // 3521-3528, unsigned 64-bit, revision 2
constexpr int kTrailerRecords = 328;         // 3529-3532, revision 2
}  // namespace binary_word

// The value of bytes 3297-3300 in a revision 2 file, in the file's own byte order.
constexpr uint32_t kByteOrderMarkerValue = 16909060;  // 0x01020304

struct FileLayout {
    ByteOrder byteOrder = ByteOrder::BigEndian;
    TextEncoding textEncoding = TextEncoding::Ebcdic;
    int revisionMajor = 0;
    int revisionMinor = 0;
    int extendedTextHeaders = 0;  // 3200-byte blocks between the binary header and the traces
    int64_t firstTraceOffset = 3600;
    int additionalTraceHeaders = 0;  // 240-byte headers after the standard one, in every trace
    int trailerRecords = 0;          // 3200-byte records after the last trace
    int64_t declaredTraceCount = 0;  // bytes 3513-3520 of a revision 2 file; 0 when not given

    // The binary header's words as this layout reads them (revision 2's extended words where
    // they are given).
    int32_t samplesPerTrace = 0;
    int32_t formatCode = 0;
    int32_t sampleInterval = 0;        // microseconds, as a whole number
    double exactSampleInterval = 0;    // the same, with a fraction from the extended word

    // How each choice was made, in sentences for the validation report.
    std::vector<std::string> notes;
    // Why the file cannot be read at all although its words are known: it fits several ways
    // that place the traces differently, and nothing in it tells which is right. Empty when
    // the reading is certain.
    std::string ambiguity;

    bool isStandard() const;  // big-endian, EBCDIC, traces from byte 3600, nothing after them
    int traceHeaderBytes() const { return 240 * (1 + additionalTraceHeaders); }
    int sampleSize() const;   // 0 for an unknown format code
    int64_t traceSize() const;
};

// The sample format codes in one table: the size of a sample before revision 2 and from
// revision 2 on (0: the code means nothing then), its name, and whether the program reads and
// writes such samples. The codes of revision 2 (6 as an 8-byte double, 7, 9, 10, 11, 12, 15, 16)
// only count from revision 2 on; before, 6 is a 4-byte IEEE float as it has always been read
// here. Code 4 (fixed point with gain) has a size but no decoding.
struct SampleFormatInfo {
    int code;
    int size;           // bytes per sample in a revision 0 or 1 file
    int revision2Size;  // bytes per sample in a revision 2 file
    const char* name;   // "4-byte IBM float"
    bool decoded;       // the sample codec reads and writes it
};
const std::vector<SampleFormatInfo>& SampleFormats();
// The entry of `code`, or null for a code the table does not know.
const SampleFormatInfo* SampleFormatOf(int code);
// Sample size in bytes of a format code in a file of that revision; 0 for a code without a size.
int SampleSizeForFormat(int formatCode, int revisionMajor);
// The size of a sample the program reads and writes; 0 for a code it does not (4 included).
int DecodedSampleSize(int formatCode, int revisionMajor);
// The codes a revision 0 or 1 binary header may be given for samples the program reads and
// writes: 1, 2, 3, 5, 6 and 8.
std::vector<int> StorableFormatCodes();

// Reads `count` bytes at `offset` of the file into `buffer`; false when they are not all there.
using LayoutReader = std::function<bool(int64_t offset, uint8_t* buffer, std::size_t count)>;

// The layout of a file of `fileSize` bytes whose first 3600 bytes are `headers` (shorter files:
// zeros after their end). `read` reaches extended textual headers and the first trace header.
FileLayout DetectLayout(const uint8_t* headers, int64_t fileSize, const LayoutReader& read);

// Traces whole in the file by its layout, up to the declared count where one is given.
int64_t LayoutTraceCount(const FileLayout& layout, int64_t fileSize);
// Bytes after the last whole trace that neither a trace nor the trailer accounts for.
int64_t LayoutLeftoverBytes(const FileLayout& layout, int64_t fileSize);

// "SEG-Y 2.0, little-endian, ASCII textual header, 2 extended textual headers"
std::string LayoutSummary(const FileLayout& layout);
// ", 2 extended textual headers, 1 additional trace header" (and trailer records, when
// `trailers`): what a layout has beyond the standard's file and trace headers.
std::string LayoutExtrasText(const FileLayout& layout, bool trailers);

// Why traces of a file laid out as `second` cannot go into a file laid out as `first` as they
// are (another byte order, other additional trace headers, or format codes that mean other
// things); empty when they can. Text encoding and textual headers do not matter to traces.
std::string TraceLayoutDifference(const FileLayout& first, const FileLayout& second);

// Whether a 3200-byte block is the "((SEG: EndText))" record that ends a variable number of
// extended textual headers: blanks and case do not matter, EBCDIC or ASCII.
bool IsEndTextBlock(const uint8_t* block);

// The textual header as ASCII text, and back into the encoding it is stored in.
void TextToAscii(const uint8_t* stored, TextEncoding encoding, uint8_t* ascii, std::size_t count);
void AsciiToText(const uint8_t* ascii, TextEncoding encoding, uint8_t* stored, std::size_t count);
TextEncoding DetectTextEncoding(const uint8_t* text, std::size_t count);

// The most traces a file may hold: trace numbers are 32-bit throughout the program.
constexpr int64_t kMaxTraceCount = 2147483647;
// "p\nThe file holds N traces, more traces than this program can address (2147483647)."
std::string TooManyTracesText(const std::string& path, int64_t traces);
