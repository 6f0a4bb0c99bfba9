/*
 * Implements the coordinate engine on a PROJ library that is loaded at run time. The setters fill
 * one of two Side records, input and output, and a conversion turns each side into a PROJ string.
 * From that pair it builds a crs-to-crs transformation, only when the pair differs from the last
 * one, and runs points through it. Prepare is the gate for both Convert and ConvertPoints: it
 * caches the transformation and each side's setup error under a key made of both definitions.
 * Failed points are charged to the input or output side, and the messages land in that Side's
 * errors for GetConversionStatusText.
 */
#include "tools/nav/engine/coordinate_engine.h"


#include <cmath>
#include <cstdio>

#include "tools/nav/engine/engine_text.h"
#include "tools/nav/engine/proj_library.h"

namespace {

// The order must match CoordinateSystemType: GetCoordinateSystemType maps index 1 to enum value 0,
// and GetCoordinateSystemName reads this table with the same index, so a name and its type have to
// stay at the same position.
const char* const kSystemNames[kCoordinateSystemCount] = {
    "Universal Transverse Mercator (UTM)",
    "Albers Equal Area Conic",
    "Lambert Conformal Conic (1 parallel)",
    "Lambert Conformal Conic (2 parallel)",
    "Mercator",
    "New Zealand Map Grid (NZMG)",
    "Transverse Mercator",
};

// The parameter setters hold angles in radians, and Degrees converts them because PROJ strings
// take degrees.
constexpr double kDegreesPerRadian = 180.0 / M_PI;

// Fifteen significant digits: as many as a typed parameter has, and no noise from the
// conversion between degrees and radians (30 degrees, not 29.999999999999996).
std::string Number(double value) {
    // Forty characters hold any %.15g double, whose longest form is a sign, fifteen digits, a
    // point and a three-digit exponent.
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

std::string Degrees(double radians) { return Number(radians * kDegreesPerRadian); }

// The coordinate is zero-initialised and z and t are 0, so the transformation works in two
// dimensions with no height or time.
PJ_COORD Coord(double x, double y) {
    PJ_COORD c{};
    c.xyzt = {x, y, 0, 0};
    return c;
}

// The comparison is exact, so the datum entry must carry exactly these two numbers for the New
// Zealand Map Grid to be accepted.
bool IsInternational1924(const DatumEntry& datum) {
    return datum.semiMajorAxis == 6378388.0 && datum.inverseFlattening == 297.0;
}

}  // namespace

// The settings of one direction. datum is a 1-based index into datums_. zone stays 0 until it is
// set, and Prepare rejects that for UTM. The parameters of every system are kept side by side, so
// switching the type does not lose the others.
struct CoordinateEngine::Side {
    CoordinateSystemType type = CoordinateSystemType::Utm;
    int datum = 1;
    int zone = 0;
    char hemisphere = 'N';
    TwoParallelParameters albers, lambert2;
    ScaledParameters lambert1, mercator, transverseMercator;
    MapCoordinates point;  // input point, or the output point of the last conversion
    std::vector<std::string> errors;
};

// Owns every PROJ object the engine makes. setupErrors[0] belongs to the input side and
// setupErrors[1] to the output side, in the same order as sides_.
struct CoordinateEngine::Proj {
    const ProjLibrary* lib = nullptr;  // loaded by the first conversion (open)
    std::string loadError;
    PJ_CONTEXT* context = nullptr;
    PJ* transformation = nullptr;
    PJ* inputInverse = nullptr;  // the input projection alone, to tell which side failed
    std::string key;             // the two definitions the transformation was built from
    std::string setupErrors[2];

    // Loads the library and makes the context, once; false (with loadError) when it cannot.
    bool open() {
        // The context is made once. When loading fails, lib stays null, so a later call tries
        // LoadProjLibrary again.
        if (context) return true;
        if (!lib) lib = LoadProjLibrary(loadError);
        if (!lib) return false;
        context = lib->proj_context_create();
        if (!context) {
            loadError = "Cannot start the coordinate library";
            return false;
        }
        // With network access off, PROJ cannot fetch grids. With logging off, it prints nothing of
        // its own; errors are read back through reason().
        lib->proj_context_set_enable_network(context, 0);
        lib->proj_log_level(context, PJ_LOG_NONE);
        return true;
    }
    // Clearing the key makes the next Prepare rebuild the transformation even when the definitions
    // are the same.
    void drop() {
        if (transformation) lib->proj_destroy(transformation);
        if (inputInverse) lib->proj_destroy(inputInverse);
        transformation = inputInverse = nullptr;
        key.clear();
    }
    // The PJ objects are made in the context, so they are destroyed before it.
    ~Proj() {
        drop();
        if (context) lib->proj_context_destroy(context);
    }
    // With no object, the context's error is used; this is the case after a failed proj_create,
    // where no object exists. The message text always comes from the context.
    std::string reason(PJ* object) const {
        const int error = object ? lib->proj_errno(object) : lib->proj_context_errno(context);
        const char* text = lib->proj_context_errno_string(context, error);
        return text ? text : "unknown error";
    }
};

// Both sides are allocated here and never replaced, so side() always has an object to return.
CoordinateEngine::CoordinateEngine() : proj_(std::make_unique<Proj>()) {
    sides_[0] = std::make_unique<Side>();
    sides_[1] = std::make_unique<Side>();
}

CoordinateEngine::~CoordinateEngine() = default;

CoordinateEngine::Side& CoordinateEngine::side(CoordinateDirection direction) {
    return *sides_[direction == CoordinateDirection::Input ? 0 : 1];
}
const CoordinateEngine::Side& CoordinateEngine::side(CoordinateDirection direction) const {
    return *sides_[direction == CoordinateDirection::Input ? 0 : 1];
}

int CoordinateEngine::InitializeEngine() {
    // A repeated call only reports the earlier outcome: 1 while the datum list is empty.
    if (initialized_) return datums_.empty() ? 1 : 0;
    std::string notFound;
    const std::string path = FindDatumFile(EngineDataFolders(), notFound);
    // No datum file was found. The engine is marked initialised so later calls do not search
    // again, and the load-failure notice is re-armed so takeLoadFailureNotice returns true once.
    if (path.empty()) {
        initialized_ = true;
        datums_.clear();
        initializeError_ = notFound;
        loadFailureNoticed_ = false;
        return 1;
    }
    return InitializeEngine(path);
}

// Reloads whatever initialized_ says. The cached transformation is dropped so the next conversion
// is rebuilt against the new datum list.
int CoordinateEngine::InitializeEngine(const std::string& datumFile) {
    initialized_ = true;
    initializeError_.clear();
    loadFailureNoticed_ = false;
    proj_->drop();
    if (!ReadDatumFile(datumFile, datums_, initializeError_, &datumDataset_)) return 1;
    return 0;
}

// Loads the library on its own, apart from proj_, and gives an empty string when it cannot be
// loaded.
std::string CoordinateEngine::ProjVersion() const {
    std::string error;
    const ProjLibrary* lib = LoadProjLibrary(error);
    return lib ? lib->proj_info().version : std::string();
}

int CoordinateEngine::GetCoordinateSystemCount(int& count) const {
    count = kCoordinateSystemCount;
    return 0;
}

int CoordinateEngine::GetCoordinateSystemName(int index, std::string& name) const {
    if (index < 1 || index > kCoordinateSystemCount) return 1;
    name = kSystemNames[index - 1];
    return 0;
}

int CoordinateEngine::GetCoordinateSystemType(int index, CoordinateSystemType& type) const {
    if (index < 1 || index > kCoordinateSystemCount) return 1;
    // The enum value is the 1-based index less one, matching the order of kSystemNames.
    type = CoordinateSystemType(index - 1);
    return 0;
}

int CoordinateEngine::GetDatumCount(int& count) const {
    // An empty list is a failure, and count is then left as it was.
    if (datums_.empty()) return 1;
    count = int(datums_.size());
    return 0;
}

int CoordinateEngine::GetDatumCode(int index, std::string& code) const {
    if (index < 1 || index > int(datums_.size())) return 1;
    code = datums_[std::size_t(index - 1)].code;
    return 0;
}

int CoordinateEngine::GetDatumName(int index, std::string& name) const {
    if (index < 1 || index > int(datums_.size())) return 1;
    name = datums_[std::size_t(index - 1)].name;
    return 0;
}

int CoordinateEngine::SetCoordinateSystem(CoordinateDirection direction,
                                          CoordinateSystemType type) {
    // The check on the enum's integer value catches values cast in from outside the defined range.
    if (int(type) < 0 || int(type) >= kCoordinateSystemCount) return 1;
    side(direction).type = type;
    return 0;
}

int CoordinateEngine::SetDatum(CoordinateDirection direction, int index) {
    // The index is checked against the current list, so every call fails until a datum list has
    // loaded.
    if (index < 1 || index > int(datums_.size())) return 1;
    side(direction).datum = index;
    return 0;
}

int CoordinateEngine::SetUtmParameters(CoordinateDirection direction, const UtmParameters& p) {
    // Any override other than 1 is refused, as is a zone outside 1..60; the side's zone is then
    // unchanged.
    if (p.zone < 1 || p.zone > 60 || p.override != 1) return 1;
    side(direction).zone = p.zone;
    return 0;
}

int CoordinateEngine::SetUtmHemisphere(CoordinateDirection direction, char hemisphere) {
    if (hemisphere != 'S' && hemisphere != 'N') return 1;
    side(direction).hemisphere = hemisphere;
    return 0;
}

// These setters store the parameters without checks. Bad values come out later, when Prepare's
// proj_create rejects the string as "Invalid projection parameters".
int CoordinateEngine::SetAlbersParameters(CoordinateDirection d, const TwoParallelParameters& p) {
    side(d).albers = p;
    return 0;
}
int CoordinateEngine::SetLambert2Parameters(CoordinateDirection d, const TwoParallelParameters& p) {
    side(d).lambert2 = p;
    return 0;
}
int CoordinateEngine::SetLambert1Parameters(CoordinateDirection d, const ScaledParameters& p) {
    side(d).lambert1 = p;
    return 0;
}
int CoordinateEngine::SetMercatorParameters(CoordinateDirection d, const ScaledParameters& p) {
    side(d).mercator = p;
    return 0;
}
int CoordinateEngine::SetTransverseMercatorParameters(CoordinateDirection d,
                                                      const ScaledParameters& p) {
    side(d).transverseMercator = p;
    return 0;
}

int CoordinateEngine::SetUtmCoordinates(CoordinateDirection direction,
                                        const UtmCoordinates& point) {
    // Only the input side takes a point. The point is stored even when the zone or hemisphere is
    // invalid; those then keep their old values and the call returns 1.
    if (direction != CoordinateDirection::Input) return 1;
    Side& input = side(direction);
    input.point = {point.easting, point.northing};
    int status = 0;
    if (point.zone >= 1 && point.zone <= 60)
        input.zone = point.zone;
    else
        status = 1;
    if (point.hemisphere == 'S' || point.hemisphere == 'N')
        input.hemisphere = point.hemisphere;
    else
        status = 1;
    return status;
}

int CoordinateEngine::SetMapCoordinates(CoordinateDirection direction, CoordinateSystemType type,
                                        const MapCoordinates& point) {
    // A UTM input point must come through SetUtmCoordinates, which also carries the zone and
    // hemisphere.
    if (direction != CoordinateDirection::Input || type == CoordinateSystemType::Utm ||
        int(type) < 0 || int(type) >= kCoordinateSystemCount)
        return 1;
    side(direction).point = point;
    return 0;
}

// Gives only the projection part, with no datum. An unknown type gives an empty string.
std::string CoordinateEngine::ProjectionString(const Side& s) const {
    switch (s.type) {
        case CoordinateSystemType::Utm:
            // For example, zone 31 with hemisphere 'S' gives "+proj=utm +zone=31 +south".
            return "+proj=utm +zone=" + std::to_string(s.zone) +
                   (s.hemisphere == 'S' ? " +south" : "");
        case CoordinateSystemType::AlbersEqualAreaConic:
        case CoordinateSystemType::LambertConformalConic2: {
            const TwoParallelParameters& p =
                s.type == CoordinateSystemType::AlbersEqualAreaConic ? s.albers : s.lambert2;
            return std::string(s.type == CoordinateSystemType::AlbersEqualAreaConic ? "+proj=aea"
                                                                                    : "+proj=lcc") +
                   " +lat_0=" + Degrees(p.originLatitude) +
                   " +lon_0=" + Degrees(p.centralMeridian) +
                   " +lat_1=" + Degrees(p.standardParallel1) +
                   " +lat_2=" + Degrees(p.standardParallel2) + " +x_0=" + Number(p.falseEasting) +
                   " +y_0=" + Number(p.falseNorthing);
        }
        case CoordinateSystemType::LambertConformalConic1: {
            // One standard parallel: the origin latitude, with its scale factor.
            const ScaledParameters& p = s.lambert1;
            // Setting lat_1 equal to lat_0 makes a one-parallel conic: an origin of
            // 0.5235987755982988 rad gives +lat_0=30 +lat_1=30.
            return "+proj=lcc +lat_0=" + Degrees(p.originLatitude) +
                   " +lat_1=" + Degrees(p.originLatitude) +
                   " +lon_0=" + Degrees(p.centralMeridian) + " +k_0=" + Number(p.scaleFactor) +
                   " +x_0=" + Number(p.falseEasting) + " +y_0=" + Number(p.falseNorthing);
        }
        case CoordinateSystemType::Mercator: {
            // Mercator with a scale factor at the equator; PROJ has no origin latitude for it.
            const ScaledParameters& p = s.mercator;
            return "+proj=merc +lon_0=" + Degrees(p.centralMeridian) +
                   " +k_0=" + Number(p.scaleFactor) + " +x_0=" + Number(p.falseEasting) +
                   " +y_0=" + Number(p.falseNorthing);
        }
        // The grid takes no parameters. Its ellipsoid comes from the datum part, which Prepare
        // requires to be International 1924.
        case CoordinateSystemType::NewZealandMapGrid: return "+proj=nzmg";
        case CoordinateSystemType::TransverseMercator: {
            const ScaledParameters& p = s.transverseMercator;
            return "+proj=tmerc +lat_0=" + Degrees(p.originLatitude) +
                   " +lon_0=" + Degrees(p.centralMeridian) + " +k_0=" + Number(p.scaleFactor) +
                   " +x_0=" + Number(p.falseEasting) + " +y_0=" + Number(p.falseNorthing);
        }
    }
    return std::string();
}

std::string CoordinateEngine::ProjString(CoordinateDirection direction) const {
    const Side& s = side(direction);
    std::string text = ProjectionString(s);
    // The datum is appended only for a valid index. Without it the definition has no ellipsoid,
    // but Prepare reports "Datum not set" before that definition is used.
    if (s.datum >= 1 && s.datum <= int(datums_.size()))
        text += " " + DatumProjString(datums_[std::size_t(s.datum - 1)]);
    return text + " +units=m +no_defs +type=crs";
}

bool CoordinateEngine::Prepare() {
    const std::string definitions[2] = {ProjString(CoordinateDirection::Input),
                                        ProjString(CoordinateDirection::Output)};
    const std::string key = definitions[0] + "|" + definitions[1];
    // With the same key, the cached outcome is returned, failures included. A failed setup, even a
    // failed library load, is therefore not retried until a side's definition changes.
    if (key == proj_->key) return proj_->setupErrors[0].empty() && proj_->setupErrors[1].empty();
    proj_->drop();
    proj_->key = key;
    proj_->setupErrors[0].clear();
    proj_->setupErrors[1].clear();
    if (!proj_->open()) {
        // A library that cannot be loaded is charged to the input side alone.
        proj_->setupErrors[0] = proj_->loadError;
        return false;
    }
    PJ_CONTEXT* context = proj_->context;
    const ProjLibrary& lib = *proj_->lib;
    // Each side runs its checks in order, and the first one that fails becomes that side's only
    // error. The CRS is created only to validate the definition and is destroyed at once.
    for (int k = 0; k < 2; ++k) {
        const Side& s = *sides_[k];
        std::string& error = proj_->setupErrors[k];
        if (datums_.empty() || s.datum < 1 || s.datum > int(datums_.size())) {
            error = "Datum not set";
        } else if (s.type == CoordinateSystemType::Utm && (s.zone < 1 || s.zone > 60)) {
            error = "Invalid Zone";
        } else if (s.type == CoordinateSystemType::NewZealandMapGrid &&
                   !IsInternational1924(datums_[std::size_t(s.datum - 1)])) {
            error = "New Zealand Map Grid is defined on the International 1924 ellipsoid only";
        } else if (PJ* crs = lib.proj_create(context, definitions[k].c_str())) {
            lib.proj_destroy(crs);
        } else {
            error = std::string("Invalid projection parameters: ") + proj_->reason(nullptr);
        }
    }
    // Both sides are checked before giving up, so each can report its own error in the same call.
    if (!proj_->setupErrors[0].empty() || !proj_->setupErrors[1].empty()) return false;
    proj_->transformation =
        lib.proj_create_crs_to_crs(context, definitions[0].c_str(), definitions[1].c_str(), nullptr);
    if (!proj_->transformation) {
        // A pair of valid CRSs with no transformation between them is charged to the output side.
        proj_->setupErrors[1] = std::string("No transformation: ") + proj_->reason(nullptr);
        return false;
    }
    // The input projection on its own ellipsoid, to tell an input point that cannot be
    // unprojected from an output point that cannot be projected.
    const Side& input = *sides_[0];
    const std::string inverse =
        ProjectionString(input) + " " + DatumProjString(datums_[std::size_t(input.datum - 1)]);
    // This may be null. ExplainFailure then blames the input side for every failed point.
    proj_->inputInverse = lib.proj_create(context, inverse.c_str());
    return true;
}

bool CoordinateEngine::InputInRange(double easting, double northing,
                                    std::vector<std::string>* errors) const {
    // A non-finite value fails for every system; the range checks below apply only to UTM input.
    // For example, easting 0 fails because it must be strictly above 0, while northing 0 passes.
    if (!std::isfinite(easting) || !std::isfinite(northing)) {
        if (errors) errors->push_back("Easting or northing is not a number");
        return false;
    }
    if (side(CoordinateDirection::Input).type != CoordinateSystemType::Utm) return true;
    // A UTM easting lies well inside 0..1000 km of the zone and a northing inside 0..10000 km;
    // anything else (an unset header word of 0 above all) is no position in the zone.
    bool ok = true;
    if (!(easting > 0 && easting < 1000000)) {
        if (errors) errors->push_back("Easting outside of valid range (0 to 1,000,000 meters)");
        ok = false;
    }
    if (!(northing >= 0 && northing <= 10000000)) {
        if (errors) errors->push_back("Northing outside of valid range (0 to 10,000,000 meters)");
        ok = false;
    }
    return ok;
}

int CoordinateEngine::Convert() {
    Side& input = side(CoordinateDirection::Input);
    Side& output = side(CoordinateDirection::Output);
    // Both lists are cleared first, so errors from the previous conversion are not reported again.
    input.errors.clear();
    output.errors.clear();
    if (!Prepare()) {
        int status = 0;
        if (!proj_->setupErrors[0].empty()) {
            input.errors.push_back(proj_->setupErrors[0]);
            status |= InputError;
        }
        if (!proj_->setupErrors[1].empty()) {
            output.errors.push_back(proj_->setupErrors[1]);
            status |= OutputError;
        }
        return status;
    }
    // An out-of-range input returns before PROJ runs, and the output point keeps its last value.
    if (!InputInRange(input.point.easting, input.point.northing, &input.errors)) return InputError;
    PJ_COORD c = Coord(input.point.easting, input.point.northing);
    // The error number is reset so that ExplainFailure's reason describes this call alone.
    proj_->lib->proj_errno_reset(proj_->transformation);
    const PJ_COORD r = proj_->lib->proj_trans(proj_->transformation, PJ_FWD, c);
    if (std::isfinite(r.xy.x) && std::isfinite(r.xy.y)) {
        output.point = {r.xy.x, r.xy.y};
        return 0;
    }
    ExplainFailure(input.point.easting, input.point.northing);
    // ExplainFailure adds an error to exactly one side, so an empty input list means the output
    // side was blamed.
    return input.errors.empty() ? OutputError : InputError;
}

void CoordinateEngine::ExplainFailure(double easting, double northing) {
    Side& input = side(CoordinateDirection::Input);
    Side& output = side(CoordinateDirection::Output);
    // The reason is taken from the transformation before the inverse trial runs on the other
    // object.
    const std::string reason = proj_->reason(proj_->transformation);
    bool inputFails = true;
    if (proj_->inputInverse) {
        proj_->lib->proj_errno_reset(proj_->inputInverse);
        const PJ_COORD g =
            proj_->lib->proj_trans(proj_->inputInverse, PJ_INV, Coord(easting, northing));
        inputFails = !(std::isfinite(g.lp.lam) && std::isfinite(g.lp.phi));
    }
    if (inputFails)
        input.errors.push_back("Point cannot be converted to latitude and longitude (" + reason +
                               ")");
    else
        output.errors.push_back("Point cannot be projected (" + reason + ")");
}

std::size_t CoordinateEngine::ConvertPoints(double* x, double* y, std::size_t count) {
    // Unlike Convert, this records nothing in the sides' error lists. If setup fails, every point
    // is marked and the whole count is returned.
    if (count == 0) return 0;
    if (!Prepare()) {
        for (std::size_t i = 0; i < count; ++i) x[i] = y[i] = HUGE_VAL;
        return count;
    }
    for (std::size_t i = 0; i < count; ++i)
        if (!InputInRange(x[i], y[i], nullptr)) x[i] = y[i] = HUGE_VAL;
    proj_->lib->proj_errno_reset(proj_->transformation);
    // x and y are plain double arrays, so the stride is sizeof(double). The z and t pointers are
    // null, so the transformation runs in two dimensions.
    proj_->lib->proj_trans_generic(proj_->transformation,
                       PJ_FWD,
                       x,
                       sizeof(double),
                       count,
                       y,
                       sizeof(double),
                       count,
                       nullptr,
                       0,
                       0,
                       nullptr,
                       0,
                       0);
    // The error left behind by failed points is cleared, so it does not stay set on the shared
    // transformation.
    proj_->lib->proj_errno_reset(proj_->transformation);
    std::size_t failed = 0;
    // Every non-finite result, including the points marked before the call, is normalised to
    // HUGE_VAL and counted. For example, three points with one outside the UTM range return 1.
    for (std::size_t i = 0; i < count; ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) {
            x[i] = y[i] = HUGE_VAL;
            ++failed;
        }
    }
    return failed;
}

int CoordinateEngine::GetUtmCoordinates(CoordinateDirection direction,
                                        UtmCoordinates& point) const {
    if (direction != CoordinateDirection::Output) return 1;
    const Side& s = side(direction);
    // The zone and hemisphere are the output side's own settings, not derived from the converted
    // point.
    point = {s.point.easting, s.point.northing, s.zone, s.hemisphere};
    return 0;
}

int CoordinateEngine::GetMapCoordinates(CoordinateDirection direction, CoordinateSystemType type,
                                        MapCoordinates& point) const {
    if (direction != CoordinateDirection::Output || type == CoordinateSystemType::Utm) return 1;
    // Gives the last converted point; after a failed conversion, that is the one before.
    point = side(direction).point;
    return 0;
}

int CoordinateEngine::GetConversionStatusText(CoordinateDirection direction,
                                              const std::string& separator,
                                              std::string& text) const {
    const Side& s = side(direction);
    text.clear();
    // Always returns 0; an empty text means that side had no errors in its last conversion.
    if (s.errors.empty()) return 0;
    FormatErrorPrefix(direction, s.type, separator, text);
    for (const std::string& item : s.errors) AppendErrorItem(item, separator, text);
    return 0;
}

CoordinateEngine& TheCoordinateEngine() {
    // A function-local static: it is built on first use and destroyed at program exit, together
    // with its PROJ context.
    static CoordinateEngine engine;
    return engine;
}
