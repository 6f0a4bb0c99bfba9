// The geometry scan on files written by segyio (tests/tools/headers/geometry_cubes.py): the
// words it names and the grid it measures, against what the writer put there.
#include "tools/headers/geometry_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>

#include "core/segy_file.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"
#include "tests/tools/3d/cube_fixture.h"
#include "tools/headers/geometry_grid.h"
#include "tools/headers/geometry_report.h"
#include "tools/headers/geometry_text.h"

#ifndef TREVMAR_SOURCE_DIR
#error "TREVMAR_SOURCE_DIR must name the source folder"
#endif

namespace {

constexpr auto I32 = HeaderValueFormat::Int32;
constexpr auto IBM = HeaderValueFormat::IbmFloat;
constexpr auto IEEE = HeaderValueFormat::IeeeFloat;
// Byte location 0 stands for no word: rows use kNone for words the scan must not find, and tests
// compare against it by equality.
constexpr GeometryWord kNone{0, I32};

struct Case {
    const char* name;
    const char* plan;  // keys of geometry_cubes.py, separated by tabs
    // Only X is listed; the test expects Y four bytes after X, in the same format.
    GeometryWord inlineWord, xlineWord, x;  // kNone where nothing must be found
    SortOrder order;
    Sureness sureness;  // of the line words
    // Pre-stack files: the word that tells the traces of a position apart, and its place in
    // the sort.
    GeometryWord offsetWord = kNone;
    // Post-stack rows keep these defaults, expecting no offset word and OffsetPlace::None.
    OffsetPlace offsetPlace = OffsetPlace::None;
};

// Every usual position in each format, line numbers at words no list names, rotated and holed
// grids, duplicates, descending and crossline-major order, shuffled traces, pre-stack files with
// their gathers together or one offset after another, a 2D line, no geometry, textual headers
// that name the words and one that names the wrong ones.
const Case kCases[] = {
    {"standard", "scalar=-100", {189, I32}, {193, I32}, {181, I32}, SortOrder::InlineMajor,
     Sureness::Sure},
    {"at9and13", "inline=9:int32\txline=13:int32\txy=73:int32", {9, I32}, {13, I32}, {73, I32},
     SortOrder::InlineMajor, Sureness::Sure},
    {"at17and21", "inline=17:int32\txline=21:int32\txy=81:int32\tscalar=-10", {17, I32},
     {21, I32}, {81, I32}, SortOrder::InlineMajor, Sureness::Sure},
    {"at21and13", "inline=21:ibm\txline=13:ibm\txy=181:ibm", {21, IBM}, {13, IBM}, {181, IBM},
     SortOrder::InlineMajor, Sureness::Sure},
    {"ieee197", "inline=197:ieee\txline=201:ieee\txy=81:ieee\tscalar=0", {197, IEEE},
     {201, IEEE}, {81, IEEE}, SortOrder::InlineMajor, Sureness::Sure},
    {"ibm221", "inline=221:ibm\txline=225:ibm\txy=73:ibm", {221, IBM}, {225, IBM}, {73, IBM},
     SortOrder::InlineMajor, Sureness::Sure},
    {"rotatedHoled",
     "rotation=30\tbins=25:12.5\tholes=7\txy=181:ieee\tscalar=0\tinlines=1000:1038:2\t"
     "xlines=10:60:1",
     {189, I32}, {193, I32}, {181, IEEE}, SortOrder::InlineMajor, Sureness::Sure},
    {"duplicates", "dups=13\tcounter=21", {189, I32}, {193, I32}, {181, I32},
     SortOrder::InlineMajor, Sureness::Sure},
    {"descending", "inlines=120:101:-1\txlines=300:281:-1\trotation=-20\tscalar=-100",
     {189, I32}, {193, I32}, {181, I32}, SortOrder::InlineMajor, Sureness::Sure},
    {"crosslineMajor", "order=crossline\trotation=110\tscalar=-100", {189, I32}, {193, I32}, {181, I32},
     SortOrder::CrosslineMajor, Sureness::Sure},
    {"shuffled", "order=shuffled\trotation=45\tscalar=-10", {189, I32}, {193, I32},
     {181, I32}, SortOrder::Unsorted, Sureness::Sure},
    {"noCoordinates", "xy=none", {189, I32}, {193, I32}, kNone, SortOrder::InlineMajor,
     Sureness::Likely},
    {"copies", "copy=9:21", {189, I32}, {193, I32}, {181, I32}, SortOrder::InlineMajor,
     Sureness::Sure},
    {"textNamesThem",
     "inline=9:int32\txline=13:int32\tdecoy=189:193\ttext=INLINE BYTE 9, CROSSLINE BYTE 13",
     {9, I32}, {13, I32}, {181, I32}, SortOrder::InlineMajor, Sureness::Sure},
    {"textRanges", "inline=221:int32\txline=225:int32\txy=none\ttext=IL 221-224|XL 225-228",
     {221, I32}, {225, I32}, kNone, SortOrder::InlineMajor, Sureness::Sure},
    {"textLies", "text=INLINE BYTE 17|XLINE BYTES 13-16", {189, I32}, {193, I32}, {181, I32},
     SortOrder::InlineMajor, Sureness::Sure},
    {"littleEndian", "endian=little\trotation=15\tscalar=-100\tinline=9:int32\txline=13:int32",
     {9, I32}, {13, I32}, {181, I32}, SortOrder::InlineMajor, Sureness::Sure},
    {"at5and17", "inline=5:int32\txline=17:int32\trotation=20\tscalar=-100", {5, I32},
     {17, I32}, {181, I32}, SortOrder::InlineMajor, Sureness::Sure},
    {"at41and229", "inline=41:ieee\txline=229:int32\txy=none\tinlines=5:50:5", {41, IEEE},
     {229, I32}, kNone, SortOrder::InlineMajor, Sureness::Likely},
    // The line of a pre-stack file that misled the scan: the offset's bytes were taken for the
    // inline's.
    {"preStack",
     "offsets=100:400:100\ttext=INLINE BYTES 189-193 ; OFFSET BYTES 037-041\tscalar=-100",
     {189, I32}, {193, I32}, {181, I32}, SortOrder::InlineMajor, Sureness::Sure, {37, I32},
     OffsetPlace::WithinGathers},
    {"preStackOffsetPlanes", "offsets=0:1500:250\toffsetorder=outer\trotation=60\tscalar=-100",
     {189, I32}, {193, I32}, {181, I32}, SortOrder::InlineMajor, Sureness::Sure, {37, I32},
     OffsetPlace::Outermost},
    {"preStackDuplicates",
     "offsets=-300:300:200\tdups=7\torder=crossline\tholes=9\trotation=-35\tscalar=-10",
     {189, I32}, {193, I32}, {181, I32}, SortOrder::CrosslineMajor, Sureness::Sure, {37, I32},
     OffsetPlace::WithinGathers},
    {"line2d", "kind=2d", kNone, kNone, {181, I32}, SortOrder::Unsorted, Sureness::Sure},
    {"nothing", "kind=none", kNone, kNone, kNone, SortOrder::Unsorted, Sureness::Sure},
};

// Reads whitespace-separated key and value pairs until one fails to parse. Tests look keys up with
// operator[], which inserts 0 for a key the file lacks, so a missing key compares as 0 instead of
// failing.
std::map<std::string, double> ReadTruth(const std::string& path) {
    std::map<std::string, double> truth;
    std::ifstream in(path);
    std::string key;
    for (double value; in >> key >> value;) truth[key] = value;
    return truth;
}

// All case files are generated once for the whole suite and shared by every test here through the
// static dir_.
class GeometryScanFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<TempDir>();
        // The plan holds one line per case: the name, a tab, then that case's plan keys.
        std::ofstream plan(dir_->file("plan"));
        for (const Case& c : kCases) plan << c.name << '\t' << c.plan << '\n';
        // Closing flushes the plan before the script reads it.
        plan.close();
        // The script gets the plan path and the output folder; the tests then read name.sgy and
        // name.truth from that folder for each case.
        const std::string command = "/usr/bin/python3 " + std::string(TREVMAR_SOURCE_DIR) +
                                    "/tests/tools/headers/geometry_cubes.py " +
                                    dir_->file("plan") + " " + dir_->path();
        // A non-zero exit fails the suite setup and prints the command that was run.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // Dropping the TempDir after the last test removes the generated files.
    static void TearDownTestSuite() { dir_.reset(); }

    // Opens a generated file and runs both passes, QuickGeometry and then CompleteGeometry on its
    // result with no progress callback; if the file does not open, the failure is recorded and an
    // empty report returned.
    static GeometryReport Scan(const std::string& name) {
        ScriptedInteraction ui;
        auto file = SegyFile::Open(dir_->file(name + ".sgy"), ui);
        EXPECT_TRUE(file) << name;
        if (!file) return {};
        const GeometryReport quick = QuickGeometry(*file);
        return *CompleteGeometry(*file, quick, nullptr);
    }
    static std::string Path(const std::string& name) { return dir_->file(name); }

    // Shared by every test of the suite and defined just below, outside the class.
    static std::unique_ptr<TempDir> dir_;
};
std::unique_ptr<TempDir> GeometryScanFiles::dir_;

// For each case the report must be complete; line words, sort order and grid counts are compared
// with the row and the truth file, then the coordinates and the grid fit.
TEST_F(GeometryScanFiles, NamesTheWordsAndMeasuresTheGridOfEveryFile) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const GeometryReport report = Scan(c.name);
        auto truth = ReadTruth(Path(std::string(c.name) + ".truth"));
        ASSERT_TRUE(report.complete());
        // Only line2d and nothing have no inline word; neither may get line words or a 3D grid.
        if (c.inlineWord == kNone) {
            EXPECT_FALSE(report.lines) << "a file without a grid gets no line words";
            EXPECT_FALSE(report.grid);
        } else {
            ASSERT_TRUE(report.lines);
            EXPECT_EQ(report.lines->inlineWord, c.inlineWord);
            EXPECT_EQ(report.lines->xlineWord, c.xlineWord);
            EXPECT_EQ(report.lines->sureness, c.sureness);
            ASSERT_TRUE(report.grid);
            const GridStats& g = *report.grid;
            EXPECT_EQ(g.order, c.order);
            // Grid numbers are compared exactly with the doubles read from the truth file.
            EXPECT_EQ(g.inlines.first, truth["inline_first"]);
            EXPECT_EQ(g.inlines.last, truth["inline_last"]);
            EXPECT_EQ(g.inlines.step, truth["inline_step"]);
            EXPECT_EQ(g.inlines.count, truth["inline_count"]);
            EXPECT_EQ(g.xlines.first, truth["xline_first"]);
            EXPECT_EQ(g.xlines.last, truth["xline_last"]);
            EXPECT_EQ(g.xlines.step, truth["xline_step"]);
            EXPECT_EQ(g.xlines.count, truth["xline_count"]);
            EXPECT_EQ(g.positions, truth["positions"]);
            // The rectangle counts every position in the box of the ranges: for rotatedHoled, 20
            // inlines (1000 to 1038 step 2) times 51 crosslines (10 to 60) gives 1020.
            EXPECT_EQ(g.rectangle, truth["rectangle"]);
            EXPECT_EQ(g.holes, truth["holes"]);
            EXPECT_EQ(g.duplicatedPositions, truth["duplicated"]);
            EXPECT_EQ(g.extraTraces, truth["extra"]);
            EXPECT_EQ(g.offsetPlace, c.offsetPlace);
            // A post-stack row expects neither an offset word nor offset statistics; a pre-stack
            // row also checks the offset range and gather counts.
            if (c.offsetWord == kNone) {
                EXPECT_FALSE(report.lines->offsetWord);
                EXPECT_FALSE(g.offsets);
            } else {
                ASSERT_TRUE(report.lines->offsetWord);
                EXPECT_EQ(*report.lines->offsetWord, c.offsetWord);
                ASSERT_TRUE(g.offsets);
                EXPECT_EQ(g.offsets->first, truth["offset_first"]);
                EXPECT_EQ(g.offsets->last, truth["offset_last"]);
                EXPECT_EQ(g.offsets->step, truth["offset_step"]);
                EXPECT_EQ(g.offsets->count, truth["offset_count"]);
                EXPECT_EQ(g.gathers, truth["gathers"]);
                EXPECT_EQ(g.fewestOffsets, truth["fewest"]);
                EXPECT_EQ(g.mostOffsets, truth["most"]);
            }
        }
        if (c.x == kNone) {
            EXPECT_FALSE(report.coordinates);
        } else {
            ASSERT_TRUE(report.coordinates);
            EXPECT_EQ(report.coordinates->x, c.x);
            EXPECT_EQ(report.coordinates->y, (GeometryWord{c.x.byteLocation + 4, c.x.format}));
        }
        // The fit is checked only where both a grid and coordinates exist, so line2d, which has
        // coordinates but no grid, is skipped.
        if (report.grid && c.x != kNone) {
            ASSERT_TRUE(report.grid->fit);
            const GridFit& fit = *report.grid->fit;
            EXPECT_TRUE(fit.fits);
            // Integer coordinates are rounded to the scalar's unit.
            EXPECT_NEAR(fit.inlineBin, truth["inline_bin"], 0.01);
            EXPECT_NEAR(fit.xlineBin, truth["xline_bin"], 0.01);
            EXPECT_NEAR(fit.inlineAzimuth, truth["inline_azimuth"], 0.05);
            EXPECT_NEAR(fit.xlineAzimuth, truth["xline_azimuth"], 0.05);
            EXPECT_NEAR(fit.angle, 90.0, 0.05);
            // Each of the four corners must lie within one coordinate unit of the generator's
            // corner k.
            for (int k = 0; k < 4; ++k) {
                EXPECT_NEAR(report.grid->corners[k].x, truth["corner" + std::to_string(k) + "_x"], 1.0);
                EXPECT_NEAR(report.grid->corners[k].y, truth["corner" + std::to_string(k) + "_y"], 1.0);
            }
        }
    }
}

// The 2D line's CDP numbers are expected at byte 21 and its shotpoints at byte 17, both Int32,
// with a coordinate scalar of -100.
TEST_F(GeometryScanFiles, ATwoDLineHasItsSpacingShotpointsAndCdps) {
    const GeometryReport report = Scan("line2d");
    auto truth = ReadTruth(Path("line2d.truth"));
    ASSERT_TRUE(report.line);
    ASSERT_TRUE(report.line->spacing && report.line->cdps && report.line->shotpoints);
    EXPECT_NEAR(*report.line->spacing, truth["spacing"], 0.05);
    EXPECT_EQ(report.line->cdpWord, (GeometryWord{21, I32}));
    EXPECT_EQ(report.line->shotpointWord, (GeometryWord{17, I32}));
    EXPECT_EQ(report.line->cdps->first, truth["cdp_first"]);
    EXPECT_EQ(report.line->cdps->last, truth["cdp_last"]);
    EXPECT_EQ(report.line->shotpoints->first, truth["sp_first"]);
    EXPECT_EQ(report.line->shotpoints->last, truth["sp_last"]);
    EXPECT_EQ(report.coordinates->scalar, -100);
}

TEST_F(GeometryScanFiles, WhatTheTextSaysIsWeighedAgainstTheWords) {
    // Reduces each claim to role, byte and verdict in report order, so whole lists compare with
    // one EXPECT_EQ.
    const auto verdicts = [](const GeometryReport& report) {
        std::vector<std::tuple<GeometryRole, int, TextClaim::Verdict>> v;
        for (const TextClaim& c : report.claims) v.emplace_back(c.role, c.byteLocation, c.verdict);
        return v;
    };
    using V = TextClaim::Verdict;
    using Claims = std::vector<std::tuple<GeometryRole, int, TextClaim::Verdict>>;
    // textNamesThem puts its lines at 9 and 13 and a decoy grid at 189 and 193; the text names 9
    // and 13, and both claims agree.
    EXPECT_EQ(verdicts(Scan("textNamesThem")),
              (Claims{{GeometryRole::Inline, 9, V::Agrees}, {GeometryRole::Crossline, 13, V::Agrees}}));
    // Without the text, the decoy grid at the usual bytes would have been as good a choice.
    EXPECT_EQ(verdicts(Scan("textLies")), (Claims{{GeometryRole::Inline, 17, V::Disagrees},
                                                  {GeometryRole::Crossline, 13, V::Disagrees}}));
    // copy=9:21 also holds the line numbers at bytes 9 and 21; the scan keeps 189 and 193 as the
    // words and lists the copies beside them.
    const GeometryReport copies = Scan("copies");
    EXPECT_EQ(copies.lines->inlineAlsoAt, std::vector<int>{9});
    EXPECT_EQ(copies.lines->xlineAlsoAt, std::vector<int>{21});
    // The offset's bytes are the offset's, not the inline's.
    EXPECT_EQ(verdicts(Scan("preStack")), (Claims{{GeometryRole::Inline, 189, V::Agrees},
                                                  {GeometryRole::Offset, 37, V::Agrees}}));
}

TEST_F(GeometryScanFiles, APreStackFileHasGathersNotDuplicates) {
    // The report as text lines; has looks for an exact match.
    const auto lines = [](const GeometryReport& report) {
        return GeometryReportLines(report);
    };
    const auto has = [](const std::vector<std::string>& lines, const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    const std::vector<std::string> gathers = lines(Scan("preStack"));
    // The report calls an Int32 word "32 bit ibm int".
    EXPECT_TRUE(has(gathers, "Offset:      bytes 37-40, 32 bit ibm int (tells apart the traces "
                             "of one position)"));
    EXPECT_TRUE(has(gathers, "Geometry:    3D volume, sorted inline by inline (inlines "
                             "ascending, crosslines ascending within each, offsets ascending "
                             "within each gather)"));
    EXPECT_TRUE(has(gathers, "Inlines:     100 to 109, step 1: 10 inlines, none missing"));
    EXPECT_TRUE(has(gathers, "Offsets:     100 to 400, step 100: 4 offsets, none missing"));
    EXPECT_TRUE(has(gathers, "Gathers:     120 positions hold traces of several offsets, 4 "
                             "offsets at a position"));
    EXPECT_TRUE(has(gathers, "Duplicates:  none"));
    // With offsetorder=outer the sort line puts offsets outermost.
    const std::vector<std::string> planes = lines(Scan("preStackOffsetPlanes"));
    EXPECT_TRUE(has(planes, "Geometry:    3D volume, sorted offset by offset, then inline by "
                            "inline (offsets ascending; inlines ascending, crosslines ascending "
                            "within each)"));
    // The first listed duplicate holds 2 traces at one inline, crossline and offset, and the
    // report prints it on an indented continuation line.
    const GeometryReport doubled = Scan("preStackDuplicates");
    ASSERT_TRUE(doubled.grid);
    ASSERT_FALSE(doubled.grid->duplicates.empty());
    const DuplicatePosition& first = doubled.grid->duplicates.front();
    EXPECT_EQ(first.traces, 2);
    EXPECT_TRUE(has(lines(doubled), "             inline " + std::to_string(first.inlineNumber) +
                                        ", crossline " + std::to_string(first.xlineNumber) +
                                        ", offset " + std::to_string(first.offset) +
                                        ": 2 traces"));
    // The JSON is checked by substrings, so key order and everything around each part are free.
    const std::string json = GeometryJson(Scan("preStack"));
    for (const char* part : {"\"offset_word\":{\"byte\":37,\"format\":\"32 bit ibm int\"}",
                             "\"offset_order\":\"within-gathers\"", "\"gathers\":120",
                             "\"duplicated_positions\":0"})
        EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
}

TEST_F(GeometryScanFiles, WordsGivenForTheLinesAreTheOnlyOnesTried) {
    ScriptedInteraction ui;
    auto file = SegyFile::Open(Path("copies.sgy"), ui);
    ASSERT_TRUE(file);
    // GeometryHints{9, 21} names the inline and crossline bytes; copies.sgy holds line numbers
    // there too, so the scan takes them and lists "given" as its first reason.
    const GeometryReport given = QuickGeometry(*file, GeometryHints{9, 21});
    ASSERT_TRUE(given.lines);
    EXPECT_EQ(given.lines->inlineWord, (GeometryWord{9, I32}));
    EXPECT_EQ(given.lines->xlineWord, (GeometryWord{21, I32}));
    EXPECT_EQ(given.lines->sureness, Sureness::Sure);
    EXPECT_EQ(given.lines->reasons.front(), "given");
    // A byte that holds no line numbers finds nothing, not another word nor a 2D line.
    const GeometryReport nothing = QuickGeometry(*file, GeometryHints{101, 0});
    EXPECT_FALSE(nothing.lines);
    EXPECT_FALSE(nothing.line);
    // The last report line explains the empty result through the given inline byte.
    EXPECT_EQ(GeometryReportLines(nothing).back(),
              "Geometry:    none found: with byte 101 for the inline, no words hold inline and "
              "crossline numbers");
}

TEST_F(GeometryScanFiles, TheReportInTextAndJson) {
    const GeometryReport report = Scan("rotatedHoled");
    const std::vector<std::string> lines = GeometryReportLines(report);
    // has records a failure naming the missing line instead of stopping the test, so every absent
    // line is reported; its return value is not used.
    const auto has = [&](const std::string& text) {
        for (const std::string& line : lines)
            if (line == text) return true;
        ADD_FAILURE() << "no line \"" << text << "\"";
        return false;
    };
    has("Inline:      bytes 189-192, 32 bit ibm int (sure: X and Y fit their grid)");
    has("X, Y:        X bytes 181-184, 32 bit ieee; Y bytes 185-188; scalar 0 at bytes 71-72 "
        "(sure)");
    has("Geometry:    3D volume, sorted inline by inline (inlines ascending, crosslines "
        "ascending within each)");
    has("Inlines:     1000 to 1038, step 2: 20 inlines, none missing");
    has("Positions:   874 of the 1020 of the rectangle of these ranges; 140 holes inside inlines");
    has("Bin size:    25 between inlines, 12.5 between crosslines");
    const std::string json = GeometryJson(report);
    EXPECT_NE(json.find("\"inline_word\":{\"byte\":189,\"format\":\"32 bit ibm int\"}"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"holes\":140"), std::string::npos) << json;

    // A file with no geometry still gets a last Geometry line that says what was looked for.
    const std::vector<std::string> none = GeometryReportLines(Scan("nothing"));
    EXPECT_EQ(none.back(), "Geometry:    none found: no word of the trace header holds inline "
                           "and crossline numbers, CDP numbers or coordinates");
}

// ---- files read in a sample ----------------------------------------------------------------

std::vector<Position3D> LongInlines(int inlines, int xlines) { return Grid(1, inlines, 1, xlines); }

// 60 inlines of 500 crosslines less the one position (30, 250) give 29999 traces, more than the
// quick sample takes.
TEST(GeometrySample, ABigFileIsAnsweredFromASampleThenMeasuredWhole) {
    TempDir dir;
    // 30 000 traces: more than the sample takes.
    const std::string path = MakeCube(dir.file("big.sgy"), Without(Grid(1, 60, 1, 500), {{30, 250}}));
    ScriptedInteraction ui;
    auto file = SegyFile::Open(path, ui);
    ASSERT_TRUE(file);
    const GeometryReport quick = QuickGeometry(*file);
    EXPECT_FALSE(quick.complete());
    // The quick pass reads at most kQuickSampleTraces + 6 traces.
    EXPECT_LE(quick.tracesRead, kQuickSampleTraces + 6);
    ASSERT_TRUE(quick.lines);
    // The line words at 197 and 201 and X at 73 are found from the sample alone.
    EXPECT_EQ(quick.lines->inlineWord, (GeometryWord{197, I32}));
    EXPECT_EQ(quick.lines->xlineWord, (GeometryWord{201, I32}));
    EXPECT_EQ(quick.coordinates->x, (GeometryWord{73, I32}));
    EXPECT_EQ(quick.grid->inlines.first, 1);
    EXPECT_EQ(quick.grid->inlines.last, 60);
    // Before the full pass, the report puts off holes and duplicates with this line.
    const std::vector<std::string> lines = GeometryReportLines(quick);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Positions:   holes and duplicates are counted once every trace has "
                        "been read"),
              lines.end());

    int64_t reported = 0;
    // The callback gets the number of traces done and returns true to go on; its last value must
    // equal the file's trace count.
    const auto full = CompleteGeometry(*file, quick, [&](int64_t done) {
        reported = done;
        return true;
    });
    ASSERT_TRUE(full && full->complete());
    EXPECT_EQ(reported, file->traceCount);
    // Reading every trace finds the 29999 positions and the single hole at (30, 250).
    EXPECT_EQ(full->grid->positions, 29999);
    EXPECT_EQ(full->grid->holes, 1);
    EXPECT_EQ(full->grid->fit->outliers, 0);
    EXPECT_TRUE(full->grid->fit->fits);

    // A pass that is told to stop gives nothing.
    EXPECT_FALSE(CompleteGeometry(*file, quick, [](int64_t) { return false; }));
}

TEST(GeometrySample, LongInlinesThatNoBlockCrossesStillGiveTheirStep) {
    // Inlines of 10 000 traces: no block of the sample holds two of them, so the sample shows
    // inlines 1 to 4 as if they were far apart; the traces where they change are looked up.
    TempDir dir;
    // 4 inlines of 10000 crosslines each, 40000 traces.
    const std::string path = MakeCube(dir.file("long.sgy"), LongInlines(4, 10000));
    ScriptedInteraction ui;
    auto file = SegyFile::Open(path, ui);
    const GeometryReport quick = QuickGeometry(*file);
    ASSERT_TRUE(quick.lines);
    EXPECT_EQ(quick.lines->inlineWord, (GeometryWord{197, I32}));
    EXPECT_EQ(quick.grid->inlines.step, 1);
    EXPECT_EQ(quick.grid->order, SortOrder::InlineMajor);
    // The fit must still give an inline bin of 25 from the sparse sample.
    EXPECT_NEAR(quick.grid->fit->inlineBin, 25.0, 1e-9);
}

TEST(GeometrySample, LongInlinesAtWordsNoListNamesAreFoundFromTheSample) {
    // The same file with its inline numbers moved to bytes 45-48 and its crosslines to 5-8:
    // in the sample the inline changes only between blocks.
    TempDir dir;
    const std::string path = MakeCube(dir.file("long.sgy"), LongInlines(4, 10000));
    std::vector<uint8_t> bytes = ReadBytes(path);
    // Steps through every trace header from 3600: copies the inline word at offset 196 (bytes
    // 197-200) to offset 44 (bytes 45-48) and the crossline word at offset 200 (bytes 201-204) to
    // offset 4 (bytes 5-8), then zeroes bytes 197-204 so the old place holds nothing.
    for (std::size_t at = 3600; at < bytes.size(); at += kCubeTraceSize) {
        std::copy_n(bytes.begin() + long(at + 196), 4, bytes.begin() + long(at + 44));
        std::copy_n(bytes.begin() + long(at + 200), 4, bytes.begin() + long(at + 4));
        std::fill_n(bytes.begin() + long(at + 196), 8, uint8_t(0));
    }
    WriteBytes(path, bytes);
    ScriptedInteraction ui;
    auto file = SegyFile::Open(path, ui);
    const GeometryReport quick = QuickGeometry(*file);
    // The file still needs a full pass, yet the quick sample already names the moved words.
    EXPECT_FALSE(quick.complete());
    ASSERT_TRUE(quick.lines);
    EXPECT_EQ(quick.lines->inlineWord, (GeometryWord{45, I32}));
    EXPECT_EQ(quick.lines->xlineWord, (GeometryWord{5, I32}));
    EXPECT_EQ(quick.grid->inlines.step, 1);
    EXPECT_EQ(quick.grid->order, SortOrder::InlineMajor);
}

// ---- the textual header ---------------------------------------------------------------------

std::vector<uint8_t> TextHeader(const std::vector<std::string>& lines, bool ebcdic) {
    // Builds a 3200-byte textual header: 40 lines, each padded or cut to 80 characters, with blank
    // lines after the given ones.
    std::string text;
    for (std::size_t i = 0; i < 40; ++i) {
        std::string line = i < lines.size() ? lines[i] : "";
        line.resize(80, ' ');
        text += line;
    }
    std::vector<uint8_t> header(text.begin(), text.end());
    // For EBCDIC the padded ASCII text is converted into the header buffer, which has the same
    // size.
    if (ebcdic) AsciiToEbcdic(reinterpret_cast<const uint8_t*>(text.data()), header.data());
    return header;
}

TEST(GeometryText, LinesThatNameBytePositions) {
    // Each line goes in as the second textual line, after "C 1 CLIENT", and must give exactly the
    // listed claims in this order.
    struct TextCase {
        const char* line;
        std::vector<std::tuple<GeometryRole, int, bool>> claims;  // role, byte, explicitly
    };
    using R = GeometryRole;
    const TextCase cases[] = {
        {"C 5 INLINE BYTE 189  CROSSLINE BYTE 193", {{R::Inline, 189, true}, {R::Crossline, 193, true}}},
        {"C 6 XLINE 193-196", {{R::Crossline, 193, true}}},
        {"C 7 CDP X 181 CDP Y 185", {{R::X, 181, false}, {R::Y, 185, false}}},
        {"C 8 CDP X/Y in bytes 181-188", {{R::X, 181, true}, {R::Y, 185, true}}},
        {"C 9 In-line number: bytes 9-12, cross-line: bytes 21-24",
         {{R::Inline, 9, true}, {R::Crossline, 21, true}}},
        {"C10 BYTE 221 INLINE", {{R::Inline, 221, true}}},
        {"C11 Shotpoints in bytes 17-20 and 197-200", {{R::Shotpoint, 17, true}, {R::Shotpoint, 197, true}}},
        // A name that has had its byte does not lend itself to the next word's.
        {"C12 INLINE BYTES 189-193 \xA6 OFFSET BYTES 037-041",
         {{R::Inline, 189, true}, {R::Offset, 37, true}}},
        {"C12 INLINE BYTES 189-193 \xA6 AZIMUTH BYTES 037-041", {{R::Inline, 189, true}}},
        {"C12 CROSSLINE BYTE 193 AZIMUTH 37-40", {{R::Crossline, 193, true}}},
        {"C12 INLINE (3D) BYTE 189", {{R::Inline, 189, true}}},
        // Line numbers, not byte positions.
        {"C12 INLINES 100-119, CROSSLINES 200-229", {}},
        {"C13 FIRST INLINE 1001 LAST INLINE 1200", {}},
        {"C14 INLINE 150 IS THE BEST", {}},
    };
    // Each case runs twice, as ASCII and as EBCDIC, and must give the same claims both times.
    for (const TextCase& c : cases)
        for (bool ebcdic : {false, true}) {
            SCOPED_TRACE(std::string(c.line) + (ebcdic ? " (EBCDIC)" : " (ASCII)"));
            const auto claims = ReadTextClaims(TextHeader({"C 1 CLIENT", c.line}, ebcdic).data());
            std::vector<std::tuple<GeometryRole, int, bool>> found;
            for (const TextClaim& claim : claims) {
                EXPECT_EQ(claim.line, 2);
                found.emplace_back(claim.role, claim.byteLocation, claim.explicitly);
            }
            EXPECT_EQ(found, c.claims);
        }
}

}  // namespace
