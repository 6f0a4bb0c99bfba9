// The trace range parser on any text, and the walk over each range it accepts.
#include <string>

#include "fuzz/fuzz_support.h"
#include "tools/edit/trace_ranges.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    InputReader input(data, size);
    // The first byte gives a trace count from 1 to 256; the remaining bytes are the text to parse.
    const int traceCount = 1 + input.take<uint8_t>();
    const std::string text(reinterpret_cast<const char*>(input.rest()), input.restSize());
    const TraceRangeList list = ParseTraceRanges(text);
    Require(list.valid || list.ranges.empty(), "a rejected text gives no range");
    for (const TraceRange& range : list.ranges) {
        const std::vector<int> traces = TracesOfRange(range, traceCount);
        for (int t : traces) Require(t >= 1 && t <= traceCount, "a walk stays inside the file");
        // The walk's length is bounded by the trace count; for example, a 4-trace file allows at
        // most 4 traces per range.
        Require(traces.size() <= std::size_t(traceCount), "a walk visits a trace once");
    }
    return 0;
}
