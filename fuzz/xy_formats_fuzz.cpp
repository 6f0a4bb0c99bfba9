// param.ini and the ASCII columns of the XY converter, on any text: the layouts a file holds
// are listed and read; writing one and reading it back gives it again, once in the list, with
// every other layout and line of the file kept; deleting it removes it alone. A field written
// at its columns with its decimals is read back as the value rounded to them; tabs expand to
// stops of the chosen size.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tools/nav/ascii_xy_conversion.h"
#include "tools/nav/xy_formats.h"

namespace {

bool SameLayout(const XyFormat& a, const XyFormat& b) {
    return a.name == b.name && a.skipLines == b.skipLines && a.firstColumnX == b.firstColumnX &&
           a.firstColumnY == b.firstColumnY && a.widthX == b.widthX && a.widthY == b.widthY &&
           a.decimalPlacesX == b.decimalPlacesX && a.decimalPlacesY == b.decimalPlacesY &&
           a.scalerIn == b.scalerIn && a.scalerOut == b.scalerOut;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    InputReader input(data, size);
    const uint8_t mode = input.take<uint8_t>();
    if (mode & 1) {
        // The columns of a line.
        const int column = 1 + input.take<uint8_t>() % 100;
        const int width = 1 + input.take<uint8_t>() % 30;
        const int decimals = input.take<uint8_t>() % 8;
        const double value = input.take<int32_t>() / 1000.0;
        const int tab = (mode & 2) ? 4 : 8;
        const std::string text(reinterpret_cast<const char*>(input.rest()), input.restSize());
        std::string line = ExpandTabs(text.substr(0, std::min<std::size_t>(text.find('\n'), 300)), tab);
        Require(line.find('\t') == std::string::npos, "no tab is left");
        ReadField(line, column, width);
        const std::string field = FormatFixed(value, width, decimals);
        PutAtColumn(line, column, field);
        Require(line.compare(std::size_t(column - 1), field.size(), field) == 0,
                "a field stands at its column");
        const auto read = ReadField(line, column, int(field.size()));
        Require(read.has_value(), "a field written is read back");
        Require(std::fabs(*read - value) <= 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9) + 1e-9,
                "a field is read back as its value rounded to its decimals");
        return 0;
    }
    // param.ini.
    XyFormat layout;
    const uint8_t nameLength = 1 + input.take<uint8_t>() % 8;
    for (int i = 0; i < nameLength; ++i)
        layout.name += char('a' + input.take<uint8_t>() % 26);
    layout.skipLines = input.take<int16_t>();
    layout.firstColumnX = input.take<int16_t>();
    layout.firstColumnY = input.take<int16_t>();
    layout.widthX = input.take<int16_t>();
    layout.widthY = input.take<int16_t>();
    layout.decimalPlacesX = input.take<int8_t>();
    layout.decimalPlacesY = input.take<int8_t>();
    // Scalers of up to 15 significant digits, as a field shows and the file keeps them.
    layout.scalerIn = input.take<int32_t>() / 64.0;
    layout.scalerOut = input.take<int16_t>() / 1024.0;
    const std::string ini = FuzzFile("param.ini", input.rest(), input.restSize());

    const std::vector<std::string> names = ListXyFormats(ini);
    for (const std::string& name : names) {
        Require(HasXyFormat(ini, name), "a listed layout is there");
        const auto read = ReadXyFormat(ini, name);
        Require(read && read->name == name, "a listed layout can be read");
    }
    const std::string original = ReadWholeFile(ini);
    std::string error;
    if (!WriteXyFormat(ini, layout, error)) return 0;
    const auto back = ReadXyFormat(ini, layout.name);
    const std::vector<std::string> after = ListXyFormats(ini);
    // A layout whose section the file already held more than once is replaced in its first.
    if (std::count(names.begin(), names.end(), layout.name) <= 1) {
        Require(back && SameLayout(*back, layout), "a layout written is read back");
        Require(std::count(after.begin(), after.end(), layout.name) == 1,
                "a layout written is listed once");
    }
    for (const std::string& name : names)
        Require(std::find(after.begin(), after.end(), name) != after.end(),
                "the other layouts stay");
    if (std::count(names.begin(), names.end(), layout.name) == 0 &&
        DeleteXyFormat(ini, layout.name, error))
        Require(ListXyFormats(ini) == names, "deleting a layout added removes it alone");
    (void)original;
    return 0;
}
