// The records the program and the coordinate engine exchange: sides, coordinate systems, their
// parameters and points, and the status flags of a conversion.
#pragma once

#include <cstdint>

enum class CoordinateDirection { Input = 0, Output = 1 };

// The engine's 0-based numbers of the seven systems the program offers, in the engine's order.
enum class CoordinateSystemType {
    Utm = 0,
    AlbersEqualAreaConic = 1,
    LambertConformalConic1 = 2,
    LambertConformalConic2 = 3,
    Mercator = 4,
    NewZealandMapGrid = 5,
    TransverseMercator = 6,
};
constexpr int kCoordinateSystemCount = 7;

struct UtmParameters {
    int32_t zone = 0;      // 1..60
    int32_t override = 1;  // 1: the zone given is used for every point
};

// Angles in radians, false easting and northing in metres.
struct TwoParallelParameters {
    double originLatitude = 0;
    double centralMeridian = 0;
    double standardParallel1 = 0;
    double standardParallel2 = 0;
    double falseEasting = 0;
    double falseNorthing = 0;
};

struct ScaledParameters {
    double originLatitude = 0;
    double centralMeridian = 0;
    double scaleFactor = 1;
    double falseEasting = 0;
    double falseNorthing = 0;
};

struct UtmCoordinates {
    double easting = 0;
    double northing = 0;
    int32_t zone = 0;
    char hemisphere = 'N';  // 'S' or 'N'
};

struct MapCoordinates {
    double easting = 0;
    double northing = 0;
};

// Flags of Convert's result; 0 is a clean conversion.
enum ConversionStatus : int {
    InputWarning = 1,
    InputError = 2,
    OutputWarning = 4,
    OutputError = 8,
};
