#include "DspFunctions.h"

#include "FilterDesign.h"

namespace kavor
{

namespace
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
}

double padeTanh (double x) noexcept
{
    if (x > joint)
        return (x - joint) * tailSlope + tailValue;

    if (x < -joint)
        return (x + joint) * tailSlope - tailValue;

    return rational (x);
}

StereoFrame padeTanhPair (StereoFrame pair) noexcept
{
    const double high = pair.left > pair.right ? pair.left : pair.right;
    const double low = pair.left < pair.right ? pair.left : pair.right;

    if (high <= joint && low >= -joint)
        return { rational (pair.left), rational (pair.right) };

    return { padeTanh (pair.left), padeTanh (pair.right) };
}

FirstOrderCoefficients onePoleFromTime (double timeSeconds, double sampleRate) noexcept
{
    // 0.732936 = ln(100) / 2π to six digits.
    return designOnePoleLowpass (0.732936 / timeSeconds / sampleRate);
}

} // namespace kavor
