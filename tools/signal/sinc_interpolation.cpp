/*
 * Builds a 513-row table of 8-point interpolation coefficients and interpolates with it. Each
 * inner row comes from solving an 8-by-8 symmetric Toeplitz system by the Levinson recursion for
 * its fractional shift. The table is a function-local static, built on the first call that needs
 * it. SincInterpolate turns each output position into a fractional sample index, picks the nearest
 * of the 512 shifts and sums 8 neighbouring samples, using valueLeft and valueRight past the ends.
 */
#include "tools/signal/sinc_interpolation.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRows = 513;

// At x == 0 this returns the limit 1 instead of dividing 0 by 0.
double Sinc(double x) { return x == 0.0 ? 1.0 : std::sin(kPi * x) / (kPi * x); }

// Solves the symmetric Toeplitz system whose first row is r for the right-hand side g by the
// Levinson recursion.
std::array<double, 8> SolveToeplitz(const std::array<double, 8>& r,
                                    const std::array<double, 8>& g) {
    // The recursion needs r[0] to be nonzero; OptimalSinc passes Sinc(0) = 1. v is the prediction
    // error, which shrinks at each order.
    constexpr int n = 8;
    std::array<double, n> f{}, a{};
    a[0] = 1.0;
    double v = r[0];
    f[0] = g[0] / r[0];
    for (int j = 1; j < n; ++j) {
        // The prediction filter a of order j.
        a[std::size_t(j)] = 0.0;
        f[std::size_t(j)] = 0.0;
        double e = 0.0;
        for (int i = 0; i < j; ++i) e += a[std::size_t(i)] * r[std::size_t(j - i)];
        double c = e / v;
        v -= c * e;
        // bottom is taken before a[i] changes, so each pair a[i], a[j-i] is updated from its old
        // values; at i = j/2 with even j, both are the same element.
        for (int i = 0; i <= j / 2; ++i) {
            const double bottom = a[std::size_t(j - i)] - c * a[std::size_t(i)];
            a[std::size_t(i)] -= c * a[std::size_t(j - i)];
            a[std::size_t(j - i)] = bottom;
        }
        // The solution of order j from the one of order j-1.
        double w = 0.0;
        for (int i = 0; i < j; ++i) w += f[std::size_t(i)] * r[std::size_t(j - i)];
        c = (w - g[std::size_t(j)]) / v;
        for (int i = 0; i <= j; ++i) f[std::size_t(i)] -= c * a[std::size_t(j - i)];
    }
    return f;
}

// Rows 0 and 512 are written as exact impulses instead of being solved, so shifts 0 and 1 copy a
// sample with no rounding from the solver.
std::vector<SincRow> BuildTable() {
    std::vector<SincRow> table(kRows);
    table[0].fill(0.0f);
    table[0][3] = 1.0f;
    table[kRows - 1].fill(0.0f);
    table[kRows - 1][4] = 1.0f;
    for (int i = 1; i < kRows - 1; ++i) table[std::size_t(i)] = OptimalSinc(double(i) / 512.0);
    return table;
}

const std::vector<SincRow>& Table() {
    static const std::vector<SincRow> table = BuildTable();
    return table;
}

}  // namespace

SincRow OptimalSinc(double d) {
    // 0.066 + 0.265 * ln 8 is about 0.617, capped at 1. a holds the band's autocorrelation at lags
    // 0..7, and c its correlation with the ideal shift 3 + d.
    const double fmax = std::min(0.066 + 0.265 * std::log(8.0), 1.0);
    std::array<double, 8> a{}, c{};
    for (int j = 0; j < 8; ++j) {
        a[std::size_t(j)] = Sinc(fmax * j);
        c[std::size_t(j)] = Sinc(fmax * (3 - j + d));
    }
    const std::array<double, 8> solution = SolveToeplitz(a, c);
    SincRow row;
    for (int j = 0; j < 8; ++j) row[std::size_t(j)] = float(solution[std::size_t(j)]);
    return row;
}

const SincRow& SincTableRow(int i) { return Table()[std::size_t(std::clamp(i, 0, kRows - 1))]; }

void SincInterpolate(int nIn, float dxIn, float x0In, const float* input, float valueLeft,
                     float valueRight, int nOut, const float* xOut, float* output) {
    const std::vector<SincRow>& table = Table();
    const float s = 1.0f / dxIn;
    const float base = 8.0f - x0In * s;
    for (int i = 0; i < nOut; ++i) {
        // u is 8 + (x - x0In) / dxIn, so int() equals floor for points down to 8 samples before
        // the input, and first = k - 11 is floor(position) - 3. Example: x0In = 0, dxIn = 0.004
        // and x = 0.010 give u = 10.5, k = 10, first = -1, f = 0.5 and row 256; first is below 0,
        // so sample -1 counts as valueLeft.
        const float u = base + xOut[i] * s;
        // A point far outside the input (or a value that is no number) meets no input sample;
        // the limit also keeps the conversion to int defined.
        if (!(u > -1e9f && u < 1e9f)) {
            output[i] = u > 0 ? valueRight : valueLeft;
            continue;
        }
        const int k = int(u);
        const int first = k - 11;
        const float f = u - float(k);
        const int row = f >= 0.0f ? int(f * 512.0f + 0.5f) : int((f + 1.0f) * 512.0f - 0.5f);
        const SincRow& c = table[std::size_t(std::clamp(row, 0, kRows - 1))];
        float sum = 0.0f;
        // Inside this range all 8 samples lie within the input, so the ends need no test.
        if (first >= 0 && first <= nIn - 8) {
            const float* x = input + first;
            for (int m = 0; m < 8; ++m) sum += x[m] * c[std::size_t(m)];
        } else {
            for (int m = 0; m < 8; ++m) {
                const int j = first + m;
                const float value = j < 0 ? valueLeft : j >= nIn ? valueRight : input[j];
                sum += value * c[std::size_t(m)];
            }
        }
        output[i] = sum;
    }
}
