// Angles as the coordinate panels type them, and the engine's error message texts.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/nav/engine/engine_text.h"

namespace {

// The latitude flag picks the parser, and degrees is compared only when the case is valid.
struct AngleCase {
    const char* text;
    bool latitude;
    bool valid;
    double degrees;
};

TEST(ParseAngle, AcceptsAndRefusesAsTheFieldsDo) {
    // Fields are degrees, minutes and seconds, so 147 30 36 is 147 + 0.5 + 0.01 = 147.51, and a
    // trailing S or W makes the value negative: 45 30 00 S gives -45.5. Latitudes stay within -90
    // to 90, so "89.9 30" fails as 90.4. Longitudes run from -180 to just under 360, so 359 59
    // 59.9 passes while 360 00 01 and -181 fail.
    const AngleCase cases[] = {
        {"45 30 00.0S", true, true, -45.5},
        {"-45 30 00.0S", true, false, 0},  // a sign and a letter together
        {"45 00 00.0S", true, true, -45.0},
        {"00 00 0.0S", true, true, 0.0},
        {"90 00 01.0N", true, false, 0},  // seconds not 0 at the pole
        {"90 00 00.0N", true, true, 90.0},
        {"-90", true, true, -90.0},
        {"10 60 00.0N", true, false, 0},    // minutes not below 60
        {"10 59 60N", true, false, 0},      // seconds not below 60
        {"000 00 00.0N", false, false, 0},  // latitude letter in a longitude
        {"45 00 00E", true, false, 0},      // longitude letter in a latitude
        {"000 00 00.0E", false, true, 0.0},
        {"147 30 36.0E", false, true, 147.51},
        {"147 30 36.0w", false, true, -147.51},  // letters in either case
        {"-147:30:36", false, true, -147.51},
        {"+147/30/36", false, true, 147.51},
        {"359 59 59.9", false, true, 359 + 59 / 60.0 + 59.9 / 3600},
        {"360 00 01", false, false, 0},
        {"-180 00 00", false, true, -180.0},
        {"-181", false, false, 0},
        {"12.5", true, true, 12.5},
        {"12.5 30.5", true, false, 0},  // two dots
        {"1 2 3 4", true, false, 0},    // four numbers
        {"12 3O 00", true, false, 0},   // a letter that is not the last character
        {"N", true, false, 0},
        {"-", true, false, 0},
        {"89.9 30", true, false, 0},  // past the pole once the minutes are added
        {"12 - 30", true, false, 0},
    };
    for (const AngleCase& c : cases) {
        // This is preset to a value no case expects, so a success that never wrote the result
        // would be caught.
        double degrees = 1234;
        const int result =
            c.latitude ? ParseLatitude(c.text, degrees) : ParseLongitude(c.text, degrees);
        EXPECT_EQ(result == 0, c.valid) << c.text;
        if (c.valid && result == 0) {
            EXPECT_NEAR(degrees, c.degrees, 1e-12) << c.text;
        }
    }
}

// Empty or blank text succeeds, sets the flag and leaves degrees as they were; any number clears
// the flag.
TEST(ParseAngle, EmptyTextIsAcceptedWithoutAValue) {
    double degrees = 7;
    bool empty = false;
    EXPECT_EQ(ParseLatitude("", degrees, &empty), 0);
    EXPECT_TRUE(empty);
    EXPECT_EQ(degrees, 7);
    EXPECT_EQ(ParseLongitude("   ", degrees, &empty), 0);
    EXPECT_TRUE(empty);
    EXPECT_EQ(ParseLongitude("1", degrees, &empty), 0);
    EXPECT_FALSE(empty);
}

TEST(ParseAngle, OriginLatitudeInRadians) {
    double degrees = 0;
    ASSERT_EQ(ParseLatitude("45 30 00.0S", degrees), 0);
    // -45.5 degrees times pi/180 is about -0.7941 radians.
    EXPECT_NEAR(degrees * M_PI / 180, -0.794, 5e-4);
}

// The prefix is the direction, the system's label and the separator twice, and AppendErrorItem
// adds the message and one separator.
TEST(ErrorText, PrefixAndItems) {
    std::string text = "Error:\n";
    std::string prefix;
    ASSERT_EQ(
        FormatErrorPrefix(
            CoordinateDirection::Input, CoordinateSystemType::AlbersEqualAreaConic, "\n", prefix),
        0);
    text += prefix;
    AppendErrorItem("Invalid Central Meridian", "\n", text);
    EXPECT_EQ(text,
              "Error:\nInput Albers Equal Area Conic Projection:\n\nInvalid Central Meridian\n");

    const char* labels[] = {" UTM Coordinates:",
                            " Albers Equal Area Conic Projection:",
                            " Lambert Conformal Conic (1 parallel) Projection:",
                            " Lambert Conformal Conic (2 parallel) Projection:",
                            " Mercator Projection:",
                            " New Zealand Map Grid Projection:",
                            " Transverse Mercator Projection:"};
    // Types 0 to 6 follow the label order, and 7 is past the last and refused.
    for (int type = 0; type < 7; ++type) {
        ASSERT_EQ(
            FormatErrorPrefix(CoordinateDirection::Output, CoordinateSystemType(type), "|", prefix),
            0);
        EXPECT_EQ(prefix, std::string("Output") + labels[type] + "||");
    }
    EXPECT_NE(FormatErrorPrefix(CoordinateDirection::Output, CoordinateSystemType(7), "|", prefix),
              0);
}

}  // namespace
