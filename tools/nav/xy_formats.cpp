/*
 * Keeps named XY column layouts as sections of an INI-style text file. Each call loads the whole
 * file into IniText, finds a section by its exact header, and for a write or delete splices its
 * lines before saving through a temporary file renamed over the old one. Key lookups ignore case
 * and surrounding blanks, and the CRLF style found on load is kept on save. The two Asked commands
 * wrap writing and deleting with prompts and error messages through Interaction.
 */
#include "tools/nav/xy_formats.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/interaction.h"
#include "core/number_formats.h"

namespace {

// Only spaces and tabs are stripped, and an all-blank line gives an empty string; for example "  a
// b\t" becomes "a b".
std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string Lower(std::string text) {
    // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The file as lines, with the sections found in it.
struct IniText {
    std::vector<std::string> lines;
    // Set when any line ended in "\r"; Save then ends every line, old and new, with "\r\n".
    bool crlf = false;

    // A missing or unreadable file gives no lines, so listing, looking up and reading all find no
    // sections.
    static IniText Load(const std::string& path) {
        IniText ini;
        std::ifstream in(path, std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
                ini.crlf = true;
            }
            ini.lines.push_back(line);
        }
        return ini;
    }
    // The section name of a "[name]" line, or nothing.
    static std::optional<std::string> SectionOf(const std::string& line) {
        const std::string t = Trim(line);
        // The brackets are tested on the trimmed line, but the name between them is not trimmed,
        // so "[ a ]" names " a ".
        if (t.size() < 2 || t.front() != '[' || t.back() != ']') return std::nullopt;
        return t.substr(1, t.size() - 2);
    }
    // Lines [first, last) of a section, its header line included; first == npos when absent.
    std::pair<std::size_t, std::size_t> Find(const std::string& section) const {
        // The first header that matches exactly, case included, wins; a later section with the
        // same name is never seen.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (SectionOf(lines[i]) != section) continue;
            // The section runs to the next header or the end of the file, so blank and comment
            // lines after its keys belong to it.
            std::size_t j = i + 1;
            while (j < lines.size() && !SectionOf(lines[j])) ++j;
            return {i, j};
        }
        return {std::string::npos, std::string::npos};
    }
    // The scan starts after the header line and skips lines without '='. Keys are lowercased
    // before comparing, so callers pass lowercase keys. The value is everything after the first
    // '=', so it may itself hold '='.
    std::optional<std::string> Value(std::size_t first, std::size_t last,
                                     const std::string& key) const {
        for (std::size_t i = first + 1; i < last; ++i) {
            const std::size_t equals = lines[i].find('=');
            if (equals == std::string::npos) continue;
            if (Lower(Trim(lines[i].substr(0, equals))) == key)
                return Trim(lines[i].substr(equals + 1));
        }
        return std::nullopt;
    }
    bool Save(const std::string& path, std::string& error) const {
        // The temporary file sits beside the target and carries the process id, so two running
        // processes do not write the same temporary file.
        const std::string temporary = path + ".tmp" + std::to_string(getpid());
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            if (!out) {
                error = "Cannot write " + temporary + ": " + std::strerror(errno);
                return false;
            }
            for (const std::string& line : lines) out << line << (crlf ? "\r\n" : "\n");
            // Flushing before the check makes buffered write failures show up here rather than
            // after the rename.
            out.flush();
            if (!out) {
                error = "Cannot write " + temporary;
                std::remove(temporary.c_str());
                return false;
            }
        }
        // On failure the temporary file is removed and the original file stays as it was.
        if (std::rename(temporary.c_str(), path.c_str()) != 0) {
            error = "Cannot replace " + path + ": " + std::strerror(errno);
            std::remove(temporary.c_str());
            return false;
        }
        return true;
    }
};

// The whole text must parse: "12" gives 12, while "12abc" or a number beyond the range of long
// gives the fallback.
int IntegerValue(const std::optional<std::string>& text, int fallback) {
    if (!text || text->empty()) return fallback;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text->c_str(), &end, 10);
    return errno == 0 && *end == '\0' ? int(value) : fallback;
}

// As IntegerValue for doubles: "0.001" parses, while "1e999" sets ERANGE and gives the fallback.
double NumberValue(const std::optional<std::string>& text, double fallback) {
    if (!text || text->empty()) return fallback;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text->c_str(), &end);
    return errno == 0 && *end == '\0' ? value : fallback;
}

// Keys are written in lowercase, in the same spelling ReadXyFormat looks them up by.
std::vector<std::string> SectionLines(const XyFormat& f) {
    return {"[" + std::string(kXyFormatPrefix) + f.name + "]",
            "name=" + f.name,
            "skiplines=" + std::to_string(f.skipLines),
            "firstcolumnx=" + std::to_string(f.firstColumnX),
            "firstcolumny=" + std::to_string(f.firstColumnY),
            "widthx=" + std::to_string(f.widthX),
            "widthy=" + std::to_string(f.widthY),
            "decimalplacesx=" + std::to_string(f.decimalPlacesX),
            "decimalplacesy=" + std::to_string(f.decimalPlacesY),
            "scalerin=" + FormatGeneral(f.scalerIn),
            "scalerout=" + FormatGeneral(f.scalerOut)};
}

}  // namespace

std::string SettingsFolder() {
    // A non-empty XDG_CONFIG_HOME wins over HOME; an empty result makes SaveXyFormatAsked refuse
    // to save.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::string(config) + "/trevmar";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/trevmar";
    return std::string();
}

std::string XyFormatFile(const std::string& folder) { return folder + "/param.ini"; }

std::vector<std::string> ListXyFormats(const std::string& iniPath) {
    std::vector<std::string> names;
    const std::string prefix = kXyFormatPrefix;
    for (const std::string& line : IniText::Load(iniPath).lines) {
        const auto section = IniText::SectionOf(line);
        // The prefix match is case-sensitive, and a section repeated in the file is listed once
        // for each copy.
        if (section && section->compare(0, prefix.size(), prefix) == 0)
            names.push_back(section->substr(prefix.size()));
    }
    return names;
}

bool HasXyFormat(const std::string& iniPath, const std::string& name) {
    return IniText::Load(iniPath).Find(kXyFormatPrefix + name).first != std::string::npos;
}

std::optional<XyFormat> ReadXyFormat(const std::string& iniPath, const std::string& name) {
    const IniText ini = IniText::Load(iniPath);
    const auto [first, last] = ini.Find(kXyFormatPrefix + name);
    if (first == std::string::npos) return std::nullopt;
    XyFormat f;
    f.name = name;
    // Each missing or unparsable key takes the same default as the matching XyFormat member
    // initializer.
    f.skipLines = IntegerValue(ini.Value(first, last, "skiplines"), 0);
    f.firstColumnX = IntegerValue(ini.Value(first, last, "firstcolumnx"), 1);
    f.firstColumnY = IntegerValue(ini.Value(first, last, "firstcolumny"), 1);
    f.widthX = IntegerValue(ini.Value(first, last, "widthx"), 1);
    f.widthY = IntegerValue(ini.Value(first, last, "widthy"), 1);
    f.decimalPlacesX = IntegerValue(ini.Value(first, last, "decimalplacesx"), 2);
    f.decimalPlacesY = IntegerValue(ini.Value(first, last, "decimalplacesy"), 2);
    f.scalerIn = NumberValue(ini.Value(first, last, "scalerin"), 1);
    f.scalerOut = NumberValue(ini.Value(first, last, "scalerout"), 1);
    return f;
}

bool WriteXyFormat(const std::string& iniPath, const XyFormat& format, std::string& error) {
    IniText ini = IniText::Load(iniPath);
    const auto [first, last] = ini.Find(kXyFormatPrefix + format.name);
    const std::vector<std::string> section = SectionLines(format);
    // A new section is appended directly after the last line, with no blank line before it.
    if (first == std::string::npos) {
        ini.lines.insert(ini.lines.end(), section.begin(), section.end());
    } else {
        // Keep the blank lines that separated this section from the next one.
        std::size_t end = last;
        while (end > first + 1 && Trim(ini.lines[end - 1]).empty()) --end;
        ini.lines.erase(ini.lines.begin() + long(first), ini.lines.begin() + long(end));
        ini.lines.insert(ini.lines.begin() + long(first), section.begin(), section.end());
    }
    return ini.Save(iniPath, error);
}

// Returns false without setting error when the section is absent. Unlike WriteXyFormat, the erase
// also removes the section's trailing blank lines.
bool DeleteXyFormat(const std::string& iniPath, const std::string& name, std::string& error) {
    IniText ini = IniText::Load(iniPath);
    const auto [first, last] = ini.Find(kXyFormatPrefix + name);
    if (first == std::string::npos) return false;
    ini.lines.erase(ini.lines.begin() + long(first), ini.lines.begin() + long(last));
    return ini.Save(iniPath, error);
}

std::optional<std::string> SaveXyFormatAsked(const std::string& folder, XyFormat format,
                                             Interaction& ui) {
    if (folder.empty()) {
        ui.message(MessageKind::Plain, "unable to locate settings folder");
        return std::nullopt;
    }
    const auto typed = ui.inputText("Save parameters", "Enter format name", std::string());
    // A cancelled prompt returns without any message.
    if (!typed) return std::nullopt;
    const std::string name = Trim(*typed);
    if (name.empty()) {
        ui.error("A format needs a name; nothing was saved.");
        return std::nullopt;
    }
    // Such characters would end or split the "[FormatXY_name]" header line, so the section could
    // not be found again.
    if (name.find_first_of("[]\r\n") != std::string::npos) {
        ui.error("A format name cannot hold [, ] or a line end; nothing was saved.");
        return std::nullopt;
    }
    const std::string path = XyFormatFile(folder);
    // The question is asked only when the name already exists, and any answer but Yes cancels the
    // save.
    if (HasXyFormat(path, name) &&
        ui.message(MessageKind::Warning,
                   "Format with specified name already exist\r\nDo you want to replace it",
                   "Warning!",
                   MessageButtons::YesNo) != Answer::Yes)
        return std::nullopt;
    std::error_code ignored;
    // Errors here are ignored; a folder that cannot be made surfaces as the write error from Save.
    std::filesystem::create_directories(folder, ignored);
    format.name = name;
    std::string error;
    if (!WriteXyFormat(path, format, error)) {
        ui.error(error + "; the format was not saved.");
        return std::nullopt;
    }
    return name;
}

bool DeleteXyFormatAsked(const std::string& folder, const std::string& name, Interaction& ui) {
    const std::string path = XyFormatFile(folder);
    // Returns false with no message when there is nothing to delete.
    if (name.empty() || folder.empty() || !HasXyFormat(path, name)) return false;
    if (ui.message(MessageKind::Warning,
                   "Do you want to delete specified parameters",
                   "Warning!",
                   MessageButtons::YesNo) != Answer::Yes)
        return false;
    std::string error;
    if (!DeleteXyFormat(path, name, error)) {
        ui.error(error + "; the format was not deleted.");
        return false;
    }
    return true;
}
