// Batch cut: for every checked file a new file with the traces chosen by trace ranges, by an
// XY polygon tested against header coordinates, or by both.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/header_fields.h"
#include "core/number_formats.h"
#include "core/polygon_table.h"
#include "core/tool_fields.h"
#include "core/tool_runs.h"

class Interaction;

enum class CutMode { ByXY, ByTrace, Both };

struct CutBatchSettings {
    CutMode mode = CutMode::ByTrace;
    std::string traceRanges;  // "10-12,1-2"
    Polygon polygon;
    int xByte = default_words::kX, yByte = default_words::kY;  // 1-based
    HeaderValueFormat xFormat = HeaderValueFormat::Int32;
    HeaderValueFormat yFormat = HeaderValueFormat::Int32;
    bool copyWholeFile = false;  // "Copy whole file, if only part inside polygon"
    std::string outputFolder;    // empty: beside each input
};

// The batch cut's fields: x-byte, x-format, y-byte, y-format and copy-whole-file. The trace
// ranges, the polygon and the output folder are texts and files the window and the command
// take in their own ways.
ToolFields CutBatchFields(CutBatchSettings& settings);

// The output path of one input: beside it (or in `outputFolder` when that is an existing
// folder), named after it with ".sgy", or "_cut.sgy" when that name is taken.
std::string CutOutputPath(const std::string& input, const std::string& outputFolder);

struct CutBatchResult {
    bool started = false;              // false: refused before any file (message shown)
    std::vector<std::string> written;  // output files left on disk
    int64_t tracesWritten = 0;         // in all of them
    // How the run ended, in the one shape a run's end is judged in.
    RunTally tally() const {
        return {started ? RunOutcome::Finished : RunOutcome::Failed, int64_t(written.size()), 0};
    }
};

// What the final status text says: "Processing done: 3 files, 697 traces written".
std::string CutBatchDoneText(const CutBatchResult& result);
// The message for a file none of whose traces lies inside the polygon: the coordinate words
// read and where the first trace is, so that a polygon in other units than the headers (metres
// against centimetres) shows at once.
std::string NothingInsideText(const std::string& path, const CutBatchSettings& settings,
                              double firstX, double firstY);

// Cuts every path of `checkedPaths` (the batch walk: missing files skipped, CheckSegyFile
// failures skipped). `listedPaths` are all files of the list: an output that would be one of
// them is refused for that input.
CutBatchResult CutBatch(const std::vector<std::string>& checkedPaths,
                        const std::vector<std::string>& listedPaths,
                        const CutBatchSettings& settings, Interaction& ui);
