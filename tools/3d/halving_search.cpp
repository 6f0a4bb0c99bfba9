/*
 * Finds by halving, over trace headers read one at a time or over values already in memory, the
 * first or last position of a sorted span that carries a target value, and checks that a header
 * word fits the trace header. The four public searches differ only in how a position's value is
 * obtained; each hands a lambda to the shared FirstTrace or LastTrace template.
 */
#include "tools/3d/halving_search.h"

#include <cmath>

#include "core/segy_file.h"

double ReadWord(SegyFile& file, int trace, const HeaderWord& word) {
    uint8_t header[kTraceHeaderBytes];
    file.ReadTraceHeader(trace, header);
    // byteLocation is 1-based and the offset 0-based: byte 189 is read from offset 188.
    return ReadHeaderValue(header, std::size_t(word.byteLocation - 1), word.format,
                           file.byteOrder());
}

namespace {

// The magnitude of a miss: outside the span's values, or between two of them.
int Miss(bool outside) { return outside ? 2 : 3; }

// The loop moves lo while the truncated value at mid is below q and hi otherwise. Example: values
// 10,10,20,20,30 at traces 1..5 with q 20: mid 3 gives hi 3, mid 2 gives lo 2, and trace 3 is
// found; q 15 ends the same way and returns trace 3 with magnitude 3.
template <typename ValueOf>
TraceSearch FirstTrace(const ValueOf& valueOf, int lo, int hi, double q) {
    const auto Whole = [&](int trace) { return std::trunc(valueOf(trace)); };
    const double vlo = valueOf(lo);
    const double vhi = valueOf(hi);
    if (vhi >= vlo) {
        if (q < vlo) return {lo, Miss(true)};
        if (q > vhi) return {hi, Miss(true)};
        while (hi - lo > 1) {
            // While hi and lo differ by more than 1, mid lies strictly between them, so each pass
            // shrinks the span.
            const int mid = lo + (hi - lo) / 2;
            if (Whole(mid) < q)
                lo = mid;
            else
                hi = mid;
        }
        if (Whole(lo) == q) return {lo, 1};
        if (Whole(hi) == q) return {hi, 1};
        return {hi, Miss(false)};
    }
    // Descending: the roles of lo and hi swap. Example: values 30,20,20,10,10 with q 20 end with
    // lo 3, hi 4 and return trace 3 with indicator -1.
    if (q < vhi) return {hi, -Miss(true)};
    if (q > vlo) return {lo, -Miss(true)};
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if (Whole(mid) < q)
            hi = mid;
        else
            lo = mid;
    }
    if (Whole(hi) == q) return {hi, -1};
    if (Whole(lo) == q) return {lo, -1};
    return {lo, -Miss(false)};
}

template <typename ValueOf>
TraceSearch LastTrace(const ValueOf& valueOf, int lo, int hi, double q) {
    const auto Whole = [&](int trace) { return std::trunc(valueOf(trace)); };
    const double vlo = valueOf(lo);
    const double vhi = valueOf(hi);
    if (vhi >= vlo) {
        if (q > vhi) return {hi, Miss(true)};
        if (q < vlo) return {lo, Miss(true)};
        while (hi - lo > 1) {
            const int mid = lo + (hi - lo) / 2;
            if (Whole(mid) > q)
                hi = mid;
            else
                lo = mid;
        }
        if (Whole(hi) == q) return {hi, 1};
        if (Whole(lo) == q) return {lo, 1};
        return {lo, Miss(false)};
    }
    if (q > vlo) return {lo, -Miss(true)};
    if (q < vhi) return {hi, -Miss(true)};
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if (Whole(mid) > q)
            lo = mid;
        else
            hi = mid;
    }
    if (Whole(lo) == q) return {lo, -1};
    if (Whole(hi) == q) return {hi, -1};
    return {hi, -Miss(false)};
}

}  // namespace

TraceSearch FindFirstTrace(SegyFile& file, const HeaderWord& word, int lo, int hi, double q) {
    return FirstTrace([&](int trace) { return ReadWord(file, trace, word); }, lo, hi, q);
}

TraceSearch FindLastTrace(SegyFile& file, const HeaderWord& word, int lo, int hi, double q) {
    return LastTrace([&](int trace) { return ReadWord(file, trace, word); }, lo, hi, q);
}

TraceSearch FindFirstValue(const std::vector<double>& values, int lo, int hi, double q) {
    return FirstTrace([&](int i) { return values[std::size_t(i)]; }, lo, hi, q);
}

TraceSearch FindLastValue(const std::vector<double>& values, int lo, int hi, double q) {
    return LastTrace([&](int i) { return values[std::size_t(i)]; }, lo, hi, q);
}

std::string CheckHeaderWord(const HeaderWord& word, const std::string& what) {
    const std::string problem =
        CheckByteLocation(word.byteLocation, word.format, kTraceHeaderBytes);
    // `what` is put in front only of a problem, as "inline number: " followed by it.
    return problem.empty() ? problem : what + ": " + problem;
}
