// The datum list of the coordinate engine: a data file of one line per datum (a short code, the
// ellipsoid, the seven Helmert parameters to WGS 84 and a name), written by make_datums.py from
// PROJ's EPSG database. The file is found in the folder named by GEOTRANS_DATA or, when that is
// unset, in the "data" folder beside the executable (a build) or in share/trevmar/data under the
// executable's prefix (an installed program).
#pragma once

#include <string>
#include <vector>

struct DatumEntry {
    std::string code;              // up to six characters
    std::string name;              // datum, area of use and EPSG code of the transformation
    double semiMajorAxis = 0;      // metres
    double inverseFlattening = 0;  // 0 for a sphere
    // Position Vector convention, as PROJ's +towgs84 takes them: metres, arc-seconds, ppm.
    double shift[7] = {0, 0, 0, 0, 0, 0, 0};
};

constexpr const char* kDatumFileName = "datums.dat";

// The folders the engine's data files are looked for in, in order: GEOTRANS_DATA alone when it
// is set; otherwise beside the executable, then under its installation prefix.
std::vector<std::string> EngineDataFolders();

// The datum file in the first of `folders` that has one. When none has, returns empty and sets
// `error` to a text naming every folder tried.
std::string FindDatumFile(const std::vector<std::string>& folders, std::string& error);

// Reads a datum file. On any malformed line the whole file is refused (an empty list and false),
// so that the numbering of the list never depends on how much of a damaged file could be read.
// An entry whose numbers no real datum has (an ellipsoid far from the earth's size, a shift of
// thousands of kilometres) counts as malformed: a damaged file must not give wrong coordinates.
// `dataset` receives the text after "# dataset: " in the file's header, when there is one.
bool ReadDatumFile(const std::string& path, std::vector<DatumEntry>& datums, std::string& error,
                   std::string* dataset = nullptr);

// "+a=... +rf=... +towgs84=..." for the datum.
std::string DatumProjString(const DatumEntry& datum);
