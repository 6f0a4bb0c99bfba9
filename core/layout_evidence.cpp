/*
 * Judges a candidate layout by what lies at the trace positions it gives, and sorts raw bytes into
 * empty, text or binary data. ContentOf is the text test used here and by layout detection.
 * WeighReading reads a few sample traces and tallies their header words and float samples into
 * ReadingEvidence, whose weight ranks competing readings. TraceHeaderProblem and TraceIntervalNote
 * compare trace headers with the first trace's or the binary header's and return a message, or an
 * empty string when there is nothing to say. Every read goes through the LayoutReader, and a
 * failed read skips that trace rather than failing the whole check.
 */
#include "core/layout_evidence.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/number_formats.h"
#include "core/sample_codec.h"

namespace {

constexpr int kTextBlock = 3200;
constexpr int kTraceHeader = 240;
constexpr int kSamplesWord = 114;   // bytes 115-116 of a trace header
constexpr int kIntervalWord = 116;  // bytes 117-118

bool PrintableAscii(uint8_t c) {
    return (c >= 0x20 && c < 0x7F) || c == '\t' || c == '\r' || c == '\n';
}

// The traces a reading is tested at: the first, the second, one in the middle and the last.
std::vector<int64_t> TracesToWeigh(int64_t traces) {
    std::vector<int64_t> picked;
    for (const int64_t t : {int64_t(1), int64_t(2), (traces + 1) / 2, traces})
        if (t >= 1 && t <= traces && std::find(picked.begin(), picked.end(), t) == picked.end())
            picked.push_back(t);
    return picked;
}

// Traces are numbered from 1, so trace 1 starts at firstTraceOffset.
int64_t TraceStart(const FileLayout& layout, int64_t trace) {
    return layout.firstTraceOffset + (trace - 1) * layout.traceSize();
}

bool IsFloatFormat(const FileLayout& layout) {
    return layout.formatCode == 1 || layout.formatCode == 5 || layout.formatCode == 6;
}

// A float sample as writers leave them: zero, or finite and of a magnitude signals have.
bool PlausibleFloat(double value) {
    if (value == 0) return true;
    const double magnitude = std::fabs(value);
    return std::isfinite(value) && magnitude > 1e-30 && magnitude < 1e30;
}

}  // namespace

BlockContent ContentOf(const uint8_t* bytes, std::size_t count) {
    std::size_t zeros = 0, ascii = 0, ebcdic = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t c = bytes[i];
        // Zero bytes count toward neither code, so zero padding cannot by itself decide the
        // result.
        if (c == 0) {
            ++zeros;
            continue;
        }
        if (PrintableAscii(c)) ++ascii;
        if (PrintableAscii(EbcdicToAsciiByte(c))) ++ebcdic;
    }
    const std::size_t others = count - zeros;
    if (others == 0) return BlockContent::Empty;
    // Text may be padded with zero bytes, but the characters there must nearly all print.
    // Binary numbers hold small values (0x01, 0x02, ...) that print in neither code.
    const std::size_t printable = std::max(ascii, ebcdic);
    // The second condition keeps sparse binary from passing as text. For example, a 240-byte
    // header with 10 printable nonzero bytes has others = 10, and 20 < 240, so it reads as Data.
    if (printable * 100 >= others * 97 && (others >= 16 || others * 2 >= count))
        return BlockContent::Text;
    // An end-of-text record still counts as text even when the percentage test fails.
    if (count >= 80 && IsEndTextBlock(bytes)) return BlockContent::Text;
    return BlockContent::Data;
}

// Each agreeing header word adds 2 and each disagreeing word takes 2 away. Each header that reads
// as text costs 8, and plausible samples add at most 4 in all. DetectLayout accepts the best
// reading without calling the file ambiguous only when it leads by at least 2.
double ReadingEvidence::weight() const {
    const double samples =
        samplesJudged > 0 ? 4.0 * double(samplesPlausible) / double(samplesJudged) : 0.0;
    return 2.0 * wordsAgreeing - 2.0 * wordsDisagreeing - 8.0 * headersAsText + samples;
}

ReadingEvidence WeighReading(const FileLayout& layout, const LayoutReader& read,
                             int64_t fileSize) {
    ReadingEvidence evidence;
    const int64_t traces = LayoutTraceCount(layout, fileSize);
    // A layout with no whole trace, or no way to read, gets all-zero evidence, which weighs 0.
    if (!read || traces < 1) return evidence;
    const ByteOrder order = layout.byteOrder;
    const SampleCoding coding{layout.formatCode, order, layout.revisionMajor};
    const int sampleSize = layout.sampleSize();
    // Samples are judged only for the float codes 1, 5 and 6, at most 64 per trace. When
    // samplesPerTrace is zero or negative, judged is not above zero, and the buffer is clamped to
    // empty.
    const int judged = IsFloatFormat(layout) ? std::min(layout.samplesPerTrace, 64) : 0;
    std::vector<uint8_t> samples(std::size_t(std::max(judged, 0)) * std::size_t(sampleSize));
    for (const int64_t trace : TracesToWeigh(traces)) {
        const int64_t start = TraceStart(layout, trace);
        uint8_t header[kTraceHeader];
        if (!read(start, header, sizeof header)) continue;
        ++evidence.headersRead;
        if (ContentOf(header, sizeof header) == BlockContent::Text) ++evidence.headersAsText;
        const int samplesWord = ReadU16(header, kSamplesWord, order);
        const int intervalWord = ReadU16(header, kIntervalWord, order);
        // A word is compared only when the layout's value fits in 16 bits. A zero in the trace
        // header is taken as left empty and counts neither way.
        if (layout.samplesPerTrace >= 1 && layout.samplesPerTrace <= 65535) {
            if (samplesWord == layout.samplesPerTrace) ++evidence.wordsAgreeing;
            else if (samplesWord != 0) ++evidence.wordsDisagreeing;
        }
        if (layout.sampleInterval >= 1 && layout.sampleInterval <= 65535) {
            if (intervalWord == layout.sampleInterval) ++evidence.wordsAgreeing;
            else if (intervalWord != 0) ++evidence.wordsDisagreeing;
        }
        if (judged > 0 && read(start + layout.traceHeaderBytes(), samples.data(), samples.size())) {
            for (int k = 0; k < judged; ++k) {
                ++evidence.samplesJudged;
                if (PlausibleFloat(DecodeSampleValue(coding, samples.data(), k)))
                    ++evidence.samplesPlausible;
            }
        }
    }
    return evidence;
}

std::string TraceHeaderProblem(const FileLayout& layout, const LayoutReader& read,
                               int64_t fileSize) {
    const int64_t traces = LayoutTraceCount(layout, fileSize);
    // At least two traces are needed, because the first trace's header is the yardstick for the
    // others.
    if (!read || traces < 2 || layout.samplesPerTrace < 1 || layout.samplesPerTrace > 65535)
        return std::string();
    const ByteOrder order = layout.byteOrder;
    uint8_t first[kTraceHeader];
    if (!read(layout.firstTraceOffset, first, sizeof first)) return std::string();
    const int firstSamples = ReadU16(first, kSamplesWord, order);
    const int firstInterval = ReadU16(first, kIntervalWord, order);
    // Only a first header that gives the binary header's length and an interval is a yardstick.
    if (firstSamples != layout.samplesPerTrace || firstInterval == 0) return std::string();
    for (const int64_t trace : TracesToWeigh(traces)) {
        if (trace == 1) continue;
        const int64_t start = TraceStart(layout, trace);
        uint8_t header[kTraceHeader];
        if (!read(start, header, sizeof header)) continue;
        const int samples = ReadU16(header, kSamplesWord, order);
        const int interval = ReadU16(header, kIntervalWord, order);
        const bool asText = ContentOf(header, sizeof header) == BlockContent::Text;
        // Both words other than the first trace's (and not simply left empty): these bytes are
        // not a trace header, and the traces do not lie where the binary header puts them.
        if (asText || (samples != firstSamples && interval != firstInterval &&
                       (samples != 0 || interval != 0)))
            return "trace " + std::to_string(trace) + "'s header (byte " +
                   std::to_string(start + 1) + ") does not read as a trace header: it gives " +
                   std::to_string(samples) + " samples and an interval of " +
                   std::to_string(interval) + ", where the first trace's give " +
                   std::to_string(firstSamples) + " and " + std::to_string(firstInterval) +
                   ". The traces are not where the binary header puts them.";
    }
    return std::string();
}

std::string TraceIntervalNote(const FileLayout& layout, const LayoutReader& read,
                              int64_t fileSize) {
    if (!read || LayoutTraceCount(layout, fileSize) < 1) return std::string();
    uint8_t first[kTraceHeader];
    if (!read(layout.firstTraceOffset, first, sizeof first)) return std::string();
    // Only a header that gives the binary header's length is taken at its word.
    if (ReadU16(first, kSamplesWord, layout.byteOrder) != layout.samplesPerTrace)
        return std::string();
    // The interval is read signed, and the uint16 comparison below lets a binary-header value
    // above 32767 match its wrapped form. For example, 40000 read here as -25536 produces no note.
    const int interval = ReadI16(first, kIntervalWord, layout.byteOrder);
    if (interval == 0 || interval == layout.sampleInterval ||
        uint16_t(interval) == uint16_t(layout.sampleInterval))
        return std::string();
    return "The first trace header gives a sample interval of " + std::to_string(interval) +
           " (bytes 117-118), the binary header " + std::to_string(layout.sampleInterval) + ".";
}

// Tests whether a file starts directly with a trace header, with no textual or binary header
// before it, and with 4-byte samples. For example, a header giving 1000 samples makes each trace
// 4240 bytes, so a file of 42400 bytes passes.
bool LooksLikeSeismicUnix(const uint8_t* start, int64_t fileSize) {
    if (fileSize < kTraceHeader) return false;
    if (ContentOf(start, kTraceHeader) == BlockContent::Text) return false;
    // Each of the two byte orders is tried in turn, and the first whose trace size divides the
    // file size exactly decides.
    for (const ByteOrder order : {ByteOrder::BigEndian, ByteOrder::LittleEndian}) {
        const int samples = ReadU16(start, kSamplesWord, order);
        const int interval = ReadI16(start, kIntervalWord, order);
        if (samples < 1 || interval < 1) continue;
        const int64_t traceSize = kTraceHeader + 4 * int64_t(samples);
        if (fileSize % traceSize == 0) return true;
    }
    return false;
}
