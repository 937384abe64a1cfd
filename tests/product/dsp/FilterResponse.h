#pragma once

// Independent references for filter tests: transfer functions evaluated directly with complex
// arithmetic, and roots of the denominators, so the designs are checked against the maths rather
// than against themselves.

#include <algorithm>
#include <cmath>
#include <complex>

namespace kavor::test
{

using Complex = std::complex<double>;

constexpr double testPi = 3.14159265358979323846;

// Feedback coefficients carry the adding sign: H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 - a1 z^-1 - a2 z^-2).
inline Complex digitalResponse (double b0, double b1, double b2, double a1, double a2, double f)
{
    const Complex zi = std::polar (1.0, -2.0 * testPi * f);
    return (b0 + b1 * zi + b2 * zi * zi) / (1.0 - a1 * zi - a2 * zi * zi);
}

inline Complex digitalResponse3 (double b0, double b1, double b2, double b3,
                                 double a1, double a2, double a3, double f)
{
    const Complex zi = std::polar (1.0, -2.0 * testPi * f);
    return (b0 + zi * (b1 + zi * (b2 + zi * b3))) / (1.0 - zi * (a1 + zi * (a2 + zi * a3)));
}

inline Complex digitalResponse1 (double b0, double b1, double a1, double f)
{
    const Complex zi = std::polar (1.0, -2.0 * testPi * f);
    return (b0 + b1 * zi) / (1.0 - a1 * zi);
}

// Any second-order section or coefficient set with public b0, b1, b2, a1, a2 (adding sign).
template <typename Section>
Complex sectionResponse (const Section& s, double f)
{
    return digitalResponse (s.b0, s.b1, s.b2, s.a1, s.a2, f);
}

// Product of the responses of a cascade's sections (anything with getSectionCount and section).
template <typename Cascade>
Complex cascadeResponse (const Cascade& cascade, double f)
{
    Complex h (1.0, 0.0);

    for (int i = 0; i < cascade.getSectionCount(); ++i)
        h *= sectionResponse (cascade.section (i), f);

    return h;
}

// A section's gain at 0 Hz, written out rather than asked of the section under test.
template <typename Section>
double dcGain (const Section& s)
{
    return (s.b0 + s.b1 + s.b2) / (1.0 - s.a1 - s.a2);
}

// Where the bilinear transform prewarped to the corner fc maps the digital frequency f on the
// analog axis (s = j·1 at fc).
inline double prewarped (double f, double fc)
{
    return std::tan (testPi * f) / std::tan (testPi * fc);
}

// Largest pole radius of z² - a1 z - a2 (adding-sign convention).
inline double largestPoleRadius (double a1, double a2)
{
    const Complex disc = std::sqrt (Complex (a1 * a1 + 4.0 * a2, 0.0));
    const Complex p1 = (a1 + disc) * 0.5;
    const Complex p2 = (a1 - disc) * 0.5;
    return std::max (std::abs (p1), std::abs (p2));
}

} // namespace kavor::test
