/*
 * Reads a sample of trace headers from a SEG-Y file and works out which header words hold the
 * inline and crossline numbers, the X and Y coordinates and the offset, or, for a 2D line, a CDP
 * or shotpoint number. ReadHeaderSample fills a HeaderSample with either every header or evenly
 * spread blocks of consecutive ones. AnalyseGeometry scores every grid-forming pair of line-word
 * candidates, fits coordinates to the best pair, builds grid or line statistics and judges the
 * textual header's claims against the result. QuickGeometry runs both steps; where blocks hide a
 * slow word's true step, it halves its way to the traces where that word changes, splices them
 * into the sample and analyses again. The sample's header buffer and its sorted blockStarts must
 * always change together.
 */
#include "tools/headers/geometry_scan.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "core/header_fields.h"
#include "core/segy_file.h"
#include "tools/headers/geometry_candidates.h"
#include "tools/headers/geometry_grid.h"
#include "tools/headers/geometry_text.h"

// One-based byte positions tried for the inline number when no byte is given; the count 6 is
// written out again where this list is passed and in the constant-word loop, so all of them must
// change together.
const int kInlinePositions[6] = {189, 9, 17, 21, 197, 221};
// Crossline positions, also counted by hand as 5 further down. Byte 21 is in both lists, but a
// pair of words at the same byte is always skipped.
const int kCrosslinePositions[5] = {193, 13, 21, 201, 225};
const int kCoordinatePositions[3] = {181, 73, 81};

namespace {

// Traces per sampled block: a limit of 2000 gives 10 blocks of 200, and any limit gives at least 2
// blocks.
constexpr int kBlockTraces = 200;
// Whole traces are read in large calls where they are this short: from the page cache, copying
// a few kilobytes costs less than a call for each header. Longer ones are read header by header.
constexpr int kWholeTraceBytes = 12288;
// At most 8 MiB of whole traces per direct read; with 4000-byte traces that is 8388608 / 4000 =
// 2097 traces a call.
constexpr std::size_t kReadBytes = std::size_t(8) << 20;


}  // namespace

// The byte position is one-based. Out-of-range words give NaN instead of being read, so later
// isfinite and plausibility tests reject them; for example, a 4-byte word at position 238 needs
// bytes 238 to 241, past a 240-byte header.
double WordValue(const uint8_t* header, int bytePosition, HeaderValueFormat format,
                 ByteOrder order) {
    // A word that would reach past the header holds nothing.
    if (bytePosition < 1 || bytePosition - 1 + HeaderValueSize(format) > kTraceHeaderBytes)
        return std::numeric_limits<double>::quiet_NaN();
    return ReadHeaderValue(header, std::size_t(bytePosition - 1), format, order);
}

// Reads the signed 16-bit scalar at byte 71: a positive value multiplies, a negative one divides
// and zero counts as 1. A scalar of -100 gives 0.01, turning a stored 123456 into 1234.56.
double CoordinateFactor(const uint8_t* header, ByteOrder order) {
    const double scalar = WordValue(header, 71, HeaderValueFormat::Int16, order);
    if (scalar > 0) return scalar;
    if (scalar < 0) return 1.0 / -scalar;
    return 1.0;
}

// True only when sampled trace i directly follows trace i-1 in the file, meaning it is neither the
// first trace nor the start of a block. The binary search needs blockStarts in ascending order,
// which ReadHeaderSample and QuickGeometry keep.
bool HeaderSample::follows(int i) const {
    return i > 0 && !std::binary_search(blockStarts.begin(), blockStarts.end(), i);
}

// One value per sampled trace, in sample order, so index i lines up with header i and with
// follows(i).
std::vector<double> HeaderSample::values(const GeometryWord& word) const {
    std::vector<double> result(static_cast<std::size_t>(size()));
    for (int i = 0; i < size(); ++i) result[std::size_t(i)] = value(i, word);
    return result;
}

// Writes count headers, starting at trace number first, packed back to back into out, which must
// hold count * kTraceHeaderBytes bytes.
void ReadHeaders(SegyFile& file, int first, int count, uint8_t* out) {
    if (file.traceSize > kWholeTraceBytes) {
        for (int i = 0; i < count; ++i)
            file.ReadTraceHeader(first + i, out + std::size_t(i) * kTraceHeaderBytes);
        return;
    }
    // At least one trace per read. The buffer holds min(perRead, count) traces and is reused each
    // round, so a small request does not allocate the full 8 MiB.
    const int perRead = std::max(1, int(kReadBytes / std::size_t(file.traceSize)));
    std::vector<uint8_t> traces(std::size_t(std::min(perRead, count)) * std::size_t(file.traceSize));
    for (int done = 0; done < count;) {
        const int n = std::min(perRead, count - done);
        file.ReadTracesDirect(first + done, n, traces.data());
        // Keeps only the leading header bytes of each trace, dropping the samples.
        for (int i = 0; i < n; ++i)
            std::copy_n(traces.data() + std::size_t(i) * std::size_t(file.traceSize),
                        kTraceHeaderBytes,
                        out + std::size_t(done + i) * kTraceHeaderBytes);
        done += n;
    }
}

// When the file has no more traces than limit, every header is read as a single block starting at
// trace 1. Otherwise fixed-length blocks are spread across the file, and an empty file gives an
// empty sample that still carries the trace count and byte order.
HeaderSample ReadHeaderSample(SegyFile& file, int limit) {
    HeaderSample sample;
    sample.traceCount = file.traceCount;
    sample.order = file.byteOrder();
    const int64_t count = file.traceCount;
    if (count <= 0) return sample;
    const auto readBlock = [&](int64_t first, int n) {
        // Records the sample index the block's first trace will take before appending its headers,
        // so blockStarts stays sorted and matches the headers buffer.
        sample.blockStarts.push_back(sample.size());
        const std::size_t at = sample.headers.size();
        sample.headers.resize(at + std::size_t(n) * kTraceHeaderBytes);
        ReadHeaders(file, int(first), n, sample.headers.data() + at);
    };
    if (count <= limit) {
        readBlock(1, int(count));
        return sample;
    }
    // Blocks of consecutive traces show the runs and steps of the words; spread from the
    // first trace to the last, they show the ranges.
    const int blocks = std::max(2, limit / kBlockTraces);
    const int length = limit / blocks;
    for (int b = 0; b < blocks; ++b) {
        // Block 0 starts at trace 1 and the last block ends exactly at the final trace. With
        // 100000 traces, 10 blocks of 200: block 1 starts at 1 + 99800 * 1 / 9 = 11089 and block 9
        // at 99801. The traceOf lambda in QuickGeometry repeats this formula and must stay in
        // step.
        const int64_t first = 1 + (count - length) * b / (blocks - 1);
        readBlock(first, length);
    }
    return sample;
}

// The return after the switch catches values outside the enumerators.
const char* SurenessText(Sureness sureness) {
    switch (sureness) {
        case Sureness::Sure: return "sure";
        case Sureness::Likely: return "likely";
        case Sureness::Unsure: return "unsure";
    }
    return "unsure";
}

const char* RoleText(GeometryRole role) {
    switch (role) {
        case GeometryRole::Inline: return "inline";
        case GeometryRole::Crossline: return "crossline";
        case GeometryRole::X: return "X";
        case GeometryRole::Y: return "Y";
        case GeometryRole::Cdp: return "CDP";
        case GeometryRole::Shotpoint: return "shotpoint";
        case GeometryRole::Offset: return "offset";
    }
    return "";
}

namespace {

// A scored inline/crossline pairing. Its pointers point into the candidate vectors built in
// AnalyseGeometry, so those vectors must outlive it and must not be resized while pairs are held.
struct PairChoice {
    const Candidate* inlineWord = nullptr;
    const Candidate* xlineWord = nullptr;
    PairShape shape;
    std::optional<GridFit> fit;
    const CoordinateCandidate* coordinates = nullptr;
    double score = 0;
};

// The best-fitting coordinates for a pair of line words.
void FitCoordinates(PairChoice& pair, const std::vector<CoordinateCandidate>& coordinates) {
    // Keeps the first coordinate candidate that fits, swapping it only for a named one when the
    // kept one is unnamed. Among several named candidates, the first also wins.
    const int64_t ilStep = pair.inlineWord->step;
    const int64_t xlStep = pair.xlineWord->step;
    for (const CoordinateCandidate& c : coordinates) {
        const auto fit = FitGrid(pair.inlineWord->values, pair.xlineWord->values, c.xs, c.ys,
                                 ilStep, xlStep);
        // A result that FitGrid marks as not fitting is skipped here; AnalyseGeometry may still
        // use such a loose fit when few traces are outliers.
        if (!fit || !fit->fits) continue;
        // Named coordinates first, then the usual order.
        if (!pair.coordinates || (c.named && !pair.coordinates->named)) {
            pair.fit = fit;
            pair.coordinates = &c;
        }
    }
}

// Element-wise ==, so any NaN makes two lists differ, even when both have NaN at the same place.
bool SameValues(const std::vector<double>& a, const std::vector<double>& b) { return a == b; }

// Lists the X bytes of other candidates whose X and Y value lists both equal those of xy,
// excluding xy itself by its X byte.
std::vector<int> SameCoordinatesAt(const CoordinateCandidate& xy,
                                   const std::vector<CoordinateCandidate>& coordinates) {
    std::vector<int> bytes;
    for (const CoordinateCandidate& c : coordinates)
        if (c.x.byteLocation != xy.x.byteLocation && c.xs == xy.xs && c.ys == xy.ys)
            bytes.push_back(c.x.byteLocation);
    return bytes;
}

// Distances only between traces that follow each other within a block. Zero steps are dropped so
// repeated positions cannot pull the median to 0.
std::vector<double> Distances(const HeaderSample& sample, const CoordinateCandidate& c) {
    std::vector<double> distances;
    for (int i = 1; i < sample.size(); ++i) {
        if (!sample.follows(i)) continue;
        const double d = std::hypot(c.xs[std::size_t(i)] - c.xs[std::size_t(i) - 1],
                                    c.ys[std::size_t(i)] - c.ys[std::size_t(i) - 1]);
        if (d > 0) distances.push_back(d);
    }
    return distances;
}

// Takes its argument by value because nth_element reorders it. For an even count it picks the
// upper middle: with 4 values, the element at index 2. The input must not be empty; callers check
// this first.
double MedianOf(std::vector<double> values) {
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Values that mostly run one way from trace to trace (a CDP or shotpoint number).
bool MostlyOneWay(const HeaderSample& sample, const std::vector<double>& values) {
    std::size_t up = 0, down = 0;
    for (int i = 1; i < sample.size(); ++i) {
        if (!sample.follows(i)) continue;
        up += values[std::size_t(i)] > values[std::size_t(i) - 1];
        down += values[std::size_t(i)] < values[std::size_t(i) - 1];
    }
    // Steps with equal values count neither way. At most one step in ten may go against the other
    // direction: 90 up and 10 down passes (10 * 10 <= 100), but 89 and 11 fails.
    return up + down > 0 && 10 * std::min(up, down) <= up + down;
}

// Truncates each value to an integer and passes the sorted distinct numbers to MeasureNumbers.
NumberStats NumbersOf(const std::vector<double>& values) {
    std::vector<int64_t> distinct;
    for (double v : values) distinct.push_back(int64_t(v));
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    return MeasureNumbers(distinct);
}

// Whether the text's claim agrees with the words chosen, names a word not used, or names a
// word that does not behave as what it says.
void SetVerdicts(GeometryReport& report, const HeaderSample& sample,
                 const std::vector<Candidate>& inlines, const std::vector<Candidate>& xlines,
                 const std::vector<CoordinateCandidate>& coordinates) {
    // Here chosen is the byte the report settled on for the claim's role, and plausible says
    // whether any candidate search found the claimed byte usable. The verdict is Agrees on a
    // match, Disagrees only for an explicit claim nothing supports, and otherwise NotUsed.
    for (TextClaim& claim : report.claims) {
        std::optional<int> chosen;
        bool plausible = false;
        const auto among = [&](const std::vector<Candidate>& candidates) {
            for (const Candidate& c : candidates)
                plausible = plausible || c.word.byteLocation == claim.byteLocation;
        };
        // A Y claim is matched against each candidate's X byte plus 4, so it is plausible only
        // where a candidate's X word lies 4 bytes before it.
        const auto coordinate = [&](int offset) {
            for (const CoordinateCandidate& c : coordinates)
                plausible = plausible || c.x.byteLocation + offset == claim.byteLocation;
        };
        // The claimed byte is plausible if any format reads it as plausible line numbers.
        const auto numbers = [&] {
            for (HeaderValueFormat format : kFormats)
                plausible = plausible ||
                            PlausibleLineNumbers(sample.values({claim.byteLocation, format}));
        };
        switch (claim.role) {
            case GeometryRole::Inline:
                if (report.lines) chosen = report.lines->inlineWord.byteLocation;
                among(inlines);
                break;
            case GeometryRole::Crossline:
                if (report.lines) chosen = report.lines->xlineWord.byteLocation;
                among(xlines);
                break;
            case GeometryRole::X:
                if (report.coordinates) chosen = report.coordinates->x.byteLocation;
                coordinate(0);
                break;
            case GeometryRole::Y:
                if (report.coordinates) chosen = report.coordinates->y.byteLocation;
                coordinate(4);
                break;
            case GeometryRole::Cdp:
                if (report.line && report.line->cdpWord) chosen = report.line->cdpWord->byteLocation;
                numbers();
                break;
            case GeometryRole::Shotpoint:
                if (report.line && report.line->shotpointWord)
                    chosen = report.line->shotpointWord->byteLocation;
                numbers();
                break;
            case GeometryRole::Offset:
                if (report.lines && report.lines->offsetWord)
                    chosen = report.lines->offsetWord->byteLocation;
                numbers();
                break;
        }
        if (chosen && *chosen == claim.byteLocation)
            claim.verdict = TextClaim::Verdict::Agrees;
        else if (claim.explicitly && !plausible)
            claim.verdict = TextClaim::Verdict::Disagrees;
        else
            claim.verdict = TextClaim::Verdict::NotUsed;
    }
}

// "bytes 189 and 193" for a pair of words.
std::string Bytes(const GeometryWord& a, const GeometryWord& b) {
    return "bytes " + std::to_string(a.byteLocation) + " and " + std::to_string(b.byteLocation);
}

}  // namespace

// Rejects two words at the same byte; otherwise both value lists must look like line numbers and
// together take the shape of a grid.
bool LineWordsBehave(const HeaderSample& sample, const GeometryWord& inlineWord,
                     const GeometryWord& xlineWord) {
    if (inlineWord.byteLocation == xlineWord.byteLocation) return false;
    const std::vector<double> a = sample.values(inlineWord), b = sample.values(xlineWord);
    return PlausibleLineNumbers(a) && PlausibleLineNumbers(b) && ShapeOf(sample, a, b).grid;
}

// Every sampled trace's scaled X and Y must be finite and below kLargestCoordinate in size, and at
// least one trace must differ from the first. An empty sample returns false.
bool CoordinateWordsBehave(const HeaderSample& sample, const GeometryWord& x,
                           const GeometryWord& y) {
    bool varies = false;
    double firstX = 0, firstY = 0;
    for (int i = 0; i < sample.size(); ++i) {
        const double factor = sample.factor(i);
        const double vx = sample.value(i, x) * factor;
        const double vy = sample.value(i, y) * factor;
        if (!std::isfinite(vx) || !std::isfinite(vy) || std::abs(vx) >= kLargestCoordinate ||
            std::abs(vy) >= kLargestCoordinate)
            return false;
        if (i == 0) {
            firstX = vx;
            firstY = vy;
        }
        varies = varies || vx != firstX || vy != firstY;
    }
    return varies;
}

// NaN counts as equal to NaN here, so a word past the header end in every trace returns NaN rather
// than nothing. An empty sample returns nothing.
std::optional<double> SameInEveryTrace(const HeaderSample& sample, const GeometryWord& word) {
    if (sample.size() == 0) return std::nullopt;
    const double first = sample.value(0, word);
    for (int i = 1; i < sample.size(); ++i) {
        const double v = sample.value(i, word);
        if (!(v == first) && !(std::isnan(v) && std::isnan(first))) return std::nullopt;
    }
    return first;
}

GeometryReport AnalyseGeometry(const SegyFile& file, const HeaderSample& sample,
                               const GeometryHints& hints) {
    GeometryReport report;
    report.path = file.fileName;
    report.hints = hints;
    report.traceCount = file.traceCount;
    report.tracesRead = sample.size();
    // Reads the measurement system from the binary header. The coordinate units come from the
    // first sampled trace only.
    report.measurementSystem =
        int(WordValue(file.binaryHeader.data(), 55, HeaderValueFormat::Int16, file.byteOrder()));
    if (sample.size() > 0)
        report.coordinateUnits = int(WordValue(sample.header(0), 89, HeaderValueFormat::Int16, sample.order));
    report.claims = ReadTextClaims(file.textHeader.data());

    const std::vector<CoordinateCandidate> coordinates = CoordinateCandidates(sample, report.claims);
    const std::vector<int> offsetPositions = OffsetPositions(report.claims);
    const std::vector<int> others = OtherWords(coordinates, offsetPositions);
    // A byte given for a line number is the only one tried for it.
    const auto candidates = [&](int given, const int* usual, int usualCount, GeometryRole role) {
        // A given byte is searched alone with no text claims, so the textual header cannot name
        // that line word as well.
        if (given != 0) return LineCandidates(sample, &given, 1, role, {});
        return LineCandidates(sample, usual, usualCount, role, report.claims, others);
    };
    const std::vector<Candidate> inlines =
        candidates(hints.inlineByte, kInlinePositions, 6, GeometryRole::Inline);
    const std::vector<Candidate> xlines =
        candidates(hints.xlineByte, kCrosslinePositions, 5, GeometryRole::Crossline);

    // Every pair of an inline and a crossline word that form a grid, scored.
    std::vector<PairChoice> pairs;
    for (const Candidate& il : inlines)
        for (const Candidate& xl : xlines) {
            // Words fewer than 4 bytes apart would share bytes of a 4-byte word, so such pairs are
            // skipped; this also drops byte 21 paired with itself.
            if (std::abs(il.word.byteLocation - xl.word.byteLocation) < 4) continue;
            if (il.copy || xl.copy) continue;
            PairChoice pair;
            pair.inlineWord = &il;
            pair.xlineWord = &xl;
            pair.shape = ShapeOf(sample, il.values, xl.values);
            if (!pair.shape.grid) continue;
            FitCoordinates(pair, coordinates);
            // For a pair with coverage and regularity of 1, runs, a coordinate fit, conventional
            // bytes, firstSlower, no names, zero preferences and steps of 1, the score is 1 + 1 +
            // 1 + 1 + 2 + 0.5 + 0.2 = 6.7. Steps of 2 on both words take off 0.3 * (1 + 1) = 0.6.
            pair.score = 1.0 + pair.shape.coverage + pair.shape.regularity +
                         (pair.shape.runs ? 1.0 : 0.0) +
                         (pair.fit ? 2.0 : 0.0) + (il.named ? 1.5 : 0.0) +
                         (xl.named ? 1.5 : 0.0) +
                         (Conventional(il.word.byteLocation, xl.word.byteLocation) ? 0.5 : 0.0) +
                         // Files are most often sorted inline by inline: of two words that
                         // could be either, the one that changes less often is the inline.
                         (pair.shape.firstSlower ? 0.2 : 0.0) -
                         0.01 * (il.preference + xl.preference) -
                         // An IEEE word read as IBM (or the other way) can hold whole numbers
                         // too, but in larger steps than the format it was written in.
                         0.3 * (std::log2(double(il.step)) + std::log2(double(xl.step)));
            pairs.push_back(pair);
        }
    // max_element keeps the first of equal scores, so ties go to the earlier inline candidate,
    // then the earlier crossline.
    const auto best = std::max_element(
        pairs.begin(), pairs.end(), [](const PairChoice& a, const PairChoice& b) {
            return a.score < b.score;
        });

    if (best != pairs.end()) {
        LineWordsFound lines;
        lines.inlineWord = best->inlineWord->word;
        lines.xlineWord = best->xlineWord->word;
        // Other candidates whose values equal the chosen word's in every sampled trace are
        // reported as the same numbers at another byte.
        for (const Candidate& c : inlines)
            if (c.word.byteLocation != lines.inlineWord.byteLocation &&
                SameValues(c.values, best->inlineWord->values))
                lines.inlineAlsoAt.push_back(c.word.byteLocation);
        for (const Candidate& c : xlines)
            if (c.word.byteLocation != lines.xlineWord.byteLocation &&
                SameValues(c.values, best->xlineWord->values))
                lines.xlineAlsoAt.push_back(c.word.byteLocation);
        // Another pair with other numbers that does nearly as well leaves the choice open; the
        // same two words the other way round only ask which is the inline, answered above.
        const PairChoice* rival = nullptr;
        // A rival must score within 1.0 of the best, use different bytes and differ in values from
        // the best pair, whether taken straight or swapped; the highest such pair is kept. A best
        // of 6.7 and another pair at 5.8 therefore make the choice Unsure.
        for (const PairChoice& p : pairs)
            if (&p != &*best && p.score >= best->score - 1.0 &&
                (p.inlineWord->word.byteLocation != best->inlineWord->word.byteLocation ||
                 p.xlineWord->word.byteLocation != best->xlineWord->word.byteLocation) &&
                !(SameValues(p.inlineWord->values, best->inlineWord->values) &&
                  SameValues(p.xlineWord->values, best->xlineWord->values)) &&
                !(SameValues(p.inlineWord->values, best->xlineWord->values) &&
                  SameValues(p.xlineWord->values, best->inlineWord->values)) &&
                (!rival || p.score > rival->score))
                rival = &p;
        if (hints.any()) lines.reasons.push_back("given");
        if (best->inlineWord->named || best->xlineWord->named)
            lines.reasons.push_back("the textual header names them");
        if (best->fit) lines.reasons.push_back("X and Y fit their grid");
        if (rival) {
            lines.sureness = Sureness::Unsure;
            lines.reasons.push_back(Bytes(rival->inlineWord->word, rival->xlineWord->word) +
                                    " form a grid as well");
        } else if (best->fit || best->inlineWord->named || best->xlineWord->named ||
                   (hints.inlineByte != 0 && hints.xlineByte != 0)) {
            lines.sureness = Sureness::Sure;
        } else {
            lines.sureness = Sureness::Likely;
            lines.reasons.push_back("no coordinates or textual header confirm them");
        }
        // The offset word is searched after the line words are fixed, because it is judged against
        // their values.
        lines.offsetWord = FindOffsetWord(sample, best->inlineWord->values,
                                          best->xlineWord->values, offsetPositions);
        report.lines = lines;

        // The grid as far as the sample shows it.
        const std::vector<double> offsets =
            lines.offsetWord ? sample.values(*lines.offsetWord) : std::vector<double>();
        // Each sampled trace is added with its line numbers, and with offset 0 when no offset word
        // was found.
        GridTracker tracker(lines.offsetWord.has_value(), best->inlineWord->values.size());
        for (std::size_t t = 0; t < best->inlineWord->values.size(); ++t)
            tracker.Add(int64_t(best->inlineWord->values[t]),
                        int64_t(best->xlineWord->values[t]),
                        offsets.empty() ? 0 : int64_t(offsets[t]));
        GridStats grid = tracker.Result();
        const CoordinateCandidate* xy = best->coordinates;
        // A failing fit from FitCoordinates is not reused. Instead each candidate is refitted with
        // the steps the tracker measured, and the first one whose outliers are at most half the
        // traces fitted is taken.
        if (best->fit) {
            grid.fit = best->fit;
        } else {
            // Coordinates that vary but fit no grid are shown with how far off they are, as
            // long as most traces lie near one grid (words of noise do not).
            for (const CoordinateCandidate& c : coordinates) {
                const auto fit = FitGrid(best->inlineWord->values, best->xlineWord->values,
                                         c.xs, c.ys, grid.inlines.step, grid.xlines.step);
                if (!fit || 2 * fit->outliers > fit->tracesFitted) continue;
                xy = &c;
                grid.fit = fit;
                break;
            }
        }
        if (xy) {
            CoordinatesFound found;
            found.x = xy->x;
            found.y = xy->y;
            // Only coordinates that fully fit the best pair are Sure; ones kept through a loose
            // fit are Unsure.
            found.sureness = best->fit ? Sureness::Sure : Sureness::Unsure;
            found.alsoAt = SameCoordinatesAt(*xy, coordinates);
            report.coordinates = found;
        }
        // Corners are set after grid.fit, which they may depend on.
        SetCorners(grid);
        report.grid = grid;
    } else if (!hints.any()) {
        // No grid: a 2D line when a CDP number runs along it or coordinates move along it.
        // (Words given for the lines say the file is a volume: the report says none was
        // found there.)
        LineStats line;
        line.traces = sample.traceCount;
        // For each role the text's claims are tried first, then byte 21 for CDP, or 17 and then
        // 197 for shotpoint. The first position with a format that reads as plausible numbers
        // running mostly one way wins.
        for (GeometryRole role : {GeometryRole::Cdp, GeometryRole::Shotpoint}) {
            std::vector<int> positions;
            for (const TextClaim& c : report.claims)
                if (c.role == role && c.byteLocation <= LastFourByteTraceWord())
                    positions.push_back(c.byteLocation);
            if (role == GeometryRole::Cdp)
                positions.push_back(21);
            else
                positions.insert(positions.end(), {17, 197});
            for (int position : positions) {
                std::optional<GeometryWord> found;
                for (HeaderValueFormat format : kFormats) {
                    const GeometryWord word{position, format};
                    const std::vector<double> values = sample.values(word);
                    if (!PlausibleLineNumbers(values) || !MostlyOneWay(sample, values)) continue;
                    found = word;
                    (role == GeometryRole::Cdp ? line.cdps : line.shotpoints) = NumbersOf(values);
                    break;
                }
                if (!found) continue;
                (role == GeometryRole::Cdp ? line.cdpWord : line.shotpointWord) = found;
                break;
            }
        }
        const CoordinateCandidate* xy = nullptr;
        // Candidates whose median step is almost 0 are skipped. The first remaining one is kept
        // unless a later named one replaces an unnamed choice.
        for (const CoordinateCandidate& c : coordinates) {
            const std::vector<double> distances = Distances(sample, c);
            if (distances.empty() || MedianOf(distances) < 1e-6) continue;
            if (!xy || (c.named && !xy->named)) xy = &c;
        }
        if (xy) {
            line.spacing = MedianOf(Distances(sample, *xy));
            // The first and last sampled traces are trace 1 and the file's last trace, both when
            // all traces are read and when blocks are spread.
            line.start = GridCorner{0, 0, xy->xs.front(), xy->ys.front()};
            line.end = GridCorner{0, 0, xy->xs.back(), xy->ys.back()};
            CoordinatesFound found;
            found.x = xy->x;
            found.y = xy->y;
            // Coordinates on a line are Sure only when a CDP word was also found.
            found.sureness = line.cdpWord ? Sureness::Sure : Sureness::Likely;
            found.alsoAt = SameCoordinatesAt(*xy, coordinates);
            report.coordinates = found;
        }
        if (line.cdpWord || xy) report.line = line;
    }

    // The scalar reported is the most common byte-71 value in the sample. Ties go to the smallest,
    // since the map iterates in ascending order and max_element keeps the first. scalarVaries is
    // set when more than one value occurs.
    if (report.coordinates && sample.size() > 0) {
        std::map<int, int> scalars;
        for (int i = 0; i < sample.size(); ++i)
            ++scalars[int(WordValue(sample.header(i), 71, HeaderValueFormat::Int16, sample.order))];
        const auto most = std::max_element(scalars.begin(), scalars.end(), [](auto a, auto b) {
            return a.second < b.second;
        });
        report.coordinates->scalar = most->first;
        report.coordinates->scalarVaries = scalars.size() > 1;
        for (const TextClaim& c : report.claims)
            if ((c.role == GeometryRole::X && c.byteLocation == report.coordinates->x.byteLocation) ||
                (c.role == GeometryRole::Y && c.byteLocation == report.coordinates->y.byteLocation))
                report.coordinates->sureness = std::max(report.coordinates->sureness, Sureness::Likely);
    }

    // Usual line words holding one number other than 0 throughout (a single inline, say).
    for (const int* list : {kInlinePositions, kCrosslinePositions}) {
        // These counts must match the lengths of the two arrays above.
        const int count = list == kInlinePositions ? 6 : 5;
        for (int i = 0; i < count; ++i) {
            const auto value = SameInEveryTrace(sample, {list[i], HeaderValueFormat::Int32});
            // A single trace makes every word constant, so samples of fewer than 2 traces are
            // skipped. Byte 21, which is in both lists, is reported only once.
            if (!value || *value == 0 || sample.size() < 2) continue;
            bool listed = false;
            for (const ConstantWord& w : report.constantWords) listed = listed || w.byteLocation == list[i];
            if (!listed) report.constantWords.push_back({list[i], *value});
        }
    }
    // Verdicts come last because they read the lines, line and coordinates settled above.
    SetVerdicts(report, sample, inlines, xlines, coordinates);
    return report;
}

GeometryReport QuickGeometry(SegyFile& file, const GeometryHints& hints) {
    HeaderSample sample = ReadHeaderSample(file);
    GeometryReport report = AnalyseGeometry(file, sample, hints);
    // The search runs only when a sorted grid was found in a sample of at least two blocks that
    // does not hold every trace.
    if (!report.lines || sample.whole() || !report.grid ||
        report.grid->order == SortOrder::Unsorted || sample.blockStarts.size() < 2)
        return report;
    // A slow word that never changed inside a block shows only every so many of its lines,
    // and its step would be read too large. Where it changes between two blocks, the two
    // traces at the change are found by halving and added to the sample in their place.
    const GeometryWord slow = report.grid->order == SortOrder::InlineMajor
                                  ? report.lines->inlineWord
                                  : report.lines->xlineWord;
    // If the slow word changes between any two consecutive traces inside a block, its step is
    // already seen and the first report stands.
    const std::vector<double> values = sample.values(slow);
    for (int i = 1; i < sample.size(); ++i)
        if (sample.follows(i) && values[std::size_t(i)] != values[std::size_t(i) - 1])
            return report;
    const int blocks = int(sample.blockStarts.size());
    const int length = sample.size() / blocks;
    // Valid only while every block still has the same length and blockStarts is unchanged, as
    // ReadHeaderSample left them.
    const auto traceOf = [&](int index) {  // as ReadHeaderSample spread the blocks
        const int b = index / length;
        return int64_t(1) + (sample.traceCount - length) * b / (blocks - 1) + index % length;
    };
    std::vector<std::pair<int, int64_t>> probes;  // (sample index to insert at, first trace)
    uint8_t header[kTraceHeaderBytes];
    // At most 3 block boundaries are probed, so at most 6 headers are added.
    for (int b = 1; b < blocks && probes.size() < 3; ++b) {
        const int after = sample.blockStarts[std::size_t(b)], before = after - 1;
        const double low = values[std::size_t(before)];
        if (low == values[std::size_t(after)]) continue;
        int64_t lo = traceOf(before), hi = traceOf(after);
        // Invariant: trace lo holds the low value and trace hi does not. The loop ends with hi =
        // lo + 1; a gap of 11000 traces takes about 14 single-header reads.
        while (hi - lo > 1) {
            const int64_t mid = lo + (hi - lo) / 2;
            ReadHeaders(file, int(mid), 1, header);
            (WordValue(header, slow, sample.order) == low ? lo : hi) = mid;
        }
        // The pair of traces lo and lo + 1 straddles the change and will go in before the later
        // block's first trace.
        probes.push_back({after, lo});
    }
    if (probes.empty()) return report;
    // Probes are inserted last first, so earlier insertion indices stay valid. Each pair becomes
    // its own two-trace block: later block starts move up by 2 and its index is added, so the
    // pair's step counts as consecutive but its link to the previous block does not.
    for (auto p = probes.rbegin(); p != probes.rend(); ++p) {
        uint8_t pair[2 * kTraceHeaderBytes];
        ReadHeaders(file, int(p->second), 2, pair);
        sample.headers.insert(sample.headers.begin() + std::ptrdiff_t(p->first) * kTraceHeaderBytes,
                              pair, pair + sizeof pair);
        auto at = std::lower_bound(sample.blockStarts.begin(), sample.blockStarts.end(), p->first);
        for (auto later = at; later != sample.blockStarts.end(); ++later) *later += 2;
        sample.blockStarts.insert(at, p->first);
    }
    // The enlarged sample is analysed from the start, so every choice and statistic reflects the
    // added traces.
    return AnalyseGeometry(file, sample, hints);
}
