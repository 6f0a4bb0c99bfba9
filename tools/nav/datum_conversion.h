// Datum conversion of trace-header coordinates: each trace's X and Y are read from two header
// words, scaled and shifted, converted by the coordinate engine, scaled and shifted again and
// written into two (possibly other) words of the same trace, in place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/header_fields.h"
#include "core/number_formats.h"
#include "core/tool_fields.h"
#include "core/tool_runs.h"
#include "tools/nav/coordinate_setup.h"

class Interaction;

struct HeaderConversionSettings {
    // 1-based byte positions in the trace record; each word is 4 bytes long.
    int xByteIn = default_words::kX, yByteIn = default_words::kY;
    int xByteOut = 81, yByteOut = 85;  // CDP X and Y
    HeaderValueFormat formatIn = HeaderValueFormat::Int32;  // Int32, IbmFloat or IeeeFloat
    HeaderValueFormat formatOut = HeaderValueFormat::Int32;
    double scalerIn = 1, scalerOut = 1;
    double xBiasIn = 0, yBiasIn = 0, xBiasOut = 0, yBiasOut = 0;
    CoordinateSideSettings input, output;
};

// The header words' fields, for the words read (input-) and then for those written (output-):
// x-byte, y-byte, format, scaler, x-bias and y-bias. The window takes the scalers and biases as
// texts of its own. The datums and projections are the coordinate panels' (and the command's
// own texts).
ToolFields ConversionFields(HeaderConversionSettings& settings);

struct HeaderConversionResult {
    int64_t tracesConverted = 0;
    bool started = false;  // the settings passed and the files were walked
    bool stopped = false;  // the window was closed during the run
    // How the run ended, in the one shape a run's end is judged in.
    RunTally tally() const {
        return {!started ? RunOutcome::Failed
                : stopped ? RunOutcome::Stopped
                          : RunOutcome::Finished,
                tracesConverted,
                0};
    }
};

// The "Convert" command over the checked files, in list order. A trace whose conversion fails
// raises the Abort / Retry / Ignore question (once per file after Ignore; after Abort the file's
// clean traces are still written until its next failure, and no further file is processed) and
// is never written. Ends with "Conversion completed" titled with the count over all files.
HeaderConversionResult ConvertTraceHeaders(CoordinateEngine& engine,
                                           const std::vector<std::string>& checkedPaths,
                                           const HeaderConversionSettings& settings,
                                           Interaction& ui);
