#include "core/segy_layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "core/number_formats.h"

namespace bw = binary_word;

namespace {

constexpr int kTextBlock = 3200;
constexpr int kBinaryStart = 3200;
constexpr int kHeadersEnd = 3600;

std::string Number(int64_t value) { return std::to_string(value); }

// The binary header's basic words read in one byte order.
struct Words {
    int formatCode = 0;
    int sampleInterval = 0;
    int64_t samplesPerTrace = 0;
};

Words ReadWords(const uint8_t* binary, ByteOrder order, int revisionMajor) {
    Words w;
    w.formatCode = ReadI16(binary, bw::kFormatCode, order);
    w.sampleInterval = ReadI16(binary, bw::kSampleInterval, order);
    w.samplesPerTrace = ReadU16(binary, bw::kSamplesPerTrace, order);
    if (revisionMajor >= 2) {
        const uint32_t extended = ReadU32(binary, bw::kExtendedSamples, order);
        if (extended != 0 && extended <= 0x7FFFFFFFu) w.samplesPerTrace = extended;
    }
    return w;
}

// Whether the words describe a file this program could read: what the file checks have always
// asked (a known format, a sample interval, at least one whole trace).
bool Readable(const Words& w, int revisionMajor, int64_t fileSize, int64_t firstTrace) {
    const int size = SampleSizeForFormat(w.formatCode, revisionMajor);
    if (size == 0 || w.sampleInterval == 0) return false;
    const int64_t traceSize = w.samplesPerTrace * size + 240;
    return fileSize - firstTrace >= traceSize;
}

// How large the 32-bit words of the first trace header that usually hold small numbers (trace
// sequence numbers, field record, trace and CDP numbers) read in one order: the wrong one of
// two orders that read 16-bit words alike moves their low halves up by 16 bits.
double WordMagnitude(const uint8_t* traceHeader, ByteOrder order) {
    double sum = 0;
    for (int offset = 0; offset < 24; offset += 4)
        sum += std::fabs(double(ReadI32(traceHeader, std::size_t(offset), order)));
    return sum;
}

bool Printable(uint8_t c) { return c >= 0x20 && c < 0x7F; }

}  // namespace

const std::vector<SampleFormatInfo>& SampleFormats() {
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
    for (const SampleFormatInfo& info : SampleFormats())
        if (info.code == code) return &info;
    return nullptr;
}

int SampleSizeForFormat(int formatCode, int revisionMajor) {
    const SampleFormatInfo* info = SampleFormatOf(formatCode);
    if (!info) return 0;
    return revisionMajor >= 2 ? info->revision2Size : info->size;
}

int DecodedSampleSize(int formatCode, int revisionMajor) {
    const SampleFormatInfo* info = SampleFormatOf(formatCode);
    return info && info->decoded ? SampleSizeForFormat(formatCode, revisionMajor) : 0;
}

std::vector<int> StorableFormatCodes() {
    std::vector<int> codes;
    for (const SampleFormatInfo& info : SampleFormats())
        if (info.decoded && info.size > 0) codes.push_back(info.code);
    return codes;
}

bool FileLayout::isStandard() const {
    return byteOrder == ByteOrder::BigEndian && textEncoding == TextEncoding::Ebcdic &&
           firstTraceOffset == kHeadersEnd && additionalTraceHeaders == 0 &&
           trailerRecords == 0 && revisionMajor < 2;
}

int FileLayout::sampleSize() const { return SampleSizeForFormat(formatCode, revisionMajor); }

int64_t FileLayout::traceSize() const {
    return int64_t(samplesPerTrace) * sampleSize() + traceHeaderBytes();
}

TextEncoding DetectTextEncoding(const uint8_t* text, std::size_t count) {
    if (count == 0) return TextEncoding::Ebcdic;
    // "C 1" or "C01" begins a card in either code.
    if (count >= 2 && text[0] == 'C' && (text[1] == ' ' || text[1] == '0' || text[1] == '1'))
        return TextEncoding::Ascii;
    if (text[0] == 0xC3) return TextEncoding::Ebcdic;
    // Otherwise the code in which more of the bytes are printable characters. 0x40 is the
    // EBCDIC blank and the ASCII '@', so it tells nothing.
    std::size_t ascii = 0, ebcdic = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (text[i] == 0x40) continue;
        if (Printable(text[i])) ++ascii;
        if (Printable(EbcdicToAsciiByte(text[i]))) ++ebcdic;
    }
    return ascii > ebcdic ? TextEncoding::Ascii : TextEncoding::Ebcdic;
}

void TextToAscii(const uint8_t* stored, TextEncoding encoding, uint8_t* ascii,
                 std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        ascii[i] = encoding == TextEncoding::Ascii ? stored[i] : EbcdicToAsciiByte(stored[i]);
}

void AsciiToText(const uint8_t* ascii, TextEncoding encoding, uint8_t* stored,
                 std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        stored[i] = encoding == TextEncoding::Ascii ? ascii[i] : AsciiToEbcdicByte(ascii[i]);
}

bool IsEndTextBlock(const uint8_t* block) {
    static const char kWanted[] = "((SEG:ENDTEXT))";
    for (const TextEncoding encoding : {TextEncoding::Ebcdic, TextEncoding::Ascii}) {
        std::size_t matched = 0;
        for (int i = 0; i < 80 && kWanted[matched] != '\0'; ++i) {
            uint8_t c = 0;
            TextToAscii(block + i, encoding, &c, 1);
            if (c == ' ' || c == 0) {
                if (matched == 0) continue;  // blanks before the record's text
                continue;                    // and within it
            }
            if (std::toupper(c) != kWanted[matched]) break;
            ++matched;
        }
        if (kWanted[matched] == '\0') return true;
    }
    return false;
}

namespace {

bool HasByteOrderMarker(const uint8_t* binary) {
    const uint8_t* marker = binary + bw::kByteOrderMarker;
    const uint8_t big[] = {1, 2, 3, 4}, little[] = {4, 3, 2, 1}, pairs[] = {2, 1, 4, 3};
    return std::memcmp(marker, big, 4) == 0 || std::memcmp(marker, little, 4) == 0 ||
           std::memcmp(marker, pairs, 4) == 0;
}

// The layout, taking byte 3501 for the revision when `trustRevision2` or the byte-order marker
// is there; otherwise a 2 there is read as revision 0.
FileLayout Detect(const uint8_t* headers, int64_t fileSize, const LayoutReader& read,
                  bool trustRevision2) {
    FileLayout layout;
    const uint8_t* binary = headers + kBinaryStart;

    // Byte order: the revision 2 marker when it is there, otherwise the reading that makes a
    // readable file. A file readable big-endian stays big-endian, as it has always been read.
    const uint8_t* marker = binary + bw::kByteOrderMarker;
    // The revision bytes are single bytes: the same in every order. Older files leave them
    // unassigned, so only the values of a known revision count.
    const bool marked = HasByteOrderMarker(binary);
    int revisionMajor = binary[bw::kRevisionMajor];
    if (revisionMajor > 2 && !marked) revisionMajor = 0;
    if (revisionMajor == 2 && !marked && !trustRevision2) revisionMajor = 0;
    if (marked) {
        layout.byteOrder = marker[0] == 1   ? ByteOrder::BigEndian
                           : marker[0] == 4 ? ByteOrder::LittleEndian
                                            : ByteOrder::PairSwapped;
        layout.notes.push_back(std::string("Byte order: ") + ByteOrderName(layout.byteOrder) +
                               ", as bytes 3297-3300 (" + Number(kByteOrderMarkerValue) +
                               ") say.");
    } else {
        const bool bigReadable = Readable(ReadWords(binary, ByteOrder::BigEndian, revisionMajor),
                                          revisionMajor, fileSize, kHeadersEnd);
        const bool littleReadable =
            Readable(ReadWords(binary, ByteOrder::LittleEndian, revisionMajor), revisionMajor,
                     fileSize, kHeadersEnd);
        if (!bigReadable && littleReadable) {
            // 16-bit words read alike little-endian and pair-swapped; 32-bit ones tell them
            // apart.
            layout.byteOrder = ByteOrder::LittleEndian;
            // The first trace header, after the extended textual headers a revision 1 file
            // announces (a 16-bit count, which reads alike both ways).
            int64_t firstTrace = kHeadersEnd;
            const bool revisionOne = binary[bw::kRevisionMajor] == 0 &&
                                     binary[bw::kRevisionMinor] == 1;
            const int extended = ReadI16(binary, bw::kExtendedTextHeaders, ByteOrder::LittleEndian);
            if (revisionOne && extended > 0) firstTrace += int64_t(extended) * kTextBlock;
            uint8_t trace[240];
            if (read && read(firstTrace, trace, sizeof trace) &&
                WordMagnitude(trace, ByteOrder::PairSwapped) <
                    WordMagnitude(trace, ByteOrder::LittleEndian))
                layout.byteOrder = ByteOrder::PairSwapped;
            layout.notes.push_back(
                std::string("Byte order: ") + ByteOrderName(layout.byteOrder) +
                ", concluded from the format code, sample interval and trace length, which "
                "read right only that way (bytes 3297-3300 do not say).");
        }
    }
    const ByteOrder order = layout.byteOrder;

    layout.revisionMinor = binary[bw::kRevisionMinor];
    // Revision 1 gave bytes 3501-3502 as one 16-bit word (0x0100): a little-endian writer of
    // that revision leaves 0 in byte 3501 and the revision in 3502.
    if (order != ByteOrder::BigEndian && revisionMajor == 0 &&
        (layout.revisionMinor == 1 || layout.revisionMinor == 2)) {
        revisionMajor = layout.revisionMinor;
        layout.revisionMinor = 0;
    }
    if (revisionMajor > 2 && !marked) revisionMajor = 0;
    layout.revisionMajor = revisionMajor;
    if (revisionMajor > 2) {
        // A revision this program does not know: the words it does know are read as for 2.
        layout.notes.push_back("Revision " + Number(revisionMajor) + "." +
                               Number(layout.revisionMinor) +
                               " is newer than this program knows; read as revision 2.");
    }

    const Words words = ReadWords(binary, order, revisionMajor);
    layout.formatCode = words.formatCode;
    layout.samplesPerTrace = int32_t(words.samplesPerTrace);
    layout.sampleInterval = words.sampleInterval;
    layout.exactSampleInterval = words.sampleInterval;
    if (revisionMajor >= 2) {
        double extended = 0;
        const uint64_t bits = ReadU64(binary, bw::kExtendedInterval, order);
        std::memcpy(&extended, &bits, sizeof extended);
        if (extended != 0 && std::isfinite(extended) && extended > 0 && extended < 2e9) {
            layout.exactSampleInterval = extended;
            layout.sampleInterval = int32_t(std::lround(extended));
        }
    }

    layout.textEncoding = DetectTextEncoding(headers, kTextBlock);
    if (layout.textEncoding == TextEncoding::Ascii)
        layout.notes.push_back("Textual header: ASCII.");

    // Extended textual headers: announced from revision 1 on (before, bytes 3505-3506 are
    // unassigned and often hold anything).
    const int64_t traceSize = layout.traceSize();
    if (revisionMajor >= 1) {
        const int count = ReadI16(binary, bw::kExtendedTextHeaders, order);
        if (count == -1) {
            int blocks = 0;
            uint8_t block[kTextBlock];
            for (int64_t at = kHeadersEnd; at + kTextBlock <= fileSize; at += kTextBlock) {
                if (!read || !read(at, block, sizeof block)) break;
                ++blocks;
                if (IsEndTextBlock(block)) break;
            }
            layout.extendedTextHeaders = blocks;
            layout.notes.push_back("Extended textual headers: " + Number(blocks) +
                                   ", counted up to the ((SEG: EndText)) record.");
        } else if (count > 0) {
            const int64_t with = fileSize - kHeadersEnd - int64_t(count) * kTextBlock;
            const int64_t without = fileSize - kHeadersEnd;
            const bool fitsWith = with >= 0 && traceSize > 0 && with % traceSize == 0;
            const bool fitsWithout = traceSize > 0 && without % traceSize == 0;
            if (with < 0 || (!fitsWith && fitsWithout)) {
                // A count the file cannot hold, or one that only the traces from byte 3600
                // add up without: not a count.
                layout.notes.push_back("Bytes 3505-3506 give " + Number(count) +
                                       " extended textual headers, which the file size does "
                                       "not allow; none are taken.");
            } else {
                layout.extendedTextHeaders = count;
            }
        }
    }
    layout.firstTraceOffset = kHeadersEnd + int64_t(layout.extendedTextHeaders) * kTextBlock;

    if (revisionMajor >= 2) {
        const uint64_t first = ReadU64(binary, bw::kFirstTraceOffset, order);
        if (first >= uint64_t(kHeadersEnd) && first <= uint64_t(fileSize)) {
            layout.firstTraceOffset = int64_t(first);
            layout.extendedTextHeaders = int((first - kHeadersEnd) / kTextBlock);
        } else if (first != 0) {
            layout.notes.push_back("Bytes 3521-3528 give the first trace at byte " +
                                   std::to_string(first) +
                                   ", beyond the file; the count of extended headers is used.");
        }
        const uint32_t additional = revisionMajor > 2 || layout.revisionMinor >= 1
                                        ? ReadU16(binary, bw::kAdditionalTraceHeaders, order)
                                        : ReadU32(binary, bw::kAdditionalTraceHeaders, order);
        if (additional > 0 && additional < 1000) {
            int count = int(additional);
            uint8_t extension[240];
            if (read && read(layout.firstTraceOffset + 240, extension, sizeof extension)) {
                const int own = ReadU16(extension, 156, order);
                if (own >= 1 && own <= int(additional)) count = own;
            }
            layout.additionalTraceHeaders = count;
        }
        layout.declaredTraceCount = int64_t(
            std::min<uint64_t>(ReadU64(binary, bw::kTraceCount, order), uint64_t(INT64_MAX)));
        const int32_t trailer = ReadI32(binary, bw::kTrailerRecords, order);
        const int64_t size = layout.traceSize();
        if (trailer > 0) {
            if (fileSize - int64_t(trailer) * kTextBlock >= layout.firstTraceOffset) {
                layout.trailerRecords = trailer;
            } else {
                layout.notes.push_back("Bytes 3529-3532 give " + Number(trailer) +
                                       " trailer records, more than the file holds; none "
                                       "are taken.");
            }
        } else if (trailer < 0) {
            // A number not given: none, when the traces fill the file without one.
            const bool fills = size > 0 && (fileSize - layout.firstTraceOffset) % size == 0;
            layout.notes.push_back(
                std::string("Bytes 3529-3532 do not give the number of trailer records; ") +
                (fills ? "the traces fill the file, so there are none."
                       : "the traces do not fill the file."));
        }
    }

    // A 128-byte tape label before the textual header: its revision field reads "SY".
    uint8_t label[2];
    TextToAscii(headers + 4, TextEncoding::Ebcdic, label, 2);
    if ((headers[4] == 'S' && headers[5] == 'Y') || (label[0] == 'S' && label[1] == 'Y'))
        layout.notes.push_back(
            "The file may begin with a 128-byte tape label, which this program does not read.");
    return layout;
}

}  // namespace

FileLayout DetectLayout(const uint8_t* headers, int64_t fileSize, const LayoutReader& read) {
    FileLayout layout = Detect(headers, fileSize, read, true);
    if (layout.revisionMajor != 2 || HasByteOrderMarker(headers + kBinaryStart)) return layout;
    // Byte 3501 says 2 without the marker revision 2 files carry: believe it only when the
    // file reads as one, since older files often hold anything there.
    if (layout.sampleSize() > 0 && LayoutTraceCount(layout, fileSize) >= 1 &&
        LayoutLeftoverBytes(layout, fileSize) == 0)
        return layout;
    FileLayout older = Detect(headers, fileSize, read, false);
    older.notes.push_back(
        "Byte 3501 holds 2, but the file does not read as revision 2; it is read as an older "
        "revision.");
    return older;
}

int64_t LayoutTraceCount(const FileLayout& layout, int64_t fileSize) {
    const int64_t size = layout.traceSize();
    if (size <= 0) return 0;
    const int64_t end = fileSize - int64_t(layout.trailerRecords) * kTextBlock;
    const int64_t whole = std::max<int64_t>((end - layout.firstTraceOffset) / size, 0);
    if (layout.declaredTraceCount > 0) return std::min(whole, layout.declaredTraceCount);
    return whole;
}

int64_t LayoutLeftoverBytes(const FileLayout& layout, int64_t fileSize) {
    const int64_t size = layout.traceSize();
    const int64_t traces = LayoutTraceCount(layout, fileSize);
    return fileSize - layout.firstTraceOffset - traces * size -
           int64_t(layout.trailerRecords) * kTextBlock;
}

std::string TraceLayoutDifference(const FileLayout& first, const FileLayout& second) {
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
    return std::string();
}

std::string LayoutSummary(const FileLayout& layout) {
    std::string text = "SEG-Y " + Number(std::min(layout.revisionMajor, 99)) + "." +
                       Number(layout.revisionMinor);
    text += std::string(", ") + ByteOrderName(layout.byteOrder);
    text += layout.textEncoding == TextEncoding::Ascii ? ", ASCII textual header"
                                                       : ", EBCDIC textual header";
    if (layout.extendedTextHeaders > 0)
        text += ", " + Number(layout.extendedTextHeaders) + " extended textual header" +
                (layout.extendedTextHeaders == 1 ? "" : "s");
    if (layout.additionalTraceHeaders > 0)
        text += ", " + Number(layout.additionalTraceHeaders) + " additional trace header" +
                (layout.additionalTraceHeaders == 1 ? "" : "s");
    if (layout.trailerRecords > 0)
        text += ", " + Number(layout.trailerRecords) + " trailer record" +
                (layout.trailerRecords == 1 ? "" : "s");
    return text;
}

std::string TooManyTracesText(const std::string& path, int64_t traces) {
    return path + "\nThe file holds " + std::to_string(traces) +
           " traces, more traces than this program can address (" + std::to_string(kMaxTraceCount) +
           ").";
}

