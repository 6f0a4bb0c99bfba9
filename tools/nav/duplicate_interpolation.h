// Interpolation of duplicate or zero header values: a trace-header word that repeats over runs
// of traces or is zero in some gives interpolation nodes, and an output word of every trace is
// rewritten with the value interpolated linearly between them, in place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/number_formats.h"
#include "core/tool_fields.h"
#include "core/tool_runs.h"

class Interaction;

struct InterpolationNode {
    int32_t traceNumber = 0;  // 1-based
    double value = 0;
};

struct DuplicateSettings {
    bool duplicates = true;  // "Interpolate duplicate"
    bool zeros = true;       // "Interpolate zero"
    int byteLoc = 17;        // input word, 1-based in the 240-byte header
    HeaderValueFormat inputFormat = HeaderValueFormat::Int32;
    int byteLocOut = 17;
    HeaderValueFormat outputFormat = HeaderValueFormat::IbmFloat;
};

// The fields of the tool: no-duplicates, no-zeros, input-byte, input-format, output-byte and
// output-format.
ToolFields DuplicateFields(DuplicateSettings& settings);

// Collects nodes from the input values of the traces in scan order. A zero is passed over when
// zeros are interpolated; with duplicates interpolated the first value makes no node and a
// repeat of the value before makes none; a negative value makes the node (trace - 1, the value
// before) — with no value before it, none. The value before is the last one not passed over.
class NodeCollector {
public:
    explicit NodeCollector(const DuplicateSettings& settings) : settings_(settings) {}
    void Add(int32_t traceNumber, double value);
    // The nodes sorted by trace number, ascending; equal trace numbers in the order made.
    std::vector<InterpolationNode> Finish();

private:
    DuplicateSettings settings_;
    bool firstSeen_ = false;
    bool havePrevious_ = false;
    double previous_ = 0, current_ = 0;
    std::vector<InterpolationNode> nodes_;
};

// The nodes of values[k] at trace traceNumbers[k], k in scan order.
std::vector<InterpolationNode> CollectNodes(const std::vector<int32_t>& traceNumbers,
                                            const std::vector<double>& values,
                                            const DuplicateSettings& settings);

// The value at trace i on the straight line through the two nodes around it (the first or last
// two beyond the ends). Needs two nodes or more; gives a non-finite value where the two nodes
// share a trace number.
double InterpolateHeaderValue(const std::vector<InterpolationNode>& nodes, int64_t i);

// Empty when every trace 1..traceCount gets a finite value from the nodes; otherwise why not.
std::string CheckNodes(const std::vector<InterpolationNode>& nodes, int64_t traceCount);

struct DuplicateRunResult {
    int filesWritten = 0;
    bool stopped = false;
    // How the run ended, in the one shape a run's end is judged in.
    RunTally tally(int64_t files) const { return RunTally::Of(stopped, filesWritten, files); }
};

// "Interpolate": for each checked file (missing ones and those the file checks refuse skipped),
// the nodes of the input word in the direction of rising values, then the output word of every
// trace header rewritten (integers rounded half away from zero, reals in single precision). A
// word outside the 240-byte header refuses the run; a file too poor in nodes to interpolate, a
// read-only file and a failed write are reported and skipped. Progress per trace, in both passes.
DuplicateRunResult InterpolateDuplicates(const std::vector<std::string>& checkedPaths,
                                         const DuplicateSettings& settings, Interaction& ui);
