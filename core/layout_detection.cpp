// How a file's layout is decided. The binary header's words are read every way writers are
// known to have meant them (byte orders; the revision bytes as two bytes or as one 16-bit
// number; extended textual headers counted, ended by a record, or found as text without a
// count; the revision 2.0 and 2.1 forms of the additional trace header count). Each reading
// that fits the file exactly, whose extended headers read as text and whose first trace
// header does not, is a candidate. One candidate, or several that put every trace at the same
// bytes, is the answer. Where candidates disagree, the trace headers and samples they find are
// weighed; if that does not settle it, the file is refused with both readings named.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/layout_evidence.h"
#include "core/number_formats.h"
#include "core/segy_layout.h"

namespace bw = binary_word;

namespace {

constexpr int kTextBlock = 3200;
constexpr int kBinaryStart = 3200;
constexpr int kHeadersEnd = 3600;
// More extended textual headers than any writer makes; the search for unannounced ones stops.
constexpr int kMostTextBlocks = 4096;

std::string Number(int64_t value) { return std::to_string(value); }

bool HasByteOrderMarker(const uint8_t* binary) {
    const uint8_t* marker = binary + bw::kByteOrderMarker;
    const uint8_t big[] = {1, 2, 3, 4}, little[] = {4, 3, 2, 1}, pairs[] = {2, 1, 4, 3};
    return std::memcmp(marker, big, 4) == 0 || std::memcmp(marker, little, 4) == 0 ||
           std::memcmp(marker, pairs, 4) == 0;
}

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
bool Readable(const Words& w, int revisionMajor, int64_t fileSize) {
    const int size = SampleSizeForFormat(w.formatCode, revisionMajor);
    if (size == 0 || w.sampleInterval == 0) return false;
    return fileSize - kHeadersEnd >= w.samplesPerTrace * size + 240;
}

// How large the 32-bit words of a trace header that usually hold small numbers (trace
// sequence numbers, field record, trace and CDP numbers) read in one order: the wrong one of
// two orders that read 16-bit words alike moves their low halves up by 16 bits.
double WordMagnitude(const uint8_t* traceHeader, ByteOrder order) {
    double sum = 0;
    for (int offset = 0; offset < 24; offset += 4)
        sum += std::fabs(double(ReadI32(traceHeader, std::size_t(offset), order)));
    return sum;
}

// One way of reading the revision bytes.
struct Revision {
    int major = 0;
    int minor = 0;
    std::string note;  // why, when it is not what byte 3501 plainly says
    // The reading the checks explain a file by when no reading fits it.
    bool fallback = true;
};

std::vector<Revision> RevisionReadings(const uint8_t* binary, ByteOrder order, bool marked) {
    const int first = binary[bw::kRevisionMajor], second = binary[bw::kRevisionMinor];
    std::vector<Revision> readings;
    if (marked || first <= 1) {
        Revision plain{first, second, ""};
        // Revision 1 gave bytes 3501-3502 as one 16-bit word (0x0100): a little-endian writer of
        // that revision leaves 0 in byte 3501 and the revision in 3502.
        if (order != ByteOrder::BigEndian && first == 0 && (second == 1 || second == 2))
            plain = Revision{second, 0, ""};
        if (plain.major > 2)
            plain.note = "Revision " + Number(plain.major) + "." + Number(plain.minor) +
                         " is newer than this program knows; read as revision 2.";
        readings.push_back(plain);
        // Some big-endian writers store the revision as the plain number 2 in the 16-bit word.
        if (order == ByteOrder::BigEndian && !marked && first == 0 && second == 2)
            readings.push_back(Revision{
                2, 0,
                "Bytes 3501-3502 hold the number 2 rather than the two bytes 2, 0; read as "
                "revision 2.",
                false});
        return readings;
    }
    if (first == 2) {
        // Without the marker revision 2 files carry, byte 3501 is believed only when the file
        // reads as revision 2: older files often hold anything there.
        readings.push_back(Revision{2, second, "", false});
        readings.push_back(Revision{
            0, second,
            "Byte 3501 holds 2, but the file does not read as revision 2; it is read as an "
            "older revision.",
            true});
        return readings;
    }
    // A revision this program does not know, without the marker: unassigned bytes of an older
    // file.
    readings.push_back(Revision{0, second, ""});
    return readings;
}

// Where the traces of one reading start: after how many extended textual headers, and why.
struct TextBlocks {
    int blocks = 0;
    int64_t firstTrace = kHeadersEnd;
    std::string note;
};

// The number of 3200-byte blocks from byte 3600 on that read as text, up to `most`. Blocks of
// zero bytes count only where `emptyToo`: a file whose count says so may leave its extended
// headers empty, but dead traces are zeros too.
int TextBlocksFrom(const LayoutReader& read, int64_t fileSize, int most, bool emptyToo) {
    int blocks = 0;
    uint8_t block[kTextBlock];
    for (int64_t at = kHeadersEnd; blocks < most && at + kTextBlock <= fileSize; at += kTextBlock) {
        if (!read || !read(at, block, sizeof block)) break;
        const BlockContent content = ContentOf(block, sizeof block);
        if (content == BlockContent::Data || (content == BlockContent::Empty && !emptyToo)) break;
        ++blocks;
    }
    return blocks;
}

std::vector<TextBlocks> TextBlockReadings(const uint8_t* binary, ByteOrder order,
                                          const Revision& revision, const LayoutReader& read,
                                          int64_t fileSize, std::vector<std::string>& notes) {
    std::vector<TextBlocks> readings;
    if (revision.major >= 2) {
        const uint64_t first = ReadU64(binary, bw::kFirstTraceOffset, order);
        if (first >= uint64_t(kHeadersEnd) && first <= uint64_t(fileSize)) {
            const int blocks = int((first - kHeadersEnd) / kTextBlock);
            readings.push_back(TextBlocks{blocks, int64_t(first), ""});
            return readings;
        }
        if (first != 0)
            notes.push_back("Bytes 3521-3528 give the first trace at byte " + Number(int64_t(first)) +
                            ", beyond the file; the count of extended headers is used.");
    }
    const int count = ReadI16(binary, bw::kExtendedTextHeaders, order);
    const bool older = revision.major < 1;
    const std::string since =
        older ? " (byte 3501 gives revision 0, but the blocks there read as text)" : "";
    if (count == -1) {
        int blocks = 0;
        bool ended = false;
        uint8_t block[kTextBlock];
        for (int64_t at = kHeadersEnd; at + kTextBlock <= fileSize; at += kTextBlock) {
            if (!read || !read(at, block, sizeof block)) break;
            const BlockContent content = ContentOf(block, sizeof block);
            if (content == BlockContent::Data || (content == BlockContent::Empty && older)) break;
            ++blocks;
            if (IsEndTextBlock(block)) {
                ended = true;
                break;
            }
        }
        if (ended || (!older && blocks > 0))
            readings.push_back(TextBlocks{
                blocks, kHeadersEnd + int64_t(blocks) * kTextBlock,
                "Extended textual headers: " + Number(blocks) +
                    (ended ? ", counted up to the ((SEG: EndText)) record"
                           : ", counted up to the first block that is not text (there is no "
                             "((SEG: EndText)) record)") +
                    since + "."});
        if (ended && !older) return readings;
    } else if (count > 0) {
        const int text = TextBlocksFrom(read, fileSize, count, !older);
        if (text == count) {
            readings.push_back(TextBlocks{count, kHeadersEnd + int64_t(count) * kTextBlock,
                                          older ? "Extended textual headers: " + Number(count) +
                                                      ", as bytes 3505-3506 give" + since + "."
                                                : ""});
            // From revision 1 on the count is the file's own word, and its blocks are not
            // trace data: no other reading stands beside it.
            if (!older) return readings;
        } else {
            const bool past = kHeadersEnd + int64_t(count) * kTextBlock > fileSize;
            notes.push_back("Bytes 3505-3506 give " + Number(count) +
                            " extended textual headers, " +
                            (past ? std::string("which the file size does not allow")
                                  : "but block " + Number(text + 1) +
                                        " after the binary header does not read as text") +
                            "; none are taken.");
        }
    }
    // Text without a count: writers that leave bytes 3505-3506 empty, or in a revision 0 file.
    const int found = TextBlocksFrom(read, fileSize, kMostTextBlocks, false);
    const bool counted = std::any_of(readings.begin(), readings.end(),
                                     [&](const TextBlocks& r) { return r.blocks == found; });
    if (found > 0 && !counted)
        readings.push_back(TextBlocks{found, kHeadersEnd + int64_t(found) * kTextBlock,
                                      Number(found) + " block" + (found == 1 ? "" : "s") +
                                          " of text follow" + (found == 1 ? "s" : "") +
                                          " the binary header without bytes 3505-3506 "
                                          "counting them; read as extended textual headers."});
    readings.push_back(TextBlocks{});
    return readings;
}

// Additional trace headers of a revision 2 file: bytes 3507-3510 as revision 2.0 gives them
// (32 bits) and as 2.1 does (16 bits in 3507-3508), the form the revision names first.
std::vector<std::pair<int, std::string>> AdditionalHeaderReadings(const uint8_t* binary,
                                                                  ByteOrder order,
                                                                  const Revision& revision) {
    std::vector<std::pair<int, std::string>> readings;
    if (revision.major < 2) return {{0, ""}};
    const bool short21 = revision.major > 2 || revision.minor >= 1;
    const uint32_t sixteen = ReadU16(binary, bw::kAdditionalTraceHeaders, order);
    const uint32_t thirtyTwo = ReadU32(binary, bw::kAdditionalTraceHeaders, order);
    const auto add = [&](uint32_t value, bool as21, bool named) {
        const int count = value > 0 && value < 1000 ? int(value) : 0;
        for (const auto& r : readings)
            if (r.first == count) return;
        std::string note;
        if (!named && count > 0)
            note = std::string("Bytes 3507-3510 read as ") +
                   (as21 ? "the 16-bit count of revision 2.1" : "the 32-bit count of revision 2.0") +
                   ": " + Number(count) + " additional trace header" + (count == 1 ? "" : "s") +
                   ", the only count that fits the file.";
        readings.push_back({count, note});
    };
    add(short21 ? sixteen : thirtyTwo, short21, true);
    add(short21 ? thirtyTwo : sixteen, !short21, false);
    return readings;
}

// One complete reading of the file, with the notes that say how it was arrived at.
struct Reading {
    FileLayout layout;
    bool fits = false;         // whole traces from the first to the end (or trailer), at least one
    bool textAsTrace = false;  // its first trace header reads as text
    bool fallback = true;      // may stand for the file when no reading fits
};

Reading MakeReading(const uint8_t* headers, int64_t fileSize, const LayoutReader& read,
                    ByteOrder order, const Revision& revision, const TextBlocks& text,
                    const std::pair<int, std::string>& additional,
                    const std::vector<std::string>& notes) {
    Reading reading;
    reading.fallback = revision.fallback;
    FileLayout& layout = reading.layout;
    const uint8_t* binary = headers + kBinaryStart;
    layout.byteOrder = order;
    layout.revisionMajor = revision.major;
    layout.revisionMinor = revision.minor;
    layout.notes = notes;
    if (!revision.note.empty()) layout.notes.push_back(revision.note);

    const Words words = ReadWords(binary, order, revision.major);
    layout.formatCode = words.formatCode;
    layout.samplesPerTrace = int32_t(words.samplesPerTrace);
    layout.sampleInterval = words.sampleInterval;
    layout.exactSampleInterval = words.sampleInterval;
    if (revision.major >= 2) {
        double extended = 0;
        const uint64_t bits = ReadU64(binary, bw::kExtendedInterval, order);
        std::memcpy(&extended, &bits, sizeof extended);
        if (extended != 0 && std::isfinite(extended) && extended > 0 && extended < 2e9) {
            layout.exactSampleInterval = extended;
            layout.sampleInterval = int32_t(std::lround(extended));
        }
    }
    layout.textEncoding = DetectTextEncoding(headers, kTextBlock);
    if (layout.textEncoding == TextEncoding::Ascii) layout.notes.push_back("Textual header: ASCII.");

    layout.extendedTextHeaders = text.blocks;
    layout.firstTraceOffset = text.firstTrace;
    if (!text.note.empty()) layout.notes.push_back(text.note);

    if (revision.major >= 2) {
        if (additional.first > 0) {
            int count = additional.first;
            uint8_t extension[240];
            if (read && read(layout.firstTraceOffset + 240, extension, sizeof extension)) {
                const int own = ReadU16(extension, 156, order);
                if (own >= 1 && own <= additional.first) count = own;
            }
            layout.additionalTraceHeaders = count;
            if (!additional.second.empty()) layout.notes.push_back(additional.second);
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

    reading.fits = layout.sampleSize() > 0 && layout.sampleInterval != 0 &&
                   LayoutTraceCount(layout, fileSize) >= 1 &&
                   LayoutLeftoverBytes(layout, fileSize) == 0;
    uint8_t first[240];
    reading.textAsTrace = read && read(layout.firstTraceOffset, first, sizeof first) &&
                          ContentOf(first, sizeof first) == BlockContent::Text;
    return reading;
}

// Readings that put every trace at the same bytes and decode its samples alike are one.
bool SameTraces(const FileLayout& a, const FileLayout& b, int64_t fileSize) {
    const bool aNew = a.revisionMajor >= 2, bNew = b.revisionMajor >= 2;
    const bool sameCodes = aNew == bNew || (a.formatCode < 6 || a.formatCode == 8);
    return a.firstTraceOffset == b.firstTraceOffset && a.traceSize() == b.traceSize() &&
           a.sampleSize() == b.sampleSize() && a.formatCode == b.formatCode && sameCodes &&
           a.additionalTraceHeaders == b.additionalTraceHeaders &&
           a.samplesPerTrace == b.samplesPerTrace &&
           LayoutTraceCount(a, fileSize) == LayoutTraceCount(b, fileSize) &&
           a.byteOrder == b.byteOrder;
}

// "revision 2.0, 8-byte samples: 414 traces of 840 bytes from byte 3601"
std::string Describe(const FileLayout& layout, int64_t fileSize) {
    std::string text = "revision " + Number(layout.revisionMajor) + "." +
                       Number(layout.revisionMinor) + ", " + Number(layout.sampleSize()) +
                       "-byte samples" + LayoutExtrasText(layout, false);
    return text + ": " + Number(LayoutTraceCount(layout, fileSize)) + " traces of " +
           Number(layout.traceSize()) + " bytes from byte " + Number(layout.firstTraceOffset + 1);
}

// The byte orders to read an unmarked file in. A file readable big-endian stays big-endian, as
// it has always been read; one readable only the other way is little-endian or pair-swapped
// (16-bit words read alike those two ways). A file readable no way is read in the order whose
// format code is one the program knows, so a refusal names the code the file holds.
std::vector<ByteOrder> OrdersToTry(const uint8_t* binary, int64_t fileSize) {
    const auto readable = [&](ByteOrder order) {
        for (const Revision& r : RevisionReadings(binary, order, false))
            if (Readable(ReadWords(binary, order, r.major), r.major, fileSize)) return true;
        return false;
    };
    if (readable(ByteOrder::BigEndian)) return {ByteOrder::BigEndian};
    if (readable(ByteOrder::LittleEndian)) return {ByteOrder::LittleEndian, ByteOrder::PairSwapped};
    const auto known = [&](ByteOrder order) {
        return SampleFormatOf(ReadI16(binary, bw::kFormatCode, order)) != nullptr;
    };
    if (!known(ByteOrder::BigEndian) && known(ByteOrder::LittleEndian))
        return {ByteOrder::LittleEndian};
    return {ByteOrder::BigEndian};
}

void AddTapeLabelNote(const uint8_t* headers, FileLayout& layout) {
    // A 128-byte tape label before the textual header: its revision field reads "SY".
    uint8_t label[2];
    TextToAscii(headers + 4, TextEncoding::Ebcdic, label, 2);
    if ((headers[4] == 'S' && headers[5] == 'Y') || (label[0] == 'S' && label[1] == 'Y'))
        layout.notes.push_back(
            "The file may begin with a 128-byte tape label, which this program does not read.");
}

}  // namespace

FileLayout DetectLayout(const uint8_t* headers, int64_t fileSize, const LayoutReader& read) {
    const uint8_t* binary = headers + kBinaryStart;
    const bool marked = HasByteOrderMarker(binary);
    std::vector<ByteOrder> orders;
    std::string orderNote;
    if (marked) {
        const uint8_t first = binary[bw::kByteOrderMarker];
        orders = {first == 1   ? ByteOrder::BigEndian
                  : first == 4 ? ByteOrder::LittleEndian
                               : ByteOrder::PairSwapped};
    } else {
        orders = OrdersToTry(binary, fileSize);
    }

    // Every reading, in order of preference: the way the file has always been read first.
    std::vector<Reading> readings;
    for (const ByteOrder order : orders) {
        for (const Revision& revision : RevisionReadings(binary, order, marked)) {
            std::vector<std::string> notes;
            const std::vector<TextBlocks> texts =
                TextBlockReadings(binary, order, revision, read, fileSize, notes);
            for (const TextBlocks& text : texts)
                for (const auto& additional : AdditionalHeaderReadings(binary, order, revision))
                    readings.push_back(MakeReading(headers, fileSize, read, order, revision,
                                                   text, additional, notes));
        }
    }

    std::vector<const Reading*> candidates;
    for (const Reading& r : readings)
        if (r.fits && !r.textAsTrace) candidates.push_back(&r);

    // Little-endian and pair-swapped read 16-bit words alike: the words of the first trace
    // header that hold small numbers tell them apart. A reading is kept in the other order
    // only when its header says so.
    const auto preferOrder = [&](const Reading* r) {
        if (marked || r->layout.byteOrder == ByteOrder::BigEndian) return true;
        uint8_t trace[240];
        ByteOrder better = ByteOrder::LittleEndian;
        if (read && read(r->layout.firstTraceOffset, trace, sizeof trace) &&
            WordMagnitude(trace, ByteOrder::PairSwapped) <
                WordMagnitude(trace, ByteOrder::LittleEndian))
            better = ByteOrder::PairSwapped;
        return r->layout.byteOrder == better;
    };

    // Group the candidates that read every trace alike; the first of a group stands for it.
    std::vector<std::vector<const Reading*>> groups;
    for (const Reading* r : candidates) {
        bool placed = false;
        for (auto& group : groups) {
            FileLayout other = group.front()->layout;
            other.byteOrder = r->layout.byteOrder;
            if (SameTraces(other, r->layout, fileSize)) {
                group.push_back(r);
                placed = true;
                break;
            }
        }
        if (!placed) groups.push_back({r});
    }
    // Within a group: the order the trace header bears out, then the first reading.
    const auto pick = [&](const std::vector<const Reading*>& group) {
        for (const Reading* r : group)
            if (preferOrder(r)) return r;
        return group.front();
    };

    FileLayout layout;
    if (groups.empty()) {
        // No reading fits: the one the file has always had, for the checks to say what is
        // wrong with it. A reading whose traces would start with text is passed over when
        // another is there.
        const Reading* chosen = nullptr;
        for (const Reading& r : readings)
            if (r.fallback && (!chosen || (chosen->textAsTrace && !r.textAsTrace &&
                                           r.layout.byteOrder == chosen->layout.byteOrder)))
                chosen = &r;
        layout = (chosen ? chosen : &readings.front())->layout;
    } else if (groups.size() == 1) {
        layout = pick(groups.front())->layout;
    } else {
        // Readings that place the traces differently: weigh what each finds there.
        std::vector<std::pair<double, const Reading*>> weighed;
        for (const auto& group : groups) {
            const Reading* r = pick(group);
            weighed.push_back({WeighReading(r->layout, read, fileSize).weight(), r});
        }
        std::stable_sort(weighed.begin(), weighed.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        const Reading* best = weighed[0].second;
        const Reading* next = weighed[1].second;
        layout = best->layout;
        if (weighed[0].first - weighed[1].first >= 2.0) {
            layout.notes.push_back("Read as " + Describe(best->layout, fileSize) +
                                   "; the file would also fit " + Describe(next->layout, fileSize) +
                                   ", but the trace headers and samples found that way do not "
                                   "read as such.");
        } else {
            layout.ambiguity = "The file reads two ways, as " + Describe(best->layout, fileSize) +
                               ", or as " + Describe(next->layout, fileSize) +
                               ", and nothing in it tells which is right.";
        }
    }

    if (marked) {
        layout.notes.insert(layout.notes.begin(),
                            std::string("Byte order: ") + ByteOrderName(layout.byteOrder) +
                                ", as bytes 3297-3300 (" + Number(kByteOrderMarkerValue) +
                                ") say.");
    } else if (layout.byteOrder != ByteOrder::BigEndian) {
        layout.notes.insert(
            layout.notes.begin(),
            std::string("Byte order: ") + ByteOrderName(layout.byteOrder) +
                (groups.empty()
                     ? ", the order in which the format code is one this program knows (bytes "
                       "3297-3300 do not say)."
                     : ", concluded from the format code, sample interval and trace length, "
                       "which read right only that way (bytes 3297-3300 do not say)."));
    }
    AddTapeLabelNote(headers, layout);
    return layout;
}
