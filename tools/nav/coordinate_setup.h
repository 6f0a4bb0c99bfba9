// What both converter windows do with their two coordinate panels, without the widgets: the
// texts of the datum and projection lists, checking a side's fields and handing them to the
// engine, the preparation before a conversion and the conversion of one point.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/nav/engine/coordinate_engine.h"

class Interaction;

// The fields of one panel, as typed.
struct CoordinateSideSettings {
    int datumIndex = 0;       // 0-based entry of the datum list
    int projectionIndex = 0;  // 0-based entry of the projection list
    std::string zone = "54";
    char hemisphere = 'S';
    std::string centralMeridian = "000 00 00.0E";
    std::string originLatitude = "45 00 00.0S";
    std::string firstStandardParallel = "00 00 00.0S";
    std::string secondStandardParallel = "00 00 0.0S";
    double falseEasting = 0;
    double falseNorthing = 0;
    double scaleFactor = 1;
};

// The datum list: "%-8s%s" of each datum's code and name. Empty after "Error getting datum
// count!" when the engine has no datums.
std::vector<std::string> DatumListTexts(const CoordinateEngine& engine, Interaction& ui);
// The seven systems' names; empty after "Error getting coordinate system count!".
std::vector<std::string> ProjectionListTexts(const CoordinateEngine& engine, Interaction& ui);

// Checks the side's fields for `type` and hands them to the engine. Returns true when they
// failed, after the detailed message ("Error:", the side and system, one line per field).
bool ApplyProjectionParameters(CoordinateEngine& engine, CoordinateDirection direction,
                               CoordinateSystemType type, const CoordinateSideSettings& side,
                               Interaction& ui);

// What a prepared conversion needs for each point.
struct ConversionSetup {
    CoordinateSystemType inputType = CoordinateSystemType::Utm;
    CoordinateSystemType outputType = CoordinateSystemType::Utm;
    int inputZone = 0;
    char inputHemisphere = 'S';
};

// Sets both sides on the engine, in the order and with the messages the converters show; empty
// after a shown failure.
std::optional<ConversionSetup> PrepareConversion(CoordinateEngine& engine,
                                                 const CoordinateSideSettings& input,
                                                 const CoordinateSideSettings& output,
                                                 Interaction& ui);

struct PointConversion {
    bool done = false;    // x and y hold the converted point
    bool failed = false;  // an error flag was set; errorText says why
    double x = 0, y = 0;
    std::string errorText;  // the failing side's status text, items on lines of their own
};

void SetInputPoint(CoordinateEngine& engine, const ConversionSetup& setup, double x, double y);
PointConversion GetOutputPoint(const CoordinateEngine& engine, const ConversionSetup& setup);
// SetInputPoint, Convert and the reading of its status.
PointConversion ConvertPoint(CoordinateEngine& engine, const ConversionSetup& setup, double x,
                             double y);

// A scaler typed in a combo: a decimal number. Otherwise "'text' is not a valid floating point
// value" is shown and the result is empty.
std::optional<double> ParseScaler(const std::string& text, Interaction& ui);
