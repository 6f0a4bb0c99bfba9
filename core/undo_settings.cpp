// The user's undo choices, kept between runs of both programs in undo.ini.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <stdio.h>

#include "core/io_error.h"
#include "core/undo_journal.h"

namespace {

// Uses XDG_CONFIG_HOME when it is set and not empty, otherwise HOME plus "/.config", and
// "/tmp/.config" when HOME is unset; with only HOME set to /h, the file is
// /h/.config/trevmar/undo.ini.
std::string UndoSettingsPath() {
    std::string folder;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        folder = config;
    else
        folder = std::string(std::getenv("HOME") ? std::getenv("HOME") : "/tmp") + "/.config";
    return folder + "/trevmar/undo.ini";
}

}  // namespace

// A missing or unreadable file gives the defaults, lines without "=" and unknown keys are skipped,
// and a repeated key keeps its last value. Any "enabled" value but "0" or "false" turns undo on. A
// "limit-bytes" value that is not a number reads as 0, and "-5" becomes 0.
UndoSettings ReadUndoSettings() {
    UndoSettings settings;
    std::ifstream in(UndoSettingsPath());
    for (std::string line; std::getline(in, line);) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
        if (key == "enabled") settings.enabled = value != "0" && value != "false";
        if (key == "limit-bytes")
            settings.limitBytes = std::max<int64_t>(0, std::strtoll(value.c_str(), nullptr, 10));
    }
    return settings;
}

// Writes the whole text to path + ".new" and renames it over undo.ini, so a reader sees the old
// file or the new one complete. A failure to create the folder is not thrown here; it shows up as
// a failed flush or rename.
void WriteUndoSettings(const UndoSettings& settings) {
    const std::string path = UndoSettingsPath();
    std::error_code failed;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), failed);
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << "enabled=" << (settings.enabled ? 1 : 0) << "\n"
            << "limit-bytes=" << settings.limitBytes << "\n";
        if (!out.flush()) throw IoError("Cannot save the undo settings in \"" + path + "\".");
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        throw IoError("Cannot save the undo settings in \"" + path + "\". " + std::strerror(errno));
}

void ApplyUndoSettings(const UndoSettings& settings) {
    SetUndoEnabled(settings.enabled);
    SetUndoLimit(settings.limitBytes);
}
