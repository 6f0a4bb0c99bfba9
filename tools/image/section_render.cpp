/*
 * Lays out and draws a wiggle-trace section. SectionFields exposes the settings as tool fields and
 * CheckSectionSettings rejects settings that cannot make a picture. ComputeSectionGeometry picks
 * the margins, trace spacing, decimation and final width, and SamplesDrawn how many samples each
 * trace shows. ReadLineEnds reads shotpoints, coordinates and times from the first and last trace
 * headers and turns the line's direction into compass words. DrawTraceStored resamples one trace
 * onto pixel rows (TraceOnRows) and paints it into its column band (DrawTraceRows); SectionTexts
 * places the labels a painter draws. The drawing helpers keep thread_local scratch buffers that
 * only grow.
 */
#include "tools/image/section_render.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include "core/segy_file.h"
#include "tools/signal/sinc_interpolation.h"

// The first vsnprintf only measures the text. A va_list cannot be used twice, so the copy serves
// the second pass. The extra byte for the terminator is cut off afterwards. A format error, where
// the length is negative, gives an empty text.
std::string Formatted(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    std::string text(std::size_t(std::max(length, 0)) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    text.resize(std::size_t(std::max(length, 0)));
    return text;
}

ToolFields SectionFields(SectionSettings& s) {
    // The largest 32-bit signed integer, used as the upper bound of fields without a real limit.
    constexpr double kAny = 2147483647;
    // Shotpoint words may be IBM float, 32-bit integer or IEEE float; the X and Y words take the
    // formats CoordinateFormats gives.
    const HeaderValueFormats spFormats = {
        HeaderValueFormat::IbmFloat, HeaderValueFormat::Int32, HeaderValueFormat::IeeeFloat};
    const HeaderValueFormats& xyFormats = CoordinateFormats();
    return {
        WholeField("width", s.width, 0, kAny, "Width [pixels]", "Width of the image in pixels")
            .named("PicWidthField")
            .helpSays("picture width, pixels"),
        WholeField("height", s.height, 0, kAny, "Height [pixels]", "Height of the image in pixels")
            .named("PicHeightField")
            .helpSays("picture height, pixels"),
        WholeField("quality", s.quality, 0, 100, "Compression", "Image compression [1 to 100]")
            .named("PicCompressionField")
            .helpSays("JPEG quality, 1 to 100"),
        WholeField("time-length",
                   s.timeLength,
                   1,
                   kAny,
                   "TWT length [ms]",
                   "Set trace TWT length in miliseconds")
            .named("TimeLengthField")
            .helpSays("draw this many ms of each trace")
            .takes("MS")
            .marks(s.setLength, "all of it"),
        SwitchField("no-positive-fill", s.positiveFill, "positive fill", "")
            .named("PositiveFillCheckBox")
            .turnsOff()
            .helpSays("do not fill positive lobes"),
        SwitchField("negative-fill", s.negativeFill, "negative fill", "")
            .named("NegativeFillCheckBox")
            .helpSays("fill negative lobes"),
        RealField("gain", s.gain, 0, 1.7e38, "Wiggle gain", "Wiggle gain relative to median rms value")
            .named("AmplifierField")
            .helpSays("gain relative to the median trace RMS"),
        SwitchField("no-labels", s.drawLabels, "Draw labels", "Checked to draw TWT labels")
            .named("CheckBox3")
            .turnsOff()
            .helpSays("no time labels"),
        WholeField("label-increment",
                   s.labelIncrement,
                   0,
                   kAny,
                   "Label int [ms]",
                   "Set labels increment in milliseconds")
            .named("TWTLabelField")
            .helpSays("time label increment, ms"),
        SwitchField("no-shotpoints",
                    s.annotateShotpoints,
                    "Annotate first and last SP",
                    "Check if shotpoints recorded in trace headers")
            .named("SPCheckBox")
            .turnsOff()
            .helpSays("no shotpoint annotation"),
        FormatField("sp-format",
                    s.spFormat,
                    spFormats,
                    "SP format",
                    "Format for reading shotpoint numbers from segy trace headers")
            .named("SpFormat")
            .helpSays("format of the shotpoint word"),
        BytePositionField("sp-byte",
                          s.spByte,
                          spFormats,
                          "SP byte loc",
                          "Shotpoint byte location in trace headers")
            .named("SpByteLoc")
            .helpSays("byte position of the shotpoint word"),
        SwitchField("no-direction",
                    s.annotateDirection,
                    "Annotate line direction",
                    "Check if coordinates recorded in trace headers")
            .named("LineDirCheckBox")
            .turnsOff()
            .helpSays("no compass words"),
        FormatField("xy-format",
                    s.xyFormat,
                    xyFormats,
                    "XY format",
                    "Format for reading X and Y coordinates from segy trace headers")
            .named("XYFormat")
            .longTexts()
            .helpSays("format of the X and Y words"),
        BytePositionField("x-byte",
                          s.xByte,
                          xyFormats,
                          "X byte loc",
                          "X coordinate byte location in trace headers")
            .named("XByteLoc")
            .helpSays("byte position of X"),
        BytePositionField("y-byte",
                          s.yByte,
                          xyFormats,
                          "Y byte loc",
                          "Y coordinate byte location in trace headers")
            .named("YByteLoc")
            .helpSays("byte position of Y"),
        SwitchField("tfs-from-header",
                    s.tfsFromHeader,
                    "TFS  ( if recorded at byte 109)",
                    "if checked TFS (time of first sample) is read from byte position 109 using "
                    "16 bit integer format")
            .named("TFSCheckBox")
            .helpSays("time of the first sample from bytes 109-110 of trace 1"),
    };
}

// Returns the first problem found, or an empty text when the settings can make a picture.
std::string CheckSectionSettings(const SectionSettings& s) {
    // A width below 2 leaves no column for a trace ((W - 2r) / d is 0), a height below 2 one row
    // for every sample.
    if (s.width < 2 || s.width > kMaxPictureSide)
        return "The width must be between 2 and " + std::to_string(kMaxPictureSide) + " pixels.";
    if (s.height < 2 || s.height > kMaxPictureSide)
        return "The height must be between 2 and " + std::to_string(kMaxPictureSide) + " pixels.";
    // The product is taken in 64 bits, so 46341 x 46341 cannot overflow before the comparison.
    if (int64_t(s.width) * s.height > kMaxPicturePixels)
        return "A picture of " + std::to_string(s.width) + " x " + std::to_string(s.height) +
               " pixels is too large: at most " + std::to_string(kMaxPicturePixels) + " pixels.";
    if (s.drawLabels && s.labelIncrement <= 0)
        return "The label increment must be at least 1 ms when TWT labels are drawn.";
    if (s.setLength && s.timeLength < 1) return "The TWT length must be at least 1 ms.";
    // Each byte position is checked as a 32-bit word within a 240-byte trace header, whatever
    // format is chosen for it.
    for (int byte : {s.spByte, s.xByte, s.yByte}) {
        std::string problem = CheckByteLocation(byte, HeaderValueFormat::Int32, 240);
        if (!problem.empty()) return problem;
    }
    return {};
}

// For 1188 x 840 pixels and 500 traces: margin 29, top 21, bottom 819, and an inner width of 1130.
// The spacing is 1130 / 500 = 2, and 565 columns hold every trace, so the decimation is 1 and the
// width is 58 + 2 x 501 = 1060. With 2000 traces the spacing is 0, raised to 2, and the decimation
// is 2000 / 565 + 1 = 4.
SectionGeometry ComputeSectionGeometry(int width, int height, int64_t traceCount) {
    SectionGeometry g;
    // No traces is laid out as one, so the division below never divides by zero.
    const int64_t n = std::max<int64_t>(traceCount, 1);
    g.margin = width / 40;
    g.top = height / 40;
    g.bottom = height - height / 40;
    g.height = height;
    const int64_t inner = width - 2 * g.margin;
    int64_t d = inner / n;
    // An odd spacing is rounded up to an even one: 100 traces in 1130 columns give 11, then 12, a
    // decimation of 2 and a width of 58 + 12 x 51 = 670.
    if (d % 2 == 1) ++d;
    d = std::max<int64_t>(d, 2);
    g.spacing = int(d);
    const int64_t columns = inner / d;
    // A single trace with an odd inner width has a spacing one wider than the inner width: no
    // column group fits, but the one trace is drawn.
    if (columns >= n || columns == 0)
        g.decimation = 1;
    else
        g.decimation = n / columns + 1;
    // The picture's width comes from the bands drawn, not from the width asked for.
    g.width = 2 * g.margin + d * (n / g.decimation + 1);
    return g;
}

// The interval is divided by 1000 to compare it with a length in ms. With 2000 ms and 4000, the
// result is 2000 / 4 = 500 samples, truncated and kept between 1 and the int maximum.
int SamplesDrawn(const SectionSettings& s, int samplesPerTrace, int sampleInterval) {
    // Without an interval a length in ms says nothing about samples: the trace is drawn whole.
    if (!s.setLength || sampleInterval <= 0) return std::max(samplesPerTrace, 1);
    const double n = std::trunc(double(s.timeLength) / (double(sampleInterval) / 1000.0));
    return int(std::clamp(n, 1.0, double(std::numeric_limits<int>::max())));
}

// Returns the angle from the x axis toward the y axis, in degrees in [0, 360); two equal points
// give 0.
double LineDirection(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1, dy = y2 - y1;
    if (dx == 0 && dy == 0) return 0;
    double angle = std::atan2(dy, dx) * 180.0 / M_PI;
    if (angle < 0) angle += 360.0;
    // Adding 360 to a tiny negative angle can round to exactly 360.0, which this maps back to 0.
    if (angle >= 360.0) angle -= 360.0;
    return angle;
}

// Within 5 degrees of an axis the words are single letters, otherwise pairs. An angle of 45 gives
// SW on the left and NE on the right. Angles outside 0 to 360, and NaN, fall to the last case, NW
// and SE.
void CompassWords(double a, std::string& left, std::string& right) {
    const char* l;
    const char* r;
    if ((a >= 0 && a <= 5) || (a >= 355 && a <= 360)) {
        l = "W", r = "E";
    } else if (a > 5 && a < 85) {
        l = "SW", r = "NE";
    } else if (a >= 85 && a <= 95) {
        l = "S", r = "N";
    } else if (a > 95 && a < 175) {
        l = "SE", r = "NW";
    } else if (a >= 175 && a <= 185) {
        l = "E", r = "W";
    } else if (a > 185 && a < 265) {
        l = "NE", r = "SW";
    } else if (a >= 265 && a <= 275) {
        l = "N", r = "S";
    } else {
        l = "NW", r = "SE";
    }
    left = l;
    right = r;
}

// Byte positions in the settings count from 1, hence the -1 offsets. The time of the first sample
// is the 16-bit word at bytes 109-110 of trace 1, or 0.
SectionInfo ReadLineEnds(SegyFile& file, int samplesDrawn, const SectionSettings& s) {
    SectionInfo info;
    uint8_t header[kTraceHeaderBytes] = {};
    file.ReadTraceHeader(1, header);
    const ByteOrder order = file.byteOrder();
    info.firstX = ReadHeaderValue(header, std::size_t(s.xByte - 1), s.xyFormat, order);
    info.firstY = ReadHeaderValue(header, std::size_t(s.yByte - 1), s.xyFormat, order);
    info.firstSp = ReadHeaderValue(header, std::size_t(s.spByte - 1), s.spFormat, order);
    info.tfs = s.tfsFromHeader ? ReadI16(header, 108, order) : 0;
    std::fill(std::begin(header), std::end(header), uint8_t(0));
    file.ReadTraceHeader(file.traceCount, header);
    info.lastX = ReadHeaderValue(header, std::size_t(s.xByte - 1), s.xyFormat, order);
    info.lastY = ReadHeaderValue(header, std::size_t(s.yByte - 1), s.xyFormat, order);
    info.lastSp = ReadHeaderValue(header, std::size_t(s.spByte - 1), s.spFormat, order);
    info.tls =
        int64_t(RoundHalfAway(double(samplesDrawn - 1) * file.sampleInterval / 1000.0 + info.tfs));
    info.direction = LineDirection(info.firstX, info.firstY, info.lastX, info.lastY);
    CompassWords(info.direction, info.leftLabel, info.rightLabel);
    return info;
}

// Maps 0 to red, 0.5 to white and 1 to black, with an opaque alpha byte. For 0.25 the factor is
// 0.5, so the channels are 255, 127 and 127 after truncation, giving 0xFFFF7F7F. Channels are
// clamped, so values outside 0 to 1 end at the ramp's colours.
uint32_t ColourRamp(double u) {
    double r, g, b;
    if (u < 0.5) {  // red into white
        const double f = 2 * u;
        r = 255;
        g = f * 255;
        b = f * 255;
    } else {  // white into black
        const double f = 2 * (u - 0.5);
        r = g = b = (1 - f) * 255;
    }
    const auto channel = [](double v) { return uint32_t(std::clamp(std::trunc(v), 0.0, 255.0)); };
    return 0xFF000000u | channel(r) << 16 | channel(g) << 8 | channel(b);
}

// For a trace whose every drawn sample is stored.
void DrawTrace(int n, const float* samples, float minValue, float maxValue, int left, int right,
               int top, int bottom, int64_t pictureWidth, int pictureHeight, uint32_t* pixels,
               double gain, int spacing, bool positiveFill, bool negativeFill) {
    DrawTraceStored(n,
                    n,
                    samples,
                    minValue,
                    maxValue,
                    left,
                    right,
                    top,
                    bottom,
                    pictureWidth,
                    pictureHeight,
                    pixels,
                    gain,
                    spacing,
                    positiveFill,
                    negativeFill);
}

// Spreads the rows evenly over sample positions 0 to n - 1. For 500 samples on 799 rows the step
// is 499 / 798, about 0.625. Only min(stored, n) samples are read, with the first and last of them
// passed as well. No output is written when any count is below 1.
void TraceOnRows(int n, int stored, const float* samples, int rows, float* rowValues) {
    if (n < 1 || stored < 1 || rows < 1) return;
    // Kept between calls: a picture draws hundreds of traces of the same length.
    static thread_local std::vector<float> positions;
    if (positions.size() < std::size_t(rows)) positions.resize(std::size_t(rows));
    // A real quotient: the rows span the whole trace, however many samples it has.
    const float v = rows > 1 ? float(double(n - 1) / double(rows - 1)) : 0.0f;
    for (int i = 0; i < rows; ++i) positions[std::size_t(i)] = float(i) * v;
    SincInterpolate(std::min(stored, n),
                    1.0f,
                    0.0f,
                    samples,
                    samples[0],
                    samples[std::min(stored, n) - 1],
                    rows,
                    positions.data(),
                    rowValues);
}

// Maps a value linearly from minValue to maxValue onto columns left to right. With ±m onto columns
// 29 to 31, the scale is 1 / m and value 0 falls at column 30. Equal bounds put zero mid-band with
// a scale of 1. The zero column is clamped into the band's visible part, and max(lo, hi) keeps the
// clamp valid when the band lies off the picture.
void DrawTraceRows(const float* values, int rows, int top, float minValue, float maxValue,
                   const TraceFill& fill, int64_t pictureWidth, int pictureHeight,
                   uint32_t* pixels) {
    if (rows < 1 || pictureWidth < 1) return;
    const int left = fill.left, right = fill.right;
    const int64_t lastColumn = pictureWidth - 1;
    const int64_t lo = std::max<int64_t>(std::min(left, right), 0);
    const int64_t hi = std::min<int64_t>(std::max(left, right), lastColumn);
    double scale, zero;
    if (maxValue == minValue) {
        scale = 1;
        zero = (left + right) / 2.0;
    } else {
        scale = (right - left) / (double(maxValue) - double(minValue));
        zero = left - double(minValue) * scale;
    }
    const int64_t z = std::clamp<int64_t>(int64_t(std::trunc(zero)), lo, std::max(lo, hi));
    int64_t previous = -1;
    for (int i = 0; i < rows; ++i) {
        const int64_t row = int64_t(top) + i;
        // Rows off the picture are skipped, and `previous` is reset, so no line joins rows across
        // the gap.
        if (row < 0 || row >= pictureHeight) {
            previous = -1;
            continue;
        }
        // The gain is applied in float precision, then scaled and rounded half away from zero. NaN
        // lands on the zero column.
        const double a = double(float(fill.gain * double(values[i]))) * scale;
        double at = zero + RoundHalfAway(a);
        if (std::isnan(at)) at = zero;
        int64_t x = int64_t(std::trunc(std::clamp(at, 0.0, double(lastColumn))));
        // The colour follows the position in the band: red at the left edge, white mid-band, black
        // at the right, unless the fill sets its own colour.
        const double u = hi > lo ? std::clamp(double(x - lo) / double(hi - lo), 0.0, 1.0) : 0.5;
        const uint32_t colour = fill.colour ? fill.colour : ColourRamp(u);
        // A wiggle may reach one spacing into each neighbour.
        x = std::clamp<int64_t>(x, std::max<int64_t>(lo - fill.spacing, 0),
                                std::min(hi + fill.spacing, lastColumn));
        uint32_t* line = pixels + row * pictureWidth;
        // A sample on the zero column marks one pixel. Positive fill covers z + 1 to x, negative
        // fill x to z - 1, both inclusive.
        if (x == z) {
            line[x] = colour;
        } else if (fill.positiveFill && x > z) {
            std::fill(line + z + 1, line + x + 1, colour);
        } else if (fill.negativeFill && x < z) {
            std::fill(line + x, line + z, colour);
        }
        if (fill.line) {
            // From the column of the row above to this one, so that the wiggle has no gaps.
            const int64_t from = previous < 0 ? x : std::min(previous, x);
            const int64_t to = previous < 0 ? x : std::max(previous, x);
            std::fill(line + from, line + to + 1, colour);
        }
        previous = x;
    }
}

void DrawTraceStored(int n, int stored, const float* samples, float minValue, float maxValue,
                     int left, int right, int top, int bottom, int64_t pictureWidth,
                     int pictureHeight, uint32_t* pixels, double gain, int spacing,
                     bool positiveFill, bool negativeFill) {
    if (n < 1 || stored < 1 || pictureWidth < 1) return;
    static thread_local std::vector<float> values;
    // Top and bottom rows are both drawn, so 21 and 819 give 799 rows.
    const int rows = std::abs(bottom - top) + 1;
    if (values.size() < std::size_t(rows)) values.resize(std::size_t(rows));
    TraceOnRows(n, stored, samples, rows, values.data());
    // Only these fields are set; colour and line keep TraceFill's defaults.
    TraceFill fill;
    fill.left = left;
    fill.right = right;
    fill.gain = gain;
    fill.spacing = spacing;
    fill.positiveFill = positiveFill;
    fill.negativeFill = negativeFill;
    DrawTraceRows(values.data(), rows, top, minValue, maxValue, fill, pictureWidth, pictureHeight,
                  pixels);
}

// Returns texts with positions in pixels, for SectionTextPainter to draw.
std::vector<SectionText> SectionTexts(const SectionSettings& s, const SectionGeometry& g,
                                      const SectionInfo& info, const std::string& name) {
    std::vector<SectionText> texts;
    const int size = SectionFontSize(g.height);
    const int64_t w = g.width;
    const int r = g.margin;
    // Time labels: none when the trace spans no time (one sample, or under half a millisecond).
    if (s.drawLabels && s.labelIncrement > 0 && info.tls > info.tfs) {
        const double span = double(info.tls - info.tfs);
        const double rowsPerMs = double(g.bottom - g.top) / span;
        // Each label's row is raised by seven eighths of the font size from its time's row.
        const int lift = (7 * size) / 8;
        const auto yOf = [&](int64_t ms) {
            return double(ms - info.tfs) * rowsPerMs + g.top - lift;
        };
        // Only labels that can show in the picture are made: a small increment over a long
        // trace would otherwise make millions.
        int64_t first = 0;
        if (rowsPerMs > 0) {
            // The first time whose label is no more than four font sizes above the picture. It is
            // rounded down to a multiple of the increment, and is 0 when that time is not
            // positive.
            const double visibleFrom = info.tfs + (-4.0 * size - g.top + lift) / rowsPerMs;
            if (visibleFrom > 0) first = int64_t(visibleFrom / s.labelIncrement) * s.labelIncrement;
        }
        // More labels than four to a pixel row are a black smear, not labels: none then.
        const int64_t count = (info.tls - first) / s.labelIncrement + 1;
        if (count > 4 * int64_t(g.height)) first = info.tls + 1;
        for (int64_t ms = first; ms <= info.tls; ms += s.labelIncrement) {
            const double y = yOf(ms);
            if (y > g.height) break;
            const int row = int(std::max(std::trunc(y), -1e9));  // far above: still off the picture
            // Times are shown in seconds, so 1500 ms reads "1.5 -". Left labels start three font
            // sizes left of the margin, right ones half a size right of the right margin.
            texts.push_back({r - 3 * size, row, Formatted("%3.1f -", double(ms) / 1000.0), false});
            texts.push_back(
                {int(w - r + size / 2), row, Formatted("- %3.1f", double(ms) / 1000.0), false});
        }
    }
    std::string bottom;
    if (s.annotateShotpoints)
        bottom += Formatted("First SP = %-10.2f  Last SP = %-10.2f  ", info.firstSp, info.lastSp);
    if (s.tfsFromHeader)
        bottom += Formatted(
            "TFS = %-d ms  TLS = %-lld ms  ", int(info.tfs), static_cast<long long>(info.tls));
    bottom += Formatted("Decimation = %-lld", static_cast<long long>(g.decimation));
    texts.push_back({int(w / 40 + r), g.height - g.height / 40, bottom, true});
    if (s.annotateDirection) {
        texts.push_back({r, 0, info.leftLabel, true});
        // The right compass word sits one and a half font sizes left of the right margin, on the
        // top row.
        texts.push_back({int(std::trunc(double(w - r) - 1.5 * size)), 0, info.rightLabel, true});
    }
    // The name is centred assuming each character is one font size wide.
    texts.push_back({int(w / 2 - (int64_t(size) * int64_t(name.size())) / 2), 0, name, true});
    return texts;
}
