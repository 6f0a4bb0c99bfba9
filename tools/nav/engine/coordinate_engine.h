// The coordinate engine as the program sees it: two sides (input and output), each a coordinate
// system with its parameters on a datum, and a conversion of points from one to the other. It is
// built on PROJ: each side becomes one explicit PROJ string with its ellipsoid and +towgs84
// (never an EPSG code, which could let PROJ pick a grid shift of its own), and one PROJ
// transformation serves every point until a side changes. PROJ's network access stays off.
//
// Every operation returns 0 on success and non-zero on failure, apart from Convert, which returns
// ConversionStatus flags. Indices of systems and datums are 1-based.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "tools/nav/engine/coordinate_types.h"
#include "tools/nav/engine/datum_table.h"

class CoordinateEngine {
public:
    CoordinateEngine();
    ~CoordinateEngine();
    CoordinateEngine(const CoordinateEngine&) = delete;
    CoordinateEngine& operator=(const CoordinateEngine&) = delete;

    // Loads the datum list from the first of EngineDataFolders() that has one. A second call
    // does nothing. On failure the
    // datum list stays empty (GetDatumCount then fails) and initializeError() says why.
    int InitializeEngine();
    // Loads the datum list from a given file instead; for tests.
    int InitializeEngine(const std::string& datumFile);
    const std::string& initializeError() const { return initializeError_; }
    // True the first time it is asked after a failed load: the four coordinate panels built at
    // start-up share one engine, and one box about its datum list is enough.
    bool takeLoadFailureNotice() const {
        const bool first = !loadFailureNoticed_;
        loadFailureNoticed_ = true;
        return first;
    }
    // Where the engine's work comes from, for the About dialog: the PROJ version it runs on and
    // the EPSG dataset its datum list was made from.
    std::string ProjVersion() const;
    const std::string& datumDataset() const { return datumDataset_; }

    int GetCoordinateSystemCount(int& count) const;
    int GetCoordinateSystemName(int index, std::string& name) const;
    int GetCoordinateSystemType(int index, CoordinateSystemType& type) const;
    int GetDatumCount(int& count) const;
    int GetDatumCode(int index, std::string& code) const;
    int GetDatumName(int index, std::string& name) const;
    const std::vector<DatumEntry>& datums() const { return datums_; }

    int SetCoordinateSystem(CoordinateDirection direction, CoordinateSystemType type);
    int SetDatum(CoordinateDirection direction, int index);
    // Only an imposed zone (override 1) is supported: one transformation serves a whole run.
    int SetUtmParameters(CoordinateDirection direction, const UtmParameters& parameters);
    // The hemisphere of a side's UTM grid ('S' adds +south). The input point's own hemisphere
    // (SetUtmCoordinates) sets the input side's; the output side keeps the one given here for
    // every point, so a line crossing the equator keeps one false northing.
    int SetUtmHemisphere(CoordinateDirection direction, char hemisphere);
    int SetAlbersParameters(CoordinateDirection direction, const TwoParallelParameters& p);
    int SetLambert2Parameters(CoordinateDirection direction, const TwoParallelParameters& p);
    int SetLambert1Parameters(CoordinateDirection direction, const ScaledParameters& p);
    int SetMercatorParameters(CoordinateDirection direction, const ScaledParameters& p);
    int SetTransverseMercatorParameters(CoordinateDirection direction, const ScaledParameters& p);

    int SetUtmCoordinates(CoordinateDirection direction, const UtmCoordinates& point);
    int SetMapCoordinates(CoordinateDirection direction, CoordinateSystemType type,
                          const MapCoordinates& point);
    // Converts the input point. An error flag is set only when no finite result exists; the
    // output point is then left as it was.
    int Convert();
    // Converts many points in place with one PROJ call (easting in x, northing in y), as the
    // input side's current settings say. A point that cannot be converted becomes HUGE_VAL in
    // both; Convert on that point tells why. Returns the number of such points.
    std::size_t ConvertPoints(double* x, double* y, std::size_t count);

    int GetUtmCoordinates(CoordinateDirection direction, UtmCoordinates& point) const;
    int GetMapCoordinates(CoordinateDirection direction, CoordinateSystemType type,
                          MapCoordinates& point) const;
    // The last conversion's errors of one side: FormatErrorPrefix, then each item and the
    // separator. Empty when that side had none.
    int GetConversionStatusText(CoordinateDirection direction, const std::string& separator,
                                std::string& text) const;

    // The PROJ definition of a side's coordinate reference system, as the engine uses it.
    std::string ProjString(CoordinateDirection direction) const;

private:
    struct Side;
    struct Proj;
    Side& side(CoordinateDirection direction);
    const Side& side(CoordinateDirection direction) const;
    std::string ProjectionString(const Side& side) const;
    // Builds the transformation if a side changed; returns false when a side cannot be set up
    // (its errors are then filled in).
    bool Prepare();
    bool InputInRange(double easting, double northing, std::vector<std::string>* errors) const;
    void ExplainFailure(double easting, double northing);

    std::unique_ptr<Side> sides_[2];
    std::unique_ptr<Proj> proj_;
    std::vector<DatumEntry> datums_;
    bool initialized_ = false;
    std::string initializeError_;
    mutable bool loadFailureNoticed_ = false;
    std::string datumDataset_;
};

// The engine of the program's windows: one for the whole run, initialised by the first window.
CoordinateEngine& TheCoordinateEngine();
