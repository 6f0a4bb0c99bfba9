// A tool's parameters described once: for each field its name (the command-line option), the
// window's control, caption and hint, its range or list, and the member of the settings struct
// it sets. A tool's table is a function over a settings struct, beside that struct; built over a
// default-constructed struct, the targets hold the defaults. The window binds its controls to
// the table, the command line makes its options from it, and `--help` lists them from it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/number_formats.h"

struct ToolField {
    enum class Kind { Whole, Real, Switch, Format };

    Kind kind = Kind::Whole;
    std::string option;   // the command-line option without "--": "x-byte"
    std::string control;  // the window's objectName: "XbyteLocField"; empty: no window control
    std::string caption;  // the window's caption: "X byte pos"
    std::string hint;     // the window's hint, and the line --help shows
    // What --help says where the window's control has no hint, or where the hint does not fit
    // the option (a switch that turns off what the window's check box turns on).
    std::string commandHelp;
    // What --help shows as the option's value: "N", "X", "FORMAT" by kind where empty; "MS".
    std::string argument;
    // Whole and Real: the range the window accepts. The command line takes any value of the
    // type; the algorithm says what it makes of one outside.
    double minimum = 0, maximum = 0;
    // Format: the formats the window offers, in list order. The command line takes any format
    // unless `onlyOffered`.
    HeaderValueFormats formats;
    bool onlyOffered = false;
    // The window's list says "float" in full: "32 bit ieee float" (HeaderValueFormatLongText).
    bool longFormatTexts = false;
    // Switch: the option turns the target off ("--no-labels"); the window's check box shows the
    // target itself ("Draw labels", on by default).
    bool negated = false;
    // Older option spellings the command line still takes; --help does not list them.
    std::vector<std::string> aliases;
    // How the window departs from the table, said once (a limit of its own, a reset on showing).
    std::string windowNote;
    // The command line refuses a value outside minimum..maximum as a usage error.
    bool commandChecksRange = false;
    bool openRange = false;  // the range's ends themselves are refused too
    // What an option not given means on the command line, where that is not the target's value
    // ("the file's last"); empty: the target's value.
    std::string commandDefault;
    // Set when the command line gives the option, for a setting that only counts when given.
    bool* given = nullptr;

    // The member the field sets: exactly one is not null.
    int32_t* whole = nullptr;
    double* real = nullptr;  // a Real field sets one of real and single
    float* single = nullptr;
    bool* flag = nullptr;
    HeaderValueFormat* format = nullptr;

    // The line --help shows.
    const std::string& helpText() const { return commandHelp.empty() ? hint : commandHelp; }
    // The text of `format` in the window's list.
    const char* formatText(HeaderValueFormat f) const {
        return longFormatTexts ? HeaderValueFormatLongText(f) : HeaderValueFormatText(f);
    }
    // The target's value as the command line and --help write it: "73", "2.5", "int32", "off".
    std::string valueText() const;

    // Fluent setters for the table functions.
    ToolField& named(std::string objectName) {
        control = std::move(objectName);
        return *this;
    }
    ToolField& alias(std::initializer_list<const char*> names) {
        aliases.insert(aliases.end(), names.begin(), names.end());
        return *this;
    }
    ToolField& note(std::string text) {
        windowNote = std::move(text);
        return *this;
    }
    ToolField& helpSays(std::string text) {
        commandHelp = std::move(text);
        return *this;
    }
    ToolField& takes(std::string name) {
        argument = std::move(name);
        return *this;
    }
    ToolField& longTexts() {
        longFormatTexts = true;
        return *this;
    }
    ToolField& turnsOff() {
        negated = true;
        return *this;
    }
    ToolField& strict() {
        onlyOffered = true;
        return *this;
    }
    ToolField& checked() {
        commandChecksRange = true;
        return *this;
    }
    ToolField& checkedBetween() {
        commandChecksRange = openRange = true;
        return *this;
    }
    ToolField& marks(bool& target, std::string meaningWhenAbsent) {
        given = &target;
        commandDefault = std::move(meaningWhenAbsent);
        return *this;
    }
};

using ToolFields = std::vector<ToolField>;

ToolField WholeField(std::string option, int32_t& target, double minimum, double maximum,
                     std::string caption, std::string hint);
ToolField RealField(std::string option, double& target, double minimum, double maximum,
                    std::string caption, std::string hint);
ToolField RealField(std::string option, float& target, double minimum, double maximum,
                    std::string caption, std::string hint);
// A real number of no range the table states (the window takes it as a text of its own).
ToolField AnyRealField(std::string option, double& target, std::string caption, std::string hint);
ToolField SwitchField(std::string option, bool& target, std::string caption, std::string hint);
ToolField FormatField(std::string option, HeaderValueFormat& target, HeaderValueFormats formats,
                      std::string caption, std::string hint);
// The byte position of a word of `formats`: 1 up to the last position at which a word of one of
// them still fits in the trace header.
ToolField BytePositionField(std::string option, int32_t& target, const HeaderValueFormats& formats,
                            std::string caption, std::string hint);

// The field of `option` (or of one of its aliases); throws std::out_of_range when the table has
// none, a fault of the caller's.
const ToolField& FieldNamed(const ToolFields& fields, const std::string& option);
// The table's fields as lines of a parameter list: "caption (--option): hint; default D".
std::vector<std::string> FieldListLines(const ToolFields& fields);
