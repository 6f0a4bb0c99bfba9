/*
 * Describes where SEG-Y data sits in a file and works out what follows from that layout. A static
 * table of sample format codes gives each code's sample size per revision and whether it is
 * decoded. FileLayout turns the format code's sample size and its trace header bytes into a trace
 * size. LayoutTraceCount and LayoutLeftoverBytes divide the bytes between the first trace offset
 * and any 3200-byte trailer records by that trace size. Textual header helpers detect EBCDIC or
 * ASCII card text, convert it, and find the end-of-text record, while the remaining functions turn
 * layouts into report sentences.
 */
#include "core/segy_layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "core/number_formats.h"

namespace {

// Size of a textual header block; trailer records are counted in blocks of this size.
constexpr int kTextBlock = 3200;
// End of the 3200-byte textual header plus the 400-byte binary header, and the only first trace
// offset a standard layout allows.
constexpr int kHeadersEnd = 3600;

std::string Number(int64_t value) { return std::to_string(value); }

// Printable 7-bit ASCII, from the blank up to the tilde; DEL and control bytes do not count.
bool Printable(uint8_t c) { return c >= 0x20 && c < 0x7F; }

}  // namespace

const std::vector<SampleFormatInfo>& SampleFormats() {
    // Built once on first use and never changed, so pointers that SampleFormatOf returns into it
    // stay valid for the whole run.
    static const std::vector<SampleFormatInfo> formats = {
        {1, 4, 4, "4-byte IBM float", true},
        {2, 4, 4, "4-byte two's complement integer", true},
        {3, 2, 2, "2-byte two's complement integer", true},
        {4, 4, 4, "4-byte fixed point with gain", false},
        {5, 4, 4, "4-byte IEEE float", true},
        {6, 4, 8, "4-byte IEEE float (revision 2: 8-byte IEEE float)", true},
        {7, 0, 3, "3-byte two's complement integer", true},
        {8, 1, 1, "1-byte two's complement integer", true},
        {9, 0, 8, "8-byte two's complement integer", true},
        {10, 0, 4, "4-byte unsigned integer", true},
        {11, 0, 2, "2-byte unsigned integer", true},
        {12, 0, 8, "8-byte unsigned integer", true},
        {15, 0, 3, "3-byte unsigned integer", true},
        {16, 0, 1, "1-byte unsigned integer", true},
    };
    return formats;
}

const SampleFormatInfo* SampleFormatOf(int code) {
    // Linear search in table order; the table has no duplicate codes, so the first hit is the only
    // one.
    for (const SampleFormatInfo& info : SampleFormats())
        if (info.code == code) return &info;
    return nullptr;
}

int SampleSizeForFormat(int formatCode, int revisionMajor) {
    const SampleFormatInfo* info = SampleFormatOf(formatCode);
    if (!info) return 0;
    // Revision 0 and 1 files use `size`, revision 2 and later use `revision2Size`. For example,
    // code 6 gives 4 bytes in revision 1 and 8 in revision 2, and code 9 gives 0 before revision
    // 2.
    return revisionMajor >= 2 ? info->revision2Size : info->size;
}

int DecodedSampleSize(int formatCode, int revisionMajor) {
    const SampleFormatInfo* info = SampleFormatOf(formatCode);
    // Code 4 has a size but is not decoded, so it yields 0 here, just as an unknown code does.
    return info && info->decoded ? SampleSizeForFormat(formatCode, revisionMajor) : 0;
}

std::vector<int> StorableFormatCodes() {
    std::vector<int> codes;
    for (const SampleFormatInfo& info : SampleFormats())
        if (info.decoded && info.size > 0) codes.push_back(info.code);
    return codes;
}

bool FileLayout::isStandard() const {
    // Revision 2 and later never counts as standard, even when every other part of the layout
    // matches.
    return byteOrder == ByteOrder::BigEndian && textEncoding == TextEncoding::Ebcdic &&
           firstTraceOffset == kHeadersEnd && additionalTraceHeaders == 0 &&
           trailerRecords == 0 && revisionMajor < 2;
}

int FileLayout::sampleSize() const { return SampleSizeForFormat(formatCode, revisionMajor); }

int64_t FileLayout::traceSize() const {
    // Widened to 64 bits before multiplying, so a large sample count times the sample size does
    // not overflow int. For example, 1000 samples of format 5 with no additional headers give
    // 1000*4+240 = 4240 bytes.
    return int64_t(samplesPerTrace) * sampleSize() + traceHeaderBytes();
}

TextEncoding DetectTextEncoding(const uint8_t* text, std::size_t count) {
    // An empty header falls back to EBCDIC, the standard's encoding.
    if (count == 0) return TextEncoding::Ebcdic;
    // "C 1" or "C01" begins a card in either code.
    if (count >= 2 && text[0] == 'C' && (text[1] == ' ' || text[1] == '0' || text[1] == '1'))
        return TextEncoding::Ascii;
    // A first byte of 0xC3 settles the answer as EBCDIC without counting.
    if (text[0] == 0xC3) return TextEncoding::Ebcdic;
    // Otherwise the code in which more of the bytes are printable characters. 0x40 is the
    // EBCDIC blank and the ASCII '@', so it tells nothing.
    std::size_t ascii = 0, ebcdic = 0;
    // A byte may count for both encodings at once; only the totals are compared.
    for (std::size_t i = 0; i < count; ++i) {
        if (text[i] == 0x40) continue;
        if (Printable(text[i])) ++ascii;
        if (Printable(EbcdicToAsciiByte(text[i]))) ++ebcdic;
    }
    // A tie goes to EBCDIC.
    return ascii > ebcdic ? TextEncoding::Ascii : TextEncoding::Ebcdic;
}

void TextToAscii(const uint8_t* stored, TextEncoding encoding, uint8_t* ascii,
                 std::size_t count) {
    // The encoding is chosen per byte, so `count` must not exceed the size of either buffer.
    for (std::size_t i = 0; i < count; ++i)
        ascii[i] = encoding == TextEncoding::Ascii ? stored[i] : EbcdicToAsciiByte(stored[i]);
}

void AsciiToText(const uint8_t* ascii, TextEncoding encoding, uint8_t* stored,
                 std::size_t count) {
    // The inverse of TextToAscii, byte by byte; `stored` receives exactly `count` bytes.
    for (std::size_t i = 0; i < count; ++i)
        stored[i] = encoding == TextEncoding::Ascii ? ascii[i] : AsciiToEbcdicByte(ascii[i]);
}

bool IsEndTextBlock(const uint8_t* block) {
    // Each encoding is tried in turn and the first full match wins.
    static const char kWanted[] = "((SEG:ENDTEXT))";
    for (const TextEncoding encoding : {TextEncoding::Ebcdic, TextEncoding::Ascii}) {
        std::size_t matched = 0;
        // Only the first 80 bytes, one card, are searched. The loop stops early once every
        // character of kWanted has matched.
        for (int i = 0; i < 80 && kWanted[matched] != '\0'; ++i) {
            uint8_t c = 0;
            TextToAscii(block + i, encoding, &c, 1);
            // Blanks and zero bytes are skipped wherever they fall, so "((SEG: EndText))" and
            // "((SEG:ENDTEXT))" both match.
            if (c == ' ' || c == 0) {
                if (matched == 0) continue;  // blanks before the record's text
                continue;                    // and within it
            }
            // The comparison ignores case, and any other character ends this encoding's attempt.
            if (std::toupper(c) != kWanted[matched]) break;
            ++matched;
        }
        // The match must be complete; a record that is cut off before the last ')' does not count.
        if (kWanted[matched] == '\0') return true;
    }
    return false;
}

int64_t LayoutTraceCount(const FileLayout& layout, int64_t fileSize) {
    const int64_t size = layout.traceSize();
    // A non-positive trace size would make the division meaningless, so it counts as no traces.
    if (size <= 0) return 0;
    const int64_t end = fileSize - int64_t(layout.trailerRecords) * kTextBlock;
    // Only whole traces are counted, and a file shorter than its headers gives 0 rather than a
    // negative count. For example, a 46100-byte file with 4240-byte traces from byte 3600 gives
    // 42500/4240 = 10.
    const int64_t whole = std::max<int64_t>((end - layout.firstTraceOffset) / size, 0);
    // A declared count from the header caps the count from file size but never raises it.
    if (layout.declaredTraceCount > 0) return std::min(whole, layout.declaredTraceCount);
    return whole;
}

int64_t LayoutLeftoverBytes(const FileLayout& layout, int64_t fileSize) {
    const int64_t size = layout.traceSize();
    const int64_t traces = LayoutTraceCount(layout, fileSize);
    // Continuing the example, 46100-3600-10*4240 = 100 leftover bytes. The result is negative when
    // the file is shorter than its headers and trailer.
    return fileSize - layout.firstTraceOffset - traces * size -
           int64_t(layout.trailerRecords) * kTextBlock;
}

std::string TraceLayoutDifference(const FileLayout& first, const FileLayout& second) {
    // Differences are checked in a fixed order and only the first one found is reported: byte
    // order, then additional trace headers, then format meaning.
    if (first.byteOrder != second.byteOrder)
        return std::string("one is ") + ByteOrderName(first.byteOrder) + ", the other " +
               ByteOrderName(second.byteOrder);
    if (first.additionalTraceHeaders != second.additionalTraceHeaders)
        return "their traces carry " + Number(first.additionalTraceHeaders) + " and " +
               Number(second.additionalTraceHeaders) + " additional trace headers";
    // Codes 6 and up mean other samples in revision 2 than before.
    if ((first.revisionMajor >= 2) != (second.revisionMajor >= 2) &&
        (first.formatCode >= 6 || second.formatCode >= 6) && first.formatCode != 8)
        return "format code " + Number(first.formatCode) + " means other samples in revision " +
               Number(first.revisionMajor) + " than in revision " + Number(second.revisionMajor);
    // Empty means the traces can be copied as they are.
    return std::string();
}

std::string LayoutSummary(const FileLayout& layout) {
    // The major revision is printed as at most 99, so an out-of-range header value still gives a
    // short number.
    std::string text = "SEG-Y " + Number(std::min(layout.revisionMajor, 99)) + "." +
                       Number(layout.revisionMinor);
    text += std::string(", ") + ByteOrderName(layout.byteOrder);
    text += layout.textEncoding == TextEncoding::Ascii ? ", ASCII textual header"
                                                       : ", EBCDIC textual header";
    // Trailer records are always included in the summary.
    return text + LayoutExtrasText(layout, true);
}

std::string LayoutExtrasText(const FileLayout& layout, bool trailers) {
    const auto counted = [](int n, const char* what) {
        // Adds a plural "s" except for exactly one, and gives an empty string for zero or negative
        // counts, so absent extras leave no text behind.
        return n > 0 ? ", " + Number(n) + " " + what + (n == 1 ? "" : "s") : std::string();
    };
    return counted(layout.extendedTextHeaders, "extended textual header") +
           counted(layout.additionalTraceHeaders, "additional trace header") +
           (trailers ? counted(layout.trailerRecords, "trailer record") : std::string());
}

// The limit is printed from kMaxTraceCount, so the message follows any change to that constant.
std::string TooManyTracesText(const std::string& path, int64_t traces) {
    return path + "\nThe file holds " + std::to_string(traces) +
           " traces, more traces than this program can address (" + std::to_string(kMaxTraceCount) +
           ").";
}

