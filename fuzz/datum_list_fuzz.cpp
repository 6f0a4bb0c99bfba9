// The datum list and the angles the coordinate panels read, on any text: a datum file is read
// whole or refused whole, and every entry of a list it accepts is one PROJ can be given (a code
// of one to six characters, a positive semi-major axis, a sphere or an inverse flattening above
// 1, finite shifts); an angle that is read lies within its kind's range.
#include <cmath>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tools/nav/engine/datum_table.h"
#include "tools/nav/engine/engine_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    InputReader input(data, size);
    const uint8_t mode = input.take<uint8_t>();
    const std::string text(reinterpret_cast<const char*>(input.rest()), input.restSize());
    if (mode % 3 == 0) {
        const std::string path = FuzzFile("datums.dat", input.rest(), input.restSize());
        std::vector<DatumEntry> datums;
        std::string error, dataset;
        const bool read = ReadDatumFile(path, datums, error, &dataset);
        Require(read == !datums.empty(), "a list is read whole or not at all");
        Require(read || !error.empty(), "a refused list says why");
        for (const DatumEntry& d : datums) {
            Require(!d.code.empty() && d.code.size() <= 6, "a code of one to six characters");
            Require(std::isfinite(d.semiMajorAxis) && d.semiMajorAxis > 0,
                    "a positive semi-major axis");
            Require(d.inverseFlattening == 0 ||
                        (std::isfinite(d.inverseFlattening) && d.inverseFlattening > 1),
                    "a sphere or an inverse flattening above 1");
            for (double shift : d.shift) Require(std::isfinite(shift), "finite shifts");
            Require(DatumProjString(d).rfind("+a=", 0) == 0, "a PROJ text of the datum");
        }
        return 0;
    }
    const bool longitude = mode % 3 == 1;
    double degrees = 12345;
    bool empty = false;
    const int status = longitude ? ParseLongitude(text, degrees, &empty)
                                 : ParseLatitude(text, degrees, &empty);
    if (status != 0 || empty) {
        Require(degrees == 12345, "a text not read leaves the value");
        return 0;
    }
    Require(std::isfinite(degrees), "an angle read is a number");
    if (longitude)
        Require(degrees >= -180 && degrees <= 360, "a longitude between -180 and 360 degrees");
    else
        Require(degrees >= -90 && degrees <= 90, "a latitude between -90 and 90 degrees");
    return 0;
}
