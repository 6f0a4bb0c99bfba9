/*
 * Builds SEG-Y files in memory from a LayoutPlan and asks DetectLayout what it makes of them.
 * MakeLayoutFile sizes the buffer with LayoutTraceStart, then fills it in file order: textual
 * header, binary header words chosen by revision, extended textual blocks, traces and trailer
 * records. Every position comes from LayoutTraceStart and LayoutPlanTraceSize, so a test can
 * compute the same offsets the file was written with. LayoutOfBytes runs detection over such bytes
 * with a reader confined to the vector.
 */
#include "tests/support/layout_fixture.h"

#include <algorithm>
#include <cstring>

#include "core/sample_codec.h"
#include "tests/support/segy_fixture.h"

namespace bw = binary_word;

int64_t LayoutPlanTraceSize(const LayoutPlan& plan) {
    // The 240-byte trace header plus each additional one, then the samples; e.g. 10 samples of 4
    // bytes with no additional headers give 280 bytes.
    return 240 * (1 + plan.additionalTraceHeaders) +
           int64_t(plan.samples) * SampleSizeForFormat(plan.formatCode, plan.revisionMajor);
}

// After the 3600 bytes of textual and binary header and each 3200-byte extended block. With
// 280-byte traces and no extended blocks, trace 3 starts at 3600 + 2 * 280 = 4160. n = traces + 1
// gives the end of the last trace.
int64_t LayoutTraceStart(const LayoutPlan& plan, int n) {
    return 3600 + int64_t(plan.extendedTextHeaders) * 3200 +
           int64_t(n - 1) * LayoutPlanTraceSize(plan);
}

namespace {

// Text longer than 3200 bytes is cut and shorter text is padded with spaces before the block is
// converted into the plan's encoding.
void PutText(uint8_t* block, const std::string& text, TextEncoding encoding) {
    std::vector<uint8_t> ascii(3200, ' ');
    std::memcpy(ascii.data(), text.data(), std::min<std::size_t>(text.size(), 3200));
    AsciiToText(ascii.data(), encoding, block, 3200);
}

}  // namespace

std::vector<uint8_t> MakeLayoutFile(const LayoutPlan& plan) {
    const ByteOrder order = plan.order;
    // The end of the last trace plus one 3200-byte block per trailer record.
    std::vector<uint8_t> bytes(std::size_t(LayoutTraceStart(plan, plan.traces + 1) +
                                           int64_t(plan.trailerRecords) * 3200));
    std::string card;
    // 40 cards, each padded to 80 characters, fill the 3200-byte textual header exactly.
    for (int line = 1; line <= 40; ++line) {
        std::string text = "C" + std::string(line < 10 ? " " : "") + std::to_string(line) +
                           " LAYOUT TEST FILE";
        text.resize(80, ' ');
        card += text;
    }
    PutText(bytes.data(), card, plan.text);

    uint8_t* binary = bytes.data() + 3200;
    WriteU16(uint32_t(plan.interval), bw::kSampleInterval, binary, order);
    // Counts above 65535 do not fit the 16-bit word, so it holds 0; only revision 2 and later also
    // store the count in the 32-bit extended word.
    WriteU16(uint32_t(plan.samples > 65535 ? 0 : plan.samples), bw::kSamplesPerTrace, binary,
             order);
    WriteU16(uint32_t(plan.formatCode), bw::kFormatCode, binary, order);
    if (plan.revisionMajor == 1) {
        WriteU16(0x0100, bw::kRevisionMajor, binary, order);  // one 16-bit word in revision 1
    } else if (plan.revisionMajor >= 2) {
        // Revision 2 stores major and minor as single bytes, so these two do not depend on byte
        // order.
        binary[bw::kRevisionMajor] = uint8_t(plan.revisionMajor);
        binary[bw::kRevisionMinor] = uint8_t(plan.revisionMinor);
        if (plan.samples > 65535)
            WriteU32(uint32_t(plan.samples), bw::kExtendedSamples, binary, order);
        if (plan.additionalTraceHeaders > 0) {
            // The same offset gets a 16-bit word when the minor revision is 1 or more and a 32-bit
            // word otherwise.
            if (plan.revisionMinor >= 1)
                WriteU16(uint32_t(plan.additionalTraceHeaders), bw::kAdditionalTraceHeaders,
                         binary, order);
            else
                WriteU32(uint32_t(plan.additionalTraceHeaders), bw::kAdditionalTraceHeaders,
                         binary, order);
        }
        if (plan.declareTraceCount) WriteU64(uint64_t(plan.traces), bw::kTraceCount, binary, order);
        if (plan.giveFirstTraceOffset)
            WriteU64(uint64_t(LayoutTraceStart(plan, 1)), bw::kFirstTraceOffset, binary, order);
        // Written for every revision 2 file, even when it is 0.
        WriteU32(uint32_t(plan.trailerRecords), bw::kTrailerRecords, binary, order);
    }
    // Written whatever the revision.
    if (plan.marker) WriteU32(kByteOrderMarkerValue, bw::kByteOrderMarker, binary, order);
    if (plan.revisionMajor >= 1)
        WriteU16(plan.variableExtended ? 0xFFFF : uint32_t(plan.extendedTextHeaders),
                 bw::kExtendedTextHeaders, binary, order);

    for (int b = 0; b < plan.extendedTextHeaders; ++b) {
        const bool last = b + 1 == plan.extendedTextHeaders;
        // With a variable count, the last block holds the stanza that ends the list in place of a
        // numbered heading.
        PutText(bytes.data() + 3600 + b * 3200,
                plan.variableExtended && last ? "(( seg: endtext ))"
                                              : "EXTENDED TEXTUAL HEADER " + std::to_string(b + 1),
                plan.text);
    }

    const SampleCoding coding{plan.formatCode, order, plan.revisionMajor};
    const int size = SampleSizeForFormat(plan.formatCode, plan.revisionMajor);
    for (int t = 1; t <= plan.traces; ++t) {
        uint8_t* trace = bytes.data() + LayoutTraceStart(plan, t);
        // Both sequence numbers at bytes 0 and 4 are the trace number.
        WriteU32(uint32_t(t), 0, trace, order);
        WriteU32(uint32_t(t), 4, trace, order);
        WriteU16(plan.samples > 65535 ? 0 : uint32_t(plan.samples), 114, trace, order);
        WriteU16(uint32_t(plan.interval), 116, trace, order);
        WriteU32(uint32_t(1000 + t), 180, trace, order);
        if (plan.additionalTraceHeaders > 0)
            WriteU16(uint32_t(plan.additionalTraceHeaders), 240 + 156, trace, order);
        uint8_t* samples = trace + 240 * (1 + plan.additionalTraceHeaders);
        for (int k = 0; k < plan.samples; ++k)
            EncodeSampleValue(coding, k + 10.0 * t, samples + std::size_t(k) * size);
    }
    for (int r = 0; r < plan.trailerRecords; ++r)
        PutText(bytes.data() + LayoutTraceStart(plan, plan.traces + 1) + r * 3200,
                "TRAILER RECORD " + std::to_string(r + 1), plan.text);
    return bytes;
}

std::string WriteLayoutFile(const std::string& path, const LayoutPlan& plan) {
    WriteBytes(path, MakeLayoutFile(plan));
    return path;
}

FileLayout LayoutOfBytes(const std::vector<uint8_t>& bytes) {
    // Files shorter than 3600 bytes leave the rest of the headers zero.
    std::vector<uint8_t> headers(3600, 0);
    std::copy(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), 3600),
              headers.begin());
    return DetectLayout(headers.data(), int64_t(bytes.size()),
                        [&bytes](int64_t offset, uint8_t* buffer, std::size_t count) {
                            // Reads reaching before the start or past the end are refused rather
                            // than clamped.
                            if (offset < 0 || offset + int64_t(count) > int64_t(bytes.size()))
                                return false;
                            std::copy_n(bytes.begin() + offset, count, buffer);
                            return true;
                        });
}
