// The commands of the clipping and scaling tool over a batch of files: clipping (or only
// counting what a clip would change), scaling into 4-byte IBM floats through a replacement file,
// and automatic gain control in place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/sample_codec.h"
#include "core/tool_fields.h"
#include "core/tool_runs.h"

class Interaction;

enum class ClipLevel { MedianMaximum = 0, SetValue = 1 };

struct ClipSettings {
    ClipLevel use = ClipLevel::MedianMaximum;
    int32_t medianPercentage = 300;  // of the median trace maximum
    double setValue = 0;             // the level itself
    bool checkOnly = false;
};

// The clip's fields: median-percentage, set-value (which sets `valueGiven` when the command
// line gives it: the command then clips at that value) and check (the window's check buttons).
ToolFields ClipFields(ClipSettings& settings, bool& valueGiven);

struct ClipRunResult {
    // Every file the run looked at, and whether it held a sample beyond its level: the list
    // marks these and clears the others' marks. Files skipped are not named.
    std::vector<std::pair<std::string, bool>> marks;
    int filesBeyond = 0;
    bool stopped = false;
    // How the run ended, in the one shape a run's end is judged in.
    RunTally tally(int64_t files) const {
        return RunTally::Of(stopped, int64_t(marks.size()), files);
    }
};

// "number of files clipped = " / "number of files required clipping = " + count, shown at the
// end of a run.
ClipRunResult ClipFiles(const std::vector<std::string>& checkedPaths, const ClipSettings& settings,
                        Interaction& ui);

enum class ScalerChoice { MedianRms = 0, AbsoluteMax = 1, SetValue = 2, TraceRms = 3 };

struct ScaleSettings {
    ScalerChoice use = ScalerChoice::MedianRms;
    double scaler = 1.0;  // "Set value"
};

// The scale's field: scaler. The choice of scaler is the window's radio buttons and the
// command's --use.
ToolFields ScaleFields(ScaleSettings& settings);

struct ScaleRunResult {
    std::vector<std::string> scaled;
    bool stopped = false;  // by the user, or by a temporary file that could not be created
    // How the run ended, in the one shape a run's end is judged in.
    RunTally tally(int64_t files) const {
        return RunTally::Of(stopped, int64_t(scaled.size()), files);
    }
};

// One output trace of 240 header bytes and `samples` IBM floats from one raw input trace:
// each sample decoded by `formatCode`, divided by `scaler` (0 counts as 1) and stored as IBM
// float. A result beyond the float range is stored as the largest float of its sign.
// The trace headers (`sampleOffset` bytes) are copied as they are; the IBM floats are stored in
// the input's byte order.
void ScaleTraceToIbm(double scaler, const uint8_t* input, uint8_t* output,
                     const SampleCoding& inputCoding, int samples, int sampleOffset);

ScaleRunResult ScaleFiles(const std::vector<std::string>& checkedPaths,
                          const ScaleSettings& settings, Interaction& ui);

struct AgcSettings {
    double windowSeconds = 0.5;
};
// The AGC's field: agc-window.
ToolFields AgcFields(AgcSettings& settings);

struct AgcRunResult {
    std::vector<std::string> done;
    bool stopped = false;
    // How the run ended, in the one shape a run's end is judged in.
    RunTally tally(int64_t files) const {
        return RunTally::Of(stopped, int64_t(done.size()), files);
    }
};

AgcRunResult AgcFiles(const std::vector<std::string>& checkedPaths, double windowSeconds,
                      Interaction& ui);
