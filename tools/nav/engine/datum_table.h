// The datum list of the coordinate engine: a data file of one line per datum (a short code, the
// ellipsoid, the seven Helmert parameters to WGS 84 and a name), written by make_datums.py from
// PROJ's EPSG database. The file is found in the folder named by GEOTRANS_DATA or, when that is
// unset, in the "data" folder beside the executable.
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

// The folder the engine's data files are looked for in.
std::string EngineDataFolder();

// Reads a datum file. On any malformed line the whole file is refused (an empty list and false),
// so that the numbering of the list never depends on how much of a damaged file could be read.
// `dataset` receives the text after "# dataset: " in the file's header, when there is one.
bool ReadDatumFile(const std::string& path, std::vector<DatumEntry>& datums, std::string& error,
                   std::string* dataset = nullptr);

// "+a=... +rf=... +towgs84=..." for the datum.
std::string DatumProjString(const DatumEntry& datum);
