// Drawing a SEG-Y file as a seismic section picture: the picture geometry, the colour ramp from
// red through white to black, one trace drawn as a variable-area fill, the line ends read from
// the first and last trace headers, and the annotation texts and their places.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/header_fields.h"
#include "core/number_formats.h"
#include "core/tool_fields.h"

class SegyFile;

struct SectionSettings {
    int width = 1188;  // pixels
    int height = 840;
    int quality = 25;  // JPEG quality, 1 (smallest file) to 100 (best picture)
    bool setLength = false;
    int timeLength = 4000;  // ms, with setLength
    bool positiveFill = true;
    bool negativeFill = false;
    double gain = 1.25;  // relative to the file's median trace RMS
    bool drawLabels = true;
    int labelIncrement = 500;  // ms
    bool annotateShotpoints = true;
    HeaderValueFormat spFormat = HeaderValueFormat::IbmFloat;
    int spByte = 17;  // 1-based byte positions of 4-byte words
    bool annotateDirection = true;
    HeaderValueFormat xyFormat = HeaderValueFormat::Int32;
    int xByte = default_words::kX;
    int yByte = default_words::kY;
    bool tfsFromHeader = false;  // the time of the first sample from bytes 109-110 of trace 1
    std::string outputFolder;    // empty: each image beside its SEG-Y file; else an existing folder
};

// The picture's fields, in the order of the command's options: width, height, quality,
// time-length (which sets setLength when given; the window has its own check box for it),
// no-positive-fill, negative-fill, gain, no-labels, label-increment, no-shotpoints, sp-format,
// sp-byte, no-direction, xy-format, x-byte, y-byte and tfs-from-header. The output folder is a
// path the window and the command take in their own ways.
ToolFields SectionFields(SectionSettings& settings);

// The largest picture side a JPEG file can hold, and the most pixels a picture may have (a
// buffer of 1 GiB).
constexpr int kMaxPictureSide = 65500;
constexpr int64_t kMaxPicturePixels = int64_t(1) << 28;

// Why the settings cannot make a picture, or empty. Checked before any file is read.
std::string CheckSectionSettings(const SectionSettings& settings);

struct SectionGeometry {
    int margin = 0;          // r: the side margin
    int top = 0;             // first row of the traces
    int bottom = 0;          // last row of the traces
    int spacing = 0;         // d: columns per displayed trace
    int64_t decimation = 1;  // k: every k-th trace is drawn
    int64_t width = 0;       // W': the picture's width
    int height = 0;
};
// The geometry for a picture of width x height for a file of traceCount (at least 1) traces.
SectionGeometry ComputeSectionGeometry(int width, int height, int64_t traceCount);

// The number of samples drawn of each trace: samplesPerTrace, or the set length in samples.
int SamplesDrawn(const SectionSettings& settings, int samplesPerTrace, int sampleInterval);

struct SectionInfo {
    double firstX = 0, firstY = 0, lastX = 0, lastY = 0;
    double direction = 0;  // degrees, [0, 360), counter-clockwise from +X
    double firstSp = 0, lastSp = 0;
    int32_t tfs = 0;  // ms
    int64_t tls = 0;  // ms
    std::string leftLabel, rightLabel;
};
// Reads trace 1 and the last trace's headers. Throws IoError.
SectionInfo ReadLineEnds(SegyFile& file, int samplesDrawn, const SectionSettings& settings);
// The angle of the line from (x1, y1) to (x2, y2) in [0, 360); 0 when the points coincide.
double LineDirection(double x1, double y1, double x2, double y2);
// The compass words for the first and the last trace end of a line at that angle.
void CompassWords(double angle, std::string& left, std::string& right);

// A pixel: blue, green and red bytes, then a fourth byte that the picture does not show (kept at
// 255, so the value is also a Qt RGB32 pixel).
uint32_t ColourRamp(double u);
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// How one trace is drawn between two columns: minValue..maxValue spans the columns left..right,
// and the fill goes from the zero line to the trace. The picture colours the fill by its place
// between the columns (ColourRamp); the section view fills in one colour and draws the wiggle
// itself as a line.
struct TraceFill {
    int left = 0, right = 0;
    double gain = 1;
    int spacing = 0;  // a wiggle may reach this many columns past left and right
    bool positiveFill = true;
    bool negativeFill = false;
    uint32_t colour = 0;  // 0: the colour ramp; otherwise this one colour
    bool line = false;    // the wiggle drawn as a connected line as well
};

// The n samples of a trace (of which the first `stored` are held; later ones repeat the last)
// sinc-interpolated onto `rows` evenly spaced rows from the first sample to the last: the values
// DrawTraceStored draws, so that the picture and the section view draw traces alike.
void TraceOnRows(int n, int stored, const float* samples, int rows, float* rowValues);

// Draws a trace already on rows (rowValues[i] on picture row top + i) into `pixels`
// (pictureWidth x pictureHeight, row-major). Rows outside the picture are not drawn.
void DrawTraceRows(const float* rowValues, int rows, int top, float minValue, float maxValue,
                   const TraceFill& fill, int64_t pictureWidth, int pictureHeight,
                   uint32_t* pixels);

// Draws one trace of n samples into `pixels` (pictureWidth x pictureHeight, row-major) between
// the columns left..right and the rows top..bottom. minValue and maxValue are -medianRms and
// +medianRms. Rows outside the picture are not drawn. `samples` holds n values.
void DrawTrace(int n, const float* samples, float minValue, float maxValue, int left, int right,
               int top, int bottom, int64_t pictureWidth, int pictureHeight, uint32_t* pixels,
               double gain, int spacing, bool positiveFill, bool negativeFill);
// The same for a trace whose samples past the first `stored` repeat the last one (as reading
// samples beyond the trace gives them); `samples` holds `stored` values.
void DrawTraceStored(int n, int stored, const float* samples, float minValue, float maxValue,
                     int left, int right, int top, int bottom, int64_t pictureWidth,
                     int pictureHeight, uint32_t* pixels, double gain, int spacing,
                     bool positiveFill, bool negativeFill);

// One text of the picture, its top left corner at (x, y).
struct SectionText {
    int x = 0;
    int y = 0;
    std::string text;
    bool bold = false;
};
// The texts of a picture in the order they are drawn: time labels (normal), the bottom line, the
// compass words and the file name (bold). `name` is the image's file name without folder or
// extension.
std::vector<SectionText> SectionTexts(const SectionSettings& settings, const SectionGeometry& g,
                                      const SectionInfo& info, const std::string& name);
// The font size in points for a picture of that height.
inline int SectionFontSize(int height) { return height / 100; }

// printf into a string.
std::string Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
