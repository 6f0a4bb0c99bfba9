// Linear interpolation of one trace header word over a range of traces, without any window:
// what the word holds now at the two end traces, in every format, and the rewrite of the word
// from a value at the first trace to a value at the last.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "core/number_formats.h"
#include "core/tool_fields.h"

class Interaction;
class SegyFile;

// The word at a 1-based byte position decoded in each of the four formats, indexed like the
// format lists. A format whose word would reach past the end of the header has no value (the
// 4-byte formats at bytes 238 and 239): nothing outside the header is read.
using WordInAllFormats = std::array<std::optional<double>, 4>;
WordInAllFormats DecodeWordInAllFormats(const uint8_t* header, int byteLocation,
                                        ByteOrder order);

struct InterpolationEnds {
    WordInAllFormats first, last;
};
// "Read headers": the word as stored now in the first and the last trace (trace numbers are
// clamped to the file). Throws IoError when a read fails.
InterpolationEnds ReadInterpolationEnds(SegyFile& file, int byteLocation, int firstTrace,
                                        int lastTrace);

struct HeaderInterpolation {
    int byteLocation = 1;  // 1-based
    HeaderValueFormat format = HeaderValueFormat::Int32;
    // The values at the first and the last trace; whole numbers for the integer formats.
    double firstValue = 0, lastValue = 0;
    int firstTrace = 1, lastTrace = 1;
};

// The interpolation's fields: byte, format, first-trace, last-trace, first-value and
// last-value. The window starts at the header viewer's word, at its current trace and at the
// file's last; its values are pages of one field per format.
ToolFields InterpolationFields(HeaderInterpolation& settings);

constexpr const char* kFirstEqualsLastMessage = "First trace equals last trace";

// The step from one trace to the next, (last value - first value) / (last - first), kept in
// single precision; the real formats take both values in single precision first.
float InterpolationStep(const HeaderInterpolation& settings);

struct InterpolationResult {
    std::string problem;  // non-empty: nothing was written, and this is the message to show
    int tracesWritten = 0;
    bool stopped = false;  // `stopRequested` answered true after `tracesWritten` traces
};

// Writes value(k) = first value + k * step into trace first + k for every trace from first to
// last: rounded half to even and stored in the low 32 or 16 bits for the integer formats,
// rounded to single precision for the IBM and IEEE formats. Only the 240-byte headers are read
// and written; the samples keep their bytes.
//
// Trace numbers are clamped to the file first. Nothing is written, and `problem` says why, when
// the first and last trace are the same, when the word would reach past the trace header, or
// when a real value is not a finite number. Nothing is written and nothing said when the last
// trace comes before the first. `stopRequested` is asked after every trace. Throws IoError when a
// read or write fails; the traces before it keep their new values.
InterpolationResult InterpolateHeaderWord(SegyFile& file, const HeaderInterpolation& settings,
                                          Interaction& ui,
                                          const std::function<bool()>& stopRequested = {});
