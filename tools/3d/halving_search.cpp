#include "tools/3d/halving_search.h"

#include <cmath>

#include "core/segy_file.h"

double ReadWord(SegyFile& file, int trace, const HeaderWord& word) {
    uint8_t header[kTraceHeaderBytes];
    file.ReadTraceHeader(trace, header);
    return ReadHeaderValue(header, std::size_t(word.byteLocation - 1), word.format);
}

namespace {

// The halving compares whole numbers: values are truncated toward zero.
double Whole(SegyFile& file, int trace, const HeaderWord& word) {
    return std::trunc(ReadWord(file, trace, word));
}

// The magnitude of a miss: outside the span's values, or between two of them.
int Miss(bool outside) { return outside ? 2 : 3; }

}  // namespace

TraceSearch FindFirstTrace(SegyFile& file, const HeaderWord& word, int lo, int hi, double q) {
    const double vlo = ReadWord(file, lo, word);
    const double vhi = ReadWord(file, hi, word);
    if (vhi >= vlo) {
        if (q < vlo) return {lo, Miss(true)};
        if (q > vhi) return {hi, Miss(true)};
        while (hi - lo > 1) {
            const int mid = lo + (hi - lo) / 2;
            if (Whole(file, mid, word) < q)
                lo = mid;
            else
                hi = mid;
        }
        if (Whole(file, lo, word) == q) return {lo, 1};
        if (Whole(file, hi, word) == q) return {hi, 1};
        return {hi, Miss(false)};
    }
    if (q < vhi) return {hi, -Miss(true)};
    if (q > vlo) return {lo, -Miss(true)};
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if (Whole(file, mid, word) < q)
            hi = mid;
        else
            lo = mid;
    }
    if (Whole(file, hi, word) == q) return {hi, -1};
    if (Whole(file, lo, word) == q) return {lo, -1};
    return {lo, -Miss(false)};
}

TraceSearch FindLastTrace(SegyFile& file, const HeaderWord& word, int lo, int hi, double q) {
    const double vlo = ReadWord(file, lo, word);
    const double vhi = ReadWord(file, hi, word);
    if (vhi >= vlo) {
        if (q > vhi) return {hi, Miss(true)};
        if (q < vlo) return {lo, Miss(true)};
        while (hi - lo > 1) {
            const int mid = lo + (hi - lo) / 2;
            if (Whole(file, mid, word) > q)
                hi = mid;
            else
                lo = mid;
        }
        if (Whole(file, hi, word) == q) return {hi, 1};
        if (Whole(file, lo, word) == q) return {lo, 1};
        return {lo, Miss(false)};
    }
    if (q > vlo) return {lo, -Miss(true)};
    if (q < vhi) return {hi, -Miss(true)};
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if (Whole(file, mid, word) > q)
            lo = mid;
        else
            hi = mid;
    }
    if (Whole(file, lo, word) == q) return {lo, -1};
    if (Whole(file, hi, word) == q) return {hi, -1};
    return {hi, -Miss(false)};
}

std::string CheckHeaderWord(const HeaderWord& word, const std::string& what) {
    const std::string problem =
        CheckByteLocation(word.byteLocation, word.format, kTraceHeaderBytes);
    return problem.empty() ? problem : what + ": " + problem;
}
