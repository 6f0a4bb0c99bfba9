// Lines of a textual header that name where the geometry is kept: "INLINE BYTE 189",
// "XLINE 193-196", "CDP X 181", "CDP X/Y in bytes 181-188", "Shotpoints in bytes 17-20".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/headers/geometry_scan.h"

// The textual header as 40 lines of ASCII text, from EBCDIC or from ASCII (told apart by the
// bytes above 127 that EBCDIC letters and digits use).
std::vector<std::string> TextHeaderAsciiLines(const uint8_t* textHeader);

// The byte positions the text names, line by line. A number counts as a byte position when
// "BYTE" (or "BYTES", "POS", "LOC", ...) goes with it, when it starts a range of a 4-byte or
// 2-byte word ("193-196"), or when it is a usual position of the word named ("CDP X 181"); the
// first two are explicit. Verdicts are left to the scan.
std::vector<TextClaim> ReadTextClaims(const uint8_t* textHeader);
