// Joins the traces of many files, in list order, into one new file; each trace is cut or
// zero-filled to the trace length of the first listed file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/file_list.h"
#include "core/tool_runs.h"

class Interaction;

struct ConcatenateManyResult {
    bool written = false;
    int filesConcatenated = 0;
    int64_t tracesWritten = 0;
    // How the run ended, in the one shape a run's end is judged in.
    RunTally tally() const {
        return {written ? RunOutcome::Finished : RunOutcome::Failed, filesConcatenated, 0};
    }
};

// `list` gives the order, the first entry (checked or not) defines the output's headers and
// trace length, and the checked entries are appended.
ConcatenateManyResult ConcatenateMany(const SegyFileList& list, const std::string& outputPath,
                                      Interaction& ui);
