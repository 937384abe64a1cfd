/*
 * Checks the filter design functions against their analog prototypes. Frequencies are normalised
 * to the sample rate, so 0.5 is Nyquist. Each test designs coefficients, evaluates the digital
 * response with sectionResponse, and compares it with the analog transfer function at the angular
 * frequency returned by prewarped. measuredGain runs a real Biquad over a sine to show the
 * coefficients behave the same way when samples are processed. Other tests cover designs requested
 * at or above Nyquist, the third-order Bessel low-pass, the Chebyshev analog sections and the
 * first-order bilinear mappings.
 */
#include "product/dsp/DspTestSupport.h"
#include "product/dsp/FilterResponse.h"

#include "filters/Biquad.h"
#include "filters/FilterDesign.h"
#include "filters/ThirdOrderSection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kavor
{
namespace
{

using test::Complex;
using test::prewarped;
using test::sectionResponse;

// Evaluates H(s) = (B2 s² + B1 s + B0) / (A2 s² + A1 s + A0) on the imaginary axis. It returns the
// complex value so callers can compare phase as well as magnitude.
Complex analog (double B2, double B1, double B0, double A2, double A1, double A0, double w)
{
    // Pure imaginary s = jw; w comes from prewarped, so the analog axis lines up with the
    // bilinear-mapped digital frequency.
    const Complex s (0.0, w);
    return (B2 * s * s + B1 * s + B0) / (A2 * s * s + A1 * s + A0);
}

// Steady-state amplitude of a section driven by a unit sine, the filter as it really runs,
// measured over 44100 samples (whole cycles for the probes used).
double measuredGain (const BiquadCoefficients& c, double f)
{
    Biquad section;
    section.setCoefficients (c);
    // The settle samples let the start-up transient decay before measuring. settle is also passed
    // to sineAmplitude as the starting sample index, so its reference phase matches the sine
    // written at index i.
    const int settle = 20000, measure = 44100;
    std::vector<double> signal (settle + measure);

    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = std::sin (2.0 * test::testPi * f * double (i));

    // Filters in place: after this call signal holds the output, not the input.
    section.processBlockTo (signal.data(), signal.data(), int (signal.size()));
    return std::abs (test::sineAmplitude (signal.data() + settle, measure, f, settle));
}

struct SecondOrderCase
{
    const char* name;
    // Corner frequency in cycles per sample, e.g. 1000 / 44100 ≈ 0.0227.
    double f;
    double q;
    double gain; // shelf only
    // Frequency, also in cycles per sample, at which the digital and analog responses are
    // compared.
    double probe;
    double tolerance; // looser where a corner of a few Hz leaves the coefficient sums ill-conditioned
};

// Low-pass: the digital response equals the analog 1 / (s² + s/Q + 1) at the prewarped frequency.
TEST (FilterDesign, LowpassMatchesPrewarpedPrototype)
{
    const SecondOrderCase cases[] = {
        { "1 kHz Q 0.707 at 44.1k, probe 500 Hz", 1000.0 / 44100.0, 0.7071067811865476, 1.0, 500.0 / 44100.0, 1e-12 },
        { "1 kHz Q 0.707 at corner", 1000.0 / 44100.0, 0.7071067811865476, 1.0, 1000.0 / 44100.0, 1e-12 },
        { "21.6 kHz at 44.1k, probe 10 kHz", 0.4898, 0.7071067811865476, 1.0, 10000.0 / 44100.0, 1e-12 },
        { "1/3 Hz Q 0.5 smoother, probe 1 Hz", 0.3333333333333333 / 48000.0, 0.5, 1.0, 1.0 / 48000.0, 1e-6 },
        { "Q 4 resonance at corner", 0.05, 4.0, 1.0, 0.05, 1e-12 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const BiquadCoefficients k = designLowpass (c.f, c.q);
        // Low-pass prototype: numerator B0 = 1, denominator s² + s/Q + 1. At the corner w = 1, so
        // |H| = Q; the Q 4 case expects 4.
        const double expected = std::abs (analog (0, 0, 1, 1, 1.0 / c.q, 1, prewarped (c.probe, c.f)));
        // The tolerance is relative (1e-9 of the expected value once it exceeds 1), so resonant
        // peaks are held to the same precision as unity gain.
        EXPECT_NEAR (std::abs (sectionResponse (k, c.probe)), expected, 1e-9 * std::max (1.0, expected));
        // A low-pass passes DC at unity. The 1/3 Hz smoother uses the loose per-case tolerance.
        EXPECT_NEAR (std::abs (sectionResponse (k, 0.0)), 1.0, c.tolerance);
    }
}

TEST (FilterDesign, HighpassMatchesPrewarpedPrototype)
{
    const SecondOrderCase cases[] = {
        { "35.15 Hz Q 0.75288, probe 40 Hz", 35.15 / 44100.0, 0.75288, 1.0, 40.0 / 44100.0, 1e-9 },
        { "1 Hz DC blocker, probe 0.5 Hz", 1.0 / 44100.0, 0.5, 1.0, 0.5 / 44100.0, 1e-7 },
        { "45 Hz Q 0.5, probe 1 kHz", 45.0 / 48000.0, 0.5, 1.0, 1000.0 / 48000.0, 1e-12 },
        { "Q 2 at corner", 0.1, 2.0, 1.0, 0.1, 1e-12 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const BiquadCoefficients k = designHighpass (c.f, c.q);
        // High-pass prototype: the numerator is s² alone (B2 = 1), with the same denominator as
        // the low-pass.
        const double expected = std::abs (analog (1, 0, 0, 1, 1.0 / c.q, 1, prewarped (c.probe, c.f)));
        EXPECT_NEAR (std::abs (sectionResponse (k, c.probe)), expected, c.tolerance);
        // The s² numerator vanishes at DC, so the digital response there must be essentially zero.
        EXPECT_NEAR (std::abs (sectionResponse (k, 0.0)), 0.0, 1e-12);
    }
}

// Cookbook shelf prototype A·(A s² + (√A/Q) s + 1) / (s² + (√A/Q) s + A), A = √gain.
TEST (FilterDesign, HighShelfMatchesPrewarpedPrototype)
{
    const SecondOrderCase cases[] = {
        { "+4 dB at 1.5 kHz, probe 200 Hz", 1500.0 / 48000.0, 0.7071067811865476, std::pow (10.0, 4.0 / 20.0), 200.0 / 48000.0, 1e-12 },
        { "+4 dB at corner", 1500.0 / 48000.0, 0.7071067811865476, std::pow (10.0, 4.0 / 20.0), 1500.0 / 48000.0, 1e-12 },
        { "-12 dB at 5 kHz, probe 15 kHz", 5000.0 / 44100.0, 1.2, std::pow (10.0, -12.0 / 20.0), 15000.0 / 44100.0, 1e-12 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const BiquadCoefficients k = designHighShelf (c.f, c.q, c.gain);
        // a is the A = √gain of the prototype comment above.
        const double a = std::sqrt (c.gain);
        const double w = prewarped (c.probe, c.f);
        const double expected = std::abs (a * analog (a, std::sqrt (a) / c.q, 1, 1, std::sqrt (a) / c.q, a, w));
        EXPECT_NEAR (std::abs (sectionResponse (k, c.probe)), expected, 1e-9);
        // A high shelf is unity at DC and reaches the full gain at Nyquist (0.5); +4 dB gives
        // about 1.585 there.
        EXPECT_NEAR (std::abs (sectionResponse (k, 0.0)), 1.0, 1e-12);
        EXPECT_NEAR (std::abs (sectionResponse (k, 0.5)), c.gain, 1e-9);
    }
}

TEST (FilterDesign, LowShelfAndAllpass)
{
    // -3.02 dB is a linear gain of about 0.706.
    const double gain = std::pow (10.0, -3.02 / 20.0);
    const double f = 296.0 / 44100.0;
    const BiquadCoefficients shelf = designLowShelf (f, 0.7, gain);
    EXPECT_NEAR (std::abs (sectionResponse (shelf, 0.0)), gain, 1e-12);
    EXPECT_NEAR (std::abs (sectionResponse (shelf, 0.5)), 1.0, 1e-12);
    // Half the shelf's dB gain at the corner.
    EXPECT_NEAR (std::abs (sectionResponse (shelf, f)), std::sqrt (gain), 1e-9);

    // A 296 Hz corner at a 500 Hz rate lies above Nyquist (0.592). The design collapses to a flat
    // gain: b0 carries the shelf gain and the other coefficients are zero, compared exactly.
    const BiquadCoefficients flat = designLowShelf (296.0 / 500.0, 0.7, gain);
    EXPECT_EQ (flat.b0, gain);
    EXPECT_EQ (flat.b1, 0.0);
    EXPECT_EQ (flat.a1, 0.0);

    const BiquadCoefficients allpass = designAllpass (120.0 / 44100.0, std::sqrt (3.0));
    // An all-pass keeps unit magnitude from DC up to 0.4, including at its centre frequency.
    for (double probe : { 0.0, 0.001, 120.0 / 44100.0, 0.1, 0.4 })
        EXPECT_NEAR (std::abs (sectionResponse (allpass, probe)), 1.0, 1e-12) << "probe " << probe;
    // -180 degrees at the centre frequency.
    EXPECT_NEAR (std::abs (std::arg (sectionResponse (allpass, 120.0 / 44100.0))), test::testPi, 1e-9);
}

TEST (FilterDesign, DesignsAboveTheBandAreNeutralOrClampedAndStable)
{
    // Covers Nyquist itself, just above it and far above it. The low-pass and the shelf (even with
    // gain 2) must come back as the exact identity section.
    for (double f : { 0.5, 0.6, 2.0 })
    {
        SCOPED_TRACE (f);
        const BiquadCoefficients lp = designLowpass (f, 0.7);
        const BiquadCoefficients shelf = designHighShelf (f, 0.7, 2.0);
        for (const auto& k : { lp, shelf })
        {
            EXPECT_EQ (k.b0, 1.0);
            EXPECT_EQ (k.b1, 0.0);
            EXPECT_EQ (k.b2, 0.0);
            EXPECT_EQ (k.a1, 0.0);
            EXPECT_EQ (k.a2, 0.0);
        }

        // The high-pass has no neutral form: it is designed just below Nyquist, never with
        // poles on the unit circle.
        const BiquadCoefficients hp = designHighpass (f, 0.2);
        // Equal b0 and a2 show that any frequency at or above 0.5 is clamped to maxDesignFrequency
        // before the high-pass is designed.
        const BiquadCoefficients hpLimit = designHighpass (maxDesignFrequency, 0.2);
        EXPECT_EQ (hp.b0, hpLimit.b0);
        EXPECT_EQ (hp.a2, hpLimit.a2);
        // The poles stay strictly inside the unit circle, with margin.
        EXPECT_LT (test::largestPoleRadius (hp.a1, hp.a2), 0.9999);
        // With the corner clamped near Nyquist, a tone at half of Nyquist is almost fully removed.
        EXPECT_LT (std::abs (sectionResponse (hp, 0.25)), 1e-3);

        // Above the band the Bessel design is also pure pass-through.
        const ThirdOrderCoefficients bessel = designBessel3Lowpass (f);
        EXPECT_EQ (bessel.b0, 1.0);
        EXPECT_EQ (bessel.b3, 0.0);
        EXPECT_EQ (bessel.a3, 0.0);
    }
}

TEST (FilterDesign, Bessel3IsThreeDecibelsDownAtItsCorner)
{
    for (double f : { 0.001, 4000.0 / 44100.0, 0.25, 0.45 })
    {
        SCOPED_TRACE (f);
        const ThirdOrderCoefficients c = designBessel3Lowpass (f);
        // DC gain at z = 1. The feedback coefficients are subtracted from 1 because they are
        // stored with the sign that is added in the recursion, the same convention referenceBiquad
        // uses.
        const double dc = (c.b0 + c.b1 + c.b2 + c.b3) / (1.0 - c.a1 - c.a2 - c.a3);
        EXPECT_NEAR (dc, 1.0, 1e-9);
        const Complex h = test::digitalResponse3 (c.b0, c.b1, c.b2, c.b3, c.a1, c.a2, c.a3, f);
        // Magnitude 1/√2, i.e. -3 dB, exactly at the design frequency f.
        EXPECT_NEAR (std::abs (h), 1.0 / std::sqrt (2.0), 1e-9);

        // The section as it runs: a unit step settles at 1.
        ThirdOrderSection section;
        section.setCoefficients (c);
        // The 0.001 corner is slow, so the step runs for 200000 samples to settle well within
        // 1e-9.
        std::vector<double> step (200000, 1.0);
        section.processBlockTo (step.data(), step.data(), int (step.size()));
        EXPECT_NEAR (step.back(), 1.0, 1e-9);
    }
}

TEST (FilterDesign, ChebyshevSectionsHaveUnitDcAndPolesOnTheEllipse)
{
    AnalogSection sections[2];
    // Two second-order sections (order 4) with 1 dB ripple.
    designChebyshevSections (2, 1.0, sections);

    // epsilon = √(10^(ripple/10) − 1) with ripple 1 dB; mu divides by the order, 4.
    const double epsilon = std::sqrt (std::pow (10.0, 0.1) - 1.0);
    const double mu = std::asinh (1.0 / epsilon) / 4.0;
    // Pole angles (2k + 1)·π/(2n) for n = 4, one per section.
    const double thetas[] = { test::testPi / 8.0, 3.0 * test::testPi / 8.0 };

    for (int k = 0; k < 2; ++k)
    {
        SCOPED_TRACE (k);
        const AnalogSection& s = sections[k];
        // Each section's DC gain B0/A0 is 1, so the product is also 1 at DC.
        EXPECT_NEAR (s.B0 / s.A0, 1.0, 1e-15);
        // Poles of s² + A1 s + A0: real part -A1/2, |pole|² = A0.
        const double re = -s.A1 / 2.0;
        // The imaginary part follows from |pole|² = A0 once the real part is known.
        const double im = std::sqrt (s.A0 - re * re);
        EXPECT_NEAR (re, -std::sin (thetas[k]) * std::sinh (mu), 1e-12);
        EXPECT_NEAR (im, std::cos (thetas[k]) * std::cosh (mu), 1e-12);
    }

    // The order-8, 0.05 dB low-pass of the Live path, mapped to 20 kHz at 176.4 kHz: 0 dB at DC
    // and at the edge, ripple no higher than 0.05 dB inside, far down at the base Nyquist.
    AnalogSection live[4];
    // Four sections give order 8 with 0.05 dB ripple.
    designChebyshevSections (4, 0.05, live);
    const double edge = 20000.0 / 176400.0;
    auto magnitude = [&] (double f)
    {
        Complex h (1.0, 0.0);
        for (const auto& s : live)
            h *= sectionResponse (bilinearBiquad (s, edge), f);
        return std::abs (h);
    };
    EXPECT_NEAR (magnitude (0.0), 1.0, 1e-12);
    EXPECT_NEAR (magnitude (edge), 1.0, 1e-9);
    double peak = 0.0;
    // 399 points across the passband find the ripple peak. It must reach nearly 0.05 dB without
    // exceeding it.
    for (int i = 1; i < 400; ++i)
        peak = std::max (peak, magnitude (edge * i / 400.0));
    EXPECT_LE (20.0 * std::log10 (peak), 0.05 + 1e-9);
    EXPECT_GT (20.0 * std::log10 (peak), 0.04);
    // 0.25 of 176.4 kHz is 44.1 kHz, where the cascade must be more than 60 dB down.
    EXPECT_LT (magnitude (0.25), 1e-3);
}

TEST (FilterDesign, BilinearBiquadMapsTheAnalogAxis)
{
    // At the centre w = 1 the s² and constant terms cancel, leaving B1/A1 = (2/1.5)/(0.5/1.5) = 4,
    // about +12 dB.
    const AnalogSection peaking { 1.0, 2.0 / 1.5, 1.0, 1.0, 0.5 / 1.5, 1.0 }; // +12 dB bell, Q 1.5
    const struct
    {
        double f;
        double probe;
    } cases[] = { { 1000.0 / 44100.0, 1000.0 / 44100.0 }, { 1000.0 / 44100.0, 300.0 / 44100.0 }, { 0.3, 0.1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.probe);
        const BiquadCoefficients k = bilinearBiquad (peaking, c.f);
        const Complex expected = analog (peaking.B2, peaking.B1, peaking.B0, peaking.A2, peaking.A1, peaking.A0,
                                         prewarped (c.probe, c.f));
        // This compares the complex difference, so phase must match as well as magnitude.
        EXPECT_NEAR (std::abs (sectionResponse (k, c.probe) - expected), 0.0, 1e-9);
        // The measured amplitude comes from running samples, so it gets a looser 1e-3 tolerance.
        EXPECT_NEAR (measuredGain (k, c.probe), std::abs (expected), 1e-3);
    }
}

// A band asked for above the host's Nyquist (a 12 kHz bell at 22.05 kHz) must stay stable.
TEST (FilterDesign, BilinearMappingsAboveNyquistStayStable)
{
    // A wide Q 0.5 bell whose centre gain is again B1/A1 = 4.
    const AnalogSection peaking { 1.0, 2.0 / 0.5, 1.0, 1.0, 0.5 / 0.5, 1.0 };
    const AnalogFirstOrderSection shelf { 1.0, 0.42, 1.0, 1.0 / 0.42 };

    for (double f : { 0.5, 12000.0 / 22050.0, 3.0 })
    {
        SCOPED_TRACE (f);
        const BiquadCoefficients k = bilinearBiquad (peaking, f);
        EXPECT_TRUE (std::isfinite (k.b0) && std::isfinite (k.b1) && std::isfinite (k.b2));
        // Even for corners at or above Nyquist, the poles must lie inside the unit circle.
        EXPECT_LT (test::largestPoleRadius (k.a1, k.a2), 1.0);

        const FirstOrderCoefficients first = bilinearFirstOrder (shelf, f);
        EXPECT_TRUE (std::isfinite (first.b0) && std::isfinite (first.b1));
        // A first-order section is stable when its single pole, set by a1, has magnitude below 1.
        EXPECT_LT (std::abs (first.a1), 1.0);
    }
}

TEST (FilterDesign, FirstOrderDesigns)
{
    // Saturator pre-emphasis: (s + u) / (s + 1/u) at 85 Hz, a -15 dB low shelf.
    const double u = std::sqrt (std::pow (10.0, -15.0 / 20.0));
    const double f = 85.0 / 96000.0;
    const FirstOrderCoefficients c = bilinearFirstOrder ({ 1.0, u, 1.0, 1.0 / u }, f);
    // Probing at frequency 0 checks the DC gain of u².
    EXPECT_NEAR (std::abs (test::digitalResponse1 (c.b0, c.b1, c.a1, 0.0)), u * u, 1e-12);
    for (double probe : { 40.0 / 96000.0, f, 0.2 })
    {
        const Complex s (0.0, prewarped (probe, f));
        EXPECT_NEAR (std::abs (test::digitalResponse1 (c.b0, c.b1, c.a1, probe)), std::abs ((s + u) / (s + 1.0 / u)), 1e-9);
    }

    // One-pole low-pass: 3 dB down at its corner, pass-through at and above Nyquist.
    const FirstOrderCoefficients lp = designOnePoleLowpass (318.30988618379064 / 44100.0);
    EXPECT_NEAR (std::abs (test::digitalResponse1 (lp.b0, lp.b1, lp.a1, 318.30988618379064 / 44100.0)), std::sqrt (0.5), 1e-12);
    // A corner at Nyquist yields a pass-through section.
    const FirstOrderCoefficients through = designOnePoleLowpass (0.5);
    EXPECT_EQ (through.b0, 1.0);
    EXPECT_EQ (through.b1, 0.0);
    EXPECT_EQ (through.a1, 0.0);
}

} // namespace
} // namespace kavor
