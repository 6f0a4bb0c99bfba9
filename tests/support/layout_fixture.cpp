#include "tests/support/layout_fixture.h"

#include <cstring>

#include "core/sample_codec.h"
#include "tests/support/segy_fixture.h"

namespace bw = binary_word;

int64_t LayoutSpecTraceSize(const LayoutSpec& spec) {
    return 240 * (1 + spec.additionalTraceHeaders) +
           int64_t(spec.samples) * SampleSizeForFormat(spec.formatCode, spec.revisionMajor);
}

int64_t LayoutTraceStart(const LayoutSpec& spec, int n) {
    return 3600 + int64_t(spec.extendedTextHeaders) * 3200 +
           int64_t(n - 1) * LayoutSpecTraceSize(spec);
}

namespace {

void PutText(uint8_t* block, const std::string& text, TextEncoding encoding) {
    std::vector<uint8_t> ascii(3200, ' ');
    std::memcpy(ascii.data(), text.data(), std::min<std::size_t>(text.size(), 3200));
    AsciiToText(ascii.data(), encoding, block, 3200);
}

}  // namespace

std::vector<uint8_t> MakeLayoutFile(const LayoutSpec& spec) {
    const ByteOrder order = spec.order;
    std::vector<uint8_t> bytes(std::size_t(LayoutTraceStart(spec, spec.traces + 1) +
                                           int64_t(spec.trailerRecords) * 3200));
    std::string card;
    for (int line = 1; line <= 40; ++line) {
        std::string text = "C" + std::string(line < 10 ? " " : "") + std::to_string(line) +
                           " LAYOUT TEST FILE";
        text.resize(80, ' ');
        card += text;
    }
    PutText(bytes.data(), card, spec.text);

    uint8_t* binary = bytes.data() + 3200;
    WriteU16(uint32_t(spec.interval), bw::kSampleInterval, binary, order);
    WriteU16(uint32_t(spec.samples > 65535 ? 0 : spec.samples), bw::kSamplesPerTrace, binary,
             order);
    WriteU16(uint32_t(spec.formatCode), bw::kFormatCode, binary, order);
    if (spec.revisionMajor == 1) {
        WriteU16(0x0100, bw::kRevisionMajor, binary, order);  // one 16-bit word in revision 1
    } else if (spec.revisionMajor >= 2) {
        binary[bw::kRevisionMajor] = uint8_t(spec.revisionMajor);
        binary[bw::kRevisionMinor] = uint8_t(spec.revisionMinor);
        if (spec.samples > 65535)
            WriteU32(uint32_t(spec.samples), bw::kExtendedSamples, binary, order);
        if (spec.additionalTraceHeaders > 0) {
            if (spec.revisionMinor >= 1)
                WriteU16(uint32_t(spec.additionalTraceHeaders), bw::kAdditionalTraceHeaders,
                         binary, order);
            else
                WriteU32(uint32_t(spec.additionalTraceHeaders), bw::kAdditionalTraceHeaders,
                         binary, order);
        }
        if (spec.declareTraceCount) WriteU64(uint64_t(spec.traces), bw::kTraceCount, binary, order);
        if (spec.giveFirstTraceOffset)
            WriteU64(uint64_t(LayoutTraceStart(spec, 1)), bw::kFirstTraceOffset, binary, order);
        WriteU32(uint32_t(spec.trailerRecords), bw::kTrailerRecords, binary, order);
    }
    if (spec.marker) WriteU32(kByteOrderMarkerValue, bw::kByteOrderMarker, binary, order);
    if (spec.revisionMajor >= 1)
        WriteU16(spec.variableExtended ? 0xFFFF : uint32_t(spec.extendedTextHeaders),
                 bw::kExtendedTextHeaders, binary, order);

    for (int b = 0; b < spec.extendedTextHeaders; ++b) {
        const bool last = b + 1 == spec.extendedTextHeaders;
        PutText(bytes.data() + 3600 + b * 3200,
                spec.variableExtended && last ? "(( seg: endtext ))"
                                              : "EXTENDED TEXTUAL HEADER " + std::to_string(b + 1),
                spec.text);
    }

    const SampleCoding coding{spec.formatCode, order, spec.revisionMajor};
    const int size = SampleSizeForFormat(spec.formatCode, spec.revisionMajor);
    for (int t = 1; t <= spec.traces; ++t) {
        uint8_t* trace = bytes.data() + LayoutTraceStart(spec, t);
        WriteU32(uint32_t(t), 0, trace, order);
        WriteU32(uint32_t(t), 4, trace, order);
        WriteU16(spec.samples > 65535 ? 0 : uint32_t(spec.samples), 114, trace, order);
        WriteU16(uint32_t(spec.interval), 116, trace, order);
        WriteU32(uint32_t(1000 + t), 180, trace, order);
        if (spec.additionalTraceHeaders > 0)
            WriteU16(uint32_t(spec.additionalTraceHeaders), 240 + 156, trace, order);
        uint8_t* samples = trace + 240 * (1 + spec.additionalTraceHeaders);
        for (int k = 0; k < spec.samples; ++k)
            EncodeSampleValue(coding, k + 10.0 * t, samples + std::size_t(k) * size);
    }
    for (int r = 0; r < spec.trailerRecords; ++r)
        PutText(bytes.data() + LayoutTraceStart(spec, spec.traces + 1) + r * 3200,
                "TRAILER RECORD " + std::to_string(r + 1), spec.text);
    return bytes;
}

std::string WriteLayoutFile(const std::string& path, const LayoutSpec& spec) {
    WriteBytes(path, MakeLayoutFile(spec));
    return path;
}
