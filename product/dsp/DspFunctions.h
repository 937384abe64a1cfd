#pragma once

#include "DoublePair.h"
#include "DspBlocks.h"
#include "filters/FilterCoefficients.h"

namespace kavor
{

namespace padeTanhDetail
{
    constexpr double joint = 5.187452781;
    constexpr double tailSlope = 0.0003297531093614757;
    constexpr double tailValue = 1.0000724063967288;

    inline double rational (double x) noexcept
    {
        const double x2 = x * x;
        const double x4 = x2 * x2;
        const double x6 = x4 * x2;
        return x * (x6 + 378.0 * x4 + 17325.0 * x2 + 135135.0) / (28.0 * x6 + 3150.0 * x4 + 62370.0 * x2 + 135135.0);
    }

    // The rational form of both lanes at once, lane by lane the same operations.
    inline DoublePair rational (DoublePair x) noexcept
    {
        const DoublePair x2 = x * x;
        const DoublePair x4 = x2 * x2;
        const DoublePair x6 = x4 * x2;
        const auto c = [] (double v) { return DoublePair::both (v); };
        return x * (x6 + c (378.0) * x4 + c (17325.0) * x2 + c (135135.0))
               / (c (28.0) * x6 + c (3150.0) * x4 + c (62370.0) * x2 + c (135135.0));
    }
} // namespace padeTanhDetail

// [7/6] Padé approximant of tanh up to |x| = 5.187452781, continued by straight lines with the
// same value and slope, so it is odd, continuous and rises slowly without bound.
inline double padeTanh (double x) noexcept
{
    using namespace padeTanhDetail;

    if (x > joint)
        return (x - joint) * tailSlope + tailValue;

    if (x < -joint)
        return (x + joint) * tailSlope - tailValue;

    return rational (x);
}

// Both values of a pair through padeTanh; the pair shares the rational form when both lie inside.
inline DoublePair padeTanhPair (DoublePair pair) noexcept
{
    using namespace padeTanhDetail;
    const double l = pair.left();
    const double r = pair.right();
    const double high = l > r ? l : r;
    const double low = l < r ? l : r;

    if (high <= joint && low >= -joint)
        return rational (pair);

    return DoublePair::of (padeTanh (l), padeTanh (r));
}

inline StereoFrame padeTanhPair (StereoFrame pair) noexcept
{
    return padeTanhPair (DoublePair::load (pair)).frame();
}

// One-pole low-pass whose step response reaches 99 % after about the given time;
// pass-through when the corner would reach Nyquist.
FirstOrderCoefficients onePoleFromTime (double timeSeconds, double sampleRate) noexcept;

} // namespace kavor
