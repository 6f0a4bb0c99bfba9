/*
 * Turns the values read for a section into an ARGB picture. A column of values is rowCount()
 * consecutive floats, one column per read trace, and ApplyDisplayAmplitude, ValueAtPixel and
 * DrawSection all index them this way. MapColour gives one colour per value in -1..1, and Lut
 * caches 511 of them per map for the density drawing. PlanColumnAtPixel and RowPlace map pixel
 * centres onto the read columns and rows that DrawSection and ValueAtPixel both use.
 */
#include "tools/view/section_display.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "tools/image/section_render.h"
#include "tools/signal/amplitude_stats.h"

namespace {

uint32_t Rgb(double r, double g, double b) {
    // Each channel is rounded and clamped to 0..255, so 300.4 gives 255. The alpha byte is always
    // opaque.
    const auto channel = [](double v) { return uint32_t(std::clamp(std::lround(v), 0L, 255L)); };
    return 0xFF000000u | channel(r) << 16 | channel(g) << 8 | channel(b);
}

// Viridis at nine evenly spaced points, joined by straight lines.
constexpr std::array<std::array<double, 3>, 9> kViridis{{{68, 1, 84},
                                                         {71, 44, 122},
                                                         {59, 81, 139},
                                                         {44, 113, 142},
                                                         {33, 144, 141},
                                                         {39, 173, 129},
                                                         {92, 200, 99},
                                                         {170, 220, 50},
                                                         {253, 231, 37}}};

// 511 colours from -1 to 1, made once per map.
constexpr int kLutSize = 511;
// The tables are function-local statics built on first use and indexed by the enum's value, so the
// array order must match the enum. Entry i holds the value 2i/510 - 1: entry 255 is 0.
const std::array<uint32_t, kLutSize>& Lut(ColourMap map) {
    static const auto make = [](ColourMap m) {
        std::array<uint32_t, kLutSize> lut{};
        for (int i = 0; i < kLutSize; ++i) lut[std::size_t(i)] = MapColour(m, 2.0 * i / (kLutSize - 1) - 1);
        return lut;
    };
    static const std::array<uint32_t, kLutSize> luts[] = {
        make(ColourMap::Grey), make(ColourMap::RedWhiteBlue), make(ColourMap::Viridis)};
    return luts[int(map)];
}

}  // namespace

const char* ColourMapName(ColourMap map) {
    switch (map) {
        case ColourMap::Grey: return "Grey";
        case ColourMap::RedWhiteBlue: return "Red-white-blue";
        case ColourMap::Viridis: return "Viridis";
    }
    return "";
}

uint32_t MapColour(ColourMap map, double value) {
    // NaN shows as the middle colour. Clamped values move to u: -1 gives 0, 0 gives 0.5 and 1
    // gives 1.
    if (std::isnan(value)) value = 0;
    const double u = (std::clamp(value, -1.0, 1.0) + 1) / 2;  // 0..1
    switch (map) {
        case ColourMap::Grey: {
            // Troughs white, peaks black, as the wiggle fill.
            const double level = 255 * (1 - u);
            return Rgb(level, level, level);
        }
        case ColourMap::RedWhiteBlue:
            // Dark red runs to white below the middle, and white runs to blue above it, so a value
            // of 0 is white.
            if (u < 0.5) {
                const double f = u / 0.5;
                return Rgb(178 + (255 - 178) * f, 24 + (255 - 24) * f, 43 + (255 - 43) * f);
            } else {
                const double f = (u - 0.5) / 0.5;
                return Rgb(255 + (33 - 255) * f, 255 + (102 - 255) * f, 255 + (172 - 255) * f);
            }
        case ColourMap::Viridis: {
            // u = 0.3 gives at = 2.4, so segment 2 with f = 0.4. The cap of 7 makes u = 1 end on
            // the last point with f = 1.
            const double at = u * (kViridis.size() - 1);
            const std::size_t i = std::min(std::size_t(at), kViridis.size() - 2);
            const double f = at - double(i);
            const auto& a = kViridis[i];
            const auto& b = kViridis[i + 1];
            return Rgb(a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f,
                       a[2] + (b[2] - a[2]) * f);
        }
    }
    return 0xFF000000u;
}

// The interval is in microseconds. A 500 ms window at 2000 µs with rowStep 2 spans 125 read rows,
// so half is 62.5, rounded to 63. Without an interval, each millisecond counts as one sample.
int AgcHalfRows(double windowMs, int sampleInterval, int rowStep) {
    if (sampleInterval <= 0) return std::max(1, int(windowMs / 2) / std::max(rowStep, 1));
    const double samples = windowMs * 1000.0 / sampleInterval / std::max(rowStep, 1);
    return std::max(1, int(std::lround(samples / 2)));
}

void ApplyDisplayAmplitude(float* values, int64_t columns, int rows, const DisplaySettings& s,
                           int agcHalfRows) {
    // The gain turns decibels into amplitude (6 dB ≈ 2.0) and is negated for reversed polarity.
    // Each column gets AGC first and then the gain; a gain of exactly 1 skips the multiply.
    const double gain = std::pow(10.0, s.gainDb / 20.0) * (s.reversePolarity ? -1 : 1);
    for (int64_t c = 0; c < columns; ++c) {
        float* column = values + std::size_t(c) * std::size_t(rows);
        // The tool's AGC with a target level of 1: each value over its window's RMS.
        if (s.agc) AgcTrace(column, agcHalfRows, rows, 1.0f, 1.0f);
        if (gain != 1)
            for (int r = 0; r < rows; ++r) column[r] = float(column[r] * gain);
    }
}

float AbsolutePercentile(const float* values, std::size_t count, double percentile) {
    if (count == 0) return 0;
    // Only every stride-th value is looked at, about 2^18 in all: 1,000,000 values give a stride
    // of 3. NaNs and infinities are left out, and 0 is returned if nothing is left. k is the
    // nearest rank.
    constexpr std::size_t kMostValues = 1 << 18;
    const std::size_t stride = std::max<std::size_t>(1, count / kMostValues);
    std::vector<float> magnitudes;
    magnitudes.reserve(count / stride + 1);
    for (std::size_t i = 0; i < count; i += stride)
        if (std::isfinite(values[i])) magnitudes.push_back(std::fabs(values[i]));
    if (magnitudes.empty()) return 0;
    const double p = std::clamp(percentile, 0.0, 100.0) / 100.0;
    const std::size_t k =
        std::min(magnitudes.size() - 1, std::size_t(std::llround(p * double(magnitudes.size() - 1))));
    std::nth_element(magnitudes.begin(), magnitudes.begin() + std::ptrdiff_t(k), magnitudes.end());
    return magnitudes[k];
}

int64_t PlanColumnAtPixel(const Viewport& view, const ReadPlan& plan, const SectionExtent& extent,
                          int width, int x) {
    // The pixel's centre is taken to the read column at or left of it. With firstColumn 10 and
    // step 4, column 17.3 gives index 1, which is column 14. The result is -1 outside the section
    // or when nothing was read.
    const double c = ColumnAtPixel(view, width, x + 0.5);
    if (c < 0 || c >= double(extent.columns) || plan.columnCount() == 0) return -1;
    const int64_t index =
        int64_t(std::floor((c - double(plan.firstColumn)) / double(plan.columnStep)));
    return std::clamp<int64_t>(index, 0, plan.columnCount() - 1);
}

namespace {

// Where pixel row y falls among the rows read: the index of the row above and the fraction
// toward the next; false outside the section.
bool RowPlace(const Viewport& view, const SectionExtent& extent, const ReadPlan& plan, int height,
              int y, int& index, float& fraction) {
    // With firstRow 0 and rowStep 2, sample 5 gives at = 2.5, so index 2 with fraction 0.5. The
    // index cap of rowCount - 2 keeps index + 1 in range: the last row comes out as fraction 1
    // from the row before it.
    const double sample = RowAtPixel(view, height, y + 0.5) - 0.5;
    if (sample < -0.5 || sample > extent.rows - 0.5 || plan.rowCount() == 0) return false;
    const double at = std::clamp((sample - plan.firstRow) / plan.rowStep, 0.0,
                                 double(plan.rowCount() - 1));
    index = std::min(int(at), std::max(plan.rowCount() - 2, 0));
    fraction = plan.rowCount() > 1 ? float(at - index) : 0.0f;
    return true;
}

}  // namespace

double ValueAtPixel(const Viewport& view, const SectionExtent& extent, const ReadPlan& plan,
                    const float* values, int width, int height, int x, int y) {
    const int64_t column = PlanColumnAtPixel(view, plan, extent, width, x);
    int index;
    float fraction;
    if (column < 0 || !RowPlace(view, extent, plan, height, y, index, fraction))
        return std::numeric_limits<double>::quiet_NaN();
    // This picks the nearest read row rather than interpolating: a fraction of 0.5 or more takes
    // the next row.
    const int row = fraction >= 0.5f ? std::min(index + 1, plan.rowCount() - 1) : index;
    return values[std::size_t(column) * std::size_t(plan.rowCount()) + std::size_t(row)];
}

ViewPicture DrawSection(const Viewport& view, const SectionExtent& extent, const ReadPlan& plan,
                        const float* values, float clip, const DisplaySettings& s, int width,
                        int height) {
    ViewPicture picture;
    picture.width = std::max(width, 1);
    picture.height = std::max(height, 1);
    // The picture is at least 1 by 1 pixel and starts as background, which is all it shows when
    // nothing was read.
    picture.pixels.assign(std::size_t(picture.width) * std::size_t(picture.height),
                          kViewBackground);
    const int rows = plan.rowCount();
    if (plan.columnCount() == 0 || rows == 0) return picture;
    // Values are divided by clip and clamped to ±1; a clip of 0 or less leaves them as they are.
    const float scale = clip > 0 ? 1.0f / clip : 1.0f;

    if (s.mode != DisplayMode::Wiggle) {
        std::vector<int> index(std::size_t(picture.height));
        std::vector<float> fraction(std::size_t(picture.height));
        std::vector<char> inside(std::size_t(picture.height));
        for (int y = 0; y < picture.height; ++y)
            inside[std::size_t(y)] =
                RowPlace(view, extent, plan, picture.height, y, index[std::size_t(y)],
                         fraction[std::size_t(y)]);
        const auto& lut = Lut(s.colours);
        // half is 255, so u = -1 takes entry 0 and u = 1 takes entry 510. previous starts at -2,
        // so the first column is always drawn.
        const float half = (kLutSize - 1) / 2.0f;
        int64_t previous = -2;
        for (int x = 0; x < picture.width; ++x) {
            const int64_t column = PlanColumnAtPixel(view, plan, extent, picture.width, x);
            if (column < 0) continue;
            // Neighbouring pixel columns of one trace are copies.
            if (column == previous && x > 0) {
                for (int y = 0; y < picture.height; ++y)
                    picture.pixels[std::size_t(y) * picture.width + x] =
                        picture.pixels[std::size_t(y) * picture.width + x - 1];
                continue;
            }
            previous = column;
            const float* v = values + std::size_t(column) * std::size_t(rows);
            for (int y = 0; y < picture.height; ++y) {
                if (!inside[std::size_t(y)]) continue;
                const int i = index[std::size_t(y)];
                const float f = fraction[std::size_t(y)];
                const float a = v[i];
                const float b = rows > 1 ? v[i + 1] : a;
                float u = (a + (b - a) * f) * scale;
                if (!(u == u)) u = 0;
                const int at = int(std::lround(std::clamp(u, -1.0f, 1.0f) * half + half));
                picture.pixels[std::size_t(y) * picture.width + x] = lut[std::size_t(at)];
            }
        }
    }

    // Wiggles are drawn in every mode except Density, on top of the colours. With step 1, 800
    // pixels and a view 1600 columns wide, spacing is 0.5, so every 6th column is drawn and each
    // can swing 3 pixels either side.
    if (s.mode != DisplayMode::Density) {
        // Wiggles at least 3 pixels apart: every m-th column read when they are denser.
        const double spacing = plan.columnStep * picture.width / view.width();
        const int64_t every = std::max<int64_t>(1, int64_t(std::ceil(3.0 / spacing)));
        const int reach = std::max(1, int(std::lround(spacing * double(every))));
        // top and bottom are the pixel rows of the first and last rows read, and onRows has one
        // slot per pixel row between them.
        const int top = int(std::lround(PixelOfRow(view, picture.height, plan.firstRow + 0.5) - 0.5));
        const int bottom =
            int(std::lround(PixelOfRow(view, picture.height, plan.lastRow + 0.5) - 0.5));
        const int pixelRows = std::max(1, bottom - top + 1);
        std::vector<float> onRows(static_cast<std::size_t>(pixelRows));
        TraceFill fill;
        fill.colour = kWiggleColour;
        fill.line = true;
        fill.spacing = reach;
        fill.positiveFill = s.fill == WiggleFill::Positive || s.fill == WiggleFill::Both;
        fill.negativeFill = s.fill == WiggleFill::Negative || s.fill == WiggleFill::Both;
        // i indexes the values read, and column indexes the section. Traces past the section's end
        // stop the loop, and traces too far off-picture to reach it are skipped.
        for (int64_t i = 0; i < plan.columnCount(); i += every) {
            const int64_t column = plan.firstColumn + i * plan.columnStep;
            if (column >= extent.columns) break;
            const int centre =
                int(std::lround(PixelOfColumn(view, picture.width, double(column) + 0.5)));
            if (centre < -reach || centre > picture.width + reach) continue;
            const float* v = values + std::size_t(i) * std::size_t(rows);
            TraceOnRows(rows, rows, v, pixelRows, onRows.data());
            fill.left = centre - reach;
            fill.right = centre + reach;
            DrawTraceRows(onRows.data(), pixelRows, top, -clip, clip, fill, picture.width,
                          picture.height, picture.pixels.data());
        }
    }
    return picture;
}
