// Resampling SEG-Y files to a new sample interval, trace length and/or time of first sample.
// Each trace passes a zero-phase Butterworth anti-alias low-pass when the interval grows and is
// then interpolated with the tabulated sinc; the result replaces the file through a temporary
// file in its folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/tool_fields.h"
#include "core/tool_runs.h"

class Interaction;

// ratio = old interval / new interval. Below 1 the input is low-passed (zero phase) below the
// new Nyquist frequency; otherwise copied.
void AntiAliasFilter(float ratio, int n, const float* input, float* output);
// The same for `count` traces of n samples, one after another in `input` and in `output`: each
// trace gets exactly what AntiAliasFilter gives it, several filtered side by side.
void AntiAliasFilterTraces(float ratio, int n, int count, const float* input, float* output);

// nNew output samples from nOld input samples. dtNew and dtOld in microseconds, tfsOld in
// milliseconds, tfsNew in seconds.
void ResampleTrace(const float* input, float* output, int nNew, int nOld, float dtNew, float dtOld,
                   bool setTfs, float tfsOld, float tfsNew);

struct ResampleSettings {
    bool setTfs = false;
    int32_t newTfs = 0;  // ms
    bool setTimeLength = false;
    int32_t timeLength = 4000;  // ms
    bool setSampleInterval = false;
    int32_t newSampleInterval = 4000;  // us; 0 keeps each file's interval
};

// The resampling's fields: tfs, time-length and sample-interval, each of which sets its set...
// flag when the command line gives it (the window's check boxes set them there).
ToolFields ResampleFields(ResampleSettings& settings);

// The samples per trace of the output: with a new trace length T (ms, not 0),
// T / (dtNew * 0.001) + 1 rounded half away from zero to two decimals and then truncated;
// otherwise ceil(nOld * ratio).
int64_t ResampledSampleCount(const ResampleSettings& settings, int nOld, double dtNew,
                             double ratio);

// A text that says why the settings cannot be used, or empty.
std::string CheckResampleSettings(const ResampleSettings& settings);

struct ResampleRunResult {
    int filesResampled = 0;
    bool stopped = false;
    // How the run ended, in the one shape a run's end is judged in.
    RunTally tally(int64_t files) const { return RunTally::Of(stopped, filesResampled, files); }
};

// The "Resample" command over the checked files, in list order.
ResampleRunResult ResampleFiles(const std::vector<std::string>& checkedPaths,
                                const ResampleSettings& settings, Interaction& ui);
