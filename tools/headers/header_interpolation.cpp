#include "tools/headers/header_interpolation.h"

#include <cmath>
#include <cstdint>

#include "core/file_change.h"
#include "core/interaction.h"
#include "core/segy_file.h"
#include "core/trace_runs.h"
#include "core/tool_runs.h"
#include "tools/headers/header_edit.h"

namespace {

constexpr HeaderValueFormat kFormats[4] = {HeaderValueFormat::Int32,
                                           HeaderValueFormat::IbmFloat,
                                           HeaderValueFormat::IeeeFloat,
                                           HeaderValueFormat::Int16};

bool IsRealFormat(HeaderValueFormat format) {
    return format == HeaderValueFormat::IbmFloat || format == HeaderValueFormat::IeeeFloat;
}

// The low 32 bits of a value already rounded to a whole number; nothing saturates. The values
// here stay far below 2^63 (|first| < 2^31 plus at most |last - first| < 2^32).
int32_t LowBits(long double whole) {
    const long double wrapped = std::fmod(whole, 4294967296.0L);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(wrapped)));
}

}  // namespace

WordInAllFormats DecodeWordInAllFormats(const uint8_t* header, int byteLocation,
                                        ByteOrder order) {
    WordInAllFormats values;
    for (int i = 0; i < 4; ++i)
        if (CheckByteLocation(byteLocation, kFormats[i], kTraceHeaderBytes).empty())
            values[i] =
                ReadHeaderValue(header, std::size_t(byteLocation - 1), kFormats[i], order);
    return values;
}

InterpolationEnds ReadInterpolationEnds(SegyFile& file, int byteLocation, int firstTrace,
                                        int lastTrace) {
    uint8_t header[kTraceHeaderBytes];
    InterpolationEnds ends;
    file.ReadTraceHeader(file.ClampTrace(firstTrace), header);
    ends.first = DecodeWordInAllFormats(header, byteLocation, file.byteOrder());
    file.ReadTraceHeader(file.ClampTrace(lastTrace), header);
    ends.last = DecodeWordInAllFormats(header, byteLocation, file.byteOrder());
    return ends;
}

namespace {
bool FitsInt32(double value) { return value >= -2147483648.0 && value <= 2147483647.0; }

// The two end values as the arithmetic takes them: 32-bit integers for the integer formats (the
// 16-bit fields hold 16-bit values already), singles for the real formats.
long double EndValue(const HeaderInterpolation& settings, double value) {
    if (IsRealFormat(settings.format)) return static_cast<float>(value);
    if (!FitsInt32(value)) return value;  // refused by InterpolateHeaderWord before any use
    return static_cast<int32_t>(value);
}
}  // namespace

ToolFields InterpolationFields(HeaderInterpolation& s) {
    constexpr double kAny = 2147483647;
    return {
        // Any number may be typed; one that puts the word past the trace header is refused with
        // a message when it is used.
        WholeField("byte", s.byteLocation, -kAny - 1, kAny, "Byte location", "")
            .named("ByteLocationField")
            .helpSays("byte position of the word")
            .alias({"byte-location"})
            .note("the word chosen in the header viewer on showing"),
        FormatField("format", s.format, AllHeaderValueFormats(), "Format", "")
            .named("FormatCombo")
            .helpSays("word format: int32, ibm, ieee or int16"),
        WholeField("first-trace", s.firstTrace, 1, kAny, "First trace", "")
            .named("FirstTraceField")
            .helpSays("first trace")
            .note("the header viewer's trace on showing, within the file's traces"),
        WholeField("last-trace", s.lastTrace, 1, kAny, "Last trace", "")
            .named("LastTraceField")
            .helpSays("last trace")
            .note("the file's last trace on showing"),
        AnyRealField("first-value", s.firstValue, "First trace value", "")
            .helpSays("value at the first trace"),
        AnyRealField("last-value", s.lastValue, "Last trace value", "")
            .helpSays("value at the last trace"),
    };
}

float InterpolationStep(const HeaderInterpolation& settings) {
    const long double first = EndValue(settings, settings.firstValue);
    const long double last = EndValue(settings, settings.lastValue);
    const long double traces = (long double)settings.lastTrace - settings.firstTrace;
    return static_cast<float>((last - first) / traces);
}

InterpolationResult InterpolateHeaderWord(SegyFile& file, const HeaderInterpolation& requested,
                                          Interaction& ui,
                                          const std::function<bool()>& stopRequested) {
    InterpolationResult result;
    HeaderInterpolation settings = requested;
    settings.firstTrace = file.ClampTrace(requested.firstTrace);
    settings.lastTrace = file.ClampTrace(requested.lastTrace);
    if (settings.firstTrace == settings.lastTrace) {
        result.problem = kFirstEqualsLastMessage;
        return result;
    }
    result.problem = CheckByteLocation(settings.byteLocation, settings.format, kTraceHeaderBytes);
    if (!result.problem.empty()) return result;
    if (!IsRealFormat(settings.format) &&
        !(FitsInt32(settings.firstValue) && FitsInt32(settings.lastValue))) {
        result.problem =
            "First trace value and last trace value must be whole numbers within the range of a "
            "32-bit integer.";
        return result;
    }
    if (IsRealFormat(settings.format) && !(std::isfinite(static_cast<float>(settings.firstValue)) &&
                                           std::isfinite(static_cast<float>(settings.lastValue)))) {
        result.problem =
            "First trace value and last trace value must be numbers within the "
            "range of a 32-bit float.";
        return result;
    }
    if (settings.lastTrace < settings.firstTrace) return result;
    // Refused while another run changes the file: the caller shows why, as for the settings.
    HeldMessages held(ui);
    const auto change = FileChangeScope::Begin(file, FileChangeKind::HeadersInPlace, held);
    if (!change) {
        result.problem = held.text();
        return result;
    }
    // The values run in a straight line, so they are finite at every trace when the step and
    // both ends are; a step too large for a single would store infinities and NaNs.
    if (IsRealFormat(settings.format)) {
        const long double span = (long double)settings.lastTrace - settings.firstTrace;
        const long double stepNow = InterpolationStep(settings);
        const float lastNow =
            static_cast<float>(span * stepNow + EndValue(settings, settings.firstValue));
        if (!std::isfinite(static_cast<float>(stepNow)) || !std::isfinite(lastNow)) {
            result.problem =
                "The values from the first trace to the last trace would leave the range of a "
                "32-bit float; nothing was written.";
            return result;
        }
    }

    // The step is formed once and kept as a single, as it always has been, so that files
    // interpolated before and now hold the same values. The sums are exact in long double.
    const long double step = InterpolationStep(settings);
    const long double first = EndValue(settings, settings.firstValue);
    const std::size_t offset = std::size_t(settings.byteLocation - 1);
    uint8_t header[kTraceHeaderBytes];
    ui.setProgressRange(settings.firstTrace, settings.lastTrace);
    TraceCount count(file);  // how far the run has got
    // 64-bit: the range may end at the largest trace number.
    for (int64_t t = settings.firstTrace; t <= settings.lastTrace; ++t) {
        const long double k = t - settings.firstTrace;
        file.ReadTraceHeader(int(t), header);
        switch (settings.format) {
            case HeaderValueFormat::Int32:
                WriteInt32BE(LowBits(std::nearbyint(first + k * step)), offset, header);
                break;
            case HeaderValueFormat::Int16:
                WriteInt16BE(LowBits(std::nearbyint(first + k * step)), offset, header);
                break;
            case HeaderValueFormat::IbmFloat:
                FloatToIbm(static_cast<float>(k * step + first), offset, header);
                break;
            case HeaderValueFormat::IeeeFloat:
                WriteIeeeBE(static_cast<float>(k * step + first), offset, header);
                break;
        }
        // Stored in the file's own byte order.
        SwapWords(header + offset, 1, HeaderValueSize(settings.format), file.byteOrder());
        file.WriteTraceHeader(int(t), header);
        ++result.tracesWritten;
        count.through(t);
        ui.setProgress(int(t));
        ui.pump();
        if (t < settings.lastTrace && stopRequested && stopRequested()) {
            result.stopped = true;
            break;
        }
    }
    if (!result.stopped) count.complete(file.traceCount);
    return result;
}
