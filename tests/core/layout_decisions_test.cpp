// Files whose headers can be read more than one way: extended textual headers that the
// revision does not announce or that a byte-order probe must step over, revision words written
// as a number, the two forms of the additional trace header count. Each is read the one way
// that fits the file and what is in it, the same way by the file checks and by SegyFile, or
// refused with both readings named.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "core/file_checks.h"
#include "core/layout_evidence.h"
#include "core/number_formats.h"
#include "core/sample_codec.h"
#include "core/segy_file.h"
#include "core/segy_layout.h"
#include "tests/support/layout_fixture.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"

namespace {

namespace bw = binary_word;
using Bytes = std::vector<uint8_t>;

FileLayout LayoutOf(const std::vector<uint8_t>& bytes) { return LayoutOfBytes(bytes); }

// A block of text in the file's text encoding, as writers of extended headers leave them.
void PutTextBlock(Bytes& bytes, std::size_t at, const std::string& text, TextEncoding encoding) {
    std::vector<uint8_t> ascii(3200, ' ');
    std::memcpy(ascii.data(), text.data(), std::min<std::size_t>(text.size(), 3200));
    AsciiToText(ascii.data(), encoding, bytes.data() + at, 3200);
}

// `blocks` blocks of text inserted after the binary header of a file made without any.
Bytes WithTextBlocks(Bytes bytes, const std::vector<std::string>& blocks, TextEncoding encoding) {
    bytes.insert(bytes.begin() + 3600, blocks.size() * 3200, uint8_t(0));
    for (std::size_t b = 0; b < blocks.size(); ++b)
        PutTextBlock(bytes, 3600 + b * 3200, blocks[b], encoding);
    return bytes;
}

struct Expected {
    ByteOrder order;
    int revision;
    int extended;
    int64_t traces;
    int sampleSize;
    int additional;
};

// Trace n's sequence number and samples where the layout puts them, as SegyFile reads them.
void ExpectTracesRead(const std::string& path, const LayoutPlan& plan) {
    ScriptedInteraction ui;
    ASSERT_TRUE(CheckSegyFile(path, ui)) << (ui.messages.empty() ? "" : ui.messages[0].text);
    EXPECT_TRUE(IsSegyFile(path));
    auto file = SegyFile::Open(path, ui);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->traceCount, plan.traces);
    std::vector<uint8_t> trace(std::size_t(file->traceSize));
    for (int t = 1; t <= plan.traces; ++t) {
        file->ReadTrace(t, trace.data());
        EXPECT_EQ(ReadI32(trace.data(), 0, file->byteOrder()), t);
        for (int k = 1; k <= plan.samples; k += std::max(1, plan.samples / 4))
            ASSERT_EQ(file->GetSample(trace.data(), k).value, k - 1 + 10.0 * t) << t << "/" << k;
    }
}

// Little-endian files whose first trace lies behind text: the byte-order probe weighs the
// first trace header, never a block of text. Each would read pair-swapped otherwise, with
// trace numbers 65536, 131072, ...
TEST(LayoutDecisions, TextBeforeTheFirstTraceNeverDecidesTheByteOrder) {
    struct Case {
        const char* name;
        std::function<Bytes()> make;
        int extended;
        int revision;
    };
    LayoutPlan little;
    little.order = ByteOrder::LittleEndian;
    little.formatCode = 2;
    little.traces = 4;
    const auto withRevision = [&](int revisionByte, int count, const std::vector<std::string>& blocks,
                                  TextEncoding encoding) {
        Bytes bytes = WithTextBlocks(MakeLayoutFile(little), blocks, encoding);
        bytes[3200 + bw::kRevisionMajor] = uint8_t(revisionByte);
        bytes[3200 + bw::kRevisionMinor] = 0;
        WriteU16(uint32_t(count), bw::kExtendedTextHeaders, bytes.data() + 3200,
                 ByteOrder::LittleEndian);
        return bytes;
    };
    const Case cases[] = {
        {"revision 1 as two bytes, one extended header",
         [&] { return withRevision(1, 1, {"C 1 EXTENDED HEADER"}, TextEncoding::Ebcdic); }, 1, 1},
        {"revision 2 without the marker, one extended header",
         [&] { return withRevision(2, 1, {"C 1 EXTENDED HEADER"}, TextEncoding::Ascii); }, 1, 2},
        {"a variable count ended by the EndText record",
         [&] {
             return withRevision(1, 0xFFFF, {"FIRST", "SECOND", "((SEG: EndText))"},
                                 TextEncoding::Ebcdic);
         },
         3, 1},
        {"an XML layout stanza, revision 2 without the marker",
         [&] {
             return withRevision(2, 1,
                                 {"((SEG:Layout:text/xml))<?xml version=\"1.0\"?><layout/>"},
                                 TextEncoding::Ascii);
         },
         1, 2},
        {"an XML stanza no count announces",
         [&] {
             return withRevision(0, 0, {"((SEG:Layout:text/xml))<layout/>"}, TextEncoding::Ascii);
         },
         1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = c.make();
        const FileLayout layout = LayoutOf(bytes);
        EXPECT_EQ(layout.byteOrder, ByteOrder::LittleEndian);
        EXPECT_EQ(layout.extendedTextHeaders, c.extended);
        EXPECT_EQ(layout.revisionMajor, c.revision);
        EXPECT_EQ(layout.firstTraceOffset, 3600 + 3200 * c.extended);
        EXPECT_TRUE(layout.ambiguity.empty()) << layout.ambiguity;
        TempDir dir;
        WriteBytes(dir.file("f.sgy"), bytes);
        ExpectTracesRead(dir.file("f.sgy"), little);
    }
}

// Extended textual headers in files whose revision does not announce them: blocks that read as
// text and traces that fill the rest make extended headers; blocks of trace data are traces,
// whatever a stray count says.
TEST(LayoutDecisions, ExtendedHeadersAreFoundByWhatTheBlocksHold) {
    // 68 samples of 4 bytes: a trace is 512 bytes, so 4 blocks of text also divide into 25
    // "traces", and a count of 2 over trace data takes 12.5 of them.
    LayoutPlan plan;
    plan.samples = 68;
    plan.traces = 6;
    struct Case {
        const char* name;
        int revisionWord;   // bytes 3501-3502, big-endian
        int count;          // bytes 3505-3506
        std::vector<std::string> blocks;
        int extended;       // the blocks the file is read with
    };
    const Case cases[] = {
        {"revision 0, four blocks counted", 0, 4, {"C 1 A", "C 1 B", "C 1 C", "C 1 D"}, 4},
        {"revision 0, three blocks ended by EndText", 0, -1, {"A", "B", "((SEG: EndText))"}, 3},
        {"revision 0, two blocks and no count", 0, 0, {"C 1 A", "C 1 B"}, 2},
        {"revision 0, a stray count over trace data", 0, 2, {}, 0},
        {"revision 1, a stray count over trace data", 0x0100, 2, {}, 0},
        {"revision 1, a count past the end of the file", 0x0100, 300, {}, 0},
        {"revision 1, the count is right", 0x0100, 1, {"C 1 A"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = WithTextBlocks(MakeLayoutFile(plan), c.blocks, TextEncoding::Ebcdic);
        WriteU16(uint32_t(c.revisionWord), bw::kRevisionMajor, bytes.data() + 3200,
                 ByteOrder::BigEndian);
        WriteU16(uint32_t(c.count), bw::kExtendedTextHeaders, bytes.data() + 3200,
                 ByteOrder::BigEndian);
        const FileLayout layout = LayoutOf(bytes);
        EXPECT_EQ(layout.extendedTextHeaders, c.extended);
        EXPECT_EQ(LayoutTraceCount(layout, int64_t(bytes.size())), 6);
        TempDir dir;
        WriteBytes(dir.file("f.sgy"), bytes);
        ExpectTracesRead(dir.file("f.sgy"), plan);
    }
}

// 75 samples: 9 traces of 8-byte doubles are exactly 14 traces of 4-byte floats.
LayoutPlan NineTracesOfDoubles() {
    LayoutPlan doubles;
    doubles.revisionMajor = 2;
    doubles.formatCode = 6;
    doubles.samples = 75;
    doubles.traces = 9;
    return doubles;
}

// Bytes 3501-3502 as the 16-bit number 2, big-endian, as some writers leave them.
Bytes WithRevisionNumberTwo(Bytes bytes) {
    bytes[3200 + bw::kRevisionMajor] = 0;
    bytes[3200 + bw::kRevisionMinor] = 2;
    return bytes;
}

// Revision words that a writer filled its own way: the reading that fits the file and finds
// trace headers and samples where it looks wins, and the layout notes say why.
TEST(LayoutDecisions, RevisionWordsAreWeighedByWhatFitsTheFile) {
    const LayoutPlan doubles = NineTracesOfDoubles();
    const Bytes numberTwo = WithRevisionNumberTwo(MakeLayoutFile(doubles));
    {
        SCOPED_TRACE("bytes 3501-3502 = 00 02, 8-byte samples");
        const FileLayout layout = LayoutOf(numberTwo);
        EXPECT_EQ(layout.revisionMajor, 2);
        EXPECT_EQ(layout.sampleSize(), 8);
        EXPECT_EQ(LayoutTraceCount(layout, int64_t(numberTwo.size())), 9);
        EXPECT_TRUE(layout.ambiguity.empty()) << layout.ambiguity;
        std::string notes;
        for (const std::string& note : layout.notes) notes += note + "\n";
        EXPECT_NE(notes.find("the number 2"), std::string::npos) << notes;
        EXPECT_NE(notes.find("would also fit"), std::string::npos) << notes;
        TempDir dir;
        WriteBytes(dir.file("f.sgy"), numberTwo);
        ExpectTracesRead(dir.file("f.sgy"), doubles);
    }

    // Revision 2.0 names a 32-bit count of additional trace headers; a writer put revision
    // 2.1's 16-bit count there. Only that reading fits.
    LayoutPlan extra;
    extra.revisionMajor = 2;
    extra.revisionMinor = 1;
    extra.marker = true;
    extra.additionalTraceHeaders = 1;
    Bytes twoZero = MakeLayoutFile(extra);
    twoZero[3200 + bw::kRevisionMinor] = 0;
    {
        SCOPED_TRACE("revision 2.0 with the 16-bit count");
        const FileLayout layout = LayoutOf(twoZero);
        EXPECT_EQ(layout.additionalTraceHeaders, 1);
        EXPECT_EQ(LayoutTraceCount(layout, int64_t(twoZero.size())), 3);
        EXPECT_EQ(LayoutLeftoverBytes(layout, int64_t(twoZero.size())), 0);
        TempDir dir;
        WriteBytes(dir.file("f.sgy"), twoZero);
        ExpectTracesRead(dir.file("f.sgy"), extra);
    }
}

// Where the file fits two readings that place the traces differently and nothing in it tells
// which is right, every check refuses it and says both.
TEST(LayoutDecisions, AFileThatReadsTwoWaysIsRefusedByEveryCheck) {
    Bytes bytes = WithRevisionNumberTwo(MakeLayoutFile(NineTracesOfDoubles()));
    // Nothing to weigh: traces of zeros, headers without their length and interval words.
    std::fill(bytes.begin() + 3600, bytes.end(), uint8_t(0));
    const FileLayout layout = LayoutOf(bytes);
    EXPECT_NE(layout.ambiguity.find("9 traces of 840 bytes"), std::string::npos)
        << layout.ambiguity;
    EXPECT_NE(layout.ambiguity.find("14 traces of 540 bytes"), std::string::npos)
        << layout.ambiguity;

    TempDir dir;
    const std::string path = dir.file("two.sgy");
    WriteBytes(path, bytes);
    EXPECT_FALSE(IsSegyFile(path));
    ScriptedInteraction ui;
    EXPECT_FALSE(CheckSegyFile(path, ui));
    EXPECT_FALSE(SegyFile::Open(path, ui));
    ASSERT_EQ(ui.messages.size(), 2u);
    for (const auto& message : ui.messages) {
        EXPECT_NE(message.text.find("Unknown file format"), std::string::npos);
        EXPECT_NE(message.text.find(layout.ambiguity), std::string::npos);
    }
}

// The refusals keep their described first lines and add what is really wrong.
TEST(LayoutDecisions, RefusalsNameTheRealProblem) {
    struct Case {
        const char* name;
        std::function<Bytes()> make;
        std::string described;  // the message's own line
        std::string reason;     // the line after it
    };
    const auto seismicUnix = [] {
        // Ten traces of 240-byte headers and 50 little-endian floats, nothing before them.
        Bytes bytes(10 * (240 + 200), 0);
        for (int t = 0; t < 10; ++t) {
            uint8_t* trace = bytes.data() + t * 440;
            WriteU32(uint32_t(t + 1), 0, trace, ByteOrder::LittleEndian);
            WriteU16(50, 114, trace, ByteOrder::LittleEndian);
            WriteU16(4000, 116, trace, ByteOrder::LittleEndian);
            for (int k = 0; k < 50; ++k) {
                const float v = float(k) - 20.5f;
                std::memcpy(trace + 240 + 4 * k, &v, 4);
            }
        }
        return bytes;
    };
    const auto laterCode = [](int code) {
        return [code] {
            LayoutPlan plan;
            plan.order = ByteOrder::LittleEndian;
            plan.revisionMajor = 1;
            plan.formatCode = 5;
            Bytes bytes = MakeLayoutFile(plan);
            WriteU16(uint32_t(code), bw::kFormatCode, bytes.data() + 3200, ByteOrder::LittleEndian);
            return bytes;
        };
    };
    const auto headersOnly = [] {
        Bytes bytes = MakeSegyBytes(SegyLayout{10, 1, 2000, 1});
        bytes.resize(3600);
        return bytes;
    };
    const Case cases[] = {
        {"a Seismic Unix file", seismicUnix, "Unusual sample interval = 0\n",
         "It looks like a Seismic Unix file: trace headers without a file header."},
        {"code 7 written little-endian", laterCode(7), "Unknown sample code 7\n",
         "Format code 7 (3-byte two's complement integer) only exists from revision 2 on"},
        {"code 10 written little-endian", laterCode(10), "Unknown sample code 10\n",
         "Format code 10 (4-byte unsigned integer) only exists from revision 2 on"},
        {"code 16 written little-endian", laterCode(16), "Unknown sample code 16\n",
         "Format code 16 (1-byte unsigned integer) only exists from revision 2 on"},
        {"a file of headers alone", headersOnly,
         "Unknown file format\npossible: variable trace length\n",
         "The file holds no traces: it ends after its headers."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("f.sgy");
        WriteBytes(path, c.make());
        ScriptedInteraction ui;
        EXPECT_FALSE(CheckSegyFile(path, ui));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text.rfind(path + "\n", 0), 0u) << ui.messages[0].text;
        EXPECT_NE(ui.messages[0].text.find(c.described), std::string::npos) << ui.messages[0].text;
        EXPECT_NE(ui.messages[0].text.find(c.reason), std::string::npos) << ui.messages[0].text;
        EXPECT_FALSE(IsSegyFile(path));
    }
}

// A file whose traces vary in length but whose size happens to fit the binary header's: the
// header a few traces in holds samples, and the checks say which.
TEST(LayoutDecisions, TraceHeadersThatHoldSamplesAreNamed) {
    // Traces of 60, 90 and 30 samples fill as much as three of 60 do.
    Bytes bytes = MakeSegyBytes(SegyLayout{60, 5, 2000, 0});
    for (const int samples : {60, 90, 30}) {
        Bytes trace(240 + 4 * std::size_t(samples), 0);
        WriteU16(uint32_t(samples), 114, trace.data(), ByteOrder::BigEndian);
        WriteU16(2000, 116, trace.data(), ByteOrder::BigEndian);
        for (int k = 0; k < samples; ++k) {
            const float v = 1000.0f + float(k);
            uint32_t bits;
            std::memcpy(&bits, &v, 4);
            WriteU32(bits, 240 + 4 * std::size_t(k), trace.data(), ByteOrder::BigEndian);
        }
        bytes.insert(bytes.end(), trace.begin(), trace.end());
    }
    TempDir dir;
    const std::string path = dir.file("varying.sgy");
    WriteBytes(path, bytes);
    EXPECT_FALSE(IsSegyFile(path));
    ScriptedInteraction ui;
    EXPECT_FALSE(CheckSegyFile(path, ui));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("Unknown file format\ntrace 3's header (byte 4561) does "
                                       "not read as a trace header"),
              std::string::npos)
        << ui.messages[0].text;

    // The same file with its traces all of one length passes.
    Bytes even = MakeSegyBytes(SegyLayout{60, 5, 2000, 0});
    for (int t = 0; t < 3; ++t) {
        Bytes trace(480, 0);
        WriteU16(60, 114, trace.data(), ByteOrder::BigEndian);
        WriteU16(2000, 116, trace.data(), ByteOrder::BigEndian);
        even.insert(even.end(), trace.begin(), trace.end());
    }
    WriteBytes(path, even);
    EXPECT_TRUE(IsSegyFile(path));
}

TEST(LayoutDecisions, BlocksAreToldApartByWhatTheyHold) {
    Bytes text(3200, 0x40);  // EBCDIC blanks
    EXPECT_EQ(ContentOf(text.data(), text.size()), BlockContent::Text);
    PutTextBlock(text, 0, "((SEG:Layout:text/xml))", TextEncoding::Ascii);
    EXPECT_EQ(ContentOf(text.data(), text.size()), BlockContent::Text);
    Bytes zeros(3200, 0);
    EXPECT_EQ(ContentOf(zeros.data(), zeros.size()), BlockContent::Empty);
    std::memcpy(zeros.data(), "((SEG: EndText))", 16);  // padded with zeros
    EXPECT_EQ(ContentOf(zeros.data(), zeros.size()), BlockContent::Text);
    // A trace header and samples: small binary numbers print in neither code.
    LayoutPlan plan;
    plan.traces = 12;  // a whole block of traces after the headers
    const Bytes file = MakeLayoutFile(plan);
    ASSERT_GE(file.size(), 3600u + 3200u);
    EXPECT_EQ(ContentOf(file.data() + 3600, 240), BlockContent::Data);
    EXPECT_EQ(ContentOf(file.data() + 3600, 3200), BlockContent::Data);
    const Bytes pattern = MakeSegyBytes(SegyLayout{800, 1, 2000, 2});
    EXPECT_EQ(ContentOf(pattern.data() + 3600, 3200), BlockContent::Data);
}

}  // namespace
