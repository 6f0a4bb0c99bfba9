/*
 * Checks the trace, binary and text header reports of the edit tools against exact expected text,
 * down to the CR LF line endings. HeaderReportTest builds small SEG-Y files in a temporary
 * directory with known integers and IBM floats at fixed header bytes. A report function then
 * writes its file, and Report reads the file back whole so the test can compare every character.
 * ScriptedInteraction collects the messages of each run, which the tests read for counts and
 * texts. The last tests check refusals: columns that reach past the trace header, a report path
 * that names an input or a link to one, and a write stopped by FileSizeLimit.
 */
#include "tools/edit/header_reports.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/number_formats.h"
#include "tests/support/faults.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"

namespace {

const std::string kDashes79(79, '-');
const std::string kTraceHeadings =
    "   trace number          value1          value2          value3          value4";

class HeaderReportTest : public ::testing::Test {
protected:
    // Traces carry their number at byte 1 and `column2` at byte 21 (32-bit integers).
    std::string Make(const std::string& name, const std::vector<int>& column2) {
        // The layout fields are the sample count, format, sample interval and trace count. With 4
        // samples of format 1, each trace is 240 + 4 * 4 = 256 bytes, the stride used on the next
        // line.
        auto bytes = MakeSegyBytes(SegyLayout{4, 1, 2000, int(column2.size())});
        for (std::size_t t = 0; t < column2.size(); ++t) {
            uint8_t* header = bytes.data() + 3600 + t * 256;
            // These offsets are 0-based. Offsets 0 and 20 are the 1-based bytes 1 and 21 that
            // columns 1 and 2 read, and offset 180 is byte 181 for column 4. Trace 1 gets 0.5
            // there and trace 2 gets 1, the values in the expected rows.
            WriteInt32BE(int(t + 1), 0, header);
            WriteInt32BE(column2[t], 20, header);
            FloatToIbm(0.5f * float(t + 1), 180, header);
        }
        WriteBytes(dir.file(name), bytes);
        return dir.file(name);
    }
    std::string Report() {
        const auto bytes = ReadBytes(reportPath);
        return std::string(bytes.begin(), bytes.end());
    }
    TempDir dir;
    ScriptedInteraction ui;
    std::string reportPath = dir.file("report.txt");
    // Column 3 has byte 0, which the expected rows show as a column that is off and prints 0 on
    // every trace.
    ReportColumn columns[4] = {{1, HeaderValueFormat::Int32},
                               {21, HeaderValueFormat::Int32},
                               {0, HeaderValueFormat::Int32},
                               {181, HeaderValueFormat::IbmFloat}};
};

// Rebuilds the seven heading lines of a trace report: one line per column, then dashes, the column
// titles and dashes again, each ended by CR LF. The names table is indexed by the format's enum
// value, so its order has to follow the order of HeaderValueFormat.
std::string Headings(const ReportColumn (&c)[4]) {
    std::string text;
    const char* names[] = {"32 bit ibm int", "32 bit ibm float", "32 bit ieee", "16 bit ibm int"};
    for (int i = 0; i < 4; ++i)
        text += "Column " + std::to_string(i + 1) + ": Byte " + std::to_string(c[i].byte) +
                " Format " + names[int(c[i].format)] + "\r\n";
    return text + kDashes79 + "\r\n" + kTraceHeadings + "\r\n" + kDashes79 + "\r\n";
}

TEST_F(HeaderReportTest, AllTraceHeadersExactText) {
    const std::string line = Make("LINE_A.SGY", {5, 5});
    // The return value is the number of files processed, 1 here. Each row ends with the file name
    // without its directory or extension.
    EXPECT_EQ(WriteTraceHeaderReport({line}, columns, TraceReportFilter::All, reportPath, ui), 1);
    EXPECT_EQ(Report(),
              Headings(columns) +
                  "              1               1               5               0             0.5 "
                  " LINE_A\r\n"
                  "              2               2               5               0               1 "
                  " LINE_A\r\n");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Report done");
    EXPECT_EQ(ui.messages[0].text, "1 files processed");
}

TEST_F(HeaderReportTest, ColumnsOffPrintZero) {
    const std::string line = Make("a.sgy", {5, 6, 7});
    // Value-initialised columns all have byte 0 and the first format, so every value prints 0
    // while the trace number column still counts 1 to 3.
    ReportColumn off[4] = {};
    WriteTraceHeaderReport({line}, off, TraceReportFilter::All, reportPath, ui);
    EXPECT_EQ(
        Report(),
        Headings(off) +
            "              1               0               0               0               0  a\r\n"
            "              2               0               0               0               0  a\r\n"
            "              3               0               0               0               0  "
            "a\r\n");
}

// Extracts the trace numbers from a trace report. It skips the seven heading lines that Headings
// builds, then reads the first 15 characters of each row, the right-aligned trace number, which
// std::stoi parses past the leading blanks.
std::vector<int> ReportedTraces(const std::string& text) {
    std::vector<int> traces;
    std::size_t at = 0;
    for (int skip = 0; skip < 7; ++skip) at = text.find("\r\n", at) + 2;
    while (at < text.size()) {
        traces.push_back(std::stoi(text.substr(at, 15)));
        at = text.find("\r\n", at) + 2;
    }
    return traces;
}

TEST_F(HeaderReportTest, FiltersOnColumnTwo) {
    // In the first NoDuplicates case, traces 4 and 6 are the ones whose column 2 differs from the
    // trace before them (6 after 5, 7 after 6), and no row is expected for trace 1. In the second
    // case the walk starts at trace 4, and the value changes at trace 3 (6) and trace 2 (7).
    // NoZeros drops the traces whose column 2 is 0, leaving traces 2 and 4.
    struct Case {
        std::vector<int> column2;
        TraceReportFilter filter;
        std::vector<int> traces;
    } cases[] = {
        {{5, 5, 5, 6, 6, 7}, TraceReportFilter::NoDuplicates, {4, 6}},
        {{7, 7, 6, 5}, TraceReportFilter::NoDuplicates, {3, 2}},  // walked from the last trace
        {{0, 3, 0, 4}, TraceReportFilter::NoZeros, {2, 4}},
        {{0, 3, 0, 4}, TraceReportFilter::All, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        const std::string line = Make("a.sgy", c.column2);
        WriteTraceHeaderReport({line}, columns, c.filter, reportPath, ui);
        EXPECT_EQ(ReportedTraces(Report()), c.traces);
    }
    // With column 2 off nothing is filtered and the walk runs forward.
    const std::string line = Make("a.sgy", {7, 7, 6, 5});
    // Byte 0 switches column 2 off, so the same data that gave {3, 2} above is now reported in
    // full and in file order.
    columns[1].byte = 0;
    WriteTraceHeaderReport({line}, columns, TraceReportFilter::NoDuplicates, reportPath, ui);
    EXPECT_EQ(ReportedTraces(Report()), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(HeaderReportTest, BinaryReportExactText) {
    const std::string a = Make("a.sgy", {5, 9});
    // The missing second file adds no row and is not counted, so the result is 1.
    EXPECT_EQ(WriteBinaryHeaderReport({a, dir.file("gone.sgy")}, columns, reportPath, ui), 1);
    const std::string dashes(157, '-');
    // The single row holds the trace count, samples per trace, sample interval and sample code
    // from the binary header. After them come each column's value at the first and last trace: 1
    // and 2, 5 and 9, 0 and 0, 0.5 and 1.
    EXPECT_EQ(Report(),
              "Column 1: Number of traces \r\n"
              "Column 2: Number of samples per trace \r\n"
              "Column 3: Sample interval \r\n"
              "Column 4: Sample code \r\n"
              "value1: Byte 1 Format 32 bit ibm int\r\n"
              "value2: Byte 21 Format 32 bit ibm int\r\n"
              "value3: Byte 0 Format 32 bit ibm int\r\n"
              "value4: Byte 181 Format 32 bit ibm float\r\n" +
                  dashes + "\r\n" +
                  "num traces num samp  samp int samp code       value1beg       value1end       "
                  "value2beg       value2end       value3beg       value3end       value4beg       "
                  "value4end\r\n" +
                  dashes + "\r\n" +
                  "        2         4      2000         1               1               2         "
                  "      5"
                  "               9               0               0             0.5               "
                  "1  a\r\n");
}

TEST_F(HeaderReportTest, TextHeaderReportAndNoFiles) {
    const std::string a = Make("a.sgy", {1});
    EXPECT_EQ(WriteTextHeaderReport({a}, reportPath, ui), 1);
    // The fixture's text header comes out as a line naming the file, then 40 lines of 80
    // characters, C01 to C40 padded with blanks.
    std::string expected = "\r\n------------File: " + a + "----------------\r\n";
    for (int line = 1; line <= 40; ++line) {
        char start[16];
        std::snprintf(start, sizeof start, "C%02d", line);
        expected += start + std::string(77, ' ') + "\r\n";
    }
    EXPECT_EQ(Report(), expected);

    ui.clear();
    // With no input files the report still gets its headings, and the run counts 0 files.
    EXPECT_EQ(WriteTraceHeaderReport({}, columns, TraceReportFilter::All, reportPath, ui), 0);
    EXPECT_EQ(Report(), Headings(columns));
    EXPECT_EQ(ui.messages.back().text, "0 files processed");
}

TEST_F(HeaderReportTest, WordsPastTheHeaderAreRefusedBeforeTheFileIsCreated) {
    const std::string a = Make("a.sgy", {1});
    // A 4-byte value at byte 238 would cover bytes 238 to 241, one past the 240-byte trace header.
    // Both reports must therefore return -1 before the report file exists, and each call shows one
    // message.
    columns[2] = {238, HeaderValueFormat::IeeeFloat};
    EXPECT_EQ(WriteTraceHeaderReport({a}, columns, TraceReportFilter::All, reportPath, ui), -1);
    EXPECT_EQ(WriteBinaryHeaderReport({a}, columns, reportPath, ui), -1);
    EXPECT_FALSE(std::filesystem::exists(reportPath));
    EXPECT_EQ(ui.messages.size(), 2u);
    // A 2-byte value at byte 239 ends at byte 240 and fits, so CheckReportColumns finds no
    // problem.
    columns[2] = {239, HeaderValueFormat::Int16};
    EXPECT_TRUE(CheckReportColumns(columns).empty());
}

TEST_F(HeaderReportTest, TheReportMustNotReplaceAnInput) {
    const std::string a = Make("a.sgy", {1});
    const auto before = ReadBytes(a);
    // Naming the input as the report path must fail with -1 and leave the input's bytes as they
    // were.
    EXPECT_EQ(WriteTextHeaderReport({a}, a, ui), -1);
    EXPECT_EQ(ReadBytes(a), before);
}

TEST_F(HeaderReportTest, AFullDiskIsReported) {
    // 200 rows come to far more than the 2000 bytes given to FileSizeLimit in the block below. The
    // run must return -1, and its last message must name the report path.
    const std::string a = Make("a.sgy", std::vector<int>(200, 5));
    ui.messages.clear();
    {
        FileSizeLimit limit(2000);
        EXPECT_EQ(WriteTraceHeaderReport({a}, columns, TraceReportFilter::All, reportPath, ui), -1);
    }
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_NE(ui.messages.back().text.find(reportPath), std::string::npos)
        << ui.messages.back().text;
}

TEST_F(HeaderReportTest, AReportLinkedToAnInputIsRefused) {
    const std::string a = Make("a.sgy", {1, 2});
    // Both a symbolic link and a hard link to the input are tried as report paths. Each must be
    // refused with -1 while the input keeps its bytes, so the check has to look past the path text
    // to the file it reaches.
    ASSERT_EQ(::symlink(a.c_str(), dir.file("soft.txt").c_str()), 0);
    ASSERT_EQ(::link(a.c_str(), dir.file("hard.txt").c_str()), 0);
    const auto before = ReadBytes(a);
    for (const char* name : {"soft.txt", "hard.txt"}) {
        EXPECT_EQ(WriteTraceHeaderReport({a}, columns, TraceReportFilter::All, dir.file(name), ui),
                  -1)
            << name;
        EXPECT_EQ(ReadBytes(a), before) << name;
    }
}

}  // namespace
