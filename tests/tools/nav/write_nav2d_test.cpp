/*
 * Tests for writing navigation positions into SEG-Y trace headers. They cover deriving a file stem
 * and finding line names in it, linking files of a SegyFileList to lines through NavLinks
 * (automatically or by index), building write jobs, and WriteNavigation2D itself. The write tests
 * build small 2D lines with MakeLine, which puts a shotpoint in every trace header, then run a
 * write with chosen settings and compare the file bytes before and after. Only the X and Y words
 * may change, in the format and rounding asked for, while refused runs leave files as they were
 * and a stopped run leaves the traces after the stop untouched. Messages, status texts and stop
 * requests pass through a ScriptedInteraction.
 */
#include "tools/nav/write_nav2d.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "core/file_list.h"
#include "core/number_formats.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"

namespace {

// The cases fit this rule: the stem is the file name after the last folder separator, cut before
// the first ".sgy" or ".segy" in any case. So "a.sgy.b.sgy" gives "a", "line.v2.segy" keeps its
// inner dot, a dot in a folder name is ignored, and a name that is only the extension gives "".
TEST(FileStem, CutBeforeTheFirstOccurrenceOfTheExtension) {
    const struct {
        const char* path;
        const char* stem;
    } cases[] = {{"/data/MYLINE_A12.sgy", "MYLINE_A12"},
                 {"/data/a.sgy.b.sgy", "a"},
                 {"/data/line.v2.segy", "line.v2"},
                 {"/data.d/noextension", "noextension"},
                 {"relative.SGY", "relative"},
                 {"/data/.sgy", ""}};
    for (const auto& c : cases) EXPECT_EQ(FileStem(c.path), c.stem) << c.path;
    // LineNameInStem is a substring test without regard to case, and an empty name never matches.
    EXPECT_TRUE(LineNameInStem("A12", "MYLINE_A12"));
    EXPECT_TRUE(LineNameInStem("line_a12", "MYLINE_A12"));
    EXPECT_FALSE(LineNameInStem("A13", "MYLINE_A12"));
    EXPECT_FALSE(LineNameInStem("", "MYLINE_A12")) << "an empty name matches nothing";
}

// Each name becomes a line whose first and last record index is its own position; linking looks
// only at names, so no records are needed.
std::vector<LineRecord> Lines(const std::vector<std::string>& names) {
    std::vector<LineRecord> lines;
    for (std::size_t i = 0; i < names.size(); ++i)
        lines.push_back({names[i], int32_t(i), int32_t(i)});
    return lines;
}

class AssociationTest : public ::testing::Test {
protected:
    // Three files exist on disk and a fourth is only listed, so linking must find the file present
    // before matching its name.
    void SetUp() override {
        for (const char* name : {"MYLINE_A12.sgy", "other.sgy", "line_b7.segy"}) {
            WriteBytes(dir.file(name), {1});
            files.Add(dir.file(name), false);
        }
        files.Add(dir.file("gone_LINE_B7.sgy"), false);  // not on disk
    }
    // Returns the line name a file is linked to, or "" when it has none.
    std::string Shown(const std::string& name, const std::vector<LineRecord>& lines) {
        return LinkedLineName(dir.file(name), links, lines);
    }
    bool Checked(const std::string& name) {
        return files.item(files.IndexOf(dir.file(name))).checked;
    }
    TempDir dir;
    SegyFileList files;
    NavLinks links;
};

TEST_F(AssociationTest, EachFileTakesTheLongestMatchingLineName) {
    // The same four names come in two orders, so the longest match must win whatever the order:
    // "MYLINE_A12" contains both A12 and LINE_A12 and takes LINE_A12.
    for (const auto& names : {std::vector<std::string>{"A12", "LINE_A12", "B7", "LINE_B7"},
                              std::vector<std::string>{"LINE_A12", "LINE_B7", "A12", "B7"}}) {
        SCOPED_TRACE(names[0]);
        // Links and checks are reset so the second order starts from nothing.
        links.clear();
        files.UncheckAll();
        const auto lines = Lines(names);
        AssociateAutomatically(lines, files, links);
        EXPECT_EQ(Shown("MYLINE_A12.sgy", lines), "LINE_A12");
        EXPECT_EQ(Shown("line_b7.segy", lines), "LINE_B7") << "compared upper-cased";
        EXPECT_TRUE(Checked("MYLINE_A12.sgy"));
        EXPECT_TRUE(Checked("line_b7.segy"));
        EXPECT_EQ(Shown("other.sgy", lines), "");
        EXPECT_FALSE(Checked("other.sgy"));
        EXPECT_EQ(Shown("gone_LINE_B7.sgy", lines), "") << "a missing file is not linked";
        EXPECT_FALSE(Checked("gone_LINE_B7.sgy"));
    }
}

TEST_F(AssociationTest, OfEqualLengthsTheFirstLineWinsAndAnExactMatchIsKept) {
    // Compared upper-cased, "MYLINE_A12" contains LINE, line and A1, and "line_b7" contains LINE
    // and line. Of the two matches of length 4, the lower index 0 wins in both, even over the name
    // whose case equals the file's.
    const auto lines = Lines({"LINE", "line", "A1"});
    AssociateAutomatically(lines, files, links);
    EXPECT_EQ(links.at(dir.file("MYLINE_A12.sgy")), 0);
    EXPECT_EQ(links.at(dir.file("line_b7.segy")), 0) << "LINE matched upper-cased first";
}

TEST_F(AssociationTest, ManualAssociationAndClearing) {
    const auto lines = Lines({"L1", "L2"});
    ScriptedInteraction ui;
    // Manual association takes the file's index in the list and the line's index in lines.
    const int other = files.IndexOf(dir.file("other.sgy"));
    EXPECT_TRUE(AssociateManually(other, 1, lines, files, links, ui));
    EXPECT_EQ(Shown("other.sgy", lines), "L2");
    EXPECT_TRUE(Checked("other.sgy"));
    EXPECT_TRUE(AssociateManually(other, 0, lines, files, links, ui));
    EXPECT_EQ(Shown("other.sgy", lines), "L1") << "replaces the line shown";
    EXPECT_TRUE(ui.messages.empty());
    // Each pair has an index out of range: a file of -1 or 99, or a line of -1 or 2 when there are
    // two lines. Each is refused with one plain message.
    for (auto [file, line] :
         {std::pair{-1, 0}, std::pair{other, -1}, std::pair{99, 0}, std::pair{other, 2}}) {
        ui.clear();
        EXPECT_FALSE(AssociateManually(file, line, lines, files, links, ui));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, "Unable to make association");
        EXPECT_EQ(ui.messages[0].kind, MessageKind::Plain);
    }
    // Only other.sgy is linked, so there is one job.
    EXPECT_EQ(NavWriteJobs(files, links, lines).size(), 1u);

    // ClearNavigation drops every link and unchecks the files.
    ClearNavigation(files, links);
    EXPECT_EQ(Shown("other.sgy", lines), "");
    EXPECT_FALSE(Checked("other.sgy"));
    files.CheckAll();  // checked again: no line to write with
    // A job needs a link as well as a check.
    EXPECT_TRUE(NavWriteJobs(files, links, lines).empty());

    // A file removed and added again starts unlinked.
    AssociateManually(other, 1, lines, files, links, ui);
    files.RemoveChecked();
    // Run after RemoveChecked, ForgetRemovedFiles drops the links of files no longer listed, so
    // the same path added back shows no line.
    ForgetRemovedFiles(files, links);
    files.Add(dir.file("other.sgy"), true);
    EXPECT_EQ(Shown("other.sgy", lines), "");
}

// A 2D line: trace t carries shotpoint sp(t) at byte 17 (IBM float unless given) and the
// fixture's pattern everywhere else.
std::string MakeLine(const std::string& path, int traces, const std::function<double(int)>& sp,
                     HeaderValueFormat format = HeaderValueFormat::IbmFloat, int byte = 17,
                     int samples = 10) {
    SegyLayout layout;
    layout.traceCount = traces;
    layout.samplesPerTrace = samples;
    std::vector<uint8_t> bytes = MakeSegyBytes(layout);
    // The offset skips the 3600-byte file header and whole traces, then the 1-based byte: with 10
    // four-byte samples a trace takes 280 bytes, so byte 17 of trace 2 is at 3600 + 280 + 16 =
    // 3896. Values are written big-endian with half-even rounding.
    for (int t = 1; t <= traces; ++t)
        WriteHeaderValue(
            sp(t),
            format,
            Rounding::HalfEven,
            3600 + std::size_t(t - 1) * std::size_t(layout.traceSize()) + std::size_t(byte - 1),
            bytes.data(), ByteOrder::BigEndian);
    WriteBytes(path, bytes);
    return path;
}

// Uses the same offset as MakeLine, for reading words back.
std::size_t At(const SegyLayout& layout, int trace, int byte) {
    return 3600 + std::size_t(trace - 1) * std::size_t(layout.traceSize()) + std::size_t(byte - 1);
}

class WriteNav2DTest : public ::testing::Test {
protected:
    // Line A: shotpoints 100 (X 1000, Y 2000.5) and 110 (X 1100, Y 1900.5); the traces carry
    // shotpoints 95, 100, 101, 105, ..., 115.
    std::vector<NavRecord> records = {{"A", 100, 1000, 2000.5}, {"A", 110, 1100, 1900.5}};
    LineRecord line{"A", 0, 1};
    // Trace 1 carries 95, outside the records. Traces 2-8 carry 100 + 2.5(t - 2), i.e. 100, 102.5,
    // ..., 115, and since the records change X by +10 and Y by -10 per shotpoint, each trace moves
    // X by +25 and Y by -25.
    std::function<double(int)> sp = [](int t) { return t == 1 ? 95.0 : 100.0 + (t - 2) * 2.5; };
    TempDir dir;
    SegyLayout layout;  // as MakeLine writes it: 10 samples, IBM
    ScriptedInteraction ui;
};

// The default settings read the shotpoint where MakeLine writes it and put X at byte 73 and Y at
// byte 77, where the checks read them; only the X and Y format changes per case.
TEST_F(WriteNav2DTest, EveryFormatStoresThePositionsOfTheShotpoints) {
    const struct {
        HeaderValueFormat format;
        std::vector<double> x, y;  // as stored and read back, traces 1-8
    } cases[] = {
        // Trace 1 (sp 95) extrapolates; the integer formats store the Y halves rounded to the
        // even neighbour (1975.5 -> 1976, 1950.5 -> 1950).
        {HeaderValueFormat::Int32,
         {950, 1000, 1025, 1050, 1075, 1100, 1125, 1150},
         {2050, 2000, 1976, 1950, 1926, 1900, 1876, 1850}},
        {HeaderValueFormat::Int16,
         {950, 1000, 1025, 1050, 1075, 1100, 1125, 1150},
         {2050, 2000, 1976, 1950, 1926, 1900, 1876, 1850}},
        {HeaderValueFormat::IbmFloat,
         {950, 1000, 1025, 1050, 1075, 1100, 1125, 1150},
         {2050.5, 2000.5, 1975.5, 1950.5, 1925.5, 1900.5, 1875.5, 1850.5}},
        {HeaderValueFormat::IeeeFloat,
         {950, 1000, 1025, 1050, 1075, 1100, 1125, 1150},
         {2050.5, 2000.5, 1975.5, 1950.5, 1925.5, 1900.5, 1875.5, 1850.5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kHeaderValueFormatTexts[int(c.format)]);
        // Each case starts from a freshly made file, so no case reads another case's words.
        const std::string path = MakeLine(dir.file("a.sgy"), 8, sp);
        const std::vector<uint8_t> before = ReadBytes(path);
        WriteNav2DSettings settings;
        settings.xyFormat = c.format;
        const WriteNav2DResult result = WriteNavigation2D({{path, line}}, records, settings, ui);
        EXPECT_EQ(result.filesWritten, 1);
        EXPECT_EQ(result.tracesWritten, 8);
        ASSERT_FALSE(ui.messages.empty());
        EXPECT_EQ(ui.messages.back().text, "Writing coordinates done");
        EXPECT_EQ(ui.messages.back().kind, MessageKind::Information);
        EXPECT_EQ(ui.messages.size(), 1u);
        // The status shows the file name without its folder.
        EXPECT_EQ(ui.statusTexts.front(), "Processing file: a.sgy");
        const std::vector<uint8_t> after = ReadBytes(path);
        ASSERT_EQ(after.size(), before.size());
        // Starting from the old bytes and copying in just the words written, the whole file must
        // then match.
        std::vector<uint8_t> expected = before;
        for (int t = 1; t <= 8; ++t) {
            EXPECT_EQ(ReadHeaderValue(after.data(), At(layout, t, 73), c.format, ByteOrder::BigEndian), c.x[t - 1]) << t;
            EXPECT_EQ(ReadHeaderValue(after.data(), At(layout, t, 77), c.format, ByteOrder::BigEndian), c.y[t - 1]) << t;
            const int size = HeaderValueSize(c.format);
            for (int byte : {73, 77})
                std::copy_n(after.begin() + long(At(layout, t, byte)),
                            size,
                            expected.begin() + long(At(layout, t, byte)));
        }
        EXPECT_EQ(after, expected) << "nothing but the two words changes";
        ui.clear();
    }
}

TEST_F(WriteNav2DTest, HalvesGoToTheEvenNeighbour) {
    // X 1000.5 stores 1000 and 1001.5 stores 1002; Y -0.5 stores 0 and -1.5 stores -2.
    records = {{"A", 0, 1000.5, -0.5}, {"A", 1, 1001.5, -1.5}};
    // Shotpoints 0 and 1 are stored as 32-bit integers, so spFormat must say so for the reader to
    // find them. X and Y go out in the default format, which the checks read as 32-bit big-endian
    // integers.
    const std::string path = MakeLine(
        dir.file("a.sgy"), 2, [](int t) { return t - 1.0; }, HeaderValueFormat::Int32);
    WriteNav2DSettings settings;
    settings.spFormat = HeaderValueFormat::Int32;
    WriteNavigation2D({{path, line}}, records, settings, ui);
    const std::vector<uint8_t> after = ReadBytes(path);
    EXPECT_EQ(ReadInt32BE(after.data(), At(layout, 1, 73)), 1000);
    EXPECT_EQ(ReadInt32BE(after.data(), At(layout, 2, 73)), 1002);
    EXPECT_EQ(ReadInt32BE(after.data(), At(layout, 1, 77)), 0);
    EXPECT_EQ(ReadInt32BE(after.data(), At(layout, 2, 77)), -2);
}

TEST_F(WriteNav2DTest, ShotpointWordsInEachFormatAndTheScaler) {
    const struct {
        HeaderValueFormat format;
        int scaler;
        double stored;  // the word of trace 2; trace 1 holds 0 as a second, distinct shotpoint
    } cases[] = {{HeaderValueFormat::Int32, 10, 1050},
                 {HeaderValueFormat::Int16, -2, -210},
                 {HeaderValueFormat::IeeeFloat, 1, 105},
                 {HeaderValueFormat::IbmFloat, 4, 420}};
    for (const auto& c : cases) {
        SCOPED_TRACE(kHeaderValueFormatTexts[int(c.format)]);
        // The shotpoints sit at byte 21 here, away from MakeLine's default of 17, so spByteLoc
        // must be honoured.
        const std::string path = MakeLine(
            dir.file("s.sgy"), 2, [&](int t) { return t == 1 ? 0 : c.stored; }, c.format, 21);
        WriteNav2DSettings settings;
        settings.spFormat = c.format;
        settings.spByteLoc = 21;
        settings.spScaler = c.scaler;
        settings.extrapolate = false;  // sp 0 has no position
        const std::vector<uint8_t> before = ReadBytes(path);
        uint8_t header[240];
        // Trace 2's 240 header bytes are copied so ReadShotpoint can be checked on its own before
        // the write.
        std::copy_n(before.begin() + long(At(layout, 2, 1)), 240, header);
        EXPECT_DOUBLE_EQ(ReadShotpoint(header, settings, ByteOrder::BigEndian), 105);
        const WriteNav2DResult result = WriteNavigation2D({{path, line}}, records, settings, ui);
        EXPECT_EQ(result.tracesWritten, 1);
        const std::vector<uint8_t> after = ReadBytes(path);
        EXPECT_EQ(ReadInt32BE(after.data(), At(layout, 2, 73)), 1050);
        EXPECT_TRUE(std::equal(before.begin() + long(At(layout, 1, 1)),
                               before.begin() + long(At(layout, 2, 1)),
                               after.begin() + long(At(layout, 1, 1))))
            << "trace 1 without a position is left as it was";
        ui.clear();
    }
}

TEST_F(WriteNav2DTest, FilesThatAreSkippedAndRunsThatAreRefused) {
    // flat has the same shotpoint 7 on every trace, locked is made read-only, and missing.sgy is
    // never created.
    const std::string flat = MakeLine(dir.file("flat.sgy"), 3, [](int) { return 7.0; });
    const std::string good = MakeLine(dir.file("good.sgy"), 4, sp);
    const std::string locked = MakeLine(dir.file("locked.sgy"), 4, sp);
    ::chmod(locked.c_str(), 0444);
    const auto flatBytes = ReadBytes(flat), lockedBytes = ReadBytes(locked);
    WriteNav2DSettings settings;
    const WriteNav2DResult result = WriteNavigation2D(
        {{dir.file("missing.sgy"), line}, {flat, line}, {locked, line}, {good, line}},
        records,
        settings,
        ui);
    EXPECT_EQ(result.filesWritten, 1);
    // The missing file adds no message, the flat one a plain note with its path and the locked one
    // an error with its path, and the run ends with the done message after writing only good.sgy.
    ASSERT_EQ(ui.messages.size(), 3u);
    EXPECT_EQ(ui.messages[0].text, "first sp equals last sp " + flat);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Plain);
    EXPECT_NE(ui.messages[1].text.find(locked), std::string::npos);
    EXPECT_EQ(ui.messages[1].kind, MessageKind::Error);
    EXPECT_EQ(ui.messages[2].text, "Writing coordinates done");
    EXPECT_EQ(ReadBytes(flat), flatBytes);
    EXPECT_EQ(ReadBytes(locked), lockedBytes);

    // A scaler of 0: one message and nothing written anywhere.
    ui.clear();
    const auto goodBytes = ReadBytes(good);
    // The first run wrote positions into good.sgy, so the file is made again to give a base the
    // next run can be compared with.
    MakeLine(good, 4, sp);
    const auto fresh = ReadBytes(good);
    settings.spScaler = 0;
    // A scaler of 0 is refused at once: one error, no done message, and the file keeps its bytes.
    EXPECT_EQ(WriteNavigation2D({{good, line}}, records, settings, ui).tracesWritten, 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    EXPECT_NE(ui.messages[0].text.find("scaler is 0"), std::string::npos);
    EXPECT_EQ(ReadBytes(good), fresh);
    EXPECT_NE(goodBytes, fresh);
}

TEST_F(WriteNav2DTest, WordsMayLieAnywhereInTheTraceRecordButNotBeyondIt) {
    // Ten IBM samples: a trace record of 280 bytes, so a 4-byte word may start at byte 277.
    const std::string path = MakeLine(dir.file("w.sgy"), 3, sp);
    WriteNav2DSettings settings;
    settings.xByteLoc = 241;  // the first sample
    settings.yByteLoc = 277;  // the last one
    EXPECT_EQ(WriteNavigation2D({{path, line}}, records, settings, ui).tracesWritten, 3);
    const std::vector<uint8_t> after = ReadBytes(path);
    // X at byte 241 of trace 2 (shotpoint 100) gives 1000, and Y at byte 277 of trace 3 (102.5)
    // gives 1975.5, stored as 1976, the even neighbour.
    EXPECT_EQ(ReadInt32BE(after.data(), At(layout, 2, 241)), 1000);
    EXPECT_EQ(ReadInt32BE(after.data(), At(layout, 3, 277)), 1976);

    // The smallest int once overflowed a sum before the word was checked.
    for (auto [x, y, format] : {std::tuple{278, 77, HeaderValueFormat::Int32},
                                std::tuple{73, 280, HeaderValueFormat::Int16},
                                std::tuple{0, 77, HeaderValueFormat::Int32},
                                std::tuple{-2147483647 - 1, 77, HeaderValueFormat::Int32},
                                std::tuple{73, 2147483647, HeaderValueFormat::IeeeFloat}}) {
        // Each case has a word that ends past byte 280 or starts before byte 1: a 4-byte word at
        // 278 reaches 281, a 2-byte one at 280 reaches 281, and 0 and the smallest and largest int
        // are out of range. Each run writes no trace, its first message starts with the path and a
        // line break and names the record length, and the file keeps its bytes.
        ui.clear();
        const auto before = ReadBytes(path);
        settings.xByteLoc = x;
        settings.yByteLoc = y;
        settings.xyFormat = format;
        EXPECT_EQ(WriteNavigation2D({{path, line}}, records, settings, ui).tracesWritten, 0);
        ASSERT_EQ(ui.messages.size(), 2u);
        EXPECT_EQ(ui.messages[0].text.rfind(path + "\n", 0), 0u) << ui.messages[0].text;
        EXPECT_NE(ui.messages[0].text.find("trace record of 280 bytes"), std::string::npos);
        EXPECT_EQ(ReadBytes(path), before);
    }
}

TEST_F(WriteNav2DTest, ClosingTheWindowStopsAfterTheCurrentTrace) {
    const std::string path = MakeLine(dir.file("a.sgy"), 8, sp);
    const auto before = ReadBytes(path);
    // The interaction asks to stop at its third pump. Traces 1-3 then hold positions and traces
    // 4-8 keep every byte, and the single message names the range written.
    ui.stopAfterPumps = 3;
    const WriteNav2DResult result = WriteNavigation2D({{path, line}}, records, {}, ui);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.tracesWritten, 3);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("traces 1 to 3 of 8"), std::string::npos);
    const auto after = ReadBytes(path);
    EXPECT_NE(ReadInt32BE(after.data(), At(layout, 3, 73)),
              ReadInt32BE(before.data(), At(layout, 3, 73)));
    EXPECT_TRUE(std::equal(before.begin() + long(At(layout, 4, 1)),
                           before.end(),
                           after.begin() + long(At(layout, 4, 1))));
}

}  // namespace
