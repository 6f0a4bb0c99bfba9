/*
 * Finds and reads the engine's datum file and turns an entry into PROJ ellipsoid and shift
 * parameters. EngineDataFolders lists the candidate folders. FindDatumFile picks the first folder
 * that holds a regular file of that name. ReadDatumFile parses that file line by line into
 * DatumEntry records and refuses the whole file on the first bad or implausible line.
 * DatumProjString then formats one entry for PROJ; the steps share no state and pass results
 * through return values and out-parameters.
 */
#include "tools/nav/engine/datum_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Reads the /proc/self/exe link to get the running program's path and cuts it at the last slash.
// Falls back to "." when the link cannot be read or has no slash; readlink adds no terminator, so
// the returned length builds the string.
std::string ExecutableFolder() {
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return ".";
    std::string path(buffer, std::size_t(length));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Accepts only when strtod used the whole text, set no errno and gave a finite value: "12.5"
// passes, while "12.5x", "inf" and "1e999" fail. strtod skips leading blanks, so " 12" passes.
bool ParseNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(value);
}

// Whether the numbers of an entry can belong to a real datum: an earth-sized ellipsoid and a
// shift to WGS 84 of at most a few kilometres, arc-minutes and parts per thousand.
bool PlausibleDatum(const DatumEntry& entry) {
    // For example a = 6378137 with 1/f = 298.257223563 passes; an inverse flattening of 0 is the
    // sphere case that DatumEntry allows.
    const bool ellipsoid = entry.semiMajorAxis >= 6.0e6 && entry.semiMajorAxis <= 6.5e6 &&
                           (entry.inverseFlattening == 0 ||
                            (entry.inverseFlattening >= 250 && entry.inverseFlattening <= 350));
    bool shift = true;
    // Translations in metres may reach 10 km, rotations in arc-seconds 300 (five arc-minutes), and
    // the scale in ppm 1000.
    for (int k = 0; k < 3; ++k) shift = shift && std::fabs(entry.shift[k]) <= 10000;
    for (int k = 3; k < 6; ++k) shift = shift && std::fabs(entry.shift[k]) <= 300;
    return ellipsoid && shift && std::fabs(entry.shift[6]) <= 1000;
}

// %.15g keeps fifteen significant digits and drops trailing zeros, so 6378137.0 prints as
// "6378137".
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

}  // namespace

// A variable that is set but empty counts as unset. The prefix is the executable's folder less its
// last component. For /opt/x/bin/prog this gives /opt/x/bin/data, then /opt/x/share/trevmar/data.
// For an executable directly under "/", or a folder with no slash, the prefix is empty and the
// second folder is /share/trevmar/data.
std::vector<std::string> EngineDataFolders() {
    if (const char* folder = std::getenv("GEOTRANS_DATA"); folder && *folder) return {folder};
    const std::string executable = ExecutableFolder();
    std::string prefix = executable;
    const std::size_t slash = prefix.rfind('/');
    prefix = slash == std::string::npos || slash == 0 ? std::string() : prefix.substr(0, slash);
    return {executable + "/data", prefix + "/share/trevmar/data"};
}

// Only a regular file counts, so a folder or device named like the datum file is passed over; each
// folder tried goes on its own line of the error.
std::string FindDatumFile(const std::vector<std::string>& folders, std::string& error) {
    std::string tried;
    for (const std::string& folder : folders) {
        const std::string path = folder + "/" + kDatumFileName;
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return path;
        tried += "\n" + folder;
    }
    error = std::string(kDatumFileName) + " was not found in any of these folders:" + tried +
            "\nSet GEOTRANS_DATA to the folder that holds it.";
    return std::string();
}

bool ReadDatumFile(const std::string& path, std::vector<DatumEntry>& datums, std::string& error,
                   std::string* dataset) {
    // Cleared first, so that on every failure path the caller holds no entries.
    datums.clear();
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // A CR left by CRLF line ends is removed before splitting; otherwise the last field, the
        // name, would end in it.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The dataset header is looked for before comment lines are skipped, because it is itself
        // a comment; a later such line replaces an earlier one.
        static const std::string kDataset = "# dataset: ";
        if (dataset && line.compare(0, kDataset.size(), kDataset) == 0)
            *dataset = line.substr(kDataset.size());
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::size_t start = 0;
        // Splits at every tab and keeps empty fields: "a\t\tb" gives three fields, so a doubled
        // tab shifts the columns and fails the count of 11.
        for (;;) {
            const std::size_t tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        DatumEntry entry;
        // Field 0 is the code (1 to 6 characters), fields 1 and 2 the semi-major axis and inverse
        // flattening, 3 to 9 the seven shifts, and 10 the non-empty name.
        bool ok = fields.size() == 11 && !fields[0].empty() && fields[0].size() <= 6 &&
                  !fields[10].empty();
        if (ok) {
            entry.code = fields[0];
            entry.name = fields[10];
            ok = ParseNumber(fields[1], entry.semiMajorAxis) &&
                 ParseNumber(fields[2], entry.inverseFlattening) && entry.semiMajorAxis > 0 &&
                 (entry.inverseFlattening == 0 || entry.inverseFlattening > 1);
            for (int k = 0; ok && k < 7; ++k) ok = ParseNumber(fields[3 + k], entry.shift[k]);
        }
        if (!ok) {
            datums.clear();
            error = path + ": line " + std::to_string(lineNumber) + " is not a datum entry";
            return false;
        }
        // Parsing checks only the form of the numbers; this rejects numbers that parse but belong
        // to no datum, refusing the file just as a malformed line does.
        if (!PlausibleDatum(entry)) {
            datums.clear();
            error = path + ": line " + std::to_string(lineNumber) + " (" + entry.code +
                    ") gives an ellipsoid or a shift no datum has";
            return false;
        }
        datums.push_back(entry);
    }
    // A file holding only comments and blank lines is refused as well.
    if (datums.empty()) {
        error = path + " holds no datum";
        return false;
    }
    return true;
}

std::string DatumProjString(const DatumEntry& datum) {
    std::string text = "+a=" + Number(datum.semiMajorAxis);
    if (datum.inverseFlattening > 0)
        text += " +rf=" + Number(datum.inverseFlattening);
    else
        text += " +b=" + Number(datum.semiMajorAxis);
    text += " +towgs84=";
    for (int k = 0; k < 7; ++k) text += (k ? "," : "") + Number(datum.shift[k]);
    return text;
}
