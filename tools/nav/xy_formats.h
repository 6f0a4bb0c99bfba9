// The named column layouts of the ASCII XY converter, kept in param.ini in the settings folder
// ($XDG_CONFIG_HOME/trevmar, or ~/.config/trevmar). One section "FormatXY_<name>" per layout,
// keys in a fixed order; other sections and lines of the file are kept as they are.
#pragma once

#include <optional>
#include <string>
#include <vector>

class Interaction;

struct XyFormat {
    std::string name;
    int skipLines = 0;
    int firstColumnX = 1;
    int firstColumnY = 1;
    int widthX = 1;
    int widthY = 1;
    int decimalPlacesX = 2;
    int decimalPlacesY = 2;
    double scalerIn = 1;
    double scalerOut = 1;
};

constexpr const char* kXyFormatPrefix = "FormatXY_";

// The folder param.ini lives in; empty when neither XDG_CONFIG_HOME nor HOME is set.
std::string SettingsFolder();
std::string XyFormatFile(const std::string& folder);  // folder + "/param.ini"

// The names of the saved layouts, in the order of the file; none when there is no file.
std::vector<std::string> ListXyFormats(const std::string& iniPath);
bool HasXyFormat(const std::string& iniPath, const std::string& name);
// A saved layout; a missing key takes its default. Empty when the section is not there.
std::optional<XyFormat> ReadXyFormat(const std::string& iniPath, const std::string& name);
// Writes a layout, replacing a section of that name in place or adding it at the end. The
// file is written whole to a temporary file and renamed over the old one. `error` says why a
// write failed.
bool WriteXyFormat(const std::string& iniPath, const XyFormat& format, std::string& error);
bool DeleteXyFormat(const std::string& iniPath, const std::string& name, std::string& error);

// The "save format" command: asks for a name (refusing an empty one or one that cannot stand in
// a section line), asks before replacing, creates the settings folder when needed, writes.
// Returns the saved name.
std::optional<std::string> SaveXyFormatAsked(const std::string& folder, XyFormat format,
                                             Interaction& ui);
// The "delete format" command for a chosen name; true when the section was removed.
bool DeleteXyFormatAsked(const std::string& folder, const std::string& name, Interaction& ui);
