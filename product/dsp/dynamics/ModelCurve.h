#pragma once

#include "RatioTable.h"

#include <cstdint>

namespace kavor
{

// Static curve of the feed-forward compressor: a soft knee, then the stored polynomial model of the
// output level for the ratio (with its ripple), then a hyperbolic tail. A plain value: the channel
// copies it; gain() is a handful of multiplications and never allocates.
class ModelCurve
{
public:
    // threshold is linear, knee 0..1, ratio is cut to one decimal (1.1..10.9; below 1.1 the curve is
    // unity). With kneeStartFlag the knee starts where a power law's knee would, else at silence.
    ModelCurve (double threshold, double knee, double ratio, bool kneeStartFlag) noexcept;

    double gain (double x) const noexcept;

    double getThreshold() const noexcept      { return threshold; }
    double getInverseRatio() const noexcept   { return inverseRatio; }
    double getScale() const noexcept          { return scale; }
    int32_t getRow() const noexcept           { return row; }
    double getKneeStart() const noexcept      { return kneeStart; }
    double getKneeEnd() const noexcept        { return kneeEnd; }
    double getK3() const noexcept             { return k3; }
    double getK4() const noexcept             { return k4; }
    double getTailStart() const noexcept      { return tailStart; }
    double getTailOffset() const noexcept     { return tailOffset; }
    double getTailConstant() const noexcept   { return tailConstant; }

private:
    double polynomial (double x) const noexcept;

    double threshold;
    double inverseRatio;
    double scale;
    int32_t row;
    double kneeEnd;
    double kneeStart;
    double k3;
    double k4;
    double tailStart;
    double tailOffset;
    double tailConstant;
};

// Inline: it runs per detector sample, several times per sample inside the feedback solve.
inline double ModelCurve::gain (double x) const noexcept
{
    if (inverseRatio == 1.0)
        return 1.0;

    if (x <= kneeStart)
        return 1.0;

    if (x < kneeEnd)
    {
        const double u = x - kneeStart;
        return 1.0 + (k4 * u + k3) * u * u * u / x;
    }

    if (x >= tailStart)
        return 1.0 / (x + tailOffset) + tailConstant;

    // m · P(x) / x, the constant term divided out so the sum stays well scaled.
    const double* c = ratioTable[row].c;
    double p = c[ratioTableDegree];
    for (int i = ratioTableDegree - 1; i >= 1; --i)
        p = p * x + c[i];
    return scale * (c[0] / x + p);
}

} // namespace kavor
