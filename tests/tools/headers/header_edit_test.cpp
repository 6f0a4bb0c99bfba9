/*
 * Checks the header-editing helpers in two layers: pure functions that label, read and write rows
 * of the 400-byte binary header, the 240-byte trace header and the 3200-byte text header, and
 * file-level operations run on a small SEG-Y file built by the fixture. The file tests compare
 * whole-file bytes before and after each call, so any write outside the targeted words fails.
 * Range edits, byte-location checks and trace reversal are each expected to leave the 3600 leading
 * bytes and every untargeted trace byte unchanged.
 */
#include "tools/headers/header_edit.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/segy_file.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"

namespace {

// Rows 1 to 3 are 4-byte words covering bytes 1-12, and every later row is a 2-byte word, so row n
// starts at byte 13 + 2*(n-4). For example, row 25 starts at 13 + 42 = 55, and the last row,
// kBinaryHeaderRows, ends at byte 400.
TEST(BinaryHeaderRows, NamesBytesAndValues) {
    EXPECT_EQ(BinaryHeaderRowName(1), "[1-4] Job ID");
    EXPECT_EQ(BinaryHeaderRowName(3), "[9-12] Reel number");
    EXPECT_EQ(BinaryHeaderRowName(4), "[13-14] No of data traces/record");
    EXPECT_EQ(BinaryHeaderRowName(7), "[19-20] ");
    EXPECT_EQ(BinaryHeaderRowName(10),
              "[25-26] Format code [1-ibm, 2-int32, 3-int16, 5-ieee, 6-ieee, 8-int8]");
    EXPECT_EQ(BinaryHeaderRowName(25), "[55-56] Measurement system [1-metric, 2-feet]");
    EXPECT_EQ(BinaryHeaderRowName(kBinaryHeaderRows), "[399-400] ");
    EXPECT_FALSE(BinaryHeaderRowEditable(8));
    EXPECT_FALSE(BinaryHeaderRowEditable(10));
    EXPECT_TRUE(BinaryHeaderRowEditable(6));

    uint8_t binary[400] = {};
    // Offset 20 is bytes 21-22, row 8. Reading it back as -1 shows that row values are signed.
    WriteInt16BE(0xFFFF, 20, binary);
    EXPECT_EQ(BinaryHeaderRowValue(binary, 8, ByteOrder::BigEndian), -1);
    SetBinaryHeaderRowValue(binary, 2, -5, ByteOrder::BigEndian);
    EXPECT_EQ(ReadInt32BE(binary, 4), -5);
    // Only the low 16 bits of 0x12345 fit the 2-byte last row, so 0x2345 is stored.
    SetBinaryHeaderRowValue(binary, kBinaryHeaderRows, 0x12345, ByteOrder::BigEndian);
    EXPECT_EQ(ReadInt16BE(binary, 398), 0x2345);
    EXPECT_EQ(binary[397], 0) << "the word before is untouched";
}

// Each header byte holds its own offset, so every word read back is predictable. With start byte
// 2, the 4-byte rows sit at 2, 6, ..., 238, which is 60 rows. The last row would run past byte
// 240, so its value is blank.
TEST(TraceHeaderRows, StartByteShiftsLabelsAndBlanksTheLastRow) {
    uint8_t h[240];
    for (int i = 0; i < 240; ++i) h[i] = uint8_t(i);
    auto four = FourByteRows(h, 2, ByteOrder::BigEndian);
    auto two = TwoByteRows(h, 2, ByteOrder::BigEndian);
    EXPECT_EQ(ByteLabel(four.front().byte), "002");
    EXPECT_EQ(ByteLabel(four.back().byte), "238");
    EXPECT_TRUE(four.back().int32.empty());
    // Row 58 starts at byte 2 + 58*4 = 234, which is offset 233.
    EXPECT_EQ(four[58].int32, std::to_string(ReadInt32BE(h, 233)));
    // The 2-byte rows from byte 2 end at 240, a single byte, so that row is blank, while row 118
    // (bytes 238-239) still has a value.
    EXPECT_EQ(ByteLabel(two.back().byte), "240");
    EXPECT_TRUE(two.back().int16.empty());
    EXPECT_FALSE(two[118].int16.empty());
    auto start1 = FourByteRows(h, 1, ByteOrder::BigEndian);
    EXPECT_FALSE(start1.back().int32.empty()) << "byte 237 is the last full word";
    uint8_t one[240] = {0x41, 0x10, 0x00, 0x00};
    EXPECT_EQ(FourByteRows(one, 1, ByteOrder::BigEndian)[0].ibmFloat, "1");
    EXPECT_EQ(FourByteRows(one, 1, ByteOrder::BigEndian)[0].int32, "1091567616");
}

// The IEEE column is expected to print NaN of either sign and any payload as "nan", and infinities
// as "inf" or "-inf". Finite values print to 15 significant digits of the float widened to double.
// Each word is placed at offset 8, which is row 2 when rows start at byte 1, and is checked in
// both byte orders.
TEST(TraceHeaderRows, TheIeeeColumnShowsAWordsOwnBitsNotAsSamplesAreRead) {
    struct Case {
        uint32_t bits;
        const char* shown;
    };
    const Case cases[] = {{0xFFF60000u, "nan"}, {0x7FC00000u, "nan"}, {0x7F800001u, "nan"},
                          {0xFF800000u, "-inf"}, {0x7F800000u, "inf"}, {0x3F800000u, "1"},
                          {0xC0490FDBu, "-3.14159274101257"}};
    for (const Case& c : cases)
        for (ByteOrder order : {ByteOrder::BigEndian, ByteOrder::LittleEndian}) {
            uint8_t h[240] = {};
            WriteU32(c.bits, 8, h, order);
            EXPECT_EQ(FourByteRows(h, 1, order)[2].ieeeFloat, c.shown) << std::hex << c.bits;
        }
}

TEST(TextHeader, LinesForATerminalAreUtf8AndComeBack) {
    // EBCDIC 0x6A and 0x4A are "\xE5" and "\xD5" in the table: "å" and "Õ" in Latin-1.
    uint8_t stored[3200];
    std::fill(stored, stored + 3200, uint8_t(0x40));
    const uint8_t line[] = {0xC3, 0xF0, 0xF1, 0x40, 0x6A, 0x4A, 0x40, 0xC1};
    std::copy(line, line + sizeof line, stored);
    // Only one line comes back because the rest of the header is EBCDIC blanks.
    const std::vector<std::string> lines = TextHeaderLines(stored, TextEncoding::Ebcdic);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "C01 \xE5\xD5 A") << "the table's own bytes, for report files";
    EXPECT_EQ(Latin1ToUtf8(lines[0]), "C01 \xC3\xA5\xC3\x95 A");
    EXPECT_EQ(Utf8ToLatin1(Latin1ToUtf8(lines[0])), lines[0]);
    std::string every;
    // Every byte value except 0 must survive a Latin-1 to UTF-8 to Latin-1 round trip.
    for (int b = 1; b < 256; ++b) every += char(b);
    EXPECT_EQ(Utf8ToLatin1(Latin1ToUtf8(every)), every);
    // Not UTF-8 of one-byte characters: taken byte for byte.
    EXPECT_EQ(Utf8ToLatin1("C01 \xE5 raw"), "C01 \xE5 raw");
    // A multi-byte UTF-8 character with no Latin-1 equivalent is also kept as its raw bytes.
    EXPECT_EQ(Utf8ToLatin1("C01 \xE2\x82\xAC euro"), "C01 \xE2\x82\xAC euro");
}

TEST(TextHeader, DisplayDropsTrailingBlanksAndUpdatePadsThem) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 30; ++i) lines.push_back("C" + std::to_string(i) + " line   ");
    auto ebcdic = TextHeaderFromLines(lines, TextEncoding::Ebcdic);
    auto shown = TextHeaderLines(ebcdic.data(), TextEncoding::Ebcdic);
    ASSERT_EQ(shown.size(), 30u);
    EXPECT_EQ(shown[4], "C5 line");
    auto again = TextHeaderFromLines(shown, TextEncoding::Ebcdic);
    EXPECT_EQ(again, ebcdic) << "update without changes rewrites the same 3200 bytes";
    for (int i = 30 * 80; i < 3200; ++i) ASSERT_EQ(ebcdic[i], 0x40);
    EXPECT_EQ(ebcdic[79], 0x40);
}

// The editor accepts at most 80 characters per line and 40 lines. A trailing newline after the
// 40th line counts as a 41st line, and a full header is 40*80 characters plus 39 newlines.
TEST(TextHeader, EditorLimits) {
    EXPECT_TRUE(TextFitsHeader(std::string(80, 'x')));
    EXPECT_FALSE(TextFitsHeader(std::string(81, 'x')));
    std::string forty;
    for (int i = 0; i < 39; ++i) forty += "a\n";
    EXPECT_TRUE(TextFitsHeader(forty + "a"));
    EXPECT_FALSE(TextFitsHeader(forty + "a\n"));
    std::string full;
    for (int i = 0; i < 40; ++i) full += std::string(80, 'y') + (i < 39 ? "\n" : "");
    EXPECT_TRUE(TextFitsHeader(full));  // 3239 characters
}

class HeaderEditFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteSegy(dir.file("a.sgy"), SegyLayout{10, 1, 2000, 12});
        file = SegyFile::Open(dir.file("a.sgy"), ui);
        ASSERT_TRUE(file);
    }
    std::vector<uint8_t> Header(int trace) {
        std::vector<uint8_t> h(240);
        file->ReadTraceHeader(trace, h.data());
        return h;
    }
    TempDir dir;
    ScriptedInteraction ui;
    std::unique_ptr<SegyFile> file;
};

// The range runs from firstTrace 10 down to lastTrace 7, and the increment counts from firstTrace.
// Trace 10 gets 1000, trace 9 gets 1025, and trace 7 gets 1000 + 3*25 = 1075.
TEST_F(HeaderEditFileTest, WordOverADescendingRange) {
    const auto before = ReadBytes(dir.file("a.sgy"));
    HeaderWordRange range;
    range.byteLocation = 181;
    range.integerInitial = 1000;
    range.integerIncrement = 25;
    range.firstTrace = 10;
    range.lastTrace = 7;
    SetHeaderWordOverTraces(*file, range, ui);
    const int expected[] = {1075, 1050, 1025, 1000};
    for (int t = 7; t <= 10; ++t) EXPECT_EQ(ReadInt32BE(Header(t).data(), 180), expected[t - 7]);
    // Everything else is untouched.
    auto after = ReadBytes(dir.file("a.sgy"));
    // Copies the four bytes expected to change back from the original, at offset 3600 + (t-1)*280
    // + 180, so that any other difference makes the whole-file comparison fail.
    for (int t = 7; t <= 10; ++t)
        std::memcpy(after.data() + 3600 + (t - 1) * 280 + 180,
                    before.data() + 3600 + (t - 1) * 280 + 180,
                    4);
    EXPECT_EQ(after, before);
}

// Each case rewrites the same word, byte 21, on traces 1-3. The IEEE case steps 1.5, 1.75, 2.0.
// The integer cases start at the type's maximum, so an increment of 1 wraps to the most negative
// bit pattern, 0x8000 or 0x80000000, and then one above it.
TEST_F(HeaderEditFileTest, EveryFormat) {
    struct Case {
        HeaderValueFormat format;
        int32_t initial, increment;
        double realInitial, realIncrement;
        std::vector<uint32_t> stored;  // traces 1..3
    } cases[] = {
        {HeaderValueFormat::IbmFloat, 0, 0, 0.1, 0, {0x40199999, 0x40199999, 0x40199999}},
        {HeaderValueFormat::IeeeFloat, 0, 0, 1.5, 0.25, {0x3FC00000, 0x3FE00000, 0x40000000}},
        {HeaderValueFormat::Int16, 32767, 1, 0, 0, {0x7FFF, 0x8000, 0x8001}},
        {HeaderValueFormat::Int32, 2147483647, 1, 0, 0, {0x7FFFFFFF, 0x80000000, 0x80000001}},
    };
    for (const Case& c : cases) {
        HeaderWordRange range;
        range.byteLocation = 21;
        range.format = c.format;
        range.integerInitial = c.initial;
        range.integerIncrement = c.increment;
        range.realInitial = c.realInitial;
        range.realIncrement = c.realIncrement;
        range.firstTrace = 1;
        range.lastTrace = 3;
        SetHeaderWordOverTraces(*file, range, ui);
        for (int t = 1; t <= 3; ++t) {
            const auto h = Header(t);
            const uint32_t word = c.format == HeaderValueFormat::Int16
                                      ? ReadInt16BE(h.data(), 20)
                                      : uint32_t(ReadInt32BE(h.data(), 20));
            EXPECT_EQ(word, c.stored[t - 1]) << "trace " << t << " format " << int(c.format);
        }
    }
}

// A word outside the header was once written past the header buffer (trevmar-cli headers --set
// with byte 238 as a 32-bit word, or 2147483647, crashed it).
TEST_F(HeaderEditFileTest, AWordOutsideTheHeaderIsRefusedAndNothingWritten) {
    // Each case has a word that starts before byte 1 or ends past byte 240; the extreme ints also
    // test that the end-byte sum does not overflow. The call must return 0, post exactly the
    // message CheckByteLocation gives, and leave the file byte-identical.
    const auto before = ReadBytes(dir.file("a.sgy"));
    for (const auto& [byte, format] : {std::pair{0, HeaderValueFormat::Int16},
                                       std::pair{238, HeaderValueFormat::Int32},
                                       std::pair{240, HeaderValueFormat::Int16},
                                       std::pair{2147483647, HeaderValueFormat::IeeeFloat},
                                       std::pair{-2147483647 - 1, HeaderValueFormat::Int32}}) {
        ui.clear();
        HeaderWordRange range;
        range.byteLocation = byte;
        range.format = format;
        range.firstTrace = 1;
        range.lastTrace = 12;
        EXPECT_EQ(SetHeaderWordOverTraces(*file, range, ui), 0) << byte;
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text,
                  CheckByteLocation(byte, format, kTraceHeaderBytes));
        EXPECT_EQ(ReadBytes(dir.file("a.sgy")), before);
    }
}

// An empty string means the word fits. A 4-byte word must start at or before limit - 3, and a
// 2-byte word at or before limit - 1. The same rule applies with the 400-byte binary header as the
// limit.
TEST_F(HeaderEditFileTest, ByteLocationLimits) {
    EXPECT_TRUE(CheckByteLocation(237, HeaderValueFormat::Int32, 240).empty());
    EXPECT_FALSE(CheckByteLocation(238, HeaderValueFormat::IbmFloat, 240).empty());
    EXPECT_TRUE(CheckByteLocation(239, HeaderValueFormat::Int16, 240).empty());
    EXPECT_FALSE(CheckByteLocation(240, HeaderValueFormat::Int16, 240).empty());
    EXPECT_FALSE(CheckByteLocation(0, HeaderValueFormat::Int16, 240).empty());
    EXPECT_TRUE(CheckByteLocation(397, HeaderValueFormat::Int32, 400).empty());
}

// Trace t must end up holding the bytes of trace count - t + 1, and the 3600 leading bytes must
// stay untouched. A count of 1 is a no-op, and with 5 traces the middle trace stays in place.
// Reversing twice must restore the original bytes.
TEST(ReverseTraces, TwiceRestoresTheFile) {
    for (int count : {1, 2, 5}) {
        TempDir dir;
        ScriptedInteraction ui;
        const SegyLayout layout{10, 3, 2000, count};
        WriteSegy(dir.file("a.sgy"), layout);
        const auto original = ReadBytes(dir.file("a.sgy"));
        auto file = SegyFile::Open(dir.file("a.sgy"), ui);
        ASSERT_TRUE(file);
        ReverseTraces(*file, ui);
        const auto reversed = ReadBytes(dir.file("a.sgy"));
        const std::size_t size = std::size_t(layout.traceSize());
        for (int t = 1; t <= count; ++t)
            EXPECT_EQ(0,
                      std::memcmp(reversed.data() + 3600 + (t - 1) * size,
                                  original.data() + 3600 + (count - t) * size,
                                  size))
                << count << " traces, trace " << t;
        EXPECT_EQ(0, std::memcmp(reversed.data(), original.data(), 3600));
        ReverseTraces(*file, ui);
        EXPECT_EQ(ReadBytes(dir.file("a.sgy")), original);
    }
}

}  // namespace
