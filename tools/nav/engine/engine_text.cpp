/*
 * Parses typed angles into decimal degrees and builds the engine's error texts. ParseLongitude and
 * ParseLatitude both go through ParseAngle. ParseAngle trims blanks and reads an optional leading
 * sign or trailing hemisphere letter. It then splits the rest into up to three parts at blanks,
 * slashes or colons and checks the range of each part. FormatErrorPrefix starts an error text from
 * a side and a system label, and AppendErrorItem then adds items, each followed by the separator.
 */
#include "tools/nav/engine/engine_text.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '/' || c == ':'; }

// Degrees, minutes and seconds in one text; `positive` and `negative` are the two hemisphere
// letters the kind of angle takes, `other1`/`other2` the two letters of the other kind.
int ParseAngle(const std::string& raw, double low, double high, char positive, char negative,
               double& degrees, bool* empty) {
    // Only spaces are trimmed; a tab is kept and later makes the text invalid.
    if (empty) *empty = false;
    std::size_t first = 0, last = raw.size();
    while (first < last && raw[first] == ' ') ++first;
    while (last > first && raw[last - 1] == ' ') --last;
    const std::string text = raw.substr(first, last - first);
    // An empty or all-blank text returns success without touching `degrees`.
    if (text.empty()) {
        if (empty) *empty = true;
        return 0;
    }

    bool negated = false;
    bool sign = false;
    int dots = 0, separators = 0, digits = 0;
    std::size_t end = text.size();
    // A trailing letter is compared in upper case, so "45n" reads as north; a letter of the other
    // kind, such as 'E' on a latitude, is refused.
    const char letter = char(std::toupper(static_cast<unsigned char>(text.back())));
    if (std::isalpha(static_cast<unsigned char>(text.back()))) {
        if (letter != positive && letter != negative) return 1;
        negated = letter == negative;
        --end;
    }
    // This pass only validates characters. A sign is allowed only at position 0, and at most one
    // point in the whole text, so "10.5 20.5" is refused. It also allows at most three separators
    // and needs at least one digit.
    for (std::size_t i = 0; i < end; ++i) {
        const char c = text[i];
        if ((c == '+' || c == '-') && i == 0) {
            sign = true;
            negated = c == '-';
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            ++digits;
        } else if (c == '.') {
            if (++dots > 1) return 1;
        } else if (IsSeparator(c)) {
            if (++separators > 3) return 1;
        } else {
            return 1;  // a letter before the end, a second sign, anything else
        }
    }
    if (sign && end < text.size()) return 1;  // a sign and a hemisphere letter together
    if (digits == 0) return 1;

    std::vector<double> parts;
    // This pass skips the sign and splits at runs of separators, so "10  20" gives two parts with
    // no empty part between; the hemisphere letter lies beyond `end`.
    std::size_t i = sign ? 1 : 0;
    while (i < end) {
        while (i < end && IsSeparator(text[i])) ++i;
        std::size_t j = i;
        while (j < end && !IsSeparator(text[j])) ++j;
        if (j > i) {
            const std::string part = text.substr(i, j - i);
            if (part == ".") return 1;
            parts.push_back(std::strtod(part.c_str(), nullptr));
        }
        i = j;
    }
    // Missing minutes or seconds count as 0 once the list is padded to three.
    if (parts.empty() || parts.size() > 3) return 1;
    parts.resize(3, 0.0);
    const double whole = parts[0], minutes = parts[1], seconds = parts[2];
    if (minutes < 0 || minutes >= 60 || seconds < 0 || seconds >= 60) return 1;
    // The degree part alone is checked against the bounds first, and a bound itself takes no
    // minutes or seconds: for a latitude, "90 0 1" fails here.
    const double signedWhole = negated ? -whole : whole;
    if (signedWhole < low || signedWhole > high) return 1;
    if ((signedWhole == low || signedWhole == high) && (minutes != 0 || seconds != 0)) return 1;
    // Example: "45 30 36S" gives 45 + 0.5 + 0.01 = 45.51, negated to -45.51.
    double value = whole + minutes / 60.0 + seconds / 3600.0;
    if (negated) value = -value;
    if (value < low || value > high) return 1;  // "89.9 30" would pass the checks above
    degrees = value;
    return 0;
}

}  // namespace

int ParseLongitude(const std::string& text, double& degrees, bool* empty) {
    return ParseAngle(text, -180.0, 360.0, 'E', 'W', degrees, empty);
}

int ParseLatitude(const std::string& text, double& degrees, bool* empty) {
    return ParseAngle(text, -90.0, 90.0, 'N', 'S', degrees, empty);
}

// A value outside the enum falls through the switch and gets an empty label.
const char* CoordinateSystemLabel(CoordinateSystemType type) {
    switch (type) {
        case CoordinateSystemType::Utm: return " UTM Coordinates:";
        case CoordinateSystemType::AlbersEqualAreaConic:
            return " Albers Equal Area Conic Projection:";
        case CoordinateSystemType::LambertConformalConic1:
            return " Lambert Conformal Conic (1 parallel) Projection:";
        case CoordinateSystemType::LambertConformalConic2:
            return " Lambert Conformal Conic (2 parallel) Projection:";
        case CoordinateSystemType::Mercator: return " Mercator Projection:";
        case CoordinateSystemType::NewZealandMapGrid: return " New Zealand Map Grid Projection:";
        case CoordinateSystemType::TransverseMercator: return " Transverse Mercator Projection:";
    }
    return "";
}

// A type outside 0..6 returns 1 and leaves `text` unchanged. Otherwise `text` is replaced, not
// appended to: Output, Mercator and ", " give "Output Mercator Projection:, , ".
int FormatErrorPrefix(CoordinateDirection direction, CoordinateSystemType type,
                      const std::string& separator, std::string& text) {
    const int index = int(type);
    if (index < 0 || index >= kCoordinateSystemCount) return 1;
    text = direction == CoordinateDirection::Input ? "Input" : "Output";
    text += CoordinateSystemLabel(type);
    text += separator;
    text += separator;
    return 0;
}

// Always returns 0; items follow the prefix in call order.
int AppendErrorItem(const std::string& item, const std::string& separator, std::string& text) {
    text += item;
    text += separator;
    return 0;
}
