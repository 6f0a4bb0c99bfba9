// How the geometry scan judges the words of the trace header: whether a word holds plausible
// line numbers and runs like them, the shape two words take together as inline and crossline
// numbers, and the coordinates that vary. Used by the scan itself (geometry_scan.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tools/headers/geometry_scan.h"

// Line numbers beyond this are taken for something else (a float word read as an integer).
constexpr double kLargestLineNumber = 1e8;
// Coordinates beyond this, after the scalar, are not coordinates.
constexpr double kLargestCoordinate = 1e9;

extern const HeaderValueFormat kFormats[3];  // integer, IBM and IEEE: the formats tried

// Whole numbers of a plausible size that are not the same in every trace.
bool PlausibleLineNumbers(const std::vector<double>& values);
// Values that run as a line number does from trace to trace: they stay (the slow number of a
// sorted file) or move back as well as forward (the fast one starts again on each line), and
// they step evenly where they change. A trace counter or a 2D line's CDP number only ever
// moves one way; a word of noise steps unevenly.
bool RunsLikeLineNumbers(const HeaderSample& sample, const std::vector<double>& values);
// The greatest common divisor of the steps between the distinct values.
int64_t StepOf(const std::vector<double>& values);
// The positions in their order, each once.
std::vector<int> EachOnce(const std::vector<int>& positions);
bool NamedAs(const std::vector<TextClaim>& claims, GeometryRole role, int byte);

// A word holding plausible line numbers in the sample.
struct Candidate {
    GeometryWord word;
    std::vector<double> values;
    int64_t step = 1;    // of the distinct values
    int preference = 0;  // place in the list of usual positions; named ones first
    bool named = false;  // by the textual header
    // Found beyond the usual positions holding the values of a word before it: it is named
    // among the copies, not paired again.
    bool copy = false;
};

// The usual positions of a role and those the text names, each in every format whose values
// are plausible line numbers; then the words at `others` whose values run like line numbers,
// all after the usual ones in preference.
std::vector<Candidate> LineCandidates(const HeaderSample& sample, const int* usual, int usualCount,
                                      GeometryRole role, const std::vector<TextClaim>& claims,
                                      const std::vector<int>& others = {});

// How two words behave together as inline and crossline numbers.
struct PairShape {
    // Several crosslines on each inline and each crossline on several inlines, or a file run
    // inline by inline with the crosslines starting again on each.
    bool grid = false;
    double coverage = 0;    // positions / (inlines x crosslines) seen
    bool runs = false;      // one word stays while the other changes (a sorted file)
    double regularity = 0;  // share of the changes by the usual step, of both words
    bool firstSlower = false;  // the first word changes less often from trace to trace
};

PairShape ShapeOf(const HeaderSample& sample, const std::vector<double>& a,
                  const std::vector<double>& b);
// The pairs of positions that files use for inline and crossline together.
bool Conventional(int il, int xl);

// X and Y at a pair of words (scalar applied) that vary and are of a plausible size.
struct CoordinateCandidate {
    GeometryWord x, y;
    std::vector<double> xs, ys;
    int preference = 0;
    bool named = false;
};

std::vector<CoordinateCandidate> CoordinateCandidates(const HeaderSample& sample,
                                                      const std::vector<TextClaim>& claims);

// The offset positions: those the text names, then the standard's (bytes 37-40).
std::vector<int> OffsetPositions(const std::vector<TextClaim>& claims);
// Every 4-byte word of the trace header but those taken by coordinates or offsets.
std::vector<int> OtherWords(const std::vector<CoordinateCandidate>& coordinates,
                            const std::vector<int>& offsetPositions);
// The word at `positions` that tells apart the traces of a pre-stack file sharing a position of
// the grid (inline and crossline numbers given trace by trace), or none.
std::optional<GeometryWord> FindOffsetWord(const HeaderSample& sample,
                                           const std::vector<double>& inlines,
                                           const std::vector<double>& xlines,
                                           const std::vector<int>& positions);
