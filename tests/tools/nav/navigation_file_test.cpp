/*
 * Tests for reading navigation text files with fixed column layouts, for the number parsing and
 * column cutting beneath that, for the rows shown in the data window, and for interpolating a
 * position along one line of records. Most tests write a text file into a TempDir and pass it to
 * ReadNavigationFile with a layout and a ScriptedInteraction. They then check the outcome (Read,
 * Failed or NotRead), the records and the lines that group them, and the messages and progress the
 * interaction recorded. Tests that expect the read to stop on an error queue an Abort answer
 * first, because the error box asks for one.
 */
#include "tools/nav/navigation_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"

namespace {

// One record in the UKOOA columns: name 1-16, shotpoint 17-24, easting 45-52, northing 53-60.
std::string Ukooa(const std::string& name, const std::string& sp, const std::string& easting,
                  const std::string& northing) {
    // The format gives 16 + 8 + 20 + 8 + 8 = 60 columns, and the 20 blanks fill columns 25-44 so
    // the easting starts at 45; a value wider than its field pushes every later field right, so
    // the tests pass short ones.
    char line[128];
    std::snprintf(line,
                  sizeof line,
                  "%-16s%8s%20s%8s%8s",
                  name.c_str(),
                  sp.c_str(),
                  "",
                  easting.c_str(),
                  northing.c_str());
    return line;
}

// Binary mode writes the text byte for byte, so the CR, LF and CR LF endings under test reach the
// reader as given; the path is returned to pass straight to ReadNavigationFile.
std::string WriteText(const TempDir& dir, const std::string& text,
                      const std::string& name = "nav.txt") {
    const std::string path = dir.file(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The tests take the UKOOA layout from the first preset; the next test pins that order and every
// field.
const NavFileLayout kUkooa = kNavigationPresets[0].layout;

TEST(NavigationPresets, HoldTheTwoLayouts) {
    EXPECT_STREQ(kNavigationPresets[0].name, "UKOOA");
    EXPECT_STREQ(kNavigationPresets[1].name, "SEG P1 EN");
    const NavFileLayout& seg = kNavigationPresets[1].layout;
    // Each row follows NavFileLayout's order: the lines to skip, then the 1-based inclusive start
    // and end columns of the name, shotpoint, easting and northing.
    const int expected[2][9] = {{0, 1, 16, 17, 24, 45, 52, 53, 60},
                                {36, 2, 13, 20, 25, 47, 55, 56, 64}};
    for (int p = 0; p < 2; ++p) {
        const NavFileLayout& l = p == 0 ? kUkooa : seg;
        const int got[9] = {l.skipLines,
                            l.lineNameStart,
                            l.lineNameEnd,
                            l.spStart,
                            l.spEnd,
                            l.eastingStart,
                            l.eastingEnd,
                            l.northingStart,
                            l.northingEnd};
        // Streaming p and i names the preset and the field of a failing value.
        for (int i = 0; i < 9; ++i) EXPECT_EQ(got[i], expected[p][i]) << p << " " << i;
    }
}

TEST(NavigationFile, RecordsAreSortedAndGroupedIntoLinesWhateverTheLineEnds) {
    // The records are out of order on purpose. Three spellings of one line differ in case and one
    // has leading blanks, and the result must trim the blanks, group the three as one line sorted
    // by shotpoint 100, 105, 110, keep each record's own spelling and name the line after its
    // first record after the sort.
    const std::vector<std::string> records = {
        Ukooa("line_a", "110", "1100", "5100"),
        Ukooa("LINE_B", "7", "70", "700"),
        Ukooa("LINE_A", "100", "1000", "5000"),
        Ukooa("  Line_A", "105", "1050", "5050"),
        Ukooa("LINE_C", "1", "10", "20"),  // a last line of one record
    };
    // A lone CR once left the whole file one record.
    for (const std::string end : {"\r\n", "\n", "\r"}) {
        // Without a final end the last record ends at the end of the file and must still be read.
        for (bool finalEnd : {true, false}) {
            SCOPED_TRACE(std::string(end == "\n" ? "LF" : end == "\r" ? "CR" : "CR LF") +
                         (finalEnd ? "" : ", no end after the last line"));
            TempDir dir;
            std::string text;
            // Every record gets an end, except the last one when finalEnd is false.
            for (std::size_t i = 0; i < records.size(); ++i)
                text += records[i] + (i + 1 < records.size() || finalEnd ? end : "");
            ScriptedInteraction ui;
            const NavReadResult read = ReadNavigationFile(WriteText(dir, text), kUkooa, ui);
            ASSERT_EQ(read.outcome, NavReadOutcome::Read);
            EXPECT_TRUE(ui.messages.empty());
            const auto& r = read.navigation.records;
            ASSERT_EQ(r.size(), 5u);
            const double sps[] = {100, 105, 110, 7, 1};
            const char* names[] = {"LINE_A", "Line_A", "line_a", "LINE_B", "LINE_C"};
            for (int i = 0; i < 5; ++i) {
                EXPECT_EQ(r[std::size_t(i)].shotpoint, sps[i]);
                EXPECT_EQ(r[std::size_t(i)].lineName, names[i]);
            }
            EXPECT_EQ(r[1].easting, 1050);
            EXPECT_EQ(r[1].northing, 5050);
            const auto& lines = read.navigation.lines;
            ASSERT_EQ(lines.size(), 3u);
            EXPECT_EQ(lines[0].lineName, "LINE_A");
            EXPECT_EQ(lines[0].firstIndex, 0);
            // firstIndex and lastIndex are inclusive indices into records: LINE_A spans 0-2, and
            // the one-record LINE_C has 4 for both.
            EXPECT_EQ(lines[0].lastIndex, 2);
            EXPECT_EQ(lines[1].lineName, "LINE_B");
            EXPECT_EQ(lines[2].lineName, "LINE_C");
            EXPECT_EQ(lines[2].firstIndex, 4);
            EXPECT_EQ(lines[2].lastIndex, 4);
            // The progress maximum is the count of text lines, here 5, and the bar is pumped at
            // least once per line.
            EXPECT_EQ(ui.progressMaximum, 5);
            EXPECT_GE(ui.pumps, 5);
        }
    }
}

// Six records hold three repeats of a name (compared without case) and shotpoint: l1 10 and the
// second L1 10 repeat the first L1 10, and the second L2 5.5 repeats the first.
TEST(NavigationFile, DuplicateShotpointsAreKeptInFileOrderAfterAWarningEach) {
    TempDir dir;
    const std::string text = Ukooa("L1", "10", "1", "1") + "\r\n" + Ukooa("L1", "20", "2", "2") +
                             "\r\n" + Ukooa("l1", "10", "3", "3") + "\r\n" +
                             Ukooa("L2", "5.5", "4", "4") + "\r\n" + Ukooa("L1", "10", "5", "5") +
                             "\r\n" + Ukooa("L2", "5.5", "6", "6") + "\r\n";
    ScriptedInteraction ui;
    const NavReadResult read = ReadNavigationFile(WriteText(dir, text), kUkooa, ui);
    ASSERT_EQ(read.outcome, NavReadOutcome::Read);
    // There is one warning per repeat and none for the first record of each pair, so six records
    // give three; the text prints the shotpoint as read (10, 5.5) and the name as the repeating
    // record spells it.
    ASSERT_EQ(ui.messages.size(), 3u);
    EXPECT_EQ(ui.messages[0].text, "Duplicate shotpoint 10 for line l1");
    EXPECT_EQ(ui.messages[1].text, "Duplicate shotpoint 10 for line L1");
    EXPECT_EQ(ui.messages[2].text, "Duplicate shotpoint 5.5 for line L2");
    for (const auto& m : ui.messages) EXPECT_EQ(m.kind, MessageKind::Warning);
    const auto& r = read.navigation.records;
    ASSERT_EQ(r.size(), 6u);
    // Equal name and shotpoint: the order of the file.
    EXPECT_EQ(r[0].easting, 1);
    EXPECT_EQ(r[1].easting, 3);
    EXPECT_EQ(r[2].easting, 5);
    EXPECT_EQ(r[3].easting, 2);
    // After sorting, L1 holds the three records at 10 and the one at 20 at indices 0-3, and L2
    // holds 4-5.
    ASSERT_EQ(read.navigation.lines.size(), 2u);
    EXPECT_EQ(read.navigation.lines[0].lastIndex, 3);
}

TEST(NavigationFile, ANumberThatCannotBeReadStopsWithTwoMessages) {
    const std::string good = Ukooa("L1", "10", "100", "200");
    // The title gives the text line's number counted from 1, and the text quotes the field with
    // its blanks trimmed, e.g. "1x0" from the eight columns "     1x0". A blank line is not
    // skipped but read as a record with empty fields, and a line cut at 52 characters leaves the
    // northing columns empty.
    struct Case {
        const char* what;
        std::string text;
        std::string title;
        std::string message;
    } cases[] = {
        {"a trailing blank line",
         good + "\r\n" + good + "\r\n\r\n",
         "Navigation line number 3",
         "\"\" in the shotpoint columns 17-24 is not a number."},
        {"letters in the easting",
         good + "\n" + Ukooa("L1", "11", "1x0", "200") + "\n",
         "Navigation line number 2",
         "\"1x0\" in the easting columns 45-52 is not a number."},
        {"a line too short for the northing",
         good.substr(0, 52) + "\n",
         "Navigation line number 1",
         "\"\" in the northing columns 53-60 is not a number."},
        {"a hexadecimal number",
         Ukooa("L1", "0x10", "1", "1"),
         "Navigation line number 1",
         "\"0x10\" in the shotpoint columns 17-24 is not a number."},
        {"not a finite number",
         Ukooa("L1", "1", "inf", "1"),
         "Navigation line number 1",
         "\"inf\" in the easting columns 45-52 is not a number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ScriptedInteraction ui;
        // The Abort answer closes the "Unable to continue" box that follows the first message.
        ui.answer(Answer::Abort);
        const NavReadResult read = ReadNavigationFile(WriteText(dir, c.text), kUkooa, ui);
        EXPECT_EQ(read.outcome, NavReadOutcome::Failed);
        // A failure keeps nothing, not even the good records read before it.
        EXPECT_TRUE(read.navigation.lines.empty());
        ASSERT_EQ(ui.messages.size(), 2u);
        EXPECT_EQ(ui.messages[0].title, c.title);
        EXPECT_EQ(ui.messages[0].text, c.message);
        EXPECT_EQ(ui.messages[1].text, "Unable to continue");
        EXPECT_EQ(ui.messages[1].buttons, MessageButtons::Abort);
        EXPECT_EQ(ui.messages[1].kind, MessageKind::Error);
    }
}

TEST(NavigationFile, SkippedLinesTabsAndTheSegP1Preset) {
    // SEG P1 EN: 36 header lines, name 2-13, shotpoint 20-25, easting 47-55, northing 56-64.
    std::string text;
    for (int i = 0; i < 36; ++i) text += "H header line that is no record\r\n";
    char line[128];
    // S is column 1 and the name fills 2-13, followed by six blanks in 14-19. The shotpoint 101 is
    // right-aligned in 20-25, 21 blanks fill 26-46, and %9.1f puts 450000.5 in 47-55 and 6700000.0
    // in 56-64, matching the preset.
    std::snprintf(line,
                  sizeof line,
                  "S%-12s%6s%6d%21s%9.1f%9.1f",
                  "P1LINE",
                  "",
                  101,
                  "",
                  450000.5,
                  6700000.0);
    text += std::string(line) + "\r\n";
    // The same record with a tab standing for the blanks from column 14 to 16 (tab size 8 puts
    // the next character in column 17; 4 would put it in column 17 too, from column 14).
    std::string tabbed = line;
    tabbed.replace(13, 3, "\t");
    text += tabbed + "\r\n";
    TempDir dir;
    const std::string path = WriteText(dir, text);
    // The same file is read with both tab sizes; the record with a tab must land in the same
    // columns as the plain one either way.
    for (int tab : {8, 4}) {
        SCOPED_TRACE(tab);
        NavFileLayout layout = kNavigationPresets[1].layout;
        layout.tabSize = tab;
        ScriptedInteraction ui;
        const NavReadResult read = ReadNavigationFile(path, layout, ui);
        ASSERT_EQ(read.outcome, NavReadOutcome::Read);
        ASSERT_EQ(read.navigation.records.size(), 2u);
        for (const NavRecord& r : read.navigation.records) {
            EXPECT_EQ(r.lineName, "P1LINE");
            EXPECT_EQ(r.shotpoint, 101);
            EXPECT_EQ(r.easting, 450000.5);
            EXPECT_EQ(r.northing, 6700000.0);
        }
        EXPECT_EQ(ui.messages.size(), 1u) << "the repeat is a duplicate";
        // The maximum of 38 counts the 36 skipped header lines as well as the two records.
        EXPECT_EQ(ui.progressMaximum, 38);
    }
}

TEST(NavigationFile, TabsExpandToTheChosenStops) {
    // "A\t5" puts 5 in column 9 with stops every 8 and in column 5 with stops every 4.
    NavFileLayout layout;
    // The name and shotpoint are one column wide and the coordinates four. With stops every 4 the
    // text expands to "A" in 1, "5" in 5, "   7" in 9-12 and "   8" in 13-16.
    layout.lineNameStart = 1, layout.lineNameEnd = 1;
    layout.spStart = 5, layout.spEnd = 5;
    layout.eastingStart = 9, layout.eastingEnd = 12;
    layout.northingStart = 13, layout.northingEnd = 16;
    TempDir dir;
    const std::string path = WriteText(dir, "A\t5\t   7   8\n");
    layout.tabSize = 4;
    ScriptedInteraction ui;
    NavReadResult read = ReadNavigationFile(path, layout, ui);
    ASSERT_EQ(read.outcome, NavReadOutcome::Read);
    EXPECT_EQ(read.navigation.records[0].shotpoint, 5);
    EXPECT_EQ(read.navigation.records[0].easting, 7);
    layout.tabSize = 8;
    // Abort answers the error box: with stops of 8 the 5 moves to column 9 and column 5 holds a
    // blank, which is not a number.
    ui.answer(Answer::Abort);
    read = ReadNavigationFile(path, layout, ui);
    EXPECT_EQ(read.outcome, NavReadOutcome::Failed) << "column 5 is a blank with stops of 8";
}

TEST(NavigationFile, AMissingFileChangesNothingAndABadLayoutIsRefused) {
    TempDir dir;
    ScriptedInteraction ui;
    // A missing file, an empty path and a folder are all NotRead with no message at all.
    EXPECT_EQ(ReadNavigationFile(dir.file("none.txt"), kUkooa, ui).outcome,
              NavReadOutcome::NotRead);
    EXPECT_EQ(ReadNavigationFile("", kUkooa, ui).outcome, NavReadOutcome::NotRead);
    EXPECT_EQ(ReadNavigationFile(dir.path(), kUkooa, ui).outcome, NavReadOutcome::NotRead)
        << "a folder is no file";
    EXPECT_TRUE(ui.messages.empty());

    const std::string path = WriteText(dir, Ukooa("L", "1", "1", "1"));
    NavFileLayout layout = kUkooa;
    layout.eastingEnd = 40;  // before its start
    EXPECT_EQ(ReadNavigationFile(path, layout, ui).outcome, NavReadOutcome::NotRead);
    ASSERT_EQ(ui.messages.size(), 1u);
    // The message quotes the columns as the layout gives them, start first.
    EXPECT_NE(ui.messages[0].text.find("easting columns 45-40"), std::string::npos);
    // Tab stops every 4 or 8 columns only: one tab with 2147483647 once cost 4 GB.
    for (int tab : {0, 2, 2147483647}) {
        // clear empties the recorded messages so each refused tab size is checked alone.
        ui.clear();
        layout = kUkooa;
        layout.tabSize = tab;
        EXPECT_EQ(ReadNavigationFile(path, layout, ui).outcome, NavReadOutcome::NotRead);
        EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{"The tab size must be 4 or 8, not " +
                                                              std::to_string(tab) + "."});
    }

    ui.clear();
    // An empty file is read without error and gives no lines.
    const NavReadResult empty = ReadNavigationFile(WriteText(dir, "", "empty.txt"), kUkooa, ui);
    EXPECT_EQ(empty.outcome, NavReadOutcome::Read);
    EXPECT_TRUE(empty.navigation.lines.empty());
    EXPECT_TRUE(ui.messages.empty());
}

TEST(NavigationFile, NumbersAndColumns) {
    const struct {
        const char* text;
        std::optional<double> value;
    } numbers[] = {{"  12.5 ", 12.5},
                   {"-3", -3},
                   {"+4", 4},
                   {"1e3", 1000},
                   {"1.5E-1", 0.15},
                   {"", {}},
                   {"  ", {}},
                   {"1 2", {}},
                   {"1,5", {}},
                   {"nan", {}},
                   {"--1", {}},
                   {"++1", {}},
                   {"0x1", {}},
                   {".", {}}};
    // ParseNavNumber accepts surrounding blanks, one sign and an exponent in either case. It
    // refuses an empty or blank field, inner blanks, a comma, nan, doubled signs, hexadecimal and
    // a lone point.
    for (const auto& n : numbers) EXPECT_EQ(ParseNavNumber(n.text), n.value) << n.text;
    // CutColumns takes 1-based inclusive columns and stops at the end of the text: columns 5-9 of
    // six characters give "ef", and a start past the end gives "".
    EXPECT_EQ(CutColumns("abcdef", 2, 4), "bcd");
    EXPECT_EQ(CutColumns("abcdef", 5, 9), "ef");
    EXPECT_EQ(CutColumns("abcdef", 7, 9), "");
}

TEST(NavigationFile, RowsOfTheDataWindow) {
    // The expected strings keep the name as it is, then right-align the shotpoint in 15 characters
    // and each coordinate in 16, with up to 11 significant digits and exponent form for 1e20.
    EXPECT_EQ(NavDataRow({"LINE_A", 101, 450000.25, 6700000.5}),
              "LINE_A            101       450000.25       6700000.5");
    EXPECT_EQ(NavDataRow({"L", 1.0 / 3, 1e20, -2}),
              "L  0.33333333333           1e+20              -2");
}

class InterpolatePositionTest : public ::testing::Test {
protected:
    // Line A has three unevenly spaced records at 100, 110 and 130, B has one, and C has two at
    // the same shotpoint 5; the LineRecords below give each line's inclusive range in this vector.
    std::vector<NavRecord> records = {{"A", 100, 1000, 2000},
                                      {"A", 110, 1100, 1900},
                                      {"A", 130, 1100, 1500},
                                      {"B", 7, 70, 700},
                                      {"C", 5, 1, 2},
                                      {"C", 5, 3, 4}};
    LineRecord a{"A", 0, 2}, single{"B", 3, 3}, same{"C", 4, 5};
};

TEST_F(InterpolatePositionTest, BetweenAndBeyondTheRecords) {
    // Inside a line the position is linear between the two records around sp: 105 is halfway from
    // (1000, 2000) to (1100, 1900), and 120 is halfway from (1100, 1900) to (1100, 1500), i.e.
    // (1100, 1700). Beyond an end only extrapolate gives a position: 95 continues the 100-110
    // slope of +10 in X and -10 in Y per shotpoint back to (950, 2050), and 140 continues 110-130
    // (-20 in Y per shotpoint) to 1300; without it even 130.5 gives nothing.
    const struct {
        double sp;
        bool extrapolate;
        std::optional<std::pair<double, double>> xy;
    } cases[] = {
        {105, true, {{1050, 1950}}},
        {105, false, {{1050, 1950}}},
        {95, true, {{950, 2050}}},
        {95, false, {}},
        {100, false, {{1000, 2000}}},
        {130, false, {{1100, 1500}}},
        {120, true, {{1100, 1700}}},
        {140, true, {{1100, 1300}}},
        {130.5, false, {}},
        {110, true, {{1100, 1900}}},
    };
    for (const auto& c : cases) {
        const auto p = InterpolatePosition(c.sp, a, records, c.extrapolate);
        ASSERT_EQ(p.has_value(), c.xy.has_value()) << c.sp;
        if (!p) continue;
        EXPECT_DOUBLE_EQ(p->easting, c.xy->first) << c.sp;
        EXPECT_DOUBLE_EQ(p->northing, c.xy->second) << c.sp;
    }
}

TEST_F(InterpolatePositionTest, OneRecordOrOneShotpointGivesThatRecord) {
    // With extrapolation, a one-record line gives its record for any shotpoint; without it, a
    // position can come only at its own shotpoint 7. Two records at one shotpoint give the first,
    // (1, 2), whatever is asked.
    for (double sp : {-50.0, 7.0, 1e6}) {
        const auto p = InterpolatePosition(sp, single, records, true);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->easting, 70);
        EXPECT_FALSE(InterpolatePosition(sp, single, records, false) && sp != 7.0);
        const auto q = InterpolatePosition(sp, same, records, true);
        ASSERT_TRUE(q);
        EXPECT_EQ(q->easting, 1) << "the first of the two";
        EXPECT_EQ(q->northing, 2);
    }
    // A NaN shotpoint has no position, even with extrapolation.
    EXPECT_FALSE(InterpolatePosition(std::nan(""), a, records, true));
}

}  // namespace
