#pragma once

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

} // namespace kavor
