// The Butterworth design and filters against SciPy's Butterworth filters of the same order and
// -3 dB point, and the band-pass parameter checks.
#include "tools/signal/butterworth.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <limits>

#include "tests/support/segy_fixture.h"
#include "tests/tools/signal/signal_test_support.h"

namespace {

struct DesignCase {
    float fpass, apass, fstop, astop;
};

std::pair<int, double> ReferenceDesign(const DesignCase& c) {
    char arguments[256];
    std::snprintf(arguments,
                  sizeof arguments,
                  "design %.9g %.9g %.9g %.9g",
                  double(c.fpass),
                  double(c.apass),
                  double(c.fstop),
                  double(c.astop));
    FILE* pipe = ::popen(SignalReference(arguments).c_str(), "r");
    int poles = 0;
    double f3db = 0;
    EXPECT_EQ(std::fscanf(pipe, "%d %lf", &poles, &f3db), 2);
    ::pclose(pipe);
    return {poles, f3db};
}

TEST(ButterworthDesign, DefaultsAtFourMillisecondsMatchTheFormula) {
    // The defaults 5/10/60/90 Hz at 4 ms, zero phase: square roots of the amplitudes.
    const float lowPass = std::sqrt(0.95f), lowStop = std::sqrt(0.05f);
    const std::vector<DesignCase> cases = {
        {0.04f, lowPass, 0.02f, lowStop},  // low cut, a high-pass
        {0.24f, lowPass, 0.36f, lowStop},  // high cut, a low-pass
        {0.04f, 0.95f, 0.02f, 0.05f},      // minimum phase
        {0.24f, 0.95f, 0.36f, 0.05f},
        {0.15f, 0.99f, 0.25f, 0.01f},  // the anti-alias filter of a doubled interval
    };
    for (const DesignCase& c : cases) {
        const ButterworthStage stage = ButterworthDesign(c.fpass, c.apass, c.fstop, c.astop);
        const auto [poles, f3db] = ReferenceDesign(c);
        EXPECT_EQ(stage.poles, poles) << c.fpass << " " << c.fstop;
        EXPECT_NEAR(stage.f3db, f3db, 2e-6) << c.fpass << " " << c.fstop;
    }
    // The low cut of the defaults: 5 poles at about 0.0283 cycles per sample.
    const ButterworthStage lowCut = ButterworthDesign(0.04f, lowPass, 0.02f, lowStop);
    EXPECT_EQ(lowCut.poles, 5);
    EXPECT_NEAR(lowCut.f3db, 0.0283029f, 1e-6);
    // A -3 dB point between the stop and the pass frequency, for both kinds.
    const ButterworthStage highCut = ButterworthDesign(0.24f, lowPass, 0.36f, lowStop);
    EXPECT_GT(highCut.f3db, 0.24f);
    EXPECT_LT(highCut.f3db, 0.36f);
}

// The filters of every order from 1 to 8 (odd ones have a first-order section, even ones none)
// against SciPy on the same float input, forward and forward-backward.
TEST(ButterworthFilters, MatchScipyForEveryOrder) {
    TempDir dir;
    const std::vector<float> x = TestTrace(751);  // odd: reversal keeps the middle sample
    WriteRaw(dir.file("in.f32"), x);
    for (const char* kind : {"low", "high"}) {
        for (int poles = 1; poles <= 8; ++poles) {
            for (bool zero : {false, true}) {
                const float f3db = std::string(kind) == "low" ? 0.12f : 0.03f;
                std::vector<float> y(x.size());
                if (std::string(kind) == "low")
                    ButterworthLowPass(poles, f3db, int(x.size()), x.data(), y.data());
                else
                    ButterworthHighPass(poles, f3db, int(x.size()), x.data(), y.data());
                if (zero) {
                    ReverseSamples(int(y.size()), y.data());
                    if (std::string(kind) == "low")
                        ButterworthLowPass(poles, f3db, int(y.size()), y.data(), y.data());
                    else
                        ButterworthHighPass(poles, f3db, int(y.size()), y.data(), y.data());
                    ReverseSamples(int(y.size()), y.data());
                }
                char arguments[512];
                std::snprintf(arguments,
                              sizeof arguments,
                              "filter %s %s %s %d %.9g %d",
                              dir.file("in.f32").c_str(),
                              dir.file("out.f64").c_str(),
                              kind,
                              poles,
                              double(f3db),
                              zero ? 1 : 0);
                ASSERT_EQ(std::system(SignalReference(arguments).c_str()), 0);
                const std::vector<double> want = ReadDoubles(dir.file("out.f64"));
                ASSERT_EQ(want.size(), y.size());
                const double tolerance = 2e-5 * MaxAbs(want) * poles;
                for (std::size_t i = 0; i < y.size(); ++i)
                    ASSERT_NEAR(y[i], want[i], tolerance)
                        << kind << " poles " << poles << (zero ? " zero" : " minimum") << " at "
                        << i;
            }
        }
    }
}

TEST(ButterworthFilters, OutputMayBeTheInput) {
    const std::vector<float> x = TestTrace(300);
    for (int poles : {3, 4}) {
        std::vector<float> separate(x.size()), same = x;
        ButterworthLowPass(poles, 0.1f, int(x.size()), x.data(), separate.data());
        ButterworthLowPass(poles, 0.1f, int(same.size()), same.data(), same.data());
        EXPECT_EQ(separate, same) << poles;
        ButterworthHighPass(poles, 0.1f, int(x.size()), x.data(), separate.data());
        same = x;
        ButterworthHighPass(poles, 0.1f, int(same.size()), same.data(), same.data());
        EXPECT_EQ(separate, same) << poles;
    }
}

TEST(BandPassFilter, WholeBandPassMatchesScipy) {
    TempDir dir;
    const std::vector<float> x = TestTrace(1000);
    WriteRaw(dir.file("in.f32"), x);
    for (bool zero : {true, false}) {
        FilterParameters p;
        p.zeroPhase = zero;
        const BandPassDesign design = DesignBandPass(4000, p, int(x.size()));
        ASSERT_TRUE(design.error.empty());
        std::vector<float> y = x;
        std::string message;
        ASSERT_EQ(BandPassFilter(message, y.data(), 4000, int(y.size()), p), 0);
        char arguments[512];
        std::snprintf(arguments,
                      sizeof arguments,
                      "bandpass %s %s %d %.9g %d %.9g %d",
                      dir.file("in.f32").c_str(),
                      dir.file("out.f64").c_str(),
                      design.lowCut.poles,
                      double(design.lowCut.f3db),
                      design.highCut.poles,
                      double(design.highCut.f3db),
                      zero ? 1 : 0);
        ASSERT_EQ(std::system(SignalReference(arguments).c_str()), 0);
        const std::vector<double> want = ReadDoubles(dir.file("out.f64"));
        ASSERT_EQ(want.size(), y.size());
        const double tolerance = 1e-4 * MaxAbs(want);
        for (std::size_t i = 0; i < y.size(); ++i)
            ASSERT_NEAR(y[i], want[i], tolerance) << (zero ? "zero" : "minimum") << " at " << i;
    }
}

FilterParameters Frequencies(float fstoplo, float fpasslo, float fpasshi, float fstophi) {
    FilterParameters p;
    p.fstoplo = fstoplo;
    p.fpasslo = fpasslo;
    p.fpasshi = fpasshi;
    p.fstophi = fstophi;
    return p;
}

TEST(BandPassFilter, ParameterChecksAndTheirMessages) {
    struct Case {
        float fstoplo, fpasslo, fpasshi, fstophi, interval;
        const char* message;  // empty: accepted
        // Amplitudes at the low stop, low pass, high pass and high stop frequency.
        float astoplo = 0.05f, apasslo = 0.95f, apasshi = 0.95f, astophi = 0.05f;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Case> cases = {
        {0, 10, 60, 90, 4000, "fstoplo must be positive"},
        {-1, 10, 60, 90, 4000, "fstoplo must be positive"},
        {10.001f, 10, 60, 90, 4000, "fstoplo must be < fpasslo"},
        {5, 10, 60, 59.9f, 4000, "fpasshi must be < fstophi"},
        {5, 10, 60, 125.001f, 4000, "fstophi must be < nyquist  125.000000"},
        {5, 10, 60, 300, 2000, "fstophi must be < nyquist  250.000000"},
        {5, 10, 60, 125, 4000, ""},  // exactly at the Nyquist frequency
        // Equal pass and stop frequencies leave the order undefined (a division by zero).
        {10, 10, 60, 90, 4000, "fstoplo must differ from fpasslo"},
        {5, 10, 90, 90, 4000, "fpasshi must differ from fstophi"},
        {5, inf, 60, 90, 4000, "fpasslo must be a finite number"},
        {5, 10, -inf, 90, 4000, "fpasshi must be a finite number"},
        // Amplitudes lie between 0 and 1, a pass amplitude above its stop amplitude.
        {5, 10, 60, 90, 4000, "astoplo must lie between 0 and 1", 0},
        {5, 10, 60, 90, 4000, "apasslo must lie between 0 and 1", 0.05f, 1},
        {5, 10, 60, 90, 4000, "apasshi must lie between 0 and 1", 0.05f, 0.95f, 1e30f},
        {5, 10, 60, 90, 4000, "astophi must lie between 0 and 1", 0.05f, 0.95f, 0.95f, -0.1f},
        {5, 10, 60, 90, 4000, "apasslo must be above astoplo", 0.5f, 0.5f},
        {5, 10, 60, 90, 4000, "apasshi must be above astophi", 0.05f, 0.95f, 0.1f, 0.9f},
        {5, 10, 60, 90, 4000, "", 0.01f, 0.99f, 0.8f, 0.2f},
    };
    for (const Case& c : cases) {
        FilterParameters p = Frequencies(c.fstoplo, c.fpasslo, c.fpasshi, c.fstophi);
        p.astoplo = c.astoplo;
        p.apasslo = c.apasslo;
        p.apasshi = c.apasshi;
        p.astophi = c.astophi;
        std::vector<float> samples = TestTrace(64);
        const std::vector<float> before = samples;
        std::string message;
        const int result = BandPassFilter(message, samples.data(), c.interval, 64, p);
        if (*c.message) {
            EXPECT_NE(result, 0) << c.message;
            EXPECT_EQ(message, c.message);
            EXPECT_EQ(samples, before) << c.message;
        } else {
            EXPECT_EQ(result, 0) << message;
            for (float v : samples) EXPECT_TRUE(std::isfinite(v));
        }
    }
}

// A cut too narrow for single precision once wrote samples of 82 810 for an input of 1000 (and
// NaN, after 89 s, for 9.999 Hz): such a design is refused, naming the cut and a width that
// works, and the width it names does work.
TEST(BandPassFilter, CutsThatSinglePrecisionCannotCarryAreRefusedWithAWidthThatWorks) {
    struct Case {
        float fstoplo, fpasslo, fpasshi, fstophi;
        int samples;
        bool zeroPhase;
        const char* start;  // of the message; empty: accepted
    };
    const std::vector<Case> cases = {
        {9.8f, 10, 60, 90, 1000, true, "The low cut from fstoplo 9.8 Hz to fpasslo 10 Hz is "
                                       "too narrow: its 145-pole filter cannot be carried"},
        {9.999f, 10, 60, 90, 1000, true, "The low cut from fstoplo 9.999 Hz to fpasslo 10 Hz is "
                                         "too narrow: its filter would take more than 200 poles"},
        {5, 10, 60, 60.5f, 1000, true, "The high cut from fpasshi 60 Hz to fstophi 60.5 Hz is "
                                       "too narrow"},
        {9.8f, 10, 60, 90, 1000, false, "The low cut from fstoplo 9.8 Hz"},
        // Close to 0 Hz even three poles are too many for single precision over long traces.
        {0.005f, 0.02f, 60, 90, 20000, true,
         "The low cut from fstoplo 0.005 Hz to fpasslo 0.02 Hz is too narrow: its 3-pole filter "
         "cannot be carried in single precision over traces of 20000 samples at 4000 "
         "microseconds. A low cut of at least "},
        // Wide enough to be carried, though of many poles.
        {9, 10, 60, 90, 1000, true, ""},
        {5, 10, 60, 62, 4000, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fstoplo) + " " + std::to_string(c.fstophi));
        FilterParameters p = Frequencies(c.fstoplo, c.fpasslo, c.fpasshi, c.fstophi);
        p.zeroPhase = c.zeroPhase;
        const auto started = std::chrono::steady_clock::now();
        const BandPassDesign design = DesignBandPass(4000, p, c.samples);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        if (!*c.start) {
            EXPECT_EQ(design.error, "");
            std::vector<float> x = TestTrace(c.samples), y = x;
            ApplyBandPass(design, c.samples, y.data());
            EXPECT_EQ(CheckFilteredTrace(design, c.samples, x.data(), y.data(), 1), "");
            continue;
        }
        EXPECT_EQ(design.error.rfind(c.start, 0), 0u) << design.error;
        const bool lowCut = design.error.rfind("The low cut", 0) == 0;
        const std::string stopName = lowCut ? "(fstoplo " : "(fstophi ";
        const std::size_t at = design.error.find(stopName);
        ASSERT_NE(at, std::string::npos) << design.error;
        const float suggested = std::stof(design.error.substr(at + stopName.size()));
        (lowCut ? p.fstoplo : p.fstophi) = suggested;
        EXPECT_EQ(DesignBandPass(4000, p, c.samples).error, "") << suggested;
        // The suggestion is no wider than needed (it is rounded up to two digits): a cut 15%
        // narrower is still refused.
        const float pass = lowCut ? c.fpasslo : c.fpasshi;
        (lowCut ? p.fstoplo : p.fstophi) = pass + (suggested - pass) * 0.85f;
        EXPECT_NE(DesignBandPass(4000, p, c.samples).error, "");
    }
}

// The check of each filtered trace: finite, and within the design's gain.
TEST(BandPassFilter, ATraceThatComesOutBlownUpOrNotFiniteIsCaught) {
    FilterParameters p;
    const BandPassDesign design = DesignBandPass(4000, p, 200);
    ASSERT_EQ(design.error, "");
    EXPECT_GT(design.gain, 1.0);
    const std::vector<float> x = TestTrace(200);
    std::vector<float> y = x;
    ApplyBandPass(design, 200, y.data());
    EXPECT_EQ(CheckFilteredTrace(design, 200, x.data(), y.data(), 1), "");
    float largest = 0;
    for (float v : x) largest = std::max(largest, std::fabs(v));
    std::vector<float> grown = y;
    grown[7] = float(largest * design.gain * 1.01);
    EXPECT_EQ(CheckFilteredTrace(design, 200, x.data(), grown.data(), 1)
                  .rfind("came out of the filter with a sample of ", 0),
              0u);
    std::vector<float> notFinite = y;
    notFinite[199] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(CheckFilteredTrace(design, 200, x.data(), notFinite.data(), 1),
              "came out of the filter with samples that are not finite numbers");
    // One finite sample near the largest float overflows the filter: the trace is refused and
    // left as it was.
    std::vector<float> huge = x;
    huge[50] = 3e38f;
    const std::vector<float> hugeBefore = huge;
    std::string message;
    EXPECT_EQ(BandPassFilter(message, huge.data(), 4000, 200, p), 2);
    EXPECT_EQ(message, "The trace came out of the filter with samples that are not finite numbers.");
    EXPECT_EQ(huge, hugeBefore);
}

TEST(BandPassFilter, ReversalKeepsTheMiddleSampleOfAnOddCount) {
    std::vector<float> v = {1, 2, 3, 4, 5};
    ReverseSamples(5, v.data());
    EXPECT_EQ(v, (std::vector<float>{5, 4, 3, 2, 1}));
    std::vector<float> w = {1, 2, 3, 4};
    ReverseSamples(4, w.data());
    EXPECT_EQ(w, (std::vector<float>{4, 3, 2, 1}));
}

}  // namespace
