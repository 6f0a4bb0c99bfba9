// Helpers of the coordinate engine's tests: one side of a conversion described in a line, set on
// an engine, and small text file helpers.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "tools/nav/engine/coordinate_engine.h"

// A side: its system, datum (1-based) and parameters; angles in degrees.
struct SideSetup {
    // The defaults give a UTM side on datum 1, the first in the file.
    CoordinateSystemType type = CoordinateSystemType::Utm;
    int datum = 1;
    // The zone is read only for UTM sides; the parallels only for two-parallel systems and the
    // scale factor only for scaled ones.
    int zone = 0;
    char hemisphere = 'N';
    double originLatitude = 0, centralMeridian = 0, parallel1 = 0, parallel2 = 0;
    double scaleFactor = 1, falseEasting = 0, falseNorthing = 0;
};

// UTM sides need no other parameters; the zone and hemisphere also travel with each point in
// SetPoint.
inline SideSetup Utm(int datum, int zone, char hemisphere) {
    SideSetup s;
    s.datum = datum;
    s.zone = zone;
    s.hemisphere = hemisphere;
    return s;
}
inline SideSetup Nzmg(int datum) {
    SideSetup s;
    s.type = CoordinateSystemType::NewZealandMapGrid;
    s.datum = datum;
    return s;
}
// The arguments follow the field order: origin, central meridian, both parallels, then false
// easting and northing.
inline SideSetup TwoParallel(CoordinateSystemType type, int datum, double lat0, double lon0,
                             double lat1, double lat2, double fe, double fn) {
    SideSetup s;
    s.type = type;
    s.datum = datum;
    s.originLatitude = lat0;
    s.centralMeridian = lon0;
    s.parallel1 = lat1;
    s.parallel2 = lat2;
    s.falseEasting = fe;
    s.falseNorthing = fn;
    return s;
}
inline SideSetup Scaled(CoordinateSystemType type, int datum, double lat0, double lon0, double k,
                        double fe, double fn) {
    SideSetup s;
    s.type = type;
    s.datum = datum;
    s.originLatitude = lat0;
    s.centralMeridian = lon0;
    s.scaleFactor = k;
    s.falseEasting = fe;
    s.falseNorthing = fn;
    return s;
}

// Sets the system, then the datum, then the system's own parameters, turning degrees into radians
// while scale and false offsets pass unchanged. A failed ASSERT returns from this helper only, and
// the calling test carries on.
inline void Configure(CoordinateEngine& engine, CoordinateDirection d, const SideSetup& s) {
    constexpr double rad = M_PI / 180.0;
    ASSERT_EQ(engine.SetCoordinateSystem(d, s.type), 0);
    ASSERT_EQ(engine.SetDatum(d, s.datum), 0);
    // Both parameter sets are built for every side, and only the one the system uses is passed.
    const TwoParallelParameters two{s.originLatitude * rad,
                                    s.centralMeridian * rad,
                                    s.parallel1 * rad,
                                    s.parallel2 * rad,
                                    s.falseEasting,
                                    s.falseNorthing};
    const ScaledParameters scaled{s.originLatitude * rad,
                                  s.centralMeridian * rad,
                                  s.scaleFactor,
                                  s.falseEasting,
                                  s.falseNorthing};
    switch (s.type) {
        case CoordinateSystemType::Utm:
            ASSERT_EQ(engine.SetUtmParameters(d, {s.zone, 1}), 0);
            ASSERT_EQ(engine.SetUtmHemisphere(d, s.hemisphere), 0);
            break;
        case CoordinateSystemType::AlbersEqualAreaConic: engine.SetAlbersParameters(d, two); break;
        case CoordinateSystemType::LambertConformalConic2:
            engine.SetLambert2Parameters(d, two);
            break;
        case CoordinateSystemType::LambertConformalConic1:
            engine.SetLambert1Parameters(d, scaled);
            break;
        case CoordinateSystemType::Mercator: engine.SetMercatorParameters(d, scaled); break;
        case CoordinateSystemType::TransverseMercator:
            engine.SetTransverseMercatorParameters(d, scaled);
            break;
        // NZMG has no parameters beyond its datum.
        case CoordinateSystemType::NewZealandMapGrid: break;
    }
}

// This always sets the input side, and a UTM point carries the side's zone and hemisphere.
inline void SetPoint(CoordinateEngine& engine, const SideSetup& input, double x, double y) {
    if (input.type == CoordinateSystemType::Utm)
        engine.SetUtmCoordinates(CoordinateDirection::Input, {x, y, input.zone, input.hemisphere});
    else
        engine.SetMapCoordinates(CoordinateDirection::Input, input.type, {x, y});
}

// Reads the output side in the form its system uses, UTM or map coordinates.
inline std::pair<double, double> Result(const CoordinateEngine& engine, const SideSetup& output) {
    if (output.type == CoordinateSystemType::Utm) {
        UtmCoordinates p;
        engine.GetUtmCoordinates(CoordinateDirection::Output, p);
        return {p.easting, p.northing};
    }
    MapCoordinates p;
    engine.GetMapCoordinates(CoordinateDirection::Output, output.type, p);
    return {p.easting, p.northing};
}

// Returns the 1-based index that SetDatum takes; an unknown code adds a non-fatal failure and
// falls back to index 1 so the test can keep going.
inline int DatumIndex(const CoordinateEngine& engine, const std::string& code) {
    for (std::size_t i = 0; i < engine.datums().size(); ++i)
        if (engine.datums()[i].code == code) return int(i) + 1;
    ADD_FAILURE() << "no datum " << code;
    return 1;
}

inline std::string ReadText(const std::string& path) {
    // Binary mode keeps the text byte for byte, with no newline translation.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Any existing file is truncated.
inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::string FormatG(double value) {
    char text[40];
    // Seventeen significant digits reproduce any double exactly, so the reference script reads the
    // same input point the engine converted.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}
