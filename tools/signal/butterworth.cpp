#include "tools/signal/butterworth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
constexpr double kPi = 3.14159265358979323846;

std::string FixedSix(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", double(value));
    return text;
}

// One first-order section from input to output (which may be the same array).
template <bool LowPass>
void FirstOrder(float r, int n, const float* input, float* output) {
    const float scale = r + 2.0f;
    const float b1 = (r - 2.0f) / scale;
    const float a = LowPass ? r / scale : 2.0f / scale;
    float xPrevious = 0.0f, yPrevious = 0.0f;
    for (int j = 0; j < n; ++j) {
        const float x = input[j];
        const float y =
            LowPass ? a * (x + xPrevious) - b1 * yPrevious : a * (x - xPrevious) - b1 * yPrevious;
        output[j] = y;
        xPrevious = x;
        yPrevious = y;
    }
}

// One second-order section run in place.
template <bool LowPass>
void SecondOrder(float r, float theta, int n, float* values) {
    const float rSin = 4.0f * r * std::sin(theta);
    const float r2 = r * r;
    const float scale = 4.0f + rSin + r2;
    const float b1 = (2.0f * r2 - 8.0f) / scale;
    const float b2 = (4.0f - rSin + r2) / scale;
    const float a = LowPass ? r2 / scale : 4.0f / scale;
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
    for (int j = 0; j < n; ++j) {
        const float x = values[j];
        const float y = LowPass ? a * (x + 2.0f * x1 + x2) - b1 * y1 - b2 * y2
                                : a * (x - 2.0f * x1 + x2) - b1 * y1 - b2 * y2;
        values[j] = y;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
    }
}

template <bool LowPass>
void Cascade(int poles, float f3db, int n, const float* input, float* output) {
    const float r = float(2.0 * std::tan(kPi * std::fabs(double(f3db))));
    if (poles % 2 == 1)
        FirstOrder<LowPass>(r, n, input, output);
    else if (output != input)
        std::copy(input, input + n, output);
    for (int k = 0; k < poles / 2; ++k) {
        const float theta = float(kPi * double(2 * k + 1) / double(2 * poles));
        SecondOrder<LowPass>(r, theta, n, output);
    }
}

// The sections above over kBandPassLanes interleaved traces, in place; the same operations in the
// same order for each trace, one vector operation for all of them.
using Lanes = float __attribute__((vector_size(kBandPassLanes * sizeof(float))));

template <bool LowPass>
void FirstOrderLanes(float r, int n, float* v) {
    const float scale = r + 2.0f;
    const float b1 = (r - 2.0f) / scale;
    const float a = LowPass ? r / scale : 2.0f / scale;
    Lanes xPrevious = {}, yPrevious = {};
    for (int j = 0; j < n; ++j) {
        float* row = v + std::size_t(j) * kBandPassLanes;
        Lanes x;
        std::memcpy(&x, row, sizeof x);
        const Lanes y =
            LowPass ? a * (x + xPrevious) - b1 * yPrevious : a * (x - xPrevious) - b1 * yPrevious;
        std::memcpy(row, &y, sizeof y);
        xPrevious = x;
        yPrevious = y;
    }
}

template <bool LowPass>
void SecondOrderLanes(float r, float theta, int n, float* v) {
    const float rSin = 4.0f * r * std::sin(theta);
    const float r2 = r * r;
    const float scale = 4.0f + rSin + r2;
    const float b1 = (2.0f * r2 - 8.0f) / scale;
    const float b2 = (4.0f - rSin + r2) / scale;
    const float a = LowPass ? r2 / scale : 4.0f / scale;
    Lanes x1 = {}, x2 = {}, y1 = {}, y2 = {};
    for (int j = 0; j < n; ++j) {
        float* row = v + std::size_t(j) * kBandPassLanes;
        Lanes x;
        std::memcpy(&x, row, sizeof x);
        const Lanes y = LowPass ? a * (x + 2.0f * x1 + x2) - b1 * y1 - b2 * y2
                                : a * (x - 2.0f * x1 + x2) - b1 * y1 - b2 * y2;
        std::memcpy(row, &y, sizeof y);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
    }
}

template <bool LowPass>
void CascadeLanes(int poles, float f3db, int n, float* v) {
    const float r = float(2.0 * std::tan(kPi * std::fabs(double(f3db))));
    if (poles % 2 == 1) FirstOrderLanes<LowPass>(r, n, v);
    for (int k = 0; k < poles / 2; ++k) {
        const float theta = float(kPi * double(2 * k + 1) / double(2 * poles));
        SecondOrderLanes<LowPass>(r, theta, n, v);
    }
}

void ReverseLanes(int n, float* v) {
    constexpr int L = kBandPassLanes;
    for (int i = 0; i < n / 2; ++i)
        std::swap_ranges(
            v + std::size_t(i) * L, v + std::size_t(i + 1) * L, v + std::size_t(n - 1 - i) * L);
}

}  // namespace

void ApplyBandPassInterleaved(const BandPassDesign& d, int n, float* v) {
    CascadeLanes<false>(d.lowCut.poles, d.lowCut.f3db, n, v);
    if (d.zeroPhase) {
        ReverseLanes(n, v);
        CascadeLanes<false>(d.lowCut.poles, d.lowCut.f3db, n, v);
        ReverseLanes(n, v);
    }
    CascadeLanes<true>(d.highCut.poles, d.highCut.f3db, n, v);
    if (d.zeroPhase) {
        ReverseLanes(n, v);
        CascadeLanes<true>(d.highCut.poles, d.highCut.f3db, n, v);
        ReverseLanes(n, v);
    }
}

ButterworthStage ButterworthDesign(float fpass, float apass, float fstop, float astop) {
    const float wpass = float(2.0 * std::tan(kPi * double(fpass)));
    const float wstop = float(2.0 * std::tan(kPi * double(fstop)));
    const double g = 1.0 / (double(apass) * apass) - 1.0;
    const double h = g / (1.0 / (double(astop) * astop) - 1.0);
    float order, w3db;
    if (fstop > fpass) {
        order = float(std::log(h) / std::log(std::pow(double(wpass) / wstop, 2.0)));
        w3db = float(wpass / std::pow(g, 0.5 / order));
    } else {
        order = float(std::log(h) / std::log(std::pow(double(wstop) / wpass, 2.0)));
        w3db = float(wpass * std::pow(g, 0.5 / order));
    }
    ButterworthStage stage;
    stage.poles = 1 + int32_t(order);
    stage.f3db = float(std::atan(double(w3db) / 2.0) / kPi);
    return stage;
}

void ButterworthLowPass(int poles, float f3db, int n, const float* input, float* output) {
    Cascade<true>(poles, f3db, n, input, output);
}

void ButterworthHighPass(int poles, float f3db, int n, const float* input, float* output) {
    Cascade<false>(poles, f3db, n, input, output);
}

void ReverseSamples(int n, float* values) {
    for (int i = 0; i < n / 2; ++i) std::swap(values[i], values[n - 1 - i]);
}

BandPassDesign DesignBandPass(float sampleInterval, const FilterParameters& p) {
    BandPassDesign design;
    design.zeroPhase = p.zeroPhase;
    const float dt = float(double(sampleInterval) * 1e-6);
    // From the interval itself: 4 ms gives 125 Hz exactly, so 125 Hz passes at 4 ms.
    const float nyquist = float(0.5 / (double(sampleInterval) * 1e-6));
    if (!(p.fstoplo > 0)) {
        design.error = "fstoplo must be positive";
    } else if (!(p.fstoplo <= p.fpasslo)) {
        design.error = "fstoplo must be < fpasslo";
    } else if (!(p.fpasshi <= p.fstophi)) {
        design.error = "fpasshi must be < fstophi";
    } else if (!(p.fstophi <= nyquist)) {
        design.error = "fstophi must be < nyquist  " + FixedSix(nyquist);
    } else if (p.fstoplo == p.fpasslo || p.fpasshi == p.fstophi) {
        // Equal pass and stop frequencies leave no band to design the order from.
        design.error = p.fstoplo == p.fpasslo ? "fstoplo must differ from fpasslo"
                                              : "fpasshi must differ from fstophi";
    } else if (!(sampleInterval > 0)) {
        design.error = "the sample interval must be positive";
    }
    if (!design.error.empty()) return design;
    const float fstoplo = p.fstoplo * dt, fpasslo = p.fpasslo * dt;
    const float fpasshi = p.fpasshi * dt, fstophi = p.fstophi * dt;
    float astoplo = p.astoplo, apasslo = p.apasslo, apasshi = p.apasshi, astophi = p.astophi;
    if (p.zeroPhase) {
        // The filter runs twice, so each run gets the square root of the wanted amplitude.
        astoplo = std::sqrt(astoplo);
        apasslo = std::sqrt(apasslo);
        apasshi = std::sqrt(apasshi);
        astophi = std::sqrt(astophi);
    }
    design.lowCut = ButterworthDesign(fpasslo, apasslo, fstoplo, astoplo);
    design.highCut = ButterworthDesign(fpasshi, apasshi, fstophi, astophi);
    return design;
}

void ApplyBandPass(const BandPassDesign& d, int n, float* samples) {
    ButterworthHighPass(d.lowCut.poles, d.lowCut.f3db, n, samples, samples);
    if (d.zeroPhase) {
        ReverseSamples(n, samples);
        ButterworthHighPass(d.lowCut.poles, d.lowCut.f3db, n, samples, samples);
        ReverseSamples(n, samples);
    }
    ButterworthLowPass(d.highCut.poles, d.highCut.f3db, n, samples, samples);
    if (d.zeroPhase) {
        ReverseSamples(n, samples);
        ButterworthLowPass(d.highCut.poles, d.highCut.f3db, n, samples, samples);
        ReverseSamples(n, samples);
    }
}

int BandPassFilter(std::string& message, float* samples, float sampleInterval, int sampleCount,
                   const FilterParameters& parameters) {
    const BandPassDesign design = DesignBandPass(sampleInterval, parameters);
    if (!design.error.empty()) {
        message = design.error;
        return 1;
    }
    ApplyBandPass(design, sampleCount, samples);
    return 0;
}
