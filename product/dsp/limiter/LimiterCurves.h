#pragma once

#include "Decibels.h"

#include <algorithm>
#include <cmath>

namespace kavor
{

// The limiter's instantaneous ceiling: unity up to the knee start, then a polynomial bend that
// lands on the ceiling with zero slope at the knee end, then ceiling / level.
struct SoftCeilingCurve
{
    double ceiling = 1.0;
    double kneeFraction = decibelsToGain (-1.5);
    double kneeStart = ceiling * kneeFraction;
    double kneeEnd = (2.0 - kneeFraction) * ceiling;
    double halfWidth = (kneeEnd - kneeStart) / 2.0;
    double inverseHalfWidth = 1.0 / halfWidth; // keeps the division out of the per-sample path
};

// Gain that takes level x (in units of the threshold) under the ceiling; odd-symmetric in x.
inline double softCeiling (const SoftCeilingCurve& curve, double x) noexcept
{
    const double level = std::abs (x);

    if (level < curve.kneeStart)
        return 1.0;

    if (level > curve.kneeEnd)
        return curve.ceiling / level;

    const double a = x < 0.0 ? -curve.kneeStart : curve.kneeStart;
    const double u = (x - a) * curve.inverseHalfWidth;
    const double u2 = u * u;
    const double u4 = u2 * u2;
    const double u6 = u4 * u2;
    const double u8 = u4 * u4;
    const double u10 = u8 * u2;
    const double shape = 1.0 - 89.0 / 512.0 * u4 + 145.0 / 2048.0 * u6 - 95.0 / 8192.0 * u8 + 23.0 / 32768.0 * u10;
    const double y = a + curve.halfWidth * u * shape;
    return y / x;
}

// Smooth minimum of the running gain c and a stage gain d: the plain minimum while both are at
// unity or above, a curved join that widens as the gains fall towards k0 (-3 dB) and below.
inline double softMinimum (double c, double d, double k0) noexcept
{
    const double m = std::min (c, d);
    const double f = m >= 1.0 ? 1.0 : (m <= k0 ? k0 : m);
    const double l = d / c;

    if (l <= f)
        return d;

    if (l >= 2.0 - f)
        return c;

    const double lf = l + f;
    return c * (lf * lf / 4.0 - l) / (f - 1.0);
}

} // namespace kavor
