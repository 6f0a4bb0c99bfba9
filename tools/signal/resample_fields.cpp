// The field table of resampling, beside its settings in resample.h.
#include "tools/signal/resample.h"

// Builds the resampling field table over the caller's settings. The form calls it once with
// defaults to create its widgets, and again in Settings to read the entries back into a fresh
// ResampleSettings. Each entry's first string is the key the form looks it up by.
ToolFields ResampleFields(ResampleSettings& s) {
    // 2147483647 is the largest 32-bit int, so -kAny - 1 is the smallest. TFS and sample interval
    // take any int, while the trace length only takes 0 and up.
    constexpr double kAny = 2147483647;
    return {
        WholeField("tfs", s.newTfs, -kAny - 1, kAny, "TFS [ms]", "new time of first sample in miliseconds")
            .named("NewTFSField")
            .helpSays("new time of the first sample, ms")
            .takes("MS")
            .marks(s.setTfs, "unchanged"),
        WholeField("time-length",
                   s.timeLength,
                   0,
                   kAny,
                   "trace time length [ms]",
                   "new trace time length in miliseconds")
            .named("TimeLengthField")
            .helpSays("new trace length, ms")
            .takes("MS")
            .marks(s.setTimeLength, "unchanged"),
        WholeField("sample-interval",
                   s.newSampleInterval,
                   -kAny - 1,
                   kAny,
                   "sample int [microseconds]",
                   "new sample interval in microseconds")
            .named("NewSampleRateField")
            .helpSays("new sample interval, microseconds")
            .takes("US")
            .marks(s.setSampleInterval, "unchanged"),
    };
}
