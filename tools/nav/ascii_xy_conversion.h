// ASCII XY conversion: copies a text file line by line, replacing the characters of the X and Y
// fields (fixed columns) by the converted coordinates and leaving every other character as it
// was; and the conversion of one typed point.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "tools/nav/coordinate_setup.h"

class Interaction;

// Where X and Y stand in a line and how they are written back; columns are 1-based.
struct AsciiColumns {
    int skipLines = 0;
    int firstColumnX = 0, widthX = 0, decimalPlacesX = 0;
    int firstColumnY = 0, widthY = 0, decimalPlacesY = 0;
};

struct AsciiConversionSettings {
    std::string inputPath;  // the text of the file name field
    AsciiColumns columns;
    int tabSize = 8;
    double scalerIn = 1, scalerOut = 1;
    CoordinateSideSettings input, output;
};

// Expands tabs to blanks with tab stops every `tabSize` columns.
std::string ExpandTabs(const std::string& line, int tabSize);
// Puts `text` into `line` from 1-based `column` on, lengthening the line with blanks if needed.
void PutAtColumn(std::string& line, int column, const std::string& text);
// "%<width>.<decimals>f" of the value.
std::string FormatFixed(double value, int width, int decimals);
// The number in `width` characters from 1-based `column` (fewer at the end of the line), blanks
// around it allowed; empty when there is none.
std::optional<double> ReadField(const std::string& line, int column, int width);

// The "Convert" command: prepares the conversion, asks for the output file and converts every
// line after the skipped ones. Asked to stop, it ends after the line in hand and says so.
// Returns whether an output file was written.
bool ConvertAsciiFile(CoordinateEngine& engine, const AsciiConversionSettings& settings,
                      Interaction& ui);

// The "Convert point" command: the converted point, or nothing when the preparation failed or
// the point could not be converted (the error has been shown). Always ends with "conversion
// completed" once the preparation passed.
std::optional<std::pair<double, double>> ConvertAsciiPoint(CoordinateEngine& engine,
                                                           const CoordinateSideSettings& input,
                                                           const CoordinateSideSettings& output,
                                                           double easting, double northing,
                                                           Interaction& ui);
