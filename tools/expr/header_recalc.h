// Recalculating one trace-header word of every trace (or of a range of traces) of many files,
// in place, from an expression of two other header words, the trace number and two values of
// the binary header. With the expression "H1" it copies a word or changes its number format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/number_formats.h"
#include "core/tool_fields.h"
#include "core/tool_runs.h"

class Interaction;

struct RecalcSettings {
    HeaderValueFormat h1Format = HeaderValueFormat::Int32;
    int h1Byte = 1;  // 1-based byte positions in the 240-byte trace header
    HeaderValueFormat h2Format = HeaderValueFormat::Int32;
    int h2Byte = 1;
    std::string expression = "H1";
    HeaderValueFormat h3Format = HeaderValueFormat::Int32;
    int h3Byte = 1;
    bool traceRange = false;  // false: every trace of each file
    int32_t firstTrace = 1;
    int32_t lastTrace = 2147483647;
};

// The recalculation's fields: h1-byte, h1-format, h2-byte, h2-format, h3-byte, h3-format,
// first-trace and last-trace (either of which, given on the command line, sets traceRange; the
// window has a check box for it). The expression is a text the window and the command take in
// their own ways.
ToolFields RecalcFields(RecalcSettings& settings);

struct RecalcResult {
    int64_t tracesConverted = 0;
    bool expressionError = false;
    int errorPosition = -1;  // where in the expression text the error is; -1: nowhere in particular
    bool stopped = false;    // the window was closed during the run
    // How the run ended, in the one shape a run's end is judged in.
    RunTally tally() const {
        return {expressionError ? RunOutcome::Failed
                : stopped       ? RunOutcome::Stopped
                                : RunOutcome::Finished,
                tracesConverted,
                0};
    }
};

// The message of a byte position where the word does not fit in the header, or empty.
std::string CheckRecalcSettings(const RecalcSettings& settings);

// The "Convert" command over the checked files, in list order. The expression is parsed once.
// An expression error shows "unable to evaluate expression" with the expression and the
// evaluator's description (one "Abort" button) and ends the run: the trace it happened at is not
// written. Every run ends with "Conversion completed", titled with the count of traces written.
RecalcResult RecalculateHeaders(const std::vector<std::string>& checkedPaths,
                                const RecalcSettings& settings, Interaction& ui);

// The value stored for a result: integers rounded half away from zero and keeping their low 32 or
// 16 bits, floats rounded to single precision.
void StoreRecalculatedValue(double value, HeaderValueFormat format, int offset, uint8_t* header,
                            ByteOrder order);
