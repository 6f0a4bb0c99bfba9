// The panels' side of a conversion: list texts, the parameter checks and their messages, and
// the preparation's order of messages.
#include "tools/nav/coordinate_setup.h"

#include <gtest/gtest.h>

#include "tests/support/scripted_interaction.h"
#include "tests/support/segy_fixture.h"
#include "tests/tools/nav/engine/engine_test_support.h"

namespace {

using Dir = CoordinateDirection;

// A datum file that cannot be read makes InitializeEngine return non-zero; DatumListTexts then
// gives an empty list and shows the failure only as a message on ui.
TEST(CoordinateSetup, ListTexts) {
    CoordinateEngine engine;
    ScriptedInteraction ui;
    // No datum file: the message, and an empty list.
    ASSERT_NE(engine.InitializeEngine("/nonexistent/datums.dat"), 0);
    EXPECT_TRUE(DatumListTexts(engine, ui).empty());
    ASSERT_EQ(ui.messages.size(), 1u);
    // The fixed text first, then the engine's reason, so that a broken installation can be
    // mended; the panels that share the engine do not repeat the box.
    EXPECT_EQ(ui.messages[0].text,
              "Error getting datum count!\n" + engine.initializeError());
    // The engine's reason names the path it tried, so the user can tell which file to restore.
    EXPECT_NE(ui.messages[0].text.find("/nonexistent/datums.dat"), std::string::npos);
    EXPECT_EQ(ui.messages[0].title, "Error");
    EXPECT_TRUE(DatumListTexts(engine, ui).empty());
    EXPECT_EQ(ui.messages.size(), 1u);

    // A second engine, initialized with no argument, loads its default data and so gives the lists
    // their real contents.
    CoordinateEngine loaded;
    ASSERT_EQ(loaded.InitializeEngine(), 0);
    // Drop the earlier error so the check below sees only what the loaded engine produces.
    ui.clear();
    const auto datums = DatumListTexts(loaded, ui);
    EXPECT_TRUE(ui.messages.empty());
    // Each datum text is a code padded to eight characters, then the name: "WGE" plus five spaces
    // is eight, and WGS 84 comes first.
    ASSERT_GT(datums.size(), 2u);
    EXPECT_EQ(datums[0], "WGE     World Geodetic System 1984, World");
    EXPECT_EQ(datums[1].substr(0, 8), "WGC     ");
    // The order of these seven names matches the projectionIndex values used below: 1 gives the
    // Albers messages, 3 Lambert 2, 4 Mercator, 5 New Zealand Map Grid and 6 Transverse Mercator.
    const auto systems = ProjectionListTexts(loaded, ui);
    ASSERT_EQ(systems.size(), 7u);
    EXPECT_EQ(systems[0], "Universal Transverse Mercator (UTM)");
    EXPECT_EQ(systems[6], "Transverse Mercator");
}

// The engine is initialized before each test; the ASSERT in SetUp stops the test if that fails.
class ParameterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(engine.InitializeEngine(), 0); }
    CoordinateEngine engine;
    ScriptedInteraction ui;
};

// Each case breaks fields of one side under one projection; PrepareConversion must then fail with
// two messages, the field list naming side and projection, then a one-line summary for that side.
TEST_F(ParameterTest, MessagesListEveryInvalidFieldInOrder) {
    struct Case {
        const char* what;
        Dir direction;
        int projection;
        CoordinateSideSettings side;
        const char* message;
    };
    // Default settings pass every check, since the side left at its defaults adds no message; each
    // variable below changes only the fields its case needs.
    CoordinateSideSettings badMeridian;
    // A meridian marked N, a latitude's hemisphere letter, is refused.
    badMeridian.centralMeridian = "000 00 00.0N";
    CoordinateSideSettings twoBad;
    // Two refused fields give two lines, in field order: origin latitude before the 2nd standard
    // parallel.
    twoBad.originLatitude = "-45 30 00.0S";
    twoBad.secondStandardParallel = "10 60 00.0N";
    CoordinateSideSettings empty;
    empty.originLatitude = "";
    CoordinateSideSettings badZone;
    // UTM zones run from 1 to 60, so 0 gives Invalid Zone.
    badZone.zone = "0";
    const Case cases[] = {
        {"Albers, central meridian",
         Dir::Input,
         1,
         badMeridian,
         "Error:\nInput Albers Equal Area Conic Projection:\n\nInvalid Central Meridian\n"},
        {"Lambert 2, two fields",
         Dir::Output,
         3,
         twoBad,
         "Error:\nOutput Lambert Conformal Conic (2 parallel) Projection:\n\nInvalid Origin "
         "Latitude\nInvalid 2nd Standard Parallel\n"},
        {"Transverse Mercator, empty origin",
         Dir::Input,
         6,
         empty,
         "Error:\nInput Transverse Mercator Projection:\n\nInvalid Origin Latitude\n"},
        {"Mercator, all fields",
         Dir::Output,
         4,
         [] {
             // Every field Mercator reads is bad here: a meridian that is not a number and a
             // latitude of 91, past the pole.
             CoordinateSideSettings s;
             s.centralMeridian = "x";
             s.originLatitude = "91";
             return s;
         }(),
         "Error:\nOutput Mercator Projection:\n\nInvalid Central Meridian\nInvalid Origin "
         "Latitude\n"},
        {"UTM zone", Dir::Input, 0, badZone, "Error:\nInput UTM Coordinates:\n\nInvalid Zone\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.clear();
        CoordinateSideSettings good;
        // Only the side under test gets the broken settings, so both messages can come from that
        // side alone.
        CoordinateSideSettings input = c.direction == Dir::Input ? c.side : good;
        CoordinateSideSettings output = c.direction == Dir::Output ? c.side : good;
        (c.direction == Dir::Input ? input : output).projectionIndex = c.projection;
        EXPECT_FALSE(PrepareConversion(engine, input, output, ui));
        // Exactly two messages: the detailed list titled Error, then the summary naming the side.
        ASSERT_EQ(ui.messages.size(), 2u);
        EXPECT_EQ(ui.messages[0].text, c.message);
        EXPECT_EQ(ui.messages[0].title, "Error");
        EXPECT_EQ(ui.messages[1].text,
                  c.direction == Dir::Input ? "Input parameters incorrect"
                                            : "Output parameters incorrect");
    }
}

// Index 5 is the New Zealand Map Grid, which reads no parameters, so the bad meridian is never
// seen: the call returns false and shows nothing.
TEST_F(ParameterTest, NewZealandMapGridHasNothingToCheck) {
    CoordinateSideSettings nzmg;
    nzmg.projectionIndex = 5;
    nzmg.centralMeridian = "nonsense";  // not shown for this system, so not read
    EXPECT_FALSE(ApplyProjectionParameters(
        engine, Dir::Input, CoordinateSystemType::NewZealandMapGrid, nzmg, ui));
    EXPECT_TRUE(ui.messages.empty());
}

// PrepareConversion checks the input datum, then the output datum, then the coordinate systems,
// and stops at the first failure with a single message.
TEST_F(ParameterTest, DatumErrorsAndTheirOrder) {
    CoordinateSideSettings input, output;
    // An index far past the end of the datum list is refused.
    input.datumIndex = 100000;
    EXPECT_FALSE(PrepareConversion(engine, input, output, ui));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Input datum error");
    ui.clear();
    input.datumIndex = 0;
    // An index below the first datum is refused too, after the input datum has passed.
    output.datumIndex = -1;
    input.zone = "99";  // never reached: the datums come first
    EXPECT_FALSE(PrepareConversion(engine, input, output, ui));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Output datum error");
    ui.clear();
    // Index 7 is one past the seven projection names, so no input coordinate system can be
    // fetched.
    input.projectionIndex = 7;
    EXPECT_FALSE(PrepareConversion(engine, input, output, ui));
    EXPECT_EQ(ui.messages.at(0).text, "Error getting input coordinate system!");
}

TEST_F(ParameterTest, ScaleFactorKeepsItsDecimals) {
    // 0.9999079 must reach the engine as typed: at 53.5 N a scale of 0.99991 moves a northing
    // by about 12 m.
    CoordinateSideSettings input, tm, rounded;
    input.zone = "31";
    input.hemisphere = 'N';
    tm.projectionIndex = 6;
    // 5 23 15.5 E lies inside UTM zone 31, which spans 0 to 6 degrees east.
    tm.centralMeridian = "5 23 15.5E";
    tm.originLatitude = "00 00 00.0N";
    tm.scaleFactor = 0.9999079;
    rounded = tm;
    rounded.scaleFactor = 0.99991;
    const auto exact = PrepareConversion(engine, input, tm, ui);
    ASSERT_TRUE(exact);
    // The same UTM point goes through both setups; if the seven decimals were lost, both northings
    // would agree.
    const auto a = ConvertPoint(engine, *exact, 650000, 5930000);
    const auto setup = PrepareConversion(engine, input, rounded, ui);
    ASSERT_TRUE(setup);
    const auto b = ConvertPoint(engine, *setup, 650000, 5930000);
    ASSERT_TRUE(a.done && b.done);
    EXPECT_GT(std::abs(a.y - b.y), 10.0);
    // The engine keeps the projection of the last PrepareConversion, the rounded one; the trailing
    // space excludes a longer number starting with the same digits.
    EXPECT_NE(engine.ProjString(Dir::Output).find("+k_0=0.99991 "), std::string::npos);
}

// ParseScaler accepts a number with spaces around it; empty text, two points, a bare sign or
// letters give a result that tests false and a message quoting the text.
TEST(Scaler, OnlyNumbers) {
    ScriptedInteraction ui;
    EXPECT_EQ(ParseScaler("0.3048", ui), 0.3048);
    EXPECT_EQ(ParseScaler(" 3.280839895 ", ui), 3.280839895);
    EXPECT_TRUE(ui.messages.empty());
    for (const char* text : {"", "1.2.3", "-", "abc"}) {
        EXPECT_FALSE(ParseScaler(text, ui)) << text;
        EXPECT_EQ(ui.messages.back().text,
                  std::string("'") + text + "' is not a valid floating point value");
    }
}

}  // namespace
