/*
 * Turns the two panels' settings into a configured CoordinateEngine and converts single points
 * with it. DatumListTexts and ProjectionListTexts build the combo texts; PrepareConversion looks
 * up both systems, sets them and both datums, then applies each side's projection parameters,
 * returning at the first failure after reporting it through Interaction. The ConversionSetup it
 * returns then feeds ConvertPoint, which sets the input point, runs the engine and reads the
 * output point. The engine's lists are numbered from 1, the combos' from 0.
 */
#include "tools/nav/coordinate_setup.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/interaction.h"
#include "tools/nav/engine/engine_text.h"

namespace {

constexpr double kRadiansPerDegree = M_PI / 180.0;

void ShowError(Interaction& ui, const std::string& text) {
    ui.message(MessageKind::Error, text, "Error", MessageButtons::Ok);
}

// A parsed angle in radians; an empty field counts as invalid, as no value was given.
bool Angle(bool latitude, const std::string& text, double& radians) {
    double degrees = 0;
    bool empty = false;
    const int result =
        latitude ? ParseLatitude(text, degrees, &empty) : ParseLongitude(text, degrees, &empty);
    // A parser error and an empty text both fail, and on failure radians is left as it was; on
    // success 45 degrees becomes about 0.7854 radians.
    if (result != 0 || empty) return false;
    radians = degrees * kRadiansPerDegree;
    return true;
}

// Trims only spaces, then needs a whole base-10 long with nothing after it: " 54 " gives 54, while
// "", "5a" and an out-of-range value, flagged by errno, fail.
bool ParseInteger(const std::string& text, long& value) {
    std::size_t first = 0, last = text.size();
    while (first < last && text[first] == ' ') ++first;
    while (last > first && text[last - 1] == ' ') --last;
    if (first == last) return false;
    const std::string trimmed = text.substr(first, last - first);
    char* end = nullptr;
    errno = 0;
    value = std::strtol(trimmed.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

}  // namespace

std::vector<std::string> DatumListTexts(const CoordinateEngine& engine, Interaction& ui) {
    std::vector<std::string> texts;
    int count = 0;
    if (engine.GetDatumCount(count) != 0) {
        // The engine knows why (the folders tried, the file and line at fault); without it the
        // user could not mend the installation.
        std::string text = "Error getting datum count!";
        if (!engine.initializeError().empty()) text += "\n" + engine.initializeError();
        // The list comes back empty after a count failure whether or not the message is shown; the
        // message appears only when takeLoadFailureNotice returns true.
        if (engine.takeLoadFailureNotice()) ShowError(ui, text);
        return texts;
    }
    for (int i = 1; i <= count; ++i) {
        std::string code, name;
        engine.GetDatumCode(i, code);
        engine.GetDatumName(i, name);
        char start[16];
        // %-8s pads the code with spaces to eight characters, so a three-letter code gets five
        // spaces before its name; a code of 16 or more characters is cut to 15 by the buffer.
        std::snprintf(start, sizeof start, "%-8s", code.c_str());
        texts.push_back(start + name);
    }
    return texts;
}

std::vector<std::string> ProjectionListTexts(const CoordinateEngine& engine, Interaction& ui) {
    std::vector<std::string> texts;
    int count = 0;
    if (engine.GetCoordinateSystemCount(count) != 0) {
        ShowError(ui, "Error getting coordinate system count!");
        return texts;
    }
    for (int i = 1; i <= kCoordinateSystemCount; ++i) {
        std::string name;
        engine.GetCoordinateSystemName(i, name);
        texts.push_back(name);
    }
    return texts;
}

// Returns true on failure, with the reason already shown, and false when the parameters were set
// or the type needs none; any direction other than Input or Output counts as a failure with no
// message.
bool ApplyProjectionParameters(CoordinateEngine& engine, CoordinateDirection direction,
                               CoordinateSystemType type, const CoordinateSideSettings& side,
                               Interaction& ui) {
    if (direction != CoordinateDirection::Input && direction != CoordinateDirection::Output)
        return true;
    std::vector<std::string> items;
    TwoParallelParameters two;
    ScaledParameters scaled;
    switch (type) {
        case CoordinateSystemType::Utm: {
            long zone = 0;
            // The zone must parse and lie in 1 to 60, so "61" or an empty text gives Invalid Zone
            // and nothing is set.
            if (!ParseInteger(side.zone, zone) || zone < 1 || zone > 60) {
                items.push_back("Invalid Zone");
                break;
            }
            engine.SetUtmParameters(direction, {int32_t(zone), 1});
            engine.SetUtmHemisphere(direction, side.hemisphere);
            break;
        }
        case CoordinateSystemType::AlbersEqualAreaConic:
        case CoordinateSystemType::LambertConformalConic2:
            // All four angles are checked before stopping, so one message lists every bad field.
            if (!Angle(false, side.centralMeridian, two.centralMeridian))
                items.push_back("Invalid Central Meridian");
            if (!Angle(true, side.originLatitude, two.originLatitude))
                items.push_back("Invalid Origin Latitude");
            if (!Angle(true, side.firstStandardParallel, two.standardParallel1))
                items.push_back("Invalid 1st Standard Parallel");
            if (!Angle(true, side.secondStandardParallel, two.standardParallel2))
                items.push_back("Invalid 2nd Standard Parallel");
            if (!items.empty()) break;
            two.falseEasting = side.falseEasting;
            two.falseNorthing = side.falseNorthing;
            if (type == CoordinateSystemType::AlbersEqualAreaConic)
                engine.SetAlbersParameters(direction, two);
            else
                engine.SetLambert2Parameters(direction, two);
            break;
        case CoordinateSystemType::LambertConformalConic1:
        case CoordinateSystemType::Mercator:
        case CoordinateSystemType::TransverseMercator:
            if (!Angle(false, side.centralMeridian, scaled.centralMeridian))
                items.push_back("Invalid Central Meridian");
            if (!Angle(true, side.originLatitude, scaled.originLatitude))
                items.push_back("Invalid Origin Latitude");
            if (!items.empty()) break;
            scaled.scaleFactor = side.scaleFactor;
            scaled.falseEasting = side.falseEasting;
            scaled.falseNorthing = side.falseNorthing;
            if (type == CoordinateSystemType::LambertConformalConic1)
                engine.SetLambert1Parameters(direction, scaled);
            else if (type == CoordinateSystemType::Mercator)
                engine.SetMercatorParameters(direction, scaled);
            else
                engine.SetTransverseMercatorParameters(direction, scaled);
            break;
        // New Zealand Map Grid takes no parameters and so never fails here.
        case CoordinateSystemType::NewZealandMapGrid: break;
    }
    if (items.empty()) return false;
    // The message is "Error:", then a prefix built from direction and type, then the items added
    // by AppendErrorItem with newline separators.
    std::string text = "Error:\n";
    std::string prefix;
    FormatErrorPrefix(direction, type, "\n", prefix);
    text += prefix;
    for (const std::string& item : items) AppendErrorItem(item, "\n", text);
    ShowError(ui, text);
    return true;
}

std::optional<ConversionSetup> PrepareConversion(CoordinateEngine& engine,
                                                 const CoordinateSideSettings& input,
                                                 const CoordinateSideSettings& output,
                                                 Interaction& ui) {
    ConversionSetup setup;
    // Engine indices are the combo indices plus one; both types are looked up first, so a failed
    // lookup returns before any Set call on the engine.
    if (engine.GetCoordinateSystemType(input.projectionIndex + 1, setup.inputType) != 0) {
        ShowError(ui, "Error getting input coordinate system!");
        return std::nullopt;
    }
    if (engine.GetCoordinateSystemType(output.projectionIndex + 1, setup.outputType) != 0) {
        ShowError(ui, "Error getting output coordinate system!");
        return std::nullopt;
    }
    engine.SetCoordinateSystem(CoordinateDirection::Input, setup.inputType);
    engine.SetCoordinateSystem(CoordinateDirection::Output, setup.outputType);
    // From here a failure returns with the engine already partly configured.
    if (engine.SetDatum(CoordinateDirection::Input, input.datumIndex + 1) != 0) {
        ShowError(ui, "Input datum error");
        return std::nullopt;
    }
    if (engine.SetDatum(CoordinateDirection::Output, output.datumIndex + 1) != 0) {
        ShowError(ui, "Output datum error");
        return std::nullopt;
    }
    // ApplyProjectionParameters has already shown its detailed list, so a bad field produces two
    // messages, that list and then this summary.
    if (ApplyProjectionParameters(engine, CoordinateDirection::Input, setup.inputType, input, ui)) {
        ShowError(ui, "Input parameters incorrect");
        return std::nullopt;
    }
    if (ApplyProjectionParameters(
            engine, CoordinateDirection::Output, setup.outputType, output, ui)) {
        ShowError(ui, "Output parameters incorrect");
        return std::nullopt;
    }
    // The zone is kept for SetInputPoint; for a UTM input the parse already succeeded in range
    // above, and for other types the 0 fallback is never read.
    long zone = 0;
    setup.inputZone = ParseInteger(input.zone, zone) ? int(zone) : 0;
    setup.inputHemisphere = input.hemisphere;
    return setup;
}

void SetInputPoint(CoordinateEngine& engine, const ConversionSetup& setup, double x, double y) {
    // For UTM, x and y are easting and northing in the zone and hemisphere fixed at setup, so
    // every point of a run shares one zone.
    if (setup.inputType == CoordinateSystemType::Utm)
        engine.SetUtmCoordinates(CoordinateDirection::Input,
                                 {x, y, setup.inputZone, setup.inputHemisphere});
    else
        engine.SetMapCoordinates(CoordinateDirection::Input, setup.inputType, {x, y});
}

PointConversion GetOutputPoint(const CoordinateEngine& engine, const ConversionSetup& setup) {
    PointConversion result;
    result.done = true;
    if (setup.outputType == CoordinateSystemType::Utm) {
        UtmCoordinates point;
        engine.GetUtmCoordinates(CoordinateDirection::Output, point);
        result.x = point.easting;
        result.y = point.northing;
    } else {
        MapCoordinates point;
        engine.GetMapCoordinates(CoordinateDirection::Output, setup.outputType, point);
        result.x = point.easting;
        result.y = point.northing;
    }
    return result;
}

PointConversion ConvertPoint(CoordinateEngine& engine, const ConversionSetup& setup, double x,
                             double y) {
    SetInputPoint(engine, setup, x, y);
    const int status = engine.Convert();
    // A warning counts as done even beside an error flag; the engine flags an error only when
    // it has no finite result, so a warning never comes with garbage.
    if (status == 0 || (status & (InputWarning | OutputWarning)))
        return GetOutputPoint(engine, setup);
    // Input error is reported before output error; a nonzero status carrying neither error bit
    // returns the default result with failed unset.
    PointConversion result;
    if (status & InputError) {
        result.failed = true;
        engine.GetConversionStatusText(CoordinateDirection::Input, "\n", result.errorText);
    } else if (status & OutputError) {
        result.failed = true;
        engine.GetConversionStatusText(CoordinateDirection::Output, "\n", result.errorText);
    }
    return result;
}

// Needs a whole finite number after trimming spaces: "10", "-100" and " 1e2 " pass, while "", "-",
// "1x", "inf" and "1e999", whose overflow sets errno, report an error and return nothing.
std::optional<double> ParseScaler(const std::string& text, Interaction& ui) {
    std::size_t first = 0, last = text.size();
    while (first < last && text[first] == ' ') ++first;
    while (last > first && text[last - 1] == ' ') --last;
    const std::string trimmed = text.substr(first, last - first);
    char* end = nullptr;
    errno = 0;
    // An empty text skips strtod, and the check below tests emptiness first, so end, still null
    // then, is never read.
    const double value = trimmed.empty() ? 0 : std::strtod(trimmed.c_str(), &end);
    if (trimmed.empty() || errno != 0 || *end != '\0' || !std::isfinite(value)) {
        ui.message(MessageKind::Error,
                   "'" + text + "' is not a valid floating point value",
                   "Error",
                   MessageButtons::Ok);
        return std::nullopt;
    }
    return value;
}
