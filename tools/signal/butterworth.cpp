/*
 * Designs and applies a Butterworth band-pass filter to traces of float samples. DesignBandPass
 * checks the four frequencies and amplitudes and derives a high-pass stage for the low cut and a
 * low-pass stage for the high cut with ButterworthDesign. MeasureStage then tests whether single
 * precision carries each stage, and a cut it does not carry is refused with a message naming a
 * width that would work. ApplyBandPass runs the stages in place on one trace, and
 * ApplyBandPassInterleaved runs them on kBandPassLanes traces stored side by side, sample by
 * sample; zero phase runs each stage again over the reversed samples. Inside the filters,
 * frequencies are in cycles per sample (Hz times the interval in seconds), prewarped as
 * 2·tan(π·f). After filtering, the check functions compare each output's largest sample with the
 * design's gain bound, and BandPassFilter does design, filtering and check for one trace, putting
 * its samples back when the check fails.
 */
#include "tools/signal/butterworth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

// Builds the eight command fields of the filter: four frequencies in Hz, accepted from 0 up to
// kHighest, then four amplitudes between 0 and 1. The relations between the values are left to
// DesignBandPass.
ToolFields FilterFields(FilterParameters& p) {
    constexpr double kHighest = 1000000.0;  // Hz, the window's limit
    ToolFields fields = {
        RealField("fstoplo", p.fstoplo, 0, kHighest, "F stop low", "").named("FStopLowField"),
        RealField("fpasslo", p.fpasslo, 0, kHighest, "F pass low", "").named("FPassLowField"),
        RealField("fpasshi", p.fpasshi, 0, kHighest, "F pass high", "").named("FPassHighField"),
        RealField("fstophi", p.fstophi, 0, kHighest, "F stop high", "").named("FStopHighField"),
    };
    const char* const help[4] = {"low stop frequency, Hz",
                                 "low pass frequency, Hz",
                                 "high pass frequency, Hz",
                                 "high stop frequency, Hz"};
    // The help texts are assigned by position, so they must stay in the order of the four
    // frequency fields above; the amplitude fields get their help inside the lambda below.
    for (int i = 0; i < 4; ++i) fields[std::size_t(i)].commandHelp = help[i];
    // Given on the command line, each amplitude lies between 0 and 1 (and a pass amplitude above
    // its stop amplitude, which the command checks).
    const auto amplitude = [](const char* option, float& target, const char* help) {
        ToolField field = RealField(option, target, 0, 1, std::string(), std::string());
        field.commandHelp = help;
        return field.checkedBetween().note("fixed in the window");
    };
    fields.push_back(amplitude("astoplo", p.astoplo, "amplitude at the low stop frequency"));
    fields.push_back(amplitude("apasslo", p.apasslo, "amplitude at the low pass frequency"));
    fields.push_back(amplitude("apasshi", p.apasshi, "amplitude at the high pass frequency"));
    fields.push_back(amplitude("astophi", p.astophi, "amplitude at the high stop frequency"));
    return fields;
}

namespace {
constexpr double kPi = 3.14159265358979323846;

// Six decimals, used for the Nyquist frequency in the fstophi message.
std::string FixedSix(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", double(value));
    return text;
}

// One first-order section from input to output (which may be the same array). The filters run
// in float; the same code in double gives the exact response the float one is measured against.
template <bool LowPass, typename T>
void FirstOrder(T r, int n, const T* input, T* output) {
    // Bilinear-transform coefficients of a first-order section, divided by r + 2 so the current
    // output has weight 1; r is the prewarped cutoff 2·tan(π·f3db). For example, f3db 0.25 gives r
    // = 2, b1 = 0 and a = 0.5, so the low-pass becomes the average of two neighbouring samples.
    const T scale = r + T(2);
    const T b1 = (r - T(2)) / scale;
    const T a = LowPass ? r / scale : T(2) / scale;
    // The previous input and output start at 0, so the filter begins at rest, as if zeros came
    // before the trace.
    T xPrevious = 0, yPrevious = 0;
    for (int j = 0; j < n; ++j) {
        const T x = input[j];
        const T y =
            LowPass ? a * (x + xPrevious) - b1 * yPrevious : a * (x - xPrevious) - b1 * yPrevious;
        output[j] = y;
        xPrevious = x;
        yPrevious = y;
    }
}

// One second-order section run in place.
template <bool LowPass, typename T>
void SecondOrder(T r, T theta, int n, T* values) {
    // Bilinear transform of the analog pole pair s² + 2·sin(theta)·s + 1 scaled to r, with every
    // coefficient divided by 4 + 4·r·sin(theta) + r², the weight of the current output.
    const T rSin = T(4) * r * std::sin(theta);
    const T r2 = r * r;
    const T scale = T(4) + rSin + r2;
    const T b1 = (T(2) * r2 - T(8)) / scale;
    const T b2 = (T(4) - rSin + r2) / scale;
    const T a = LowPass ? r2 / scale : T(4) / scale;
    T x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (int j = 0; j < n; ++j) {
        const T x = values[j];
        const T y = LowPass ? a * (x + T(2) * x1 + x2) - b1 * y1 - b2 * y2
                            : a * (x - T(2) * x1 + x2) - b1 * y1 - b2 * y2;
        values[j] = y;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
    }
}

template <bool LowPass, typename T>
void Cascade(int poles, float f3db, int n, const T* input, T* output) {
    const T r = T(2.0 * std::tan(kPi * std::fabs(double(f3db))));
    // An odd order takes one first-order section, written from input to output. An even order
    // first copies input to output, so that the in-place second-order sections always work on
    // output.
    if (poles % 2 == 1)
        FirstOrder<LowPass>(r, n, input, output);
    else if (output != input)
        std::copy(input, input + n, output);
    for (int k = 0; k < poles / 2; ++k) {
        // Pole angle of pair k. For example, 5 poles give one first-order section plus two pairs,
        // at π/10 and 3π/10.
        const T theta = T(kPi * double(2 * k + 1) / double(2 * poles));
        SecondOrder<LowPass>(r, theta, n, output);
    }
}

// The sections above over kBandPassLanes interleaved traces, in place; the same operations in the
// same order for each trace, one vector operation for all of them.
using Lanes = float __attribute__((vector_size(kBandPassLanes * sizeof(float))));

// Same section as FirstOrder in float, but row j of `v` holds sample j of every lane, at
// v[j·kBandPassLanes + l]. memcpy loads and stores a row without needing the array aligned for the
// vector type, and the scalar coefficients apply to all lanes.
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

// No copy step is needed here, because the lanes are always filtered in place.
template <bool LowPass>
void CascadeLanes(int poles, float f3db, int n, float* v) {
    const float r = float(2.0 * std::tan(kPi * std::fabs(double(f3db))));
    if (poles % 2 == 1) FirstOrderLanes<LowPass>(r, n, v);
    for (int k = 0; k < poles / 2; ++k) {
        const float theta = float(kPi * double(2 * k + 1) / double(2 * poles));
        SecondOrderLanes<LowPass>(r, theta, n, v);
    }
}

// Swaps whole rows, so the samples of every lane are reversed together while each lane keeps its
// place in the row; with an odd n the middle row stays where it is.
void ReverseLanes(int n, float* v) {
    constexpr int L = kBandPassLanes;
    for (int i = 0; i < n / 2; ++i)
        std::swap_ranges(
            v + std::size_t(i) * L, v + std::size_t(i + 1) * L, v + std::size_t(n - 1 - i) * L);
}

}  // namespace

// The low cut is a high-pass stage (LowPass false) and the high cut a low-pass stage. For zero
// phase each stage runs again over the reversed samples and the order is then restored, so the two
// phase shifts cancel and the amplitude response is applied twice.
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

void ButterworthLowPassInterleaved(int poles, float f3db, int n, float* v) {
    CascadeLanes<true>(poles, f3db, n, v);
}

void ReverseInterleaved(int n, float* v) { ReverseLanes(n, v); }

// Frequencies are in cycles per sample, prewarped to wpass and wstop. From the Butterworth
// magnitude 1/sqrt(1 + (w/w3db)^(2N)), g equals (wpass/w3db)^(2N) at the pass amplitude, and the
// exact order is the N that meets both amplitudes.
ButterworthStage ButterworthDesign(float fpass, float apass, float fstop, float astop) {
    const float wpass = float(2.0 * std::tan(kPi * double(fpass)));
    const float wstop = float(2.0 * std::tan(kPi * double(fstop)));
    const double g = 1.0 / (double(apass) * apass) - 1.0;
    const double h = g / (1.0 / (double(astop) * astop) - 1.0);
    // A stop frequency above the pass frequency means a low-pass stage; otherwise the stage is
    // high-pass and the frequency ratio is taken the other way up.
    const bool lowPass = fstop > fpass;
    const double exactOrder =
        lowPass ? std::log(h) / std::log(std::pow(double(wpass) / wstop, 2.0))
                : std::log(h) / std::log(std::pow(double(wstop) / wpass, 2.0));
    ButterworthStage stage;
    // An order no filter can have (amplitudes the wrong way round, equal or unusable
    // frequencies, a band too narrow for the order to be counted) gives no design: 0 poles.
    if (!(exactOrder > -1.0 && exactOrder < 1e6)) {
        // A NaN order fails both comparisons and ends here too; 0 poles is read by MeasureStage
        // and NarrowCutText as no usable filter.
        stage.poles = 0;
        stage.f3db = 0;
        return stage;
    }
    const float order = float(exactOrder);
    const float w3db =
        lowPass ? float(wpass / std::pow(g, 0.5 / order)) : float(wpass * std::pow(g, 0.5 / order));
    // One more than the truncated order: an exact order of 3.2 gives 4 poles, and 4.0 gives 5.
    // w3db above is placed from the pass frequency and amplitude using the unrounded order, and
    // the atan undoes the prewarp to get back to cycles per sample.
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
    // With an odd n the middle sample stays in place.
    for (int i = 0; i < n / 2; ++i) std::swap(values[i], values[n - 1 - i]);
}

// Runs a unit impulse through the stage in float and in double, over n samples (the trace length).
// gain is the sum of the magnitudes of the exact response, which bounds how many times a trace's
// largest sample the output can reach. error is the summed gap between the float and exact
// responses, and CutDesign compares it with kMaxStageError.
StageAccuracy MeasureStage(const ButterworthStage& stage, bool lowPass, int n) {
    StageAccuracy accuracy;
    // A stage outside 1 to kMaxFilterPoles poles, the 0-pole result included, counts as infinitely
    // wrong and so is never carried.
    if (stage.poles < 1 || stage.poles > kMaxFilterPoles || !std::isfinite(stage.f3db)) {
        accuracy.error = std::numeric_limits<double>::infinity();
        return accuracy;
    }
    n = std::max(n, 1);
    std::vector<float> single(std::size_t(n), 0.0f);
    std::vector<double> exact(std::size_t(n), 0.0);
    single[0] = 1.0f;
    exact[0] = 1.0;
    if (lowPass) {
        Cascade<true>(stage.poles, stage.f3db, n, single.data(), single.data());
        Cascade<true>(stage.poles, stage.f3db, n, exact.data(), exact.data());
    } else {
        Cascade<false>(stage.poles, stage.f3db, n, single.data(), single.data());
        Cascade<false>(stage.poles, stage.f3db, n, exact.data(), exact.data());
    }
    for (int j = 0; j < n; ++j) {
        accuracy.gain += std::fabs(exact[std::size_t(j)]);
        accuracy.error += std::fabs(double(single[std::size_t(j)]) - exact[std::size_t(j)]);
    }
    // A response that overflowed (or whose exact counterpart did) is carried by nothing.
    if (!std::isfinite(accuracy.gain) || !std::isfinite(accuracy.error))
        accuracy.error = std::numeric_limits<double>::infinity();
    return accuracy;
}

namespace {

std::string Hz(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// One cut of the band-pass: its stage designed from the frequencies in Hz, and how single
// precision carries it.
struct CutDesign {
    ButterworthStage stage;
    StageAccuracy accuracy;
    bool carried() const { return accuracy.error <= kMaxStageError; }
};

CutDesign DesignCut(bool lowCut, float fpassHz, float fstopHz, float apass, float astop, float dt,
                    int n) {
    CutDesign cut;
    // Hz times the interval in seconds gives cycles per sample, so 10 Hz at 0.004 s is 0.04. The
    // low cut is measured as a high-pass stage, which is why MeasureStage gets !lowCut.
    cut.stage = ButterworthDesign(fpassHz * dt, apass, fstopHz * dt, astop);
    cut.accuracy = MeasureStage(cut.stage, !lowCut, n);
    return cut;
}

// Rounds up to two significant digits: 0.4531 gives 0.46.
double RoundUpTwoDigits(double value) {
    if (!(value > 0)) return value;
    // Zero, negative and NaN values were returned unchanged above. For 0.4531, floor(log10) is -1
    // and unit is 0.01, so ceil(45.31) gives 0.46. The 1e-9 keeps a value already at two digits,
    // whose quotient can land just above a whole number, from rising one unit.
    const double unit = std::pow(10.0, std::floor(std::log10(value)) - 1);
    return std::ceil(value / unit - 1e-9) * unit;
}

// Why a cut that single precision cannot carry is refused, and the width from its pass to its
// stop frequency that would work (found by halving between the width asked for and the widest
// one the cut can have).
std::string NarrowCutText(bool lowCut, float fpass, float fstop, float apass, float astop,
                          float dt, float nyquist, int n, const CutDesign& asked) {
    const char* passName = lowCut ? "fpasslo" : "fpasshi";
    const char* stopName = lowCut ? "fstoplo" : "fstophi";
    const std::string what = lowCut ? "low cut" : "high cut";
    std::string text = "The " + what + " from " + (lowCut ? stopName : passName) + " " +
                       Hz(lowCut ? fstop : fpass) + " Hz to " + (lowCut ? passName : stopName) +
                       " " + Hz(lowCut ? fpass : fstop) + " Hz is too narrow: ";
    if (asked.stage.poles < 1 || asked.stage.poles > kMaxFilterPoles)
        text += "its filter would take more than " + std::to_string(kMaxFilterPoles) +
                " poles, beyond what single precision can carry.";
    else
        text += "its " + std::to_string(asked.stage.poles) +
                "-pole filter cannot be carried in single precision over traces of " +
                std::to_string(n) + " samples at " + Hz(double(dt) * 1e6) + " microseconds.";
    // Moves the stop frequency away from the pass frequency by `width`: below it for the low cut,
    // above it for the high cut.
    const auto stopAt = [&](double width) { return lowCut ? fpass - width : fpass + width; };
    const auto works = [&](double width) {
        return DesignCut(lowCut, fpass, float(stopAt(width)), apass, astop, dt, n).carried();
    };
    // The widest cut: down to (almost) 0 Hz, or up to the Nyquist frequency.
    const double widest = lowCut ? double(fpass) * (1.0 - 1e-3) : double(nyquist) - fpass;
    // `narrow` starts at the width asked for, which failed, and `wide` at the widest width. If the
    // widest is no wider or does not work either, there is nothing to search, and the message asks
    // for another pass frequency instead.
    double narrow = std::fabs(double(fpass) - fstop), wide = widest;
    if (!(wide > narrow) || !works(wide)) {
        text += lowCut ? " No stop frequency above 0 Hz works with " + std::string(passName) +
                             " " + Hz(fpass) + " Hz at this interval; a higher " + passName +
                             " would be needed."
                       : " No stop frequency up to the Nyquist frequency (" + Hz(nyquist) +
                             " Hz) works with " + passName + " " + Hz(fpass) +
                             " Hz; a lower " + passName + " would be needed.";
        return text;
    }
    // Bisection for at most 30 steps, or until the two widths agree to a millionth of `wide`. A
    // middle width that works replaces `wide`, so `wide` always holds a working width.
    for (int i = 0; i < 30 && wide - narrow > 1e-6 * wide; ++i) {
        const double middle = narrow + (wide - narrow) / 2;
        (works(middle) ? wide : narrow) = middle;
    }
    double width = RoundUpTwoDigits(wide);
    // The rounded width is offered only while it stays within the widest and still works;
    // otherwise the unrounded `wide` is used.
    if (!(width <= widest) || !works(width)) width = wide;
    text += " A " + what + " of at least " + Hz(width) + " Hz (" + stopName + " " +
            Hz(stopAt(width)) + " Hz or " + (lowCut ? "lower" : "higher") + ") would work.";
    return text;
}

}  // namespace

// Checks the parameters in a fixed order and keeps only the first problem in `error`. It then
// designs both cuts for traces of sampleCount samples and returns them with the gain bound. The
// checks are written as !(…) so that a NaN value fails them.
BandPassDesign DesignBandPass(float sampleInterval, const FilterParameters& p, int sampleCount) {
    BandPassDesign design;
    design.zeroPhase = p.zeroPhase;
    // The interval arrives in microseconds; dt is in seconds.
    const float dt = float(double(sampleInterval) * 1e-6);
    // From the interval itself: 4 ms gives 125 Hz exactly, so 125 Hz passes at 4 ms.
    const float nyquist = float(0.5 / (double(sampleInterval) * 1e-6));
    const auto amplitudeProblem = [](float pass, float stop, const char* passName,
                                     const char* stopName) -> std::string {
        // Amplitudes must be strictly between 0 and 1, because ButterworthDesign needs 1/a² − 1 to
        // be positive and finite. Pass must be above stop so that the order comes out positive.
        for (const auto& [value, name] : {std::pair{pass, passName}, std::pair{stop, stopName}})
            if (!(value > 0 && value < 1)) return std::string(name) + " must lie between 0 and 1";
        if (!(pass > stop)) return std::string(passName) + " must be above " + stopName;
        return {};
    };
    // Equal stop and pass frequencies pass the two ordering checks and are reported by the later
    // branch that asks them to differ.
    if (!(p.fstoplo > 0)) {
        design.error = "fstoplo must be positive";
    } else if (!(p.fstoplo <= p.fpasslo)) {
        design.error = "fstoplo must be < fpasslo";
    } else if (!(p.fpasshi <= p.fstophi)) {
        design.error = "fpasshi must be < fstophi";
    } else if (!(p.fstophi <= nyquist)) {
        design.error = "fstophi must be < nyquist  " + FixedSix(nyquist);
    } else if (!std::isfinite(p.fpasslo) || !std::isfinite(p.fpasshi)) {
        design.error = std::isfinite(p.fpasslo) ? "fpasshi must be a finite number"
                                                : "fpasslo must be a finite number";
    } else if (p.fstoplo == p.fpasslo || p.fpasshi == p.fstophi) {
        // Equal pass and stop frequencies leave no band to design the order from.
        design.error = p.fstoplo == p.fpasslo ? "fstoplo must differ from fpasslo"
                                              : "fpasshi must differ from fstophi";
    } else if (!(sampleInterval > 0)) {
        design.error = "the sample interval must be positive";
    } else if (std::string problem =
                   amplitudeProblem(p.apasslo, p.astoplo, "apasslo", "astoplo");
               !problem.empty()) {
        design.error = problem;
    } else if (std::string problem =
                   amplitudeProblem(p.apasshi, p.astophi, "apasshi", "astophi");
               !problem.empty()) {
        design.error = problem;
    }
    if (!design.error.empty()) return design;
    float astoplo = p.astoplo, apasslo = p.apasslo, apasshi = p.apasshi, astophi = p.astophi;
    if (p.zeroPhase) {
        // The filter runs twice, so each run gets the square root of the wanted amplitude.
        astoplo = std::sqrt(astoplo);
        apasslo = std::sqrt(apasslo);
        apasshi = std::sqrt(apasshi);
        astophi = std::sqrt(astophi);
    }
    // A trace length below 1 is measured as 1 sample.
    const int n = std::max(sampleCount, 1);
    const CutDesign lowCut = DesignCut(true, p.fpasslo, p.fstoplo, apasslo, astoplo, dt, n);
    const CutDesign highCut = DesignCut(false, p.fpasshi, p.fstophi, apasshi, astophi, dt, n);
    // A cut whose order or poles single precision cannot carry would write blown-up or
    // meaningless samples: refused, with the width that would work.
    if (!lowCut.carried()) {
        // The low cut is checked first, so when both cuts fail only the low cut is reported.
        design.error = NarrowCutText(
            true, p.fpasslo, p.fstoplo, apasslo, astoplo, dt, nyquist, n, lowCut);
        return design;
    }
    if (!highCut.carried()) {
        design.error = NarrowCutText(
            false, p.fpasshi, p.fstophi, apasshi, astophi, dt, nyquist, n, highCut);
        return design;
    }
    design.lowCut = lowCut.stage;
    design.highCut = highCut.stage;
    // Each run of a cut multiplies a trace's largest sample by at most its gain (plus what the
    // single-precision arithmetic adds); zero phase runs each cut twice.
    const int runs = p.zeroPhase ? 2 : 1;
    // gain + error bounds one float run of a cut. Cut gains of 1.2 and 1.1 with errors 0.01 and
    // 0.02 give 1.21 · 1.12 = 1.3552, and zero phase squares each factor.
    design.gain = std::pow(lowCut.accuracy.gain + lowCut.accuracy.error, runs) *
                  std::pow(highCut.accuracy.gain + highCut.accuracy.error, runs);
    return design;
}

// Single-trace form of ApplyBandPassInterleaved, with the same order of stages, in place.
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

namespace {

const char* const kNotFinite = "came out of the filter with samples that are not finite numbers";

// The verdict on a finite filtered trace from its largest input and output samples.
std::string GainProblem(const BandPassDesign& design, double inputMax, double outputMax) {
    // A little room for the rounding of the samples themselves.
    const double allowed = design.gain * inputMax * (1.0 + 1e-3);
    // An empty result means the trace is within the bound. For example, a gain of 1.5 and a
    // largest input of 100 allow outputs up to 150.15.
    if (outputMax <= allowed) return {};
    return "came out of the filter with a sample of " + Hz(outputMax) +
           ", beyond the filter's gain of " + Hz(design.gain) + " times its largest input sample (" +
           Hz(inputMax) + ")";
}

}  // namespace

// `stride` is the step between samples of one trace: 1 for a plain trace, or kBandPassLanes to
// read one lane of interleaved data. The first non-finite output ends the scan at once.
std::string CheckFilteredTrace(const BandPassDesign& design, int n, const float* input,
                               const float* output, std::size_t stride) {
    double inputMax = 0, outputMax = 0;
    for (int j = 0; j < n; ++j) {
        const float y = output[std::size_t(j) * stride];
        if (!std::isfinite(y)) return kNotFinite;
        inputMax = std::max(inputMax, std::fabs(double(input[std::size_t(j) * stride])));
        outputMax = std::max(outputMax, std::fabs(double(y)));
    }
    return GainProblem(design, inputMax, outputMax);
}

int CheckFilteredInterleaved(const BandPassDesign& design, int n, const float* input,
                             const float* output, int lanes, std::string& problem) {
    constexpr int L = kBandPassLanes;
    // The largest magnitudes in floats: exact, and so the same doubles as the check of one trace
    // finds. A sample that is not finite counts in `bad`, not in the largest.
    float inputMax[L] = {}, outputMax[L] = {};
    int32_t bad[L] = {};
    for (int j = 0; j < n; ++j)
        for (int l = 0; l < L; ++l) {
            const float x = std::fabs(input[std::size_t(j) * L + std::size_t(l)]);
            const float y = std::fabs(output[std::size_t(j) * L + std::size_t(l)]);
            // !(y <= max) is true for infinity and for NaN, and the |= keeps the flag once it is
            // set.
            bad[l] |= !(y <= std::numeric_limits<float>::max());
            inputMax[l] = inputMax[l] < x ? x : inputMax[l];
            outputMax[l] = outputMax[l] < y ? y : outputMax[l];
        }
    // All lanes were scanned, but only the first `lanes` are judged. The index of the first lane
    // with a problem is returned with its text in `problem`, and -1 means none.
    for (int l = 0; l < std::min(lanes, L); ++l) {
        problem = bad[l] ? std::string(kNotFinite)
                         : GainProblem(design, double(inputMax[l]), double(outputMax[l]));
        if (!problem.empty()) return l;
    }
    return -1;
}

// Filters one trace in place. It returns 0 on success, 1 when the design is refused (message gives
// the reason, samples untouched) and 2 when the filtered trace fails the check (samples restored,
// message names the problem).
int BandPassFilter(std::string& message, float* samples, float sampleInterval, int sampleCount,
                   const FilterParameters& parameters) {
    const BandPassDesign design = DesignBandPass(sampleInterval, parameters, sampleCount);
    if (!design.error.empty()) {
        message = design.error;
        return 1;
    }
    // The copy is taken first because ApplyBandPass overwrites `samples`, and both the check and
    // the restore need the original values; a negative sampleCount copies nothing.
    const std::vector<float> input(samples, samples + std::max(sampleCount, 0));
    ApplyBandPass(design, sampleCount, samples);
    const std::string problem = CheckFilteredTrace(design, sampleCount, input.data(), samples, 1);
    if (!problem.empty()) {
        std::copy(input.begin(), input.end(), samples);
        message = "The trace " + problem + ".";
        return 2;
    }
    return 0;
}
