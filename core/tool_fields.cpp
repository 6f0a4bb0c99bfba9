/*
 * Builds the table entries that bind one tool parameter to a member of its settings struct and
 * renders them as text. Each builder funnels into Aimed, which stores the option, captions and
 * range and points exactly one of the typed target pointers at the caller's variable; the field
 * therefore only reads and writes through references that must outlive it. valueText writes the
 * target's current value. FieldNamed looks fields up by option or alias, and FieldListLines
 * composes the --help parameter list from the captions, ranges, format lists and defaults.
 */
#include "core/tool_fields.h"

#include <cmath>
#include <limits>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <utility>

// Dereferences the pointer that matches `kind`, so a field must come from the builders below,
// which set that pointer.
std::string ToolField::valueText() const {
    switch (kind) {
        case Kind::Whole: return std::to_string(*whole);
        case Kind::Real: {
            std::ostringstream out;
            out.precision(15);
            // A double target is written with 15 significant digits.
            if (real) {
                out << *real;
                return out.str();
            }
            // A float as the shortest number that reads back as it: 0.05, not the double
            // 0.0500000007450581 it widens to; and 10, not 1e+01, where a number of usual size
            // needs no exponent.
            const float magnitude = std::fabs(*single);
            // Magnitudes from 1e-4 up to 1e15, and zero, must be written without an exponent.
            const bool plain = magnitude == 0 || (magnitude >= 1e-4f && magnitude < 1e15f);
            // Tries 1 to 9 significant digits and keeps the first text that strtof reads back as
            // the same float. For 0.05f, one digit already gives "0.05". For 10.0f, one digit
            // gives "1e+01", which is skipped, and two digits give "10".
            for (int digits = 1; digits <= 9; ++digits) {
                std::ostringstream shortest;
                shortest.precision(digits);
                shortest << *single;
                const std::string text = shortest.str();
                if (plain && text.find('e') != std::string::npos) continue;
                if (std::strtof(text.c_str(), nullptr) == *single) return text;
            }
            // Reached when no attempt reads back equal, as for NaN, which never compares equal;
            // the value is then written as a double.
            out << double(*single);
            return out.str();
        }
        case Kind::Switch: return *flag ? "on" : "off";
        case Kind::Format: return HeaderValueFormatName(*format);
    }
    // Only reached for a kind value outside the enumerators.
    return std::string();
}

namespace {
// A field of `kind` whose target is `target`, held in the member `pointer` of the field.
template <typename Target>
ToolField Aimed(ToolField::Kind kind, Target* ToolField::*pointer, Target& target,
                std::string option, double minimum, double maximum, std::string caption,
                std::string hint) {
    // The range, captions and option are set here, and exactly one target pointer is set through
    // `pointer`. Each builder therefore leaves the other four pointers null.
    ToolField field;
    field.kind = kind;
    field.option = std::move(option);
    field.caption = std::move(caption);
    field.hint = std::move(hint);
    // Stores the address of the caller's variable; the field reads and writes it later, so that
    // variable must outlive the field.
    field.*pointer = &target;
    field.minimum = minimum;
    field.maximum = maximum;
    return field;
}
}  // namespace

ToolField WholeField(std::string option, int32_t& target, double minimum, double maximum,
                     std::string caption, std::string hint) {
    // Every Aimed-based builder hands the range through unchanged; none of them checks that
    // minimum is not above maximum.
    return Aimed(ToolField::Kind::Whole, &ToolField::whole, target, std::move(option), minimum,
                 maximum, std::move(caption), std::move(hint));
}

ToolField RealField(std::string option, double& target, double minimum, double maximum,
                    std::string caption, std::string hint) {
    return Aimed(ToolField::Kind::Real, &ToolField::real, target, std::move(option), minimum,
                 maximum, std::move(caption), std::move(hint));
}

ToolField RealField(std::string option, float& target, double minimum, double maximum,
                    std::string caption, std::string hint) {
    // Same as the double overload, but the target is a float, so valueText takes its shortest-text
    // path.
    return Aimed(ToolField::Kind::Real, &ToolField::single, target, std::move(option), minimum,
                 maximum, std::move(caption), std::move(hint));
}

ToolField AnyRealField(std::string option, double& target, std::string caption, std::string hint) {
    // Infinite ends mark the range as unstated; FieldListLines prints a range only when both ends
    // are finite.
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    return RealField(
        std::move(option), target, -kInfinity, kInfinity, std::move(caption), std::move(hint));
}

ToolField SwitchField(std::string option, bool& target, std::string caption, std::string hint) {
    // Switch fields have no range, so it is left at 0..0.
    return Aimed(ToolField::Kind::Switch, &ToolField::flag, target, std::move(option), 0, 0,
                 std::move(caption), std::move(hint));
}

ToolField FormatField(std::string option, HeaderValueFormat& target, HeaderValueFormats formats,
                      std::string caption, std::string hint) {
    ToolField field = Aimed(ToolField::Kind::Format, &ToolField::format, target, std::move(option),
                            0, 0, std::move(caption), std::move(hint));
    // The offered list is stored in the order the window's list shows it.
    field.formats = std::move(formats);
    return field;
}

ToolField BytePositionField(std::string option, int32_t& target, const HeaderValueFormats& formats,
                            std::string caption, std::string hint) {
    // The upper end comes from LastTraceHeaderBytePosition(formats), so the range narrows as wider
    // formats are offered.
    return WholeField(std::move(option),
                      target,
                      1,
                      LastTraceHeaderBytePosition(formats),
                      std::move(caption),
                      std::move(hint));
}

const ToolField& FieldNamed(const ToolFields& fields, const std::string& option) {
    // Fields are searched in table order, checking each field's option before its aliases, so the
    // first field claiming a name wins.
    for (const ToolField& field : fields) {
        if (field.option == option) return field;
        for (const std::string& alias : field.aliases)
            if (alias == option) return field;
    }
    throw std::out_of_range("no field --" + option);
}

std::vector<std::string> FieldListLines(const ToolFields& fields) {
    std::vector<std::string> lines;
    for (const ToolField& field : fields) {
        std::string line = field.caption + " (--" + field.option + ")";
        if (!field.helpText().empty()) line += ": " + field.helpText();
        // AnyRealField's infinite ends fail this test, so no range is printed for it.
        const bool ranged = std::isfinite(field.minimum) && std::isfinite(field.maximum);
        if ((field.kind == ToolField::Kind::Whole || field.kind == ToolField::Kind::Real) &&
            ranged) {
            std::ostringstream range;
            range.precision(15);
            // Printed with 15 digits, so a maximum of INT32_MAX appears in full as 2147483647
            // instead of in exponent form.
            range << field.minimum << " to " << field.maximum;
            line += "; " + range.str();
        }
        if (field.kind == ToolField::Kind::Format) {
            line += "; ";
            for (std::size_t i = 0; i < field.formats.size(); ++i)
                line += (i ? ", " : "") + std::string(field.formatText(field.formats[i]));
        }
        // Example line: "first trace (--first-trace): first trace; 1 to 2147483647; default 1".
        // commandDefault replaces the target's value where it is set.
        line += "; default " +
                (field.commandDefault.empty() ? field.valueText() : field.commandDefault);
        if (field.negated) line += ", the option turns it off";
        if (!field.windowNote.empty()) line += " (" + field.windowNote + ")";
        lines.push_back(line);
    }
    return lines;
}
