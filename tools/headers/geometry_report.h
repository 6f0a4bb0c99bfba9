// The geometry report as lines of text (the validation tool, the header viewer and trevmar-cli)
// and as JSON (trevmar-cli geometry --json).
#pragma once

#include <string>
#include <vector>

#include "tools/headers/geometry_scan.h"

// The name of a word's format as the windows' lists show it ("32 bit ibm int", ...).
std::string FormatText(HeaderValueFormat format);
// "bytes 189-192, 32 bit ibm int"
std::string WordText(const GeometryWord& word);

std::vector<std::string> GeometryReportLines(const GeometryReport& report);
// One JSON object, without a line end.
std::string GeometryJson(const GeometryReport& report);
