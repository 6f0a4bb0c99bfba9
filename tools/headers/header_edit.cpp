/*
 * Builds the rows and texts the header viewer lists, without any window, and writes the viewer's
 * edits back to the file. The binary and trace header row functions only read or write a header
 * buffer passed in, in the byte order given. The textual header functions convert between the
 * stored encoding and lines of at most 80 columns. Each write to the file first opens a
 * FileChangeScope and gives up when that is refused. The runs over many traces report progress,
 * let the window repaint through pump and stop when the user asks.
 */
#include "tools/headers/header_edit.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "core/file_change.h"
#include "core/interaction.h"
#include "core/segy_file.h"
#include "core/trace_runs.h"

// Rows 1 to 3 are the four-byte words at bytes 1, 5 and 9. From row 4 on, each row is a two-byte
// word, so row 4 starts at byte 13 and row 197 at byte 399, ending the 400-byte header.
int BinaryHeaderRowFirstByte(int row) { return row <= 3 ? 4 * row - 3 : 2 * row + 5; }

// The byte range comes first, so row 4 reads "[13-14] No of data traces/record"; rows without a
// known name get only the range.
std::string BinaryHeaderRowName(int row) {
    static const char* const kFourByteNames[] = {"Job ID", "Line number", "Reel number"};
    const int first = BinaryHeaderRowFirstByte(row);
    const int last = first + (row <= 3 ? 3 : 1);
    std::string name = "[" + std::to_string(first) + "-" + std::to_string(last) + "] ";
    if (row <= 3) return name + kFourByteNames[row - 1];
    switch (row) {
        case 4: return name + "No of data traces/record";
        case 5: return name + "No of auxillary channels";
        case 6: return name + "Sample interval";
        case 8: return name + "Number of samples/trace";
        case 10: return name + "Format code [1-ibm, 2-int32, 3-int16, 5-ieee, 6-ieee, 8-int8]";
        case 11: return name + "CDP fold";
        case 25: return name + "Measurement system [1-metric, 2-feet]";
        default: return name;
    }
}

int32_t BinaryHeaderRowValue(const uint8_t* binaryHeader, int row, ByteOrder order) {
    // Zero-based, one less than the row's first byte.
    const std::size_t offset = std::size_t(BinaryHeaderRowFirstByte(row) - 1);
    return row <= 3 ? ReadI32(binaryHeader, offset, order) : ReadI16(binaryHeader, offset, order);
}

// Rows 8 and 10 are bytes 21-22 and 25-26.
bool BinaryHeaderRowEditable(int row) { return row != 8 && row != 10; }

void SetBinaryHeaderRowValue(uint8_t* binaryHeader, int row, int32_t value, ByteOrder order) {
    const std::size_t offset = std::size_t(BinaryHeaderRowFirstByte(row) - 1);
    // Four bytes for rows 1 to 3 and two for the rest, at the same offset BinaryHeaderRowValue
    // reads.
    if (row <= 3)
        WriteU32(uint32_t(value), offset, binaryHeader, order);
    else
        WriteU16(uint32_t(value), offset, binaryHeader, order);
}

std::string ByteLabel(int byte) {
    char text[16];
    // Precision 3 pads with zeros to three digits: 5 gives "005", 240 gives "240"; sixteen
    // characters hold any int.
    std::snprintf(text, sizeof text, "%.3d", byte);
    return text;
}

// With start byte 1 the rows run 1, 5, ..., 237. A row keeps its byte number but has blank columns
// when there is no header or the word would reach past byte 240: with start byte 3 the last row,
// byte 239, is blank, since its offset 238 exceeds 236.
std::vector<FourByteRow> FourByteRows(const uint8_t* h, int startByte, ByteOrder order) {
    std::vector<FourByteRow> rows;
    for (int i = 0; i < kFourByteRows; ++i) {
        FourByteRow row{startByte + 4 * i, {}, {}, {}};
        const int offset = row.byte - 1;
        if (h && offset <= kTraceHeaderBytes - 4) {
            const std::size_t at = std::size_t(offset);
            row.int32 = std::to_string(ReadI32(h, at, order));
            row.ibmFloat =
                FormatGeneral(ReadHeaderValue(h, at, HeaderValueFormat::IbmFloat, order));
            // The word's own bits: ReadHeaderValue reads a NaN as an infinity, as samples are read.
            const float ieee = BitsToFloat(ReadU32(h, at, order));
            row.ieeeFloat = std::isnan(ieee) ? "nan" : FormatGeneral(ieee);
        }
        rows.push_back(row);
    }
    return rows;
}

// The same for two-byte words, 120 rows two bytes apart; a word at byte 240 is blank, as its
// offset 239 exceeds 238.
std::vector<TwoByteRow> TwoByteRows(const uint8_t* h, int startByte, ByteOrder order) {
    std::vector<TwoByteRow> rows;
    for (int i = 0; i < kTwoByteRows; ++i) {
        TwoByteRow row{startByte + 2 * i, {}};
        const int offset = row.byte - 1;
        if (h && offset <= kTraceHeaderBytes - 2)
            row.int16 = std::to_string(ReadI16(h, std::size_t(offset), order));
        rows.push_back(row);
    }
    return rows;
}

namespace {
std::size_t TrimmedLength(const uint8_t* text, std::size_t length) {
    while (length > 0 && text[length - 1] <= 32) --length;
    return length;
}
}  // namespace

std::vector<std::string> TextHeaderLines(const uint8_t* storedHeader, TextEncoding encoding) {
    uint8_t ascii[kTextHeaderSize];
    TextToAscii(storedHeader, encoding, ascii, kTextHeaderSize);
    // Trimming the whole header first drops the blank lines at the end: text only in the first two
    // lines yields two strings, blank lines between text lines stay as empty strings, and an
    // all-blank header yields none.
    const std::size_t used = TrimmedLength(ascii, kTextHeaderSize);
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < used; start += kTextColumns) {
        const uint8_t* line = ascii + start;
        lines.emplace_back(reinterpret_cast<const char*>(line), TrimmedLength(line, kTextColumns));
    }
    return lines;
}

std::array<uint8_t, 3200> TextHeaderFromLines(const std::vector<std::string>& lines,
                                              TextEncoding encoding) {
    uint8_t ascii[kTextHeaderSize];
    // Blanks fill the slots of missing lines and the columns after each line; lines past 40 and
    // characters past 80 are dropped.
    std::fill(ascii, ascii + kTextHeaderSize, uint8_t(' '));
    for (std::size_t i = 0; i < lines.size() && i < std::size_t(kTextLines); ++i) {
        const std::size_t length = std::min(lines[i].size(), std::size_t(kTextColumns));
        std::copy(lines[i].begin(), lines[i].begin() + long(length), ascii + i * kTextColumns);
    }
    std::array<uint8_t, 3200> stored{};
    AsciiToText(ascii, encoding, stored.data(), kTextHeaderSize);
    return stored;
}

std::string Latin1ToUtf8(const std::string& text) {
    std::string utf8;
    utf8.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            utf8 += char(0xC0 | (byte >> 6));
            utf8 += char(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}

std::string Utf8ToLatin1(const std::string& text) {
    std::string latin1;
    latin1.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            latin1 += text[i];
            continue;
        }
        // Only the two-byte sequences of U+0080..U+00FF are characters one byte can hold.
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        // Any other lead byte, or a C2/C3 not followed by a continuation byte (including one at
        // the very end), returns the whole text unchanged rather than partly converted.
        if ((byte != 0xC2 && byte != 0xC3) || (next & 0xC0) != 0x80) return text;
        // Reverses Latin1ToUtf8: 0xC3 0xA5 gives (3 << 6) | 0x25 = 0xE5.
        latin1 += char(((byte & 0x03) << 6) | (next & 0x3F));
        ++i;
    }
    return latin1;
}

bool TextFitsHeader(const std::string& text) {
    if (text.size() > std::size_t(kTextMaxCharacters)) return false;
    // Lines are counted from one and each newline starts another, so 40 lines followed by a final
    // newline count 41 and are refused; lengths are in bytes, so a two-byte character counts
    // twice.
    int lines = 1;
    std::size_t lineLength = 0;
    for (char c : text) {
        if (c == '\n') {
            ++lines;
            lineLength = 0;
        } else if (++lineLength > std::size_t(kTextColumns)) {
            return false;
        }
    }
    return lines <= kTextLines;
}

namespace {

// Writes one of the file headers from `header`; the object's copy goes back to what the file
// holds when the write is refused or fails.
bool UpdateFileHeader(SegyFile& file, uint8_t* kept, const uint8_t* header, std::size_t size,
                      void (SegyFile::*write)(), Interaction& ui) {
    const auto change = FileChangeScope::Begin(file, FileChangeKind::HeadersInPlace, ui);
    // A refused scope returns before the object's copy is touched.
    if (!change) return false;
    // The write member takes no argument and writes the object's own copy, so the new bytes go
    // into that copy first, and the old ones are kept to put back if the write throws IoError.
    std::vector<uint8_t> saved(kept, kept + size);
    std::memcpy(kept, header, size);
    try {
        (file.*write)();
    } catch (const IoError& e) {
        std::memcpy(kept, saved.data(), size);
        ui.message(MessageKind::Error, e.what());
        return false;
    }
    return true;
}

}  // namespace

// The 3200 bytes are taken as already stored in the file's encoding, as TextHeaderFromLines
// returns them.
bool UpdateTextHeader(SegyFile& file, const uint8_t* header, Interaction& ui) {
    return UpdateFileHeader(file, file.textHeader.data(), header, kTextHeaderBytes,
                            &SegyFile::WriteTextHeader, ui);
}

bool UpdateBinaryHeader(SegyFile& file, const uint8_t* header, Interaction& ui) {
    return UpdateFileHeader(file, file.binaryHeader.data(), header, kBinaryHeaderBytes,
                            &SegyFile::WriteBinaryHeader, ui);
}

int SetHeaderWordOverTraces(SegyFile& file, const HeaderWordRange& range, Interaction& ui) {
    // A word that does not lie inside the header would be written past the header buffer.
    if (const std::string problem =
            CheckByteLocation(range.byteLocation, range.format, kTraceHeaderBytes);
        !problem.empty()) {
        ui.error(problem);
        return 0;
    }
    const auto change = FileChangeScope::Begin(file, FileChangeKind::HeadersInPlace, ui);
    if (!change) return -1;
    // Both ends are clamped separately; a range from 5 down to 3 runs with step -1 over traces 5,
    // 4 and 3.
    const int first = file.ClampTrace(range.firstTrace);
    const int last = file.ClampTrace(range.lastTrace);
    const int step = last >= first ? 1 : -1;
    const std::size_t offset = std::size_t(range.byteLocation - 1);
    // Single precision first, as the value fields hold singles; the sum in extended precision.
    const long double realInitial = static_cast<float>(range.realInitial);
    const long double realIncrement = static_cast<float>(range.realIncrement);
    uint8_t header[kTraceHeaderBytes];
    ui.setProgressRange(0, std::abs(last - first) + 1);
    // How far the run has got: traces 1 to t of a range that runs forward (one that runs back
    // has changed the traces from its first down, which no count from trace 1 tells).
    std::unique_ptr<TraceCount> count;
    if (step > 0) count = std::make_unique<TraceCount>(file);
    for (int t = first, k = 0;; t += step, ++k) {
        file.ReadTraceHeader(t, header);
        const uint32_t integer =
            uint32_t(range.integerInitial) + uint32_t(k) * uint32_t(range.integerIncrement);
        const float real = static_cast<float>(realInitial + k * realIncrement);
        switch (range.format) {
            case HeaderValueFormat::Int32: WriteInt32BE(int32_t(integer), offset, header); break;
            case HeaderValueFormat::Int16: WriteInt16BE(int32_t(integer), offset, header); break;
            case HeaderValueFormat::IbmFloat: FloatToIbm(real, offset, header); break;
            case HeaderValueFormat::IeeeFloat: WriteIeeeBE(real, offset, header); break;
        }
        // Stored in the file's own byte order.
        SwapWords(header + offset, 1, HeaderValueSize(range.format), file.byteOrder());
        file.WriteTraceHeader(t, header);
        if (count) count->through(t);
        // Once the last trace is written, a fresh TraceCount is completed with the file's trace
        // count, in either direction.
        if (t == last) TraceCount(file).complete(file.traceCount);
        ui.setProgress(k + 1);
        ui.pump();
        // t moves one step at a time toward last, so it reaches it exactly; the result is k + 1,
        // so a run from 5 down to 3 returns 3 and a stop after the first trace returns 1.
        if (t == last || ui.stopRequested()) return k + 1;
    }
}

int ReverseTraces(SegyFile& file, Interaction& ui) {
    const auto change = FileChangeScope::Begin(file, FileChangeKind::InPlace, ui);
    if (!change) return -1;
    const int n = file.traceCount;
    std::vector<uint8_t> front(std::size_t(file.traceSize)), back(std::size_t(file.traceSize));
    // Odd counts leave the middle trace in place: five traces swap (1,5) and (2,4), trace 3 stays,
    // and 2 is returned; zero or one trace returns 0 without reading.
    ui.setProgressRange(0, n / 2);
    for (int i = 1; i <= n / 2; ++i) {
        const int mirror = n - i + 1;  // never n + 1, which overflows for the largest file
        // Both traces are read before either is written; writing trace i first would lose its data
        // before it reaches the mirror.
        file.ReadTrace(i, front.data());
        file.ReadTrace(mirror, back.data());
        file.WriteTrace(i, back.data());
        file.WriteTrace(mirror, front.data());
        ui.setProgress(i);
        ui.pump();
        if (ui.stopRequested()) return i;
    }
    return n / 2;
}
