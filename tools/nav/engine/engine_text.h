// The texts of the coordinate engine: degrees, minutes and seconds as the panels type them, and
// the error messages built from a side, a coordinate system and a list of items.
#pragma once

#include <string>

#include "tools/nav/engine/coordinate_types.h"

// Parse "dd mm ss.sH" (blanks, "/" or ":" between the parts, an optional sign or a trailing
// hemisphere letter) into decimal degrees. 0 on success; non-zero for an invalid text. An empty
// text is accepted and leaves `degrees` unchanged; `empty` (when given) says so.
int ParseLongitude(const std::string& text, double& degrees, bool* empty = nullptr);
int ParseLatitude(const std::string& text, double& degrees, bool* empty = nullptr);

// "Input" or "Output", the system's label (" UTM Coordinates:", ...) and the separator twice.
int FormatErrorPrefix(CoordinateDirection direction, CoordinateSystemType type,
                      const std::string& separator, std::string& text);
// Appends `item` and the separator.
int AppendErrorItem(const std::string& item, const std::string& separator, std::string& text);

// The label FormatErrorPrefix uses, e.g. " Mercator Projection:".
const char* CoordinateSystemLabel(CoordinateSystemType type);
