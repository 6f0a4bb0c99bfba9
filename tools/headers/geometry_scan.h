// Where a file keeps its geometry, found from the trace headers instead of being typed in: the
// words at the usual byte positions, and every other 4-byte word that runs like a line number,
// are read in every format, and each is judged by how it behaves as an inline or crossline
// number (whole numbers, runs, regular steps, a grid of positions) or as an X or Y coordinate
// (one grid that X and Y fit with one bin size and one rotation). Lines of the textual header
// that name byte positions are preferred where the words agree with them. In a pre-stack file
// the offset word tells the traces of one position apart: they are gathers, not duplicates.
//
// The quick answer reads an even sample of the trace headers (blocks of consecutive traces
// spread over the file); CompleteGeometry (geometry_grid.h) then reads every header and
// measures the grid with the words the sample chose.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/byte_order.h"
#include "core/number_formats.h"

class SegyFile;

// One trace-header word: 1-based byte position and format.
struct GeometryWord {
    int byteLocation = 1;
    HeaderValueFormat format = HeaderValueFormat::Int32;
    bool operator==(const GeometryWord& other) const {
        return byteLocation == other.byteLocation && format == other.format;
    }
    bool operator!=(const GeometryWord& other) const { return !(*this == other); }
};

// The value of a word of a 240-byte trace header; NaN for a word that would reach past it. Every
// header word the geometry code reads is decoded here, so a file's byte order needs telling in
// one place only.
double WordValue(const uint8_t* header, int bytePosition, HeaderValueFormat format,
                 ByteOrder order);
inline double WordValue(const uint8_t* header, const GeometryWord& word, ByteOrder order) {
    return WordValue(header, word.byteLocation, word.format, order);
}

// The coordinate scalar of bytes 71-72 as a factor: a positive scalar multiplies, a negative one
// divides, 0 means 1.
double CoordinateFactor(const uint8_t* header, ByteOrder order);

constexpr int kQuickSampleTraces = 20000;

// Trace headers in file order: every trace of the file, or blocks of consecutive traces spread
// evenly from the first trace to the last.
struct HeaderSample {
    int64_t traceCount = 0;              // traces in the file
    ByteOrder order = ByteOrder::BigEndian;  // of the file's words
    std::vector<uint8_t> headers;        // 240 bytes per trace read
    std::vector<int> blockStarts;        // index of each block's first trace in `headers`
    int size() const { return int(headers.size() / 240); }
    bool whole() const { return int64_t(size()) == traceCount; }
    const uint8_t* header(int i) const { return headers.data() + std::size_t(i) * 240; }
    // Whether trace i follows trace i - 1 in the file (false at the start of each block).
    bool follows(int i) const;
    std::vector<double> values(const GeometryWord& word) const;
    double value(int i, const GeometryWord& word) const { return WordValue(header(i), word, order); }
    double factor(int i) const { return CoordinateFactor(header(i), order); }
};

// Reads the headers of every trace when the file has at most `limit`, otherwise of about
// `limit` traces in blocks. Throws IoError when a read fails.
HeaderSample ReadHeaderSample(SegyFile& file, int limit = kQuickSampleTraces);
// The headers of traces first..first+count-1 into `out` (240 bytes each): whole traces in large
// reads where traces are short, one header per read where they are long.
void ReadHeaders(SegyFile& file, int first, int count, uint8_t* out);

// How sure the scan is of a word it names.
enum class Sureness { Unsure, Likely, Sure };
const char* SurenessText(Sureness sureness);  // "unsure", "likely", "sure"

enum class GeometryRole { Inline, Crossline, X, Y, Cdp, Shotpoint, Offset };
// "inline", "crossline", "X", "Y", "CDP", "shotpoint", "offset"
const char* RoleText(GeometryRole role);

// The standard's word for the distance from source to receiver (bytes 37-40).
constexpr int kOffsetPosition = 37;

// Words the user gives instead of leaving them to the scan (0: not given).
struct GeometryHints {
    int inlineByte = 0, xlineByte = 0;
    bool any() const { return inlineByte != 0 || xlineByte != 0; }
};

// A line of the textual header that names the byte position of a word.
struct TextClaim {
    GeometryRole role = GeometryRole::Inline;
    int byteLocation = 0;
    int line = 0;           // 1-based line of the textual header
    bool explicitly = false;  // "BYTE 189" or "189-192"; a bare usual position is not
    enum class Verdict { Agrees, NotUsed, Disagrees } verdict = Verdict::NotUsed;
};

struct LineWordsFound {
    GeometryWord inlineWord, xlineWord;
    // Pre-stack: the word that tells apart the traces of one position.
    std::optional<GeometryWord> offsetWord;
    Sureness sureness = Sureness::Likely;
    std::vector<std::string> reasons;         // why this sure
    std::vector<int> inlineAlsoAt, xlineAlsoAt;  // other usual bytes holding the same numbers
};

struct CoordinatesFound {
    GeometryWord x, y;
    Sureness sureness = Sureness::Likely;
    int scalar = 1;             // bytes 71-72 of most traces
    bool scalarVaries = false;  // not the same in every trace read
    std::vector<int> alsoAt;    // X bytes of other pairs holding the same coordinates
};

struct NumberStats {
    int64_t first = 0, last = 0;  // smallest and largest
    int64_t step = 1;             // greatest common divisor of the steps between values
    int64_t count = 0;            // distinct values
    int64_t missing = 0;          // values of first..last by step that no trace carries
    std::vector<int64_t> missingValues;  // the first few of them
};

enum class SortOrder { InlineMajor, CrosslineMajor, Unsorted };
// Where the offset comes in the sort of a pre-stack file: fastest (the traces of each gather
// together), slowest (one offset plane after another), between the two line numbers, or
// nowhere the traces run in order.
enum class OffsetPlace { None, WithinGathers, Outermost, Between, Unsorted };

struct GridCorner {
    int64_t inlineNumber = 0, xlineNumber = 0;
    double x = 0, y = 0;
};

// X and Y as one affine function of the inline and crossline numbers.
struct GridFit {
    double x0 = 0, y0 = 0;               // at inline 0, crossline 0
    double xPerInline = 0, yPerInline = 0;
    double xPerXline = 0, yPerXline = 0;
    double inlineBin = 0, xlineBin = 0;  // distance between neighbouring lines (by their steps)
    double inlineAzimuth = 0;  // direction of increasing crossline along an inline, degrees
                               // clockwise from north (+Y), 0..360
    double xlineAzimuth = 0;   // direction of increasing inline along a crossline
    double angle = 0;          // between the two directions, 0..90
    double rmsMisfit = 0, maxMisfit = 0;  // distance of the traces from their grid position
    int64_t outliers = 0;                 // traces farther than a quarter bin from it
    int64_t tracesFitted = 0;
    bool fits = false;  // within a quarter bin at all but a few traces, directions apart
    double AtX(double il, double xl) const { return x0 + xPerInline * il + xPerXline * xl; }
    double AtY(double il, double xl) const { return y0 + yPerInline * il + yPerXline * xl; }
};

struct DuplicatePosition {
    int64_t inlineNumber = 0, xlineNumber = 0;
    int64_t offset = 0;  // with an offset word: the offset the traces share
    int64_t traces = 0;
};

struct GridStats {
    NumberStats inlines, xlines;
    int64_t positions = 0;    // distinct (inline, crossline) positions with a trace
    int64_t rectangle = 0;    // positions of the rectangle of the two ranges
    int64_t holes = 0;        // missing positions inside the crossline span of their inline
    // Positions (with an offset word: positions and offsets) holding more than one trace.
    int64_t duplicatedPositions = 0, extraTraces = 0;
    std::vector<DuplicatePosition> duplicates;  // the first few
    // With an offset word: the offsets, and the positions whose traces have several of them.
    std::optional<NumberStats> offsets;
    int64_t gathers = 0;
    int64_t fewestOffsets = 0, mostOffsets = 0;  // distinct offsets at one position
    SortOrder order = SortOrder::Unsorted;
    bool inlinesAscending = true, xlinesAscending = true;
    OffsetPlace offsetPlace = OffsetPlace::None;
    bool offsetsAscending = true;
    std::optional<GridFit> fit;
    GridCorner corners[4];  // (first il, first xl), (first il, last xl), (last il, last xl),
                            // (last il, first xl); coordinates only with a fit
};

struct LineStats {
    int64_t traces = 0;
    std::optional<double> spacing;  // usual distance between neighbouring traces
    std::optional<NumberStats> cdps, shotpoints;
    std::optional<GeometryWord> cdpWord, shotpointWord;
    std::optional<GridCorner> start, end;  // coordinates of the first and last trace
};

struct ConstantWord {
    int byteLocation = 0;
    double value = 0;
};

struct GeometryReport {
    std::string path;
    GeometryHints hints;  // as given
    int64_t traceCount = 0, tracesRead = 0;
    bool complete() const { return tracesRead == traceCount; }
    std::string problem;  // why the file could not be scanned; empty when it was
    std::string unfinished;  // why the pass over every trace stopped short of the end
    int measurementSystem = 0;  // binary header bytes 55-56: 1 metres, 2 feet
    int coordinateUnits = 0;    // trace header bytes 89-90 of the first trace
    std::vector<TextClaim> claims;
    std::optional<LineWordsFound> lines;
    std::optional<CoordinatesFound> coordinates;
    std::optional<GridStats> grid;  // a 3D volume
    std::optional<LineStats> line;  // a 2D line
    std::vector<ConstantWord> constantWords;  // usual line words with one value in every trace
};

// The geometry seen in `sample` of `file` (its text and binary headers are read from the file
// object, not from disk). A byte in `hints` is the only one tried for its line number.
GeometryReport AnalyseGeometry(const SegyFile& file, const HeaderSample& sample,
                               const GeometryHints& hints = {});
// The quick answer: the sample read and analysed. Throws IoError.
GeometryReport QuickGeometry(SegyFile& file, const GeometryHints& hints = {});

// Whether the pair behaves as inline and crossline numbers in `sample`: whole numbers of a
// plausible size, not one value throughout, and together a grid of positions (each inline
// holds several crosslines and the crosslines recur on several inlines).
bool LineWordsBehave(const HeaderSample& sample, const GeometryWord& inlineWord,
                     const GeometryWord& xlineWord);
// Whether X and Y at these words (scalar applied) hold coordinates that vary.
bool CoordinateWordsBehave(const HeaderSample& sample, const GeometryWord& x,
                           const GeometryWord& y);
// The value a word holds in every trace of the sample, or nothing when it varies.
std::optional<double> SameInEveryTrace(const HeaderSample& sample, const GeometryWord& word);

// The usual positions, in the order of preference.
extern const int kInlinePositions[6];     // 189, 9, 17, 21, 197, 221
extern const int kCrosslinePositions[5];  // 193, 13, 21, 201, 225
extern const int kCoordinatePositions[3];  // X at 181, 73, 81; Y four bytes on
