// The coordinate engine over PROJ: its lists, its datum file, conversions through every system
// against pyproj given the same PROJ strings, round trips, and the failures it reports.
#include "tools/nav/engine/coordinate_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/segy_fixture.h"
#include "tests/tools/nav/engine/engine_test_support.h"

#ifndef TREVMAR_SOURCE_DIR
#error "TREVMAR_SOURCE_DIR must name the source folder"
#endif

namespace {

const std::string kReference =
    std::string(TREVMAR_SOURCE_DIR) + "/tests/tools/nav/engine/proj_reference.py";
constexpr double kRad = M_PI / 180.0;

using Dir = CoordinateDirection;
using Type = CoordinateSystemType;

// The name list is 1-based while the type enum starts at 0, so index i must carry the type
// numbered i - 1, and index 0 is refused.
TEST(CoordinateEngine, ListsTheSevenSystemsInOrder) {
    CoordinateEngine engine;
    int count = 0;
    ASSERT_EQ(engine.GetCoordinateSystemCount(count), 0);
    // Only a lower bound is checked, so more systems may follow the seven.
    EXPECT_GE(count, 7);
    const char* names[] = {"Universal Transverse Mercator (UTM)",
                           "Albers Equal Area Conic",
                           "Lambert Conformal Conic (1 parallel)",
                           "Lambert Conformal Conic (2 parallel)",
                           "Mercator",
                           "New Zealand Map Grid (NZMG)",
                           "Transverse Mercator"};
    for (int i = 1; i <= 7; ++i) {
        std::string name;
        CoordinateSystemType type{};
        ASSERT_EQ(engine.GetCoordinateSystemName(i, name), 0);
        EXPECT_EQ(name, names[i - 1]);
        ASSERT_EQ(engine.GetCoordinateSystemType(i, type), 0);
        EXPECT_EQ(int(type), i - 1);
    }
    std::string name;
    EXPECT_NE(engine.GetCoordinateSystemName(0, name), 0);
}

TEST(CoordinateEngine, FindsItsDatumFileBesideTheExecutable) {
    // With the variable unset, the engine searches its default folders, the build's beside the
    // executable first.
    unsetenv("GEOTRANS_DATA");
    CoordinateEngine engine;
    // initializeError() carries the reason, printed only if the first call fails.
    ASSERT_EQ(engine.InitializeEngine(), 0) << engine.initializeError();
    EXPECT_EQ(engine.InitializeEngine(), 0);  // a second call does nothing
    int count = 0;
    ASSERT_EQ(engine.GetDatumCount(count), 0);
    // The shipped list is only checked to be large, not to have an exact size.
    EXPECT_GT(count, 500);
    std::string code, name;
    ASSERT_EQ(engine.GetDatumCode(1, code), 0);
    ASSERT_EQ(engine.GetDatumName(1, name), 0);
    // Index 1 is the first datum in the file; Cases and other tests take index 1 to be this one.
    EXPECT_EQ(code, "WGE");
    // rfind at position 0 is a starts-with test, so extra words after the name are allowed.
    EXPECT_EQ(name.rfind("World Geodetic System 1984", 0), 0u) << name;
    ASSERT_EQ(engine.GetDatumCode(2, code), 0);
    EXPECT_EQ(code, "WGC");
    // Every code fits in six characters; a seven-letter code makes loading fail, as the
    // damaged-file test shows.
    for (int i = 1; i <= count; ++i) {
        ASSERT_EQ(engine.GetDatumCode(i, code), 0);
        EXPECT_LE(code.size(), 6u);
    }
    // Valid indices run from 1 to count inclusive: count + 1 and 0 are refused and count itself is
    // accepted, both for reading codes and for choosing a datum.
    EXPECT_NE(engine.GetDatumCode(count + 1, code), 0);
    EXPECT_NE(engine.SetDatum(Dir::Input, count + 1), 0);
    EXPECT_NE(engine.SetDatum(Dir::Input, 0), 0);
    EXPECT_EQ(engine.SetDatum(Dir::Input, count), 0);
}

TEST(CoordinateEngine, MissingOrDamagedDatumFileLeavesAnEmptyList) {
    // Each case writes its own file, so no case's file feeds another.
    TempDir dir;
    const std::string good =
        ReadText(std::string(TREVMAR_SOURCE_DIR) + "/tools/nav/engine/data/datums.dat");
    const std::string cases[] = {
        "",                    // no file at all
        "# only a comment\n",  // no datum
        good + "XYZ\t6378137\tnot-a-number\t0\t0\t0\t0\t0\t0\t0\tbroken\n",
        good.substr(0, good.find("\nE1") + 12),  // cut in the middle of a line
        "TOOLONG\t6378137\t298.257223563\t0\t0\t0\t0\t0\t0\t0\tcode too long\n",
        // Well formed, but no datum has such numbers.
        "BIG\t1e300\t298.257223563\t0\t0\t0\t0\t0\t0\t0\tabsurd ellipsoid\n",
        "FLAT\t6378137\t2\t0\t0\t0\t0\t0\t0\t0\tflattened to a disc\n",
        "FAR\t6378137\t298.257223563\t1e7\t0\t0\t0\t0\t0\t0\tshift of 10000 km\n",
        "TURN\t6378137\t298.257223563\t0\t0\t0\t0\t3600\t0\t0\trotation of a degree\n",
    };
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const std::string path = dir.file("datums" + std::to_string(k) + ".dat");
        // Case 0 writes nothing, so the path names a file that does not exist.
        if (k > 0) WriteText(path, cases[k]);
        CoordinateEngine engine;
        // Any failure leaves the engine without datums: the count and any datum choice are
        // refused, and initializeError() holds a reason.
        EXPECT_NE(engine.InitializeEngine(path), 0) << k;
        int count = -1;
        EXPECT_NE(engine.GetDatumCount(count), 0) << k;
        EXPECT_NE(engine.SetDatum(Dir::Input, 1), 0) << k;
        EXPECT_FALSE(engine.initializeError().empty()) << k;
        // A conversion without datums fails on both sides rather than inventing one.
        engine.SetUtmCoordinates(Dir::Input, {500000, 6000000, 54, 'S'});
        // Convert returns a bit mask, here with the input and output flags both set.
        EXPECT_EQ(engine.Convert(), InputError | OutputError) << k;
    }
}

TEST(CoordinateEngine, ErrorsNameTheFileAndLineOrTheFoldersTried) {
    TempDir dir;
    WriteText(dir.file("datums.dat"),
              "# header\nONE\t6378137\t298.257223563\t0\t0\t0\t0\t0\t0\t0\tOne\n"
              "BIG\t1e300\t298.257223563\t0\t0\t0\t0\t0\t0\t0\tabsurd\n");
    CoordinateEngine damaged;
    ASSERT_NE(damaged.InitializeEngine(dir.file("datums.dat")), 0);
    EXPECT_NE(damaged.initializeError().find(dir.file("datums.dat") + ": line 3"),
              std::string::npos)
        << damaged.initializeError();

    std::string error;
    // The first folder holding datums.dat wins; a folder that does not exist is skipped rather
    // than reported.
    EXPECT_EQ(FindDatumFile({dir.path() + "/none", dir.path()}, error), dir.file("datums.dat"));
    EXPECT_EQ(FindDatumFile({dir.path() + "/none", "/nonexistent/two"}, error), "");
    // On failure the result is empty, and the error lists each folder tried, one per line in
    // search order, and names the variable that overrides them.
    EXPECT_NE(error.find(dir.path() + "/none\n/nonexistent/two"), std::string::npos) << error;
    EXPECT_NE(error.find("GEOTRANS_DATA"), std::string::npos) << error;

    // Unset, the folders are the build's (beside the executable) and the installation's.
    unsetenv("GEOTRANS_DATA");
    const std::vector<std::string> folders = EngineDataFolders();
    ASSERT_EQ(folders.size(), 2u);
    // Suffix checks: "/data" is 5 characters and "/share/trevmar/data" is 19, so each substr keeps
    // exactly the expected tail.
    EXPECT_EQ(folders[0].substr(folders[0].size() - 5), "/data");
    EXPECT_EQ(folders[1].substr(folders[1].size() - 19), "/share/trevmar/data");
    // Set, it is the only folder: an installation's file never hides a user's own list.
    setenv("GEOTRANS_DATA", "/nonexistent/mine", 1);
    const std::vector<std::string> mine = EngineDataFolders();
    CoordinateEngine engine;
    // The result is saved before the variable is unset, so no assertion can leave GEOTRANS_DATA
    // set for later tests.
    const int result = engine.InitializeEngine();
    unsetenv("GEOTRANS_DATA");
    EXPECT_EQ(mine, std::vector<std::string>{"/nonexistent/mine"});
    EXPECT_NE(result, 0);
    EXPECT_NE(engine.initializeError().find("/nonexistent/mine"), std::string::npos);
}

TEST(CoordinateEngine, DataFolderFromTheEnvironment) {
    TempDir dir;
    WriteText(dir.file("datums.dat"),
              "ONE\t6378137\t298.257223563\t0\t0\t0\t0\t0\t0\t0\tOnly datum\n");
    // The variable names the folder, and the engine reads datums.dat inside it; a count of 1 shows
    // this file was the one loaded.
    setenv("GEOTRANS_DATA", dir.path().c_str(), 1);
    CoordinateEngine engine;
    const int result = engine.InitializeEngine();
    // The variable is unset before the ASSERT below, which would otherwise return early and leave
    // it set for the tests that follow.
    unsetenv("GEOTRANS_DATA");
    ASSERT_EQ(result, 0);
    int count = 0;
    ASSERT_EQ(engine.GetDatumCount(count), 0);
    EXPECT_EQ(count, 1);
}

TEST(CoordinateEngine, DatumFileAgreesWithEpsgTransformations) {
    // The script's check-datums mode compares the shipped datum file against EPSG transformations;
    // std::system returns zero only when it exits with success.
    const std::string command = "/usr/bin/python3 " + kReference + " check-datums " +
                                std::string(TREVMAR_SOURCE_DIR) +
                                "/tools/nav/engine/data/datums.dat";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// One conversion case: both sides and the input point.
struct ConversionCase {
    // This label is printed beside any failure, so the message tells which case went wrong.
    const char* what;
    SideSetup input;
    SideSetup output;
    double x, y;
};

// Datum indices are looked up by code in the loaded list, so the engine must be initialized before
// this is called.
std::vector<ConversionCase> Cases(CoordinateEngine& engine) {
    // Index 1 is the first datum of the file, which another test checks to be WGE.
    const int wgs84 = 1;
    const int ed50 = DatumIndex(engine, "E1133");      // 3 parameters
    const int ed50pv = DatumIndex(engine, "E1311");    // 7, Position Vector
    const int nzgd49cf = DatumIndex(engine, "E1564");  // 7, Coordinate Frame
    const int harn = DatumIndex(engine, "E1900");      // Coordinate Frame, rotations in radians
    const int nad27 = DatumIndex(engine, "E1173");     // 3 parameters
    return {
        {"UTM south into a neighbouring zone",
         Utm(wgs84, 54, 'S'),
         Utm(wgs84, 55, 'S'),
         750000,
         6200000},
        {"UTM north, 3-parameter shift", Utm(ed50, 31, 'N'), Utm(wgs84, 32, 'N'), 650000, 5800000},
        {"UTM north, 7-parameter Position Vector",
         Utm(ed50pv, 31, 'N'),
         Utm(wgs84, 31, 'N'),
         450000,
         5900000},
        {"Coordinate Frame shift into NZMG",
         Utm(nzgd49cf, 59, 'S'),
         Nzmg(nzgd49cf),
         300000,
         5400000},
        {"Coordinate Frame in radians", Utm(harn, 17, 'N'), Utm(wgs84, 17, 'N'), 500000, 3300000},
        {"Albers",
         Utm(wgs84, 54, 'S'),
         TwoParallel(Type::AlbersEqualAreaConic, wgs84, 0, 132, -18, -36, 0, 0),
         500000,
         6000000},
        {"Lambert 1 parallel",
         Utm(wgs84, 54, 'S'),
         Scaled(Type::LambertConformalConic1, wgs84, -30, 140, 0.9999, 500000, 2000000),
         500000,
         6000000},
        {"Lambert 2 parallel, NAD27",
         Utm(nad27, 15, 'N'),
         TwoParallel(Type::LambertConformalConic2, nad27, 23, -96, 33, 45, 0, 0),
         500000,
         4000000},
        {"Mercator",
         Utm(wgs84, 47, 'N'),
         Scaled(Type::Mercator, wgs84, 0, 100, 0.997, 3900000, 900000),
         600000,
         300000},
        {"Transverse Mercator at 53.5 N",
         Utm(wgs84, 31, 'N'),
         Scaled(
             Type::TransverseMercator, ed50pv, 52.15616055, 5.38763889, 0.9999079, 155000, 463000),
         650000,
         5930000},
    };
}

TEST(CoordinateEngine, ConversionsAgreeWithPyproj) {
    CoordinateEngine engine;
    ASSERT_EQ(engine.InitializeEngine(), 0);
    TempDir dir;
    std::ostringstream lines;
    std::vector<std::pair<double, double>> ours;
    const auto cases = Cases(engine);
    // Each case is converted by the engine, and both PROJ definitions and the input point are also
    // recorded as one "input|output|x|y" line for the reference script.
    for (const ConversionCase& c : cases) {
        Configure(engine, Dir::Input, c.input);
        Configure(engine, Dir::Output, c.output);
        SetPoint(engine, c.input, c.x, c.y);
        ASSERT_EQ(engine.Convert(), 0) << c.what;
        ours.push_back(Result(engine, c.output));
        lines << engine.ProjString(Dir::Input) << "|" << engine.ProjString(Dir::Output) << "|"
              << FormatG(c.x) << "|" << FormatG(c.y) << "\n";
        // The definitions say what they must: explicit shifts, and the imposed zone.
        EXPECT_NE(engine.ProjString(Dir::Input).find("+towgs84="), std::string::npos);
        // The definition must be self-contained, with every parameter written out rather than a
        // registry code, so PROJ and pyproj receive identical text.
        EXPECT_EQ(engine.ProjString(Dir::Input).find("EPSG"), std::string::npos);
    }
    WriteText(dir.file("cases.txt"), lines.str());
    // The script reads the lines on stdin and writes one "x y" pair per case, in order, to
    // out.txt.
    const std::string command = "/usr/bin/python3 " + kReference + " transform < " +
                                dir.file("cases.txt") + " > " + dir.file("out.txt");
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::istringstream out(ReadText(dir.file("out.txt")));
    for (std::size_t k = 0; k < cases.size(); ++k) {
        double x = 0, y = 0;
        // Extraction fails if the script wrote fewer pairs than there are cases.
        ASSERT_TRUE(out >> x >> y) << cases[k].what;
        // Agreement must hold within 0.1 mm on each axis.
        EXPECT_NEAR(ours[k].first, x, 1e-4) << cases[k].what;
        EXPECT_NEAR(ours[k].second, y, 1e-4) << cases[k].what;
    }
}

TEST(CoordinateEngine, ProjStringsOfEachSystem) {
    CoordinateEngine engine;
    ASSERT_EQ(engine.InitializeEngine(), 0);
    // Datum 1 appears as an explicit ellipsoid with a zero shift, not as a named datum.
    Configure(engine, Dir::Output, Utm(1, 55, 'S'));
    const std::string utm = engine.ProjString(Dir::Output);
    // A starts-with test: the string begins with the zone, hemisphere, ellipsoid and shift in this
    // order, and any terms after the shift are free.
    EXPECT_EQ(utm.rfind("+proj=utm +zone=55 +south +a=6378137 +rf=298.257223563 "
                        "+towgs84=0,0,0,0,0,0,0",
                        0),
              0u)
        << utm;
    Configure(engine, Dir::Output, Utm(1, 31, 'N'));
    // North zones carry no hemisphere term.
    EXPECT_EQ(engine.ProjString(Dir::Output).find("+south"), std::string::npos);
    // One parallel: the origin latitude is the standard parallel and k_0 its scale.
    Configure(engine, Dir::Output, Scaled(Type::LambertConformalConic1, 1, -30, 140, 0.9999, 1, 2));
    const std::string lcc1 = engine.ProjString(Dir::Output);
    // The origin latitude -30 is written both as lat_0 and as lat_1.
    EXPECT_NE(lcc1.find("+proj=lcc +lat_0=-30 +lat_1=-30 +lon_0=140 +k_0=0.9999 +x_0=1 +y_0=2 "),
              std::string::npos)
        << lcc1;
    Configure(engine, Dir::Output, Scaled(Type::Mercator, 1, 45, 100, 0.997, 0, 0));
    const std::string merc = engine.ProjString(Dir::Output);
    // Mercator leaves the origin latitude out of its definition even though 45 is set.
    EXPECT_EQ(merc.find("lat_0"), std::string::npos) << merc;
    Configure(engine, Dir::Output, Nzmg(1));
    // NZMG takes no parameters of its own, so the ellipsoid follows directly.
    EXPECT_EQ(engine.ProjString(Dir::Output).rfind("+proj=nzmg +a=", 0), 0u);
}

TEST(CoordinateEngine, RoundTripThroughEverySystem) {
    CoordinateEngine engine;
    ASSERT_EQ(engine.InitializeEngine(), 0);
    const int ed50pv = DatumIndex(engine, "E1311");
    const int nzgd49 = DatumIndex(engine, "E1564");
    struct Trip {
        SideSetup start, through;
        double x, y;
    };
    const Trip trips[] = {
        {Utm(1, 31, 'N'), Utm(ed50pv, 32, 'N'), 650000, 5800000},
        {Utm(1, 54, 'S'),
         TwoParallel(Type::AlbersEqualAreaConic, ed50pv, 0, 132, -18, -36, 0, 0),
         500000,
         6000000},
        {Utm(1, 54, 'S'),
         Scaled(Type::LambertConformalConic1, ed50pv, -30, 140, 0.9999, 5e5, 2e6),
         500000,
         6000000},
        {Utm(1, 54, 'S'),
         TwoParallel(Type::LambertConformalConic2, ed50pv, -32, 135, -28, -36, 1e6, 3e6),
         500000,
         6000000},
        {Utm(1, 54, 'S'),
         Scaled(Type::Mercator, ed50pv, 0, 100, 0.997, 3.9e6, 9e5),
         500000,
         6000000},
        {Utm(nzgd49, 59, 'S'), Nzmg(nzgd49), 300000, 5400000},
        {Utm(1, 31, 'N'),
         Scaled(Type::TransverseMercator, ed50pv, 52, 5, 0.9999079, 155000, 463000),
         650000,
         5930000},
    };
    for (const Trip& trip : trips) {
        Configure(engine, Dir::Input, trip.start);
        Configure(engine, Dir::Output, trip.through);
        SetPoint(engine, trip.start, trip.x, trip.y);
        ASSERT_EQ(engine.Convert(), 0) << int(trip.through.type);
        const auto middle = Result(engine, trip.through);
        // The middle point must differ from the start by more than a metre, so a conversion that
        // left the coordinates unchanged could not pass as a round trip.
        EXPECT_GT(std::hypot(middle.first - trip.x, middle.second - trip.y), 1.0);
        // The sides swap: the middle system becomes the input and the starting system the output.
        Configure(engine, Dir::Input, trip.through);
        Configure(engine, Dir::Output, trip.start);
        SetPoint(engine, trip.through, middle.first, middle.second);
        ASSERT_EQ(engine.Convert(), 0) << int(trip.through.type);
        // PROJ undoes a 7-parameter shift with the transposed rotation, which is exact only to
        // a few millimetres.
        const auto back = Result(engine, trip.start);
        // The point must come back within 1 cm of the start.
        EXPECT_NEAR(back.first, trip.x, 1e-2) << int(trip.through.type);
        EXPECT_NEAR(back.second, trip.y, 1e-2) << int(trip.through.type);
    }
}

TEST(CoordinateEngine, OutputKeepsTheHemisphereItWasGivenAcrossTheEquator) {
    CoordinateEngine engine;
    ASSERT_EQ(engine.InitializeEngine(), 0);
    // A line in zone 31 north running south over the equator, written into zone 32 south.
    Configure(engine, Dir::Input, Utm(1, 31, 'N'));
    Configure(engine, Dir::Output, Utm(1, 32, 'S'));
    // This starts above any UTM northing, so the first point always passes the decreasing check.
    double previous = 2e7;
    // Input northings of 20 km, 10 km and 0 in the north zone lie on or just above the equator.
    for (double northing : {20000.0, 10000.0, 0.0}) {
        SetPoint(engine, Utm(1, 31, 'N'), 700000, northing);
        ASSERT_EQ(engine.Convert(), 0);
        UtmCoordinates out;
        ASSERT_EQ(engine.GetUtmCoordinates(Dir::Output, out), 0);
        EXPECT_EQ(out.zone, 32);
        EXPECT_EQ(out.hemisphere, 'S');
        // Points north of the equator give northings above 10,000,000 rather than switching to
        // zone 32 north.
        EXPECT_GT(out.northing, 9.9e6);  // one false northing for the whole line
        // Moving south must lower the northing at each step, with no jump.
        EXPECT_LT(out.northing, previous);
        previous = out.northing;
    }
}

TEST(CoordinateEngine, ReportsWhichSideFailed) {
    CoordinateEngine engine;
    ASSERT_EQ(engine.InitializeEngine(), 0);
    Configure(engine, Dir::Input, Utm(1, 54, 'S'));
    Configure(engine, Dir::Output, Utm(1, 54, 'S'));
    // An unset header word: 0 is no position in a UTM zone.
    SetPoint(engine, Utm(1, 54, 'S'), 0, 0);
    // Only the input flag is set, which is why the output status text below stays empty.
    EXPECT_EQ(engine.Convert(), InputError);
    std::string text;
    engine.GetConversionStatusText(Dir::Input, "\n", text);
    // The status text is the side's prefix and the separator twice, followed by the message.
    EXPECT_EQ(text.rfind("Input UTM Coordinates:\n\nEasting outside of valid range", 0), 0u)
        << text;
    engine.GetConversionStatusText(Dir::Output, "\n", text);
    EXPECT_EQ(text, "");
    // The output point of a failed conversion is not touched.
    SetPoint(engine, Utm(1, 54, 'S'), 500000, 6000000);
    ASSERT_EQ(engine.Convert(), 0);
    const auto good = Result(engine, Utm(1, 54, 'S'));
    // A northing of -5 fails on the input side, and the output still holds the previous good
    // result.
    SetPoint(engine, Utm(1, 54, 'S'), 500000, -5);
    EXPECT_EQ(engine.Convert(), InputError);
    EXPECT_EQ(Result(engine, Utm(1, 54, 'S')), good);

    // New Zealand Map Grid on another ellipsoid than International 1924 is refused.
    Configure(engine, Dir::Output, Nzmg(1));
    SetPoint(engine, Utm(1, 54, 'S'), 500000, 6000000);
    EXPECT_EQ(engine.Convert(), OutputError);
    engine.GetConversionStatusText(Dir::Output, "|", text);
    // The separator chosen here, "|", appears twice after the label.
    EXPECT_EQ(text.rfind("Output New Zealand Map Grid Projection:||", 0), 0u) << text;

    // Parameters PROJ refuses: two parallels symmetric about the equator.
    Configure(
        engine, Dir::Input, TwoParallel(Type::LambertConformalConic2, 1, 0, 0, -10, 10, 0, 0));
    Configure(engine, Dir::Output, Utm(1, 54, 'S'));
    SetPoint(engine, TwoParallel(Type::LambertConformalConic2, 1, 0, 0, -10, 10, 0, 0), 0, 0);
    // The symmetric parallels -10 and 10 pass configuration and are refused only at conversion,
    // which reports them against the input side.
    EXPECT_EQ(engine.Convert(), InputError);
    engine.GetConversionStatusText(Dir::Input, "\n", text);
    EXPECT_NE(text.find("Invalid projection parameters"), std::string::npos) << text;
}

TEST(CoordinateEngine, BlockConversionMatchesPointConversion) {
    CoordinateEngine engine;
    ASSERT_EQ(engine.InitializeEngine(), 0);
    const int ed50 = DatumIndex(engine, "E1133");
    Configure(engine, Dir::Input, Utm(ed50, 31, 'N'));
    // The output is Transverse Mercator centred on 3 degrees east, with a 0.9996 scale and a
    // 500000 false easting.
    Configure(engine, Dir::Output, Scaled(Type::TransverseMercator, 1, 0, 3, 0.9996, 500000, 0));
    // The second point's easting of 0 is invalid in a UTM zone; the fourth lies a metre north of
    // the equator and half a metre east of the zone's central easting.
    std::vector<double> x = {650000, 0, 450000, 500000.5}, y = {5800000, 5800000, 5900000, 1};
    // These copies are needed because ConvertPoints overwrites the arrays in place.
    const std::vector<double> x0 = x, y0 = y;
    // ConvertPoints returns how many points failed, here one.
    EXPECT_EQ(engine.ConvertPoints(x.data(), y.data(), x.size()), 1u);
    // The failed point's x is overwritten with HUGE_VAL instead of keeping its input.
    EXPECT_EQ(x[1], HUGE_VAL);
    for (std::size_t i = 0; i < x.size(); ++i) {
        SetPoint(engine, Utm(ed50, 31, 'N'), x0[i], y0[i]);
        const int status = engine.Convert();
        if (i == 1) {
            EXPECT_EQ(status, InputError);
            continue;
        }
        ASSERT_EQ(status, 0);
        const auto one = Result(engine, Scaled(Type::TransverseMercator, 1, 0, 3, 0.9996, 5e5, 0));
        // Exact equality: the block path and the one-point path must give bit-identical results.
        EXPECT_EQ(x[i], one.first);
        EXPECT_EQ(y[i], one.second);
    }
}

}  // namespace
