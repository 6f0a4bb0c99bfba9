/*
 * Finds which trace header words hold inline and crossline numbers, coordinates and offsets,
 * judged from a sample of trace headers. Each word is tried as Int32, IBM and IEEE. Positions
 * named in the file's text come first and the usual ones next, and preference keeps that order,
 * while other words are tried last under a stricter test. ShapeOf judges whether two line words
 * together form a grid, and FindOffsetWord looks for the word that separates traces sharing a grid
 * position.
 */
#include "tools/headers/geometry_candidates.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/header_fields.h"
#include "tools/headers/geometry_grid.h"

const HeaderValueFormat kFormats[3] = {HeaderValueFormat::Int32, HeaderValueFormat::IbmFloat,
                                       HeaderValueFormat::IeeeFloat};

// Every value must be finite, whole and below kLargestLineNumber in size, and the values must not
// all be equal: {5,5,6} passes, {5,5,5} and {5.5,6} fail, and an empty list fails.
bool PlausibleLineNumbers(const std::vector<double>& values) {
    if (values.empty()) return false;
    bool varies = false;
    for (double v : values) {
        if (!std::isfinite(v) || v != std::trunc(v) || std::abs(v) >= kLargestLineNumber)
            return false;
        varies = varies || v != values.front();
    }
    return varies;
}


// Keeps the first occurrence of each position, so named positions stay ahead of the usual ones.
std::vector<int> EachOnce(const std::vector<int>& positions) {
    std::vector<int> once;
    for (int p : positions)
        if (std::find(once.begin(), once.end(), p) == once.end()) once.push_back(p);
    return once;
}

bool NamedAs(const std::vector<TextClaim>& claims, GeometryRole role, int byte) {
    for (const TextClaim& c : claims)
        if (c.role == role && c.byteLocation == byte) return true;
    return false;
}

// Direction is counted over all neighbouring pairs, while stays and step sizes are counted only
// over pairs for which sample.follows holds.
bool RunsLikeLineNumbers(const HeaderSample& sample, const std::vector<double>& values) {
    std::size_t stays = 0, changes = 0, forward = 0, back = 0;
    std::map<double, std::size_t> steps;
    for (std::size_t t = 1; t < values.size(); ++t) {
        const double step = values[t] - values[t - 1];
        forward += step > 0;
        back += step < 0;
        if (!sample.follows(int(t))) continue;
        if (step == 0) {
            ++stays;
        } else {
            ++changes;
            ++steps[step];
        }
    }
    // A word that never stays and moves only one way is refused: 1,2,3,4 gives no stays, three
    // forward steps and none back, which is a trace counter.
    if (stays == 0 && (forward == 0 || back == 0)) return false;
    // The slow number of long lines may change only between the blocks of a sample.
    if (changes == 0) return stays > 0;
    // The most common step must make at least half the changes: steps {1,1,1,7} give 3 of 4 and
    // pass, steps {1,2,3,4} give 1 of 4 and fail.
    std::size_t most = 0;
    for (const auto& entry : steps) most = std::max(most, entry.second);
    return 2 * most >= changes;
}

std::vector<Candidate> LineCandidates(const HeaderSample& sample, const int* usual, int usualCount,
                                      GeometryRole role, const std::vector<TextClaim>& claims,
                                      const std::vector<int>& others) {
    // Positions the text claims for this role come first, but only those with room for a 4-byte
    // word; the usual positions follow and duplicates keep their first place.
    std::vector<int> positions;
    for (const TextClaim& c : claims)
        if (c.role == role && c.byteLocation <= LastFourByteTraceWord())
            positions.push_back(c.byteLocation);
    positions.insert(positions.end(), usual, usual + usualCount);
    positions = EachOnce(positions);
    std::vector<Candidate> candidates;
    for (std::size_t p = 0; p < positions.size(); ++p) {
        for (HeaderValueFormat format : kFormats) {
            Candidate c;
            c.word = {positions[p], format};
            c.values = sample.values(c.word);
            if (!PlausibleLineNumbers(c.values)) continue;
            c.step = StepOf(c.values);
            // Lower preference means earlier in the list.
            c.preference = int(p);
            c.named = NamedAs(claims, role, positions[p]);
            candidates.push_back(std::move(c));
        }
    }
    // Every other word tried comes after the usual ones, all alike.
    const int preference = int(positions.size());
    for (int position : others) {
        // Words already tried above are not tried again.
        if (std::find(positions.begin(), positions.end(), position) != positions.end()) continue;
        for (HeaderValueFormat format : kFormats) {
            Candidate c;
            c.word = {position, format};
            c.values = sample.values(c.word);
            if (!PlausibleLineNumbers(c.values) || !RunsLikeLineNumbers(sample, c.values)) continue;
            c.step = StepOf(c.values);
            c.preference = preference;
            // Marked as a copy when an earlier candidate read exactly the same values.
            for (const Candidate& earlier : candidates) c.copy = c.copy || earlier.values == c.values;
            candidates.push_back(std::move(c));
        }
    }
    return candidates;
}


namespace {

// A file sorted by `slow` with `fast` running inside each of its lines: `slow` stays from trace
// to trace more often than not, `fast` changes where `slow` stays, and where `slow` changes,
// `fast` often starts again (goes back against its own direction). A 2D line's CDP numbers
// never start again, nor does a trace counter; so this holds for a grid even in a sample
// whose blocks are too short to show a crossline on two inlines.
bool SortedGrid(const HeaderSample& sample, const std::vector<double>& slow,
                const std::vector<double>& fast) {
    std::size_t steps = 0, slowChanges = 0, staying = 0, fastChanges = 0;
    double fastDirection = 0;
    // Only pairs for which sample.follows holds are counted.
    for (int i = 1; i < sample.size(); ++i) {
        if (!sample.follows(i)) continue;
        const std::size_t t = std::size_t(i);
        ++steps;
        if (slow[t] != slow[t - 1]) {
            ++slowChanges;
            continue;
        }
        ++staying;
        if (fast[t] != fast[t - 1]) {
            ++fastChanges;
            fastDirection += fast[t] > fast[t - 1] ? 1 : -1;
        }
    }
    // Needs slow to change on at most half the steps, fast to change on at least half of the steps
    // where slow stays, and fast to have a net direction. For example, 10 steps with 2 slow
    // changes, 8 stays and 8 fast rises pass.
    if (staying == 0 || 2 * slowChanges > steps || 2 * fastChanges < staying || fastDirection == 0)
        return false;
    // Restarts are counted over every neighbouring pair, whether it follows or not; at least one
    // restart and at least a quarter of the line changes are needed, so 8 line changes with 2
    // restarts pass.
    std::size_t lineChanges = 0, restarts = 0;  // between any two traces read one after another
    for (std::size_t t = 1; t < slow.size(); ++t) {
        if (slow[t] == slow[t - 1]) continue;
        ++lineChanges;
        restarts += (fast[t] - fast[t - 1]) * fastDirection < 0;
    }
    return restarts >= 1 && 4 * restarts >= lineChanges;
}

}  // namespace

// Fewer than two traces give the default shape.
PairShape ShapeOf(const HeaderSample& sample, const std::vector<double>& a,
                  const std::vector<double>& b) {
    PairShape shape;
    const std::size_t n = a.size();
    if (n < 2) return shape;
    // The share of traces whose `first` value comes with two or more `second` values.
    const auto shared = [n](const std::vector<double>& first, const std::vector<double>& second,
                            std::size_t& firstCount, std::size_t& pairs) {
        // Sorts the (first, second) pairs, groups them by first, and counts the distinct seconds
        // in each group. For a={1,1,2,2} and b={10,11,10,11}, both groups hold two b values, so
        // the share is 4/4 = 1.0.
        std::vector<std::pair<double, double>> keys(n);
        for (std::size_t t = 0; t < n; ++t) keys[t] = {first[t], second[t]};
        std::sort(keys.begin(), keys.end());
        std::size_t sharedTraces = 0;
        firstCount = pairs = 0;
        for (std::size_t i = 0; i < n;) {
            std::size_t j = i, distinct = 0;
            while (j < n && keys[j].first == keys[i].first) {
                if (j == i || keys[j].second != keys[j - 1].second) ++distinct;
                ++j;
            }
            ++firstCount;
            pairs += distinct;
            if (distinct >= 2) sharedTraces += j - i;
            i = j;
        }
        return double(sharedTraces) / double(n);
    };
    std::size_t countA = 0, countB = 0, positions = 0, unused = 0;
    const double spreadA = shared(a, b, countA, positions);
    const double spreadB = shared(b, a, countB, unused);
    // A grid when each word shares at least a fifth of its traces with several values of the
    // other, or when either order looks like a sorted grid.
    shape.grid = std::min(spreadA, spreadB) >= 0.2 || SortedGrid(sample, a, b) ||
                 SortedGrid(sample, b, a);
    // Distinct pairs over the product of distinct values: the example above gives 4/(2*2) = 1.0; 4
    // pairs over 2 and 3 values would give 4/6.
    shape.coverage = double(positions) / (double(countA) * double(countB));
    std::size_t steps = 0, changesA = 0, changesB = 0;
    std::map<double, std::size_t> stepsA, stepsB;
    for (int i = 1; i < int(n); ++i) {
        if (!sample.follows(i)) continue;
        ++steps;
        const double da = a[std::size_t(i)] - a[std::size_t(i) - 1];
        const double db = b[std::size_t(i)] - b[std::size_t(i) - 1];
        if (da != 0) {
            ++changesA;
            ++stepsA[da];
        }
        if (db != 0) {
            ++changesB;
            ++stepsB[db];
        }
    }
    // Line numbers step evenly; a word read in the wrong format does not.
    const auto usual = [](const std::map<double, std::size_t>& counts, std::size_t changes) {
        std::size_t most = 0;
        for (const auto& entry : counts) most = std::max(most, entry.second);
        // A word that never changes counts as fully regular.
        return changes > 0 ? double(most) / double(changes) : 1.0;
    };
    shape.regularity = 0.5 * (usual(stepsA, changesA) + usual(stepsB, changesB));
    // One word changes on at most half the following steps and the other on at least half;
    // firstSlower is set when a changes less often than b.
    shape.runs = steps > 0 && 2 * std::min(changesA, changesB) <= steps &&
                 2 * std::max(changesA, changesB) >= steps;
    shape.firstSlower = changesA < changesB;
    return shape;
}

// Order matters: {189,193} is listed, {193,189} is not.
bool Conventional(int il, int xl) {
    const std::pair<int, int> pairs[] = {{189, 193}, {197, 201}, {9, 13}, {9, 21}, {17, 21},
                                         {221, 225}};
    for (const auto& pair : pairs)
        if (pair.first == il && pair.second == xl) return true;
    return false;
}


std::vector<CoordinateCandidate> CoordinateCandidates(const HeaderSample& sample,
                                                      const std::vector<TextClaim>& claims) {
    // A claimed X word is kept only when its Y word 4 bytes later still fits. A claimed Y word
    // gives the pair starting 4 bytes before it, which needs byte 5 or later, so both claims point
    // at the same pair.
    std::vector<int> positions;
    for (const TextClaim& c : claims) {
        if (c.role == GeometryRole::X && c.byteLocation + 4 <= LastFourByteTraceWord())
            positions.push_back(c.byteLocation);
        if (c.role == GeometryRole::Y && c.byteLocation >= 5) positions.push_back(c.byteLocation - 4);
    }
    positions.insert(positions.end(), std::begin(kCoordinatePositions), std::end(kCoordinatePositions));
    // Each trace's factor scales both its x and its y.
    std::vector<double> factors(std::size_t(sample.size()));
    for (int i = 0; i < sample.size(); ++i) factors[std::size_t(i)] = sample.factor(i);
    positions = EachOnce(positions);
    std::vector<CoordinateCandidate> candidates;
    for (std::size_t p = 0; p < positions.size(); ++p) {
        for (HeaderValueFormat format : kFormats) {
            CoordinateCandidate c;
            c.x = {positions[p], format};
            c.y = {positions[p] + 4, format};
            c.xs = sample.values(c.x);
            c.ys = sample.values(c.y);
            bool plausible = true, varies = false;
            // Stops at the first value that is not finite or too large; the pair also needs x or y
            // to differ from the first trace somewhere.
            for (std::size_t i = 0; i < c.xs.size() && plausible; ++i) {
                c.xs[i] *= factors[i];
                c.ys[i] *= factors[i];
                plausible = std::isfinite(c.xs[i]) && std::isfinite(c.ys[i]) &&
                            std::abs(c.xs[i]) < kLargestCoordinate &&
                            std::abs(c.ys[i]) < kLargestCoordinate;
                varies = varies || c.xs[i] != c.xs[0] || c.ys[i] != c.ys[0];
            }
            if (!plausible || !varies) continue;
            c.preference = int(p);
            // Named when the text claims either word of the pair.
            c.named = NamedAs(claims, GeometryRole::X, c.x.byteLocation) ||
                      NamedAs(claims, GeometryRole::Y, c.y.byteLocation);
            candidates.push_back(std::move(c));
        }
    }
    return candidates;
}

// Values are truncated to whole numbers and reduced to their sorted distinct set before measuring:
// {3,1,5,1} becomes {1,3,5}.
int64_t StepOf(const std::vector<double>& values) {
    std::vector<int64_t> distinct;
    for (double v : values) distinct.push_back(int64_t(v));
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    return MeasureNumbers(distinct).step;
}

// The offset positions: those the text names, then the standard's.
std::vector<int> OffsetPositions(const std::vector<TextClaim>& claims) {
    std::vector<int> positions;
    for (const TextClaim& c : claims)
        if (c.role == GeometryRole::Offset && c.byteLocation <= LastFourByteTraceWord())
            positions.push_back(c.byteLocation);
    // The standard position comes after the named ones and is dropped when the text already named
    // it.
    positions.push_back(kOffsetPosition);
    return EachOnce(positions);
}

// Every 4-byte word of the trace header not already among the usual or named positions, nor
// taken by coordinates or offsets: a line number may be kept anywhere.
std::vector<int> OtherWords(const std::vector<CoordinateCandidate>& coordinates,
                            const std::vector<int>& offsetPositions) {
    // Words tried are 1, 5, 9 and so on up to the last 4-byte word, skipping offset positions and
    // every coordinate word.
    std::vector<int> taken = offsetPositions;
    for (const CoordinateCandidate& c : coordinates) {
        taken.push_back(c.x.byteLocation);
        taken.push_back(c.y.byteLocation);
    }
    std::vector<int> others;
    for (int byte = 1; byte <= LastFourByteTraceWord(); byte += 4)
        if (std::find(taken.begin(), taken.end(), byte) == taken.end()) others.push_back(byte);
    return others;
}

// The word that tells apart the traces of a pre-stack file that share a position of the grid:
// whole numbers that recur from position to position (no more distinct values than the largest
// gather holds traces) and leave at most half the traces that shared a position still sharing.
// None where no traces share positions.
std::optional<GeometryWord> FindOffsetWord(const HeaderSample& sample,
                                           const std::vector<double>& inlines,
                                           const std::vector<double>& xlines,
                                           const std::vector<int>& positions) {
    const std::size_t n = inlines.size();
    // Each trace's inline and crossline are packed into one key, so traces at the same position
    // compare equal.
    std::vector<uint64_t> packed(n);
    for (std::size_t t = 0; t < n; ++t)
        packed[t] = PackPosition(int64_t(inlines[t]), int64_t(xlines[t]));
    std::vector<uint64_t> sorted = packed;
    std::sort(sorted.begin(), sorted.end());
    // largest is the biggest gather; shared counts every trace beyond the first at its position.
    // Groups of 3, 3 and 1 give largest 3 and shared 4.
    std::size_t largest = 0, shared = 0;
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i;
        while (j < n && sorted[j] == sorted[i]) ++j;
        largest = std::max(largest, j - i);
        shared += j - i - 1;
        i = j;
    }
    if (shared == 0) return std::nullopt;
    for (int position : positions)
        for (HeaderValueFormat format : kFormats) {
            const GeometryWord word{position, format};
            const std::vector<double> values = sample.values(word);
            if (!PlausibleLineNumbers(values)) continue;
            std::vector<OffsetPosition> traces(n);
            std::vector<double> offsets = values;
            // Pairs each position with its offset value; after sorting, unique leaves the distinct
            // (position, offset) pairs, and stillShared counts the rest.
            for (std::size_t t = 0; t < n; ++t) traces[t] = {packed[t], int64_t(values[t])};
            std::sort(traces.begin(), traces.end());
            std::sort(offsets.begin(), offsets.end());
            const std::size_t distinctOffsets = std::size_t(
                std::unique(offsets.begin(), offsets.end()) - offsets.begin());
            const std::size_t stillShared =
                n - std::size_t(std::unique(traces.begin(), traces.end()) - traces.begin());
            // With 7 traces and shared 4, a word with 3 distinct values and no pair still shared
            // passes (3 ≤ 3, 0 ≤ 2). The first word that passes, in position and then format
            // order, is returned.
            if (distinctOffsets <= largest && 2 * stillShared <= shared) return word;
        }
    return std::nullopt;
}
