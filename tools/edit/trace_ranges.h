// Lists of trace ranges as users type them: "10-12,1-2,5". Ranges may run downwards and may
// overlap; each is walked as written.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct TraceRange {
    int first;
    int last;
};

struct TraceRangeList {
    std::vector<TraceRange> ranges;
    bool valid = true;
    std::string invalidPiece;  // the first piece that is not a number or a-b
};

TraceRangeList ParseTraceRanges(const std::string& text);
// The traces of one range in walking order, clamped to 1..traceCount as the batch cut walks them.
std::vector<int> TracesOfRange(TraceRange range, int traceCount);
// The same walk without a list: `visit(t)` for each trace in turn until it answers false.
void ForEachTraceOfRange(TraceRange range, int traceCount, const std::function<bool(int)>& visit);
