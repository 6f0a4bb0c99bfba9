/*
 * Tests the polygon table text format and its clipboard helpers: WritePolygonFile must produce an
 * exact byte layout, ReadPolygonFile must read that layout and its looser variants back, and
 * damaged or malformed input must be refused. Most tests start from the Square fixture, write it
 * into a TempDir, then compare either raw bytes or the loaded table. GatherPolygon turns loaded
 * rows into vertex arrays. CopyCells and PasteText move cells to and from tab-separated text.
 */
#include "core/polygon_table.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/faults.h"
#include "tests/support/segy_fixture.h"

namespace {

// Turns raw file bytes into a string, CR and LF included, so a whole file compares in one
// EXPECT_EQ and a mismatch prints readably.
std::string Text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Builds four vertices, two with fractional parts that the writer rounds away, plus a fifth row.
// Its first cell is never assigned and its second is marked NotNumber, so the expected file shows
// them as ### and NAN.
PolygonTable Square() {
    PolygonTable table;
    table.SetRowCount(5);
    const double xy[4][2] = {
        {450000.4, 6700000}, {451000, 6700000}, {451000, 6701000.6}, {450000, 6701000}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 2; ++c) table.rows[r][c] = PolygonCell::Of(xy[r][c]);
    table.rows[4][1].kind = PolygonCell::Kind::NotNumber;
    return table;
}

// Each data row carries a 0 attribute and the (.;#;.) row-name placeholder. Values are
// right-aligned in 12 characters: six spaces plus 450000, five spaces plus 6700000. Every line,
// the last included, ends in CR LF.
TEST(PolygonFile, WrittenExactlyWithCrLf) {
    TempDir dir;
    const std::string path = dir.file("poly.txt");
    ASSERT_TRUE(WritePolygonFile(Square(), path));
    const std::string expected =
        "Exported by SDL DataTable component: " + path +
        "\r\n"
        "2\t;nr. of columns\r\n"
        "5\t;nr. of rows\r\n"
        "TRUE TRUE TRUE FALSE\t;row attributes, column names, row names, nominal variables\r\n"
        "\tEasting\tNorthing\r\n"
        "0\t(.;#;.)\t      450000\t     6700000\r\n"
        "0\t(.;#;.)\t      451000\t     6700000\r\n"
        "0\t(.;#;.)\t      451000\t     6701001\r\n"
        "0\t(.;#;.)\t      450000\t     6701000\r\n"
        "0\t(.;#;.)\t###\tNAN\r\n";
    EXPECT_EQ(Text(ReadBytes(path)), expected);
}

// Values come back only to the precision written, 6701000.6 returning as 6701001. The unassigned
// cell loads as Empty and the NotNumber cell keeps its kind.
TEST(PolygonFile, RoundTripKeepsVerticesToTheShownDecimals) {
    TempDir dir;
    const std::string path = dir.file("poly.txt");
    ASSERT_TRUE(WritePolygonFile(Square(), path));
    auto loaded = ReadPolygonFile(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->comment, "Exported by SDL DataTable component: " + path);
    EXPECT_EQ(loaded->rowCount(), 5);
    EXPECT_EQ(loaded->columnNames, (std::vector<std::string>{"Easting", "Northing"}));
    const Polygon polygon = GatherPolygon(*loaded);
    // Only four vertices, because the fifth row has no numbers and gathering stops at an
    // incomplete row.
    ASSERT_EQ(polygon.size(), 4);
    EXPECT_EQ(polygon.x[0], 450000.0f);
    EXPECT_EQ(polygon.y[2], 6701001.0f);
    EXPECT_EQ(loaded->rows[4][0].kind, PolygonCell::Kind::Empty);
    EXPECT_EQ(loaded->rows[4][1].kind, PolygonCell::Kind::NotNumber);
    // The comment travels: saving again writes the first line loaded.
    ASSERT_TRUE(WritePolygonFile(*loaded, dir.file("again.txt")));
    EXPECT_EQ(Text(ReadBytes(dir.file("again.txt"))), Text(ReadBytes(path)));
}

// The reader accepts LF endings, text after the counts, leading spaces, lowercase flags, a ;
// remark, quoted names with doubled quotes, the placeholder as an empty name, exponents and a
// trailing VARTYPES block. With the row-names flag FALSE, each row is an attribute followed by
// three values, so 1.6 is the attribute and -4e2 the first value.
TEST(PolygonFile, ReadsTheFormatsVariants) {
    TempDir dir;
    const std::string path = dir.file("poly.txt");
    WriteBytes(path, std::vector<uint8_t>{});
    const std::string text =
        "my polygon\n3 columns here\n  2\n true\tTRUE FALSE TRUE ;flags\n"
        "\"East ing\"  (.;#;.) \"say \"\"z\"\"\"\n"
        "0 1.5 2.5 3.5\n"
        "1.6 -4e2 NAN ###\n"
        "<VARTYPES> whatever </VARTYPES>\n";
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
    auto loaded = ReadPolygonFile(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->comment, "my polygon");
    EXPECT_EQ(loaded->columnNames, (std::vector<std::string>{"East ing", "", "say \"z\""}));
    ASSERT_EQ(loaded->rowCount(), 2);
    EXPECT_EQ(loaded->rows[1][0].value, -400.0);
    EXPECT_EQ(loaded->rows[1][1].kind, PolygonCell::Kind::NotNumber);
    EXPECT_EQ(loaded->rows[1][2].kind, PolygonCell::Kind::Empty);
}

// Each text breaks one rule: an empty file, a non-numeric column or row count, an unknown flag
// word, a short flag line, too few or too many records, a non-number cell, an unclosed quote, an
// absurd row count, or zero columns. A missing file must fail too.
TEST(PolygonFile, MalformedFilesAreRejected) {
    TempDir dir;
    const char* header = "c\n2\n2\nTRUE TRUE TRUE FALSE\n Easting Northing\n";
    const std::vector<std::string> bad = {
        "",
        "c\nx\n2\nTRUE TRUE TRUE FALSE\n",
        "c\n2\nrows\nTRUE TRUE TRUE FALSE\n",
        "c\n2\n2\nYES TRUE TRUE FALSE\n",
        "c\n2\n2\nTRUE TRUE\n",
        std::string(header) + "0 a 1 2\n",                    // one record short
        std::string(header) + "0 a 1 2\n0 b 1 x\n",           // not a number
        std::string(header) + "0 a 1 2\n0 b 1 2\n0 c 3 4\n",  // one record too many
        std::string(header) + "0 a 1 2\n0 \"b 1 2\n",         // quote never closed
        "c\n2\n99999999999\nTRUE TRUE TRUE FALSE\n",          // absurd count
        "c\n0\n2\nTRUE TRUE TRUE FALSE\n",
    };
    for (const std::string& text : bad) {
        WriteBytes(dir.file("bad.txt"), std::vector<uint8_t>(text.begin(), text.end()));
        EXPECT_FALSE(ReadPolygonFile(dir.file("bad.txt"))) << text;
    }
    EXPECT_FALSE(ReadPolygonFile(dir.file("missing.txt")));
}

// Damaged files end in a rejection, quickly and without asking for memory they do not fill.
TEST(PolygonFile, DamagedFilesEndInARejection) {
    TempDir dir;
    const std::string header = "c\n2\n2\nTRUE TRUE TRUE FALSE\n Easting Northing\n";
    std::string withNul = header + "0 a 1 2\n0 b 3 4\n";
    // The string ends in "3 4\n", so size minus 4 is the digit 3.
    withNul[withNul.size() - 4] = '\0';  // in place of the 3
    const std::vector<std::string> damaged = {
        withNul,
        std::string("c\n2\n\0\nTRUE TRUE TRUE FALSE\n", 27),
        // 42 bytes that declare ten million rows of a thousand columns.
        "c\n1000\n10000000\nTRUE FALSE TRUE FALSE\n0\n",
    };
    for (const std::string& text : damaged) {
        WriteBytes(dir.file("bad.txt"), std::vector<uint8_t>(text.begin(), text.end()));
        EXPECT_FALSE(ReadPolygonFile(dir.file("bad.txt")));
    }
    const std::string fifo = dir.file("pipe.txt");
    // A FIFO with no writer would block a plain open or read. alarm(20) kills a hung run, and
    // alarm(0) cancels it once the loader has returned.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    ::alarm(20);  // a loader that waits for a writer would end the test here
    EXPECT_FALSE(ReadPolygonFile(fifo));
    ::alarm(0);
}

// What is saved loads back the same: large values, odd column names, a path with a line break.
TEST(PolygonFile, EveryValueAndNameReadsBackAsSaved) {
    TempDir dir;
    PolygonTable table;
    table.SetRowCount(3);
    table.rows[0] = {PolygonCell::Of(1e63), PolygonCell::Of(-1.5e300)};
    table.rows[1] = {PolygonCell::Of(123456789012.0), PolygonCell::Of(-0.0)};
    table.rows[2] = {PolygonCell::Of(42), PolygonCell::Of(7)};
    table.columnNames = {"East\ting", "North \"line\"\r\nnext"};
    const std::string path = dir.file("odd\nname.txt");
    ASSERT_TRUE(WritePolygonFile(table, path));
    auto loaded = ReadPolygonFile(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->columnNames, table.columnNames);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(loaded->rows[r][c].value, table.rows[r][c].value) << r << "," << c;
    EXPECT_EQ(loaded->comment.find('\n'), std::string::npos);

    // Names that begin with a quote or with the row-name placeholder text must not be mistaken for
    // either when read.
    table.columnNames = {"\"quoted", "(.;#;.)x"};
    ASSERT_TRUE(WritePolygonFile(table, path));
    loaded = ReadPolygonFile(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->columnNames, table.columnNames);
}

// With file size capped by FileSizeLimit at 100 bytes, less than the file Square produces, the
// write must report failure.
TEST(PolygonFile, AFullDiskIsReported) {
    TempDir dir;
    FileSizeLimit limit(100);
    EXPECT_FALSE(WritePolygonFile(Square(), dir.file("poly.txt")));
}

TEST(PolygonTable, GatherStopsAtTheFirstIncompleteRow) {
    PolygonTable table = Square();
    // Clearing row 2's Northing leaves only rows 0 and 1 before the gap, so the complete row 3 is
    // not gathered.
    table.rows[2][1] = {};
    EXPECT_EQ(GatherPolygon(table).size(), 2);
}

TEST(PolygonTable, CopyAndPaste) {
    PolygonTable table = Square();
    // Copied cells keep full precision (450000.4), unlike the file. Each line starts with a space,
    // uses tabs between cells and ends in CR LF. Empty and NotNumber cells both copy as ####.
    EXPECT_EQ(CopyCells(table, 0, 1, 0, 1), " 450000.4\t6700000\r\n 451000\t6700000\r\n");
    EXPECT_EQ(CopyCells(table, 4, 4, 0, 1), " ####\t####\r\n");

    PolygonTable pasted;
    // Pasting at row 1, column 0: the leading P1 and P2 tokens are not stored, 30 and 40 fill row
    // 2, and the extra words beyond two columns are dropped. FitRows sets the count to start row
    // plus pasted lines, 1 + 2 = 3, and row 0 stays non-numeric.
    ASSERT_TRUE(PasteText(pasted, "P1 10 20\r\nP2\t30\t40 extra 99\r\n", 1, 0, PasteRows::FitRows));
    EXPECT_EQ(pasted.rowCount(), 3);
    EXPECT_EQ(pasted.rows[1][0].value, 10.0);
    EXPECT_EQ(pasted.rows[1][1].value, 20.0);
    EXPECT_EQ(pasted.rows[2][1].value, 40.0);
    EXPECT_FALSE(pasted.rows[0][0].isNumber());
    // Empty text pastes nothing and reports failure.
    EXPECT_FALSE(PasteText(pasted, "", 0, 0, PasteRows::FitRows));

    PolygonTable grown = Square();
    // GrowOnly keeps all five rows when one line is pasted at row 0, and rows below the paste keep
    // their values.
    ASSERT_TRUE(PasteText(grown, " 1\t2\r\n", 0, 0, PasteRows::GrowOnly));
    EXPECT_EQ(grown.rowCount(), 5) << "paste does not shrink the table";
    EXPECT_EQ(grown.rows[0][0].value, 1.0);
    EXPECT_EQ(grown.rows[3][0].value, 450000.0);
}

}  // namespace
