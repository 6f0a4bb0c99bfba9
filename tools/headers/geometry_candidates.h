// How the geometry scan judges the words at the usual positions: whether a word holds
// plausible line numbers, the shape two words take together as inline and crossline numbers,
// and the coordinates that vary. Used by the scan itself (geometry_scan.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/headers/geometry_scan.h"

// Line numbers beyond this are taken for something else (a float word read as an integer).
constexpr double kLargestLineNumber = 1e8;
// Coordinates beyond this, after the scalar, are not coordinates.
constexpr double kLargestCoordinate = 1e9;

extern const HeaderValueFormat kFormats[3];  // integer, IBM and IEEE: the formats tried

// Whole numbers of a plausible size that are not the same in every trace.
bool PlausibleLineNumbers(const std::vector<double>& values);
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
};

// The usual positions of a role and those the text names, each in every format whose values
// are plausible line numbers.
std::vector<Candidate> LineCandidates(const HeaderSample& sample, const int* usual, int usualCount,
                                      GeometryRole role, const std::vector<TextClaim>& claims);

// How two words behave together as inline and crossline numbers.
struct PairShape {
    // Several crosslines on each inline and each crossline on several inlines, or a file run
    // inline by inline with the crosslines starting again on each.
    bool grid = false;
    double coverage = 0;    // positions / (inlines x crosslines) seen
    bool runs = false;      // one word stays while the other changes (a sorted file)
    double regularity = 0;  // share of the changes by the usual step, of both words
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
