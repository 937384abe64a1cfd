/*
 * Computes coefficient sets from a frequency given as a fraction of the sample rate. Every result
 * carries its feedback terms already negated, ready to be added. The low-pass, shelves, all-pass,
 * one-pole and Bessel designs give a neutral or flat answer when f is not below 0.5. The high-pass
 * and the bilinear mappings hold f at maxDesignFrequency instead. The Chebyshev path takes two
 * calls: designChebyshevSections writes analog pole pairs, then bilinearBiquad maps each one.
 */
#include "FilterDesign.h"

#include <algorithm>
#include <cmath>

namespace kavor
{

namespace
{
    // The defaults are b0 = 1 with everything else 0, so y = x.
    constexpr BiquadCoefficients passThrough {};
}

BiquadCoefficients designLowpass (double f, double q) noexcept
{
    // Written as a negated comparison so a NaN f also yields pass-through.
    if (! (f < 0.5))
        return passThrough;

    const double h = 1.0 / std::tan (pi * f);
    // For example, f = 0.25 and q = 0.7071 give h = 1 and d = 3.4142, so b0 = 0.2929, b1 = 0.5858,
    // a1 = 0 and a2 = -0.1716; the DC gain is 1.1716 / 1.1716 = 1.
    const double d = h / q + h * h + 1.0;
    BiquadCoefficients c;
    c.b0 = 1.0 / d;
    c.b1 = 2.0 / d;
    c.b2 = c.b0;
    c.a1 = -(2.0 * (1.0 - h * h) / d);
    c.a2 = -((h * h - h / q + 1.0) / d);
    return c;
}

BiquadCoefficients designHighpass (double f, double q) noexcept
{
    // Only an upper bound is applied; f is not checked from below.
    f = std::min (f, maxDesignFrequency);

    const double w = twoPi * f;
    const double alpha = std::sin (w) / (2.0 * q);
    const double co = std::cos (w);
    const double d = 1.0 + alpha;
    BiquadCoefficients c;
    c.b0 = (1.0 + co) * 0.5 / d;
    c.b1 = -((1.0 + co) / d);
    c.b2 = c.b0;
    // Positive here because the cookbook's -2·cos term is stored with the sign under which it is
    // added.
    c.a1 = 2.0 * co / d;
    c.a2 = -((1.0 - alpha) / d);
    return c;
}

BiquadCoefficients designHighShelf (double f, double q, double gain) noexcept
{
    if (! (f < 0.5))
        return passThrough;

    // a is the square root of the linear gain, the amplitude the cookbook shelf formulas use.
    const double a = std::sqrt (gain);
    const double w = twoPi * f;
    const double co = std::cos (w);
    const double si = std::sin (w);
    // t is 2·√a·alpha, with alpha = sin(w) / (2q).
    const double t = si / (2.0 * q) * 2.0 * std::sqrt (a);
    const double p = a + 1.0;
    const double m = a - 1.0;
    const double o = p + m * co;
    const double d = p - m * co + t;
    BiquadCoefficients c;
    c.b0 = a * (o + t) / d;
    c.b1 = -2.0 * a * (m + p * co) / d;
    c.b2 = a * (o - t) / d;
    c.a1 = -(2.0 * (m - p * co) / d);
    c.a2 = -((p - m * co - t) / d);
    return c;
}

BiquadCoefficients designLowShelf (double f, double q, double gain) noexcept
{
    BiquadCoefficients c;

    if (! (f < 0.5))
    {
        // Above the band the low shelf covers everything, so the answer is a flat gain: b0 = gain
        // and all other terms zero.
        c.b0 = gain;
        return c;
    }

    const double a = std::sqrt (gain);
    const double w = twoPi * f;
    const double co = std::cos (w);
    const double t = 2.0 * std::sqrt (a) * (std::sin (w) / (2.0 * q));
    const double p = a + 1.0;
    const double m = a - 1.0;
    const double a0 = p + m * co + t;
    c.b0 = a * (p - m * co + t) / a0;
    c.b1 = 2.0 * a * (m - p * co) / a0;
    c.b2 = a * (p - m * co - t) / a0;
    c.a1 = 2.0 * (m + p * co) / a0;
    c.a2 = -((p + m * co - t) / a0);
    return c;
}

BiquadCoefficients designAllpass (double f, double q) noexcept
{
    if (! (f < 0.5))
        return passThrough;

    const double w = twoPi * f;
    const double alpha = std::sin (w) / (2.0 * q);
    const double co = std::cos (w);
    BiquadCoefficients c;
    c.b0 = (1.0 - alpha) / (1.0 + alpha);
    c.b1 = -2.0 * co / (1.0 + alpha);
    // The all-pass numerator is the denominator reversed: b2 = 1, and b0 equals the negated
    // added-sign a2.
    c.b2 = 1.0;
    c.a1 = 2.0 * co / (1.0 + alpha);
    c.a2 = -(1.0 - alpha) / (1.0 + alpha);
    return c;
}

FirstOrderCoefficients designOnePoleLowpass (double f) noexcept
{
    if (! (f < 0.5))
        return {};

    // The DC gain (b0 + b1) / (1 - a1) works out to 1 for any k; for example, f = 0.25 gives k =
    // 1, b0 = b1 = 0.5 and a1 = 0.
    const double k = std::tan (pi * f);
    FirstOrderCoefficients c;
    c.b0 = k / (1.0 + k);
    c.b1 = c.b0;
    c.a1 = (1.0 - k) / (1.0 + k);
    return c;
}

ThirdOrderCoefficients designBessel3Lowpass (double f) noexcept
{
    if (! (f < 0.5))
        return {};

    // 1.7556... rad/s is where the prototype 15 / (s³ + 6s² + 15s + 15) is 3 dB down.
    const double g = (1.0 / std::tan (pi * f)) * 1.7556723686812092;
    const double g2 = g * g;
    const double g3 = g2 * g;
    // The numerator coefficients add up to 120/d, and 1 - a1 - a2 - a3 also reduces to 120/d, so
    // the DC gain is exactly 1.
    const double d = g3 + 6.0 * g2 + 15.0 * g + 15.0;
    ThirdOrderCoefficients c;
    c.b0 = 15.0 / d;
    c.b1 = 45.0 / d;
    c.b2 = 45.0 / d;
    c.b3 = 15.0 / d;
    c.a1 = (3.0 * g3 + 6.0 * g2 - 15.0 * g - 45.0) / d;
    c.a2 = (-3.0 * g3 + 6.0 * g2 + 15.0 * g - 45.0) / d;
    c.a3 = (g3 - 6.0 * g2 + 15.0 * g - 15.0) / d;
    return c;
}

void designChebyshevSections (int sectionCount, double rippleDb, AnalogSection* sections) noexcept
{
    // A count below 1 writes nothing into sections.
    if (sectionCount < 1)
        return;

    const double n2 = 2.0 * sectionCount;
    // For example, rippleDb = 1 gives epsilon = sqrt(1.2589 - 1) = 0.5088.
    const double epsilon = std::sqrt (std::pow (10.0, rippleDb / 10.0) - 1.0);
    const double mu = std::asinh (1.0 / epsilon) / n2;

    for (int k = 1; k <= sectionCount; ++k)
    {
        // With two sections n2 = 4, so theta is π/8 for k = 1 and 3π/8 for k = 2.
        const double theta = (2.0 * k - 1.0) * halfPi / n2;
        // sigma is negative, which keeps every pole pair in the left half-plane.
        const double sigma = -std::sin (theta) * std::sinh (mu);
        const double omega = std::cos (theta) * std::cosh (mu);
        const double p = omega * omega + sigma * sigma;
        // The pole pair sits at sigma ± j·omega, p being its squared magnitude, so the denominator
        // is s² - 2σ·s + p.
        sections[k - 1] = AnalogSection { 0.0, 0.0, p, 1.0, -2.0 * sigma, p };
    }
}

BiquadCoefficients bilinearBiquad (const AnalogSection& s, double f) noexcept
{
    f = std::min (f, maxDesignFrequency);

    const double w = f * twoPi;
    // k = cot(π·f), the prewarp that puts s = j·1 exactly at f.
    const double k = 1.0 / std::tan (w / 2.0);
    const double k2 = k * k;
    // Dividing everything by d normalizes the leading denominator coefficient to 1.
    const double d = s.A2 * k2 + s.A1 * k + s.A0;
    BiquadCoefficients c;
    c.b0 = (s.B2 * k2 + s.B1 * k + s.B0) / d;
    c.b1 = 2.0 * (s.B0 - s.B2 * k2) / d;
    c.b2 = (s.B2 * k2 - s.B1 * k + s.B0) / d;
    c.a1 = -(2.0 * (s.A0 - s.A2 * k2) / d);
    c.a2 = -((s.A2 * k2 - s.A1 * k + s.A0) / d);
    return c;
}

FirstOrderCoefficients bilinearFirstOrder (const AnalogFirstOrderSection& s, double f) noexcept
{
    f = std::min (f, maxDesignFrequency);

    const double w = f * twoPi;
    const double k = 1.0 / std::tan (w / 2.0);
    const double d = s.A0 + k * s.A1;
    FirstOrderCoefficients c;
    c.b0 = (s.B0 + k * s.B1) / d;
    c.b1 = (s.B0 - k * s.B1) / d;
    c.a1 = -((s.A0 - k * s.A1) / d);
    return c;
}

} // namespace kavor
