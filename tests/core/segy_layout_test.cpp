// The layouts SEG-Y files come in, as the core reads them: byte order by the revision 2 marker
// or by plausibility, the revision, ASCII or EBCDIC text, extended textual headers, additional
// trace headers, trailers and the 64-bit words; and files of older revisions whose unassigned
// words hold anything, which must read as they always have.
#include "core/segy_layout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "core/file_checks.h"
#include "core/number_formats.h"
#include "core/segy_file.h"
#include "tests/support/layout_fixture.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"

namespace {

// Only forwards to the fixture's LayoutOfBytes, so each case reads its layout from memory before
// the bytes built from the same plan are checked again as a file on disk.
FileLayout LayoutOf(const std::vector<uint8_t>& bytes) { return LayoutOfBytes(bytes); }

TEST(FileLayout, EveryLayoutIsReadWithItsTracesWhereTheyAre) {
    using O = ByteOrder;
    using T = TextEncoding;
    // Each case pairs a plan for the fixture to build with the one-line summary the core must give
    // for it.
    struct Case {
        const char* name;
        LayoutPlan plan;
        std::string summary;
    };
    // The plans are built by changing fields of a default LayoutPlan, and the first case shows
    // that the default itself reads as revision 0, big-endian, EBCDIC.
    LayoutPlan ascii2;
    ascii2.order = O::LittleEndian;
    ascii2.text = T::Ascii;
    ascii2.revisionMajor = 2;
    ascii2.marker = true;
    ascii2.extendedTextHeaders = 2;
    // Copies the ASCII revision 2 plan, so the revision and marker set above stay while order,
    // text and the header count change.
    LayoutPlan variable = ascii2;
    variable.order = O::BigEndian;
    variable.text = T::Ebcdic;
    variable.extendedTextHeaders = 3;
    variable.variableExtended = true;
    LayoutPlan full;
    full.revisionMajor = 2;
    full.revisionMinor = 1;
    full.marker = true;
    // Pair-swapped order, the marker, additional trace headers, trailers and a declared
    // first-trace offset all in one plan, so the offsets that depend on each of them are checked
    // together.
    full.order = O::PairSwapped;
    full.formatCode = 6;  // 8-byte doubles in revision 2
    full.additionalTraceHeaders = 1;
    full.trailerRecords = 2;
    full.declareTraceCount = true;
    full.giveFirstTraceOffset = true;
    full.extendedTextHeaders = 1;
    LayoutPlan rev1Little;
    rev1Little.order = O::LittleEndian;
    rev1Little.revisionMajor = 1;
    rev1Little.extendedTextHeaders = 1;
    // With no marker the byte order must come from plausibility alone, here for a file of format 2
    // samples.
    LayoutPlan pairs;
    pairs.order = O::PairSwapped;
    pairs.formatCode = 2;
    LayoutPlan newFormats;
    newFormats.revisionMajor = 2;
    newFormats.marker = true;
    newFormats.order = O::LittleEndian;
    newFormats.formatCode = 7;  // 24-bit integers
    const Case cases[] = {
        {"standard", LayoutPlan{}, "SEG-Y 0.0, big-endian, EBCDIC textual header"},
        {"little-endian, no marker", LayoutPlan{O::LittleEndian},
         "SEG-Y 0.0, little-endian, EBCDIC textual header"},
        {"pair-swapped, no marker", pairs, "SEG-Y 0.0, pair-swapped, EBCDIC textual header"},
        {"revision 1 written little-endian", rev1Little,
         "SEG-Y 1.0, little-endian, EBCDIC textual header, 1 extended textual header"},
        {"revision 2, ASCII, extended headers", ascii2,
         "SEG-Y 2.0, little-endian, ASCII textual header, 2 extended textual headers"},
        {"revision 2, a variable number of extended headers", variable,
         "SEG-Y 2.0, big-endian, EBCDIC textual header, 3 extended textual headers"},
        {"revision 2.1, everything", full,
         "SEG-Y 2.1, pair-swapped, EBCDIC textual header, 1 extended textual header, 1 "
         "additional trace header, 2 trailer records"},
        {"revision 2, 24-bit samples", newFormats,
         "SEG-Y 2.0, little-endian, EBCDIC textual header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The plan is built in memory here and written to disk below, so the layout code and the
        // path that opens files both see bytes made from it.
        const auto bytes = MakeLayoutFile(c.plan);
        const FileLayout layout = LayoutOf(bytes);
        EXPECT_EQ(LayoutSummary(layout), c.summary);
        // LayoutTraceStart(plan, 1) is the fixture's own offset of trace 1, so this checks how the
        // core adds up the sizes of all the headers before it.
        EXPECT_EQ(layout.firstTraceOffset, LayoutTraceStart(c.plan, 1));
        EXPECT_EQ(layout.traceSize(), LayoutPlanTraceSize(c.plan));
        // The trace count comes from the file size, and zero leftover bytes means that traces and
        // trailer records together fill the file exactly.
        EXPECT_EQ(LayoutTraceCount(layout, int64_t(bytes.size())), c.plan.traces);
        EXPECT_EQ(LayoutLeftoverBytes(layout, int64_t(bytes.size())), 0);

        // The whole file as the program opens it: every check passes, and trace n's words and
        // samples are found where they are, in the file's own byte order.
        TempDir dir;
        const std::string path = WriteLayoutFile(dir.file("f.sgy"), c.plan);
        ScriptedInteraction ui;
        EXPECT_TRUE(IsSegyFile(path));
        EXPECT_TRUE(CheckSegyFile(path, ui));
        auto file = SegyFile::Open(path, ui);
        ASSERT_TRUE(file);
        // The scripted interaction keeps every message the core shows, so an empty list means that
        // no check raised a warning.
        EXPECT_TRUE(ui.messages.empty());
        ASSERT_EQ(file->traceCount, c.plan.traces);
        EXPECT_EQ(file->samplesPerTrace, c.plan.samples);
        EXPECT_EQ(file->sampleInterval, c.plan.interval);
        // One buffer of the file's trace size holds each trace in turn, header and samples.
        std::vector<uint8_t> trace(std::size_t(file->traceSize));
        for (int t = 1; t <= c.plan.traces; ++t) {
            file->ReadTrace(t, trace.data());
            // Bytes 1-4 of the trace header hold the trace's number and bytes 181-184 hold 1000 +
            // t, read in the byte order the layout found.
            EXPECT_EQ(ReadI32(trace.data(), 0, file->byteOrder()), t);
            EXPECT_EQ(ReadI32(trace.data(), 180, file->byteOrder()), 1000 + t);
            // Samples follow k - 1 + 10t, so trace 2, sample 3 is 22; these are small whole
            // numbers that every sample format here holds exactly.
            for (int k = 1; k <= c.plan.samples; ++k)
                ASSERT_EQ(file->GetSample(trace.data(), k).value, k - 1 + 10.0 * t) << k;
        }
    }
}

// Unassigned words of older files hold anything: such a file reads as it always has.
TEST(FileLayout, JunkInUnassignedWordsChangesNothing) {
    // Each case writes junk at an offset into the binary header of an otherwise plain file.
    struct Case {
        const char* name;
        int offset;  // in the binary header
        std::vector<uint8_t> junk;
    } cases[] = {
        {"revision byte 2 without the marker", 300, {2, 0}},
        {"revision byte 193", 300, {193, 77}},
        {"revision 1 with an extended header count the size does not allow", 300, {1, 0, 0, 0, 0, 3}},
        {"64-bit words of revision 2 in a revision 0 file", 312,
         {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SegyLayout{10, 1, 2000, 4} gives four traces of 240 header bytes plus ten 4-byte
        // samples, 280 bytes each.
        auto bytes = MakeSegyBytes(SegyLayout{10, 1, 2000, 4});
        // The binary header starts at byte 3200, so offset 300 lands on file byte 3500, where the
        // standard puts the revision word.
        std::copy(c.junk.begin(), c.junk.end(), bytes.begin() + 3200 + c.offset);
        const FileLayout layout = LayoutOf(bytes);
        EXPECT_EQ(layout.byteOrder, ByteOrder::BigEndian);
        // Whatever the junk says about revisions, extended headers or 64-bit words, trace 1 still
        // starts right after the 3600 header bytes.
        EXPECT_EQ(layout.firstTraceOffset, 3600);
        EXPECT_EQ(layout.traceSize(), 280);
        EXPECT_EQ(layout.trailerRecords, 0);
        EXPECT_EQ(LayoutTraceCount(layout, int64_t(bytes.size())), 4);
    }
}

TEST(FileLayout, TextEncodingAndTheEndTextRecord) {
    std::vector<uint8_t> text(3200, 0x40);  // EBCDIC blanks
    EXPECT_EQ(DetectTextEncoding(text.data(), text.size()), TextEncoding::Ebcdic);
    std::vector<uint8_t> ascii(3200, ' ');
    std::memcpy(ascii.data(), "C 1 CLIENT", 10);
    EXPECT_EQ(DetectTextEncoding(ascii.data(), ascii.size()), TextEncoding::Ascii);
    ascii[0] = 'X';  // no card mark: the share of printable characters decides
    EXPECT_EQ(DetectTextEncoding(ascii.data(), ascii.size()), TextEncoding::Ascii);
    // Writes the ASCII card text into the EBCDIC buffer, so the same text must now be detected as
    // EBCDIC.
    AsciiToText(ascii.data(), TextEncoding::Ebcdic, text.data(), text.size());
    EXPECT_EQ(DetectTextEncoding(text.data(), text.size()), TextEncoding::Ebcdic);

    // Spacing, case and leading blanks vary, and each form must read as the end record both in
    // ASCII and after conversion to EBCDIC.
    for (const char* record : {"((SEG:EndText))", "((SEG: EndText))", "  (( seg: endtext ))"}) {
        SCOPED_TRACE(record);
        std::vector<uint8_t> block(3200, ' ');
        std::memcpy(block.data(), record, std::strlen(record));
        EXPECT_TRUE(IsEndTextBlock(block.data()));
        std::vector<uint8_t> ebcdic(3200);
        AsciiToText(block.data(), TextEncoding::Ebcdic, ebcdic.data(), 3200);
        EXPECT_TRUE(IsEndTextBlock(ebcdic.data()));
    }
    std::vector<uint8_t> other(3200, ' ');
    // A record cut short before its last letters is not an end record.
    std::memcpy(other.data(), "((SEG: EndTex", 13);
    EXPECT_FALSE(IsEndTextBlock(other.data()));
}

// A little-endian file written by segyio, an independent writer, reads right.
TEST(FileLayout, LittleEndianFileOfAnotherWriter) {
    TempDir dir;
    const std::string path = dir.file("le.sgy");
    // The script builds a segyio spec by hand: format 5 IEEE floats, ten samples, three traces, no
    // extended headers and little-endian words.
    const std::string script =
        "import numpy, segyio, types\n"
        "plan = types.SimpleNamespace(iline=189, xline=193, sorting=None, endian='big', ext_headers=0)\n"
        "plan.format = 5\n"
        "plan.samples = list(range(0, 40, 4))\n"
        "plan.tracecount = 3\n"
        "plan.endian = 'little'\n"
        "with segyio.create('" + path + "', plan) as f:\n"
        "    for i in range(3):\n"
        "        f.header[i] = {segyio.su.tracl: i + 1, segyio.su.cdpx: 1000 + i,\n"
        "                       segyio.su.ns: 10, segyio.su.dt: 4000}\n"
        "        f.trace[i] = numpy.arange(10, dtype=numpy.float32) * 0.5 - i\n"
        "    f.bin.update(hdt=4000, hns=10)\n";
    const std::string scriptPath = dir.file("write.py");
    WriteBytes(scriptPath, std::vector<uint8_t>(script.begin(), script.end()));
    // The test needs python3 with numpy and segyio, and a script that fails stops the test here.
    ASSERT_EQ(std::system(("/usr/bin/python3 " + scriptPath).c_str()), 0);
    ScriptedInteraction ui;
    ASSERT_TRUE(IsSegyFile(path));
    auto file = SegyFile::Open(path, ui);
    ASSERT_TRUE(file);
    // No plan tells the reader the order, so it must be found from the file itself.
    EXPECT_EQ(file->byteOrder(), ByteOrder::LittleEndian);
    EXPECT_EQ(file->sampleInterval, 4000);
    ASSERT_EQ(file->traceCount, 3);
    std::vector<uint8_t> trace(std::size_t(file->traceSize));
    for (int t = 1; t <= 3; ++t) {
        file->ReadTrace(t, trace.data());
        // segyio numbers its headers from 0, so trace t holds cdpx 1000 + t - 1 and samples (k -
        // 1) × 0.5 - (t - 1); trace 3, sample 4 is -0.5, and halves are exact in 32-bit floats.
        EXPECT_EQ(ReadI32(trace.data(), 180, file->byteOrder()), 1000 + t - 1);
        for (int k = 1; k <= 10; ++k)
            EXPECT_EQ(file->GetSample(trace.data(), k).value, (k - 1) * 0.5 - (t - 1));
    }
}

}  // namespace
