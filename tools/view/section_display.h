// How a section's samples become a picture: the display-only amplitude changes (AGC, reverse
// polarity, gain, a clip at a percentile of the amplitudes in view), the colour maps, and the
// drawing of variable density and wiggles into a pixel buffer. Nothing here changes a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/view/section_viewport.h"

enum class ColourMap { Grey, RedWhiteBlue, Viridis };
enum class DisplayMode { Density, Wiggle, WiggleOverDensity };
enum class WiggleFill { None, Positive, Negative, Both };

struct DisplaySettings {
    DisplayMode mode = DisplayMode::Density;
    ColourMap colours = ColourMap::Grey;
    WiggleFill fill = WiggleFill::Positive;
    double clipPercentile = 99;  // of the absolute amplitudes in view
    double gainDb = 0;
    bool agc = false;
    double agcWindowMs = 500;
    bool reversePolarity = false;
};

// "Grey", "Red-white-blue", "Viridis"
const char* ColourMapName(ColourMap map);
// The map's colour of a value from -1 to 1 (beyond: the end colours), as a Qt RGB32 pixel.
uint32_t MapColour(ColourMap map, double value);

// The rows of AGC's half window for a sample interval in microseconds (at least 1).
int AgcHalfRows(double windowMs, int sampleInterval, int rowStep);

// Display AGC, polarity and gain on columns of `rows` values in place: each value divided by the
// RMS of the nonzero values within halfRows on either side (AGC), negated (reverse polarity),
// multiplied by the gain.
void ApplyDisplayAmplitude(float* values, int64_t columns, int rows, const DisplaySettings& s,
                           int agcHalfRows);

// The `percentile` (0-100) of the absolute values: the amplitude the display clips at. A large
// set is sampled evenly. 0 when every value is 0.
float AbsolutePercentile(const float* values, std::size_t count, double percentile);

struct ViewPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // row-major, Qt RGB32
};

constexpr uint32_t kViewBackground = 0xFFF0F0F0u;
constexpr uint32_t kWiggleColour = 0xFF000000u;

// Draws the columns read for `plan` (values after ApplyDisplayAmplitude) as the view shows them
// on a width x height picture: density, wiggles or both, with amplitudes from -clip to clip
// across the colour map and across one wiggle spacing. Columns the section does not have stay
// background.
ViewPicture DrawSection(const Viewport& view, const SectionExtent& extent, const ReadPlan& plan,
                        const float* values, float clip, const DisplaySettings& s, int width,
                        int height);
// The column read for `plan` that pixel column x shows, as an index into the plan's columns, or
// -1 where the section has none.
int64_t PlanColumnAtPixel(const Viewport& view, const ReadPlan& plan, const SectionExtent& extent,
                          int width, int x);
// The sample value under a pixel: the read column's value nearest that row; NaN where none.
double ValueAtPixel(const Viewport& view, const SectionExtent& extent, const ReadPlan& plan,
                    const float* values, int width, int height, int x, int y);
