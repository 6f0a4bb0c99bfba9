// 3D padding: a new file with a trace at every wanted (inline, xline) position, the input's own
// trace where it has one and a padded trace (zero samples, a header holding only the inline and
// xline numbers, a flag and the trace length) where it has none. "Pad to rectangle" fills a full
// rectangle of inlines and xlines; "Pad missing xlines" only the gaps inside existing inlines.
#pragma once

#include "core/header_fields.h"
#include "core/segy_layout.h"

#include <cstdint>
#include <optional>
#include <string>

#include "core/tool_runs.h"
#include "tools/3d/grid3d.h"

class Interaction;

enum class PadAction { Rectangle, MissingXlines };

struct Pad3DSettings {
    Grid3D grid;
    int flagValue = 1;
    int flagByteLocation = default_words::kFlag;  // a 16-bit word
};

// The padding's fields: the grid's, then flag-value and flag-byte (of a 16-bit word).
ToolFields Pad3DFields(Pad3DSettings& settings);
LineWordHints Pad3DWordHints();

extern const char* const kSettingUpInlineRange;     // "Setting up inline range "
extern const char* const kSettingUpXlineRange;      // "Setting up xline range "
extern const char* const kPaddingInlinesAndXlines;  // "Padding inlines and xlines "
extern const char* const kFillingInMissingXlines;   // "Filling in missing xlines "

struct Pad3DResult {
    bool finished = false;
    std::string outputPath;
    int64_t tracesCopied = 0, tracesPadded = 0;
    // The ranges "Pad to rectangle" took from the file for "All inlines" / "All xlines", which
    // the window shows from then on.
    std::optional<NumberRange> inlineRange, xlineRange;
    // How the run ended, in the one shape a run's end is judged in.
    RunTally tally() const {
        return {finished ? RunOutcome::Finished : RunOutcome::Failed,
                tracesCopied + tracesPadded,
                0};
    }
};

// The header words of a padded trace, written in this order into a zeroed trace header (a
// later word wins where two overlap): inline, xline, flag, samples per trace (115-116) and
// sample interval (117-118).
// `header` holds the output's trace headers (layout.traceHeaderBytes()), written in its byte
// order.
void MakePaddedHeader(const Pad3DSettings& settings, int64_t il, int64_t xl, int samplesPerTrace,
                      int sampleInterval, uint8_t* header, const FileLayout& layout);

Pad3DResult Pad3D(const Pad3DSettings& settings, PadAction action, Interaction& ui);
