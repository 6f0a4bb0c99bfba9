/*
 * Parses comma-separated trace ranges and walks one range clamped to the file. Each piece becomes
 * a first and last trace through ToInt, and one bad piece voids the whole list; the walk goes up
 * or down between the clamped ends.
 */
#include "tools/edit/trace_ranges.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

bool ToInt(const std::string& text, int& value) {
    if (text.empty()) return false;
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(start, &end, 10);
    // The whole text must be a number: "5 ", "5x" and values outside int such as "3000000000" all
    // fail.
    if (*end != '\0' || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) return false;
    if (!(std::isdigit(static_cast<unsigned char>(*start)) || *start == '-' || *start == '+'))
        return false;  // strtol would skip leading blanks
    value = int(parsed);
    return true;
}

}  // namespace

TraceRangeList ParseTraceRanges(const std::string& text) {
    TraceRangeList list;
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        pieces.push_back(
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // Only one trailing comma is dropped: "5," gives one range, while "5,," or empty text leaves
    // an empty piece that fails.
    if (pieces.size() > 1 && pieces.back().empty()) pieces.pop_back();  // one trailing comma
    for (const std::string& piece : pieces) {
        TraceRange range{};
        const std::size_t dash = piece.find('-');
        // A piece without a dash is a single trace, so "5" gives 5-5.
        const bool ok = dash == std::string::npos
                            ? ToInt(piece, range.first) && ToInt(piece, range.last)
                            : ToInt(piece.substr(0, dash), range.first) &&
                                  ToInt(piece.substr(dash + 1), range.last);
        if (!ok || (dash != std::string::npos && dash == 0)) {
            list.valid = false;
            list.invalidPiece = piece;
            list.ranges.clear();
            return list;
        }
        list.ranges.push_back(range);
    }
    return list;
}

void ForEachTraceOfRange(TraceRange range, int traceCount, const std::function<bool(int)>& visit) {
    // With 100 traces, 5-200 visits 5 to 100 and 12-10 visits 12, 11, 10; an end below 1 is raised
    // to 1, and a start past the last trace visits nothing.
    int s = std::max(range.first, 1);
    int e = std::min(range.last, traceCount);
    if (e < 1) e = 1;
    const int step = e >= s ? 1 : -1;
    for (int t = s;; t += step) {
        if (t > traceCount) break;
        if (!visit(t)) break;
        if (t == e) break;
    }
}

std::vector<int> TracesOfRange(TraceRange range, int traceCount) {
    std::vector<int> traces;
    ForEachTraceOfRange(range, traceCount, [&](int t) {
        traces.push_back(t);
        return true;
    });
    return traces;
}
