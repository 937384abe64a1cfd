#pragma once

#include <cmath>

namespace kavor
{

// Exact power-law static curve with a soft knee: gain (x/T)^(1 - r). Inside a feedback loop it gives
// the ratio r; its knee width is chosen so that at the threshold it matches the model curve.
// A plain value: the channel copies it; gain() costs at most one power function.
class PowerCurve
{
public:
    // threshold is linear, knee 0..1, ratio not inverted.
    PowerCurve (double threshold, double knee, double ratio) noexcept;

    double gain (double x) const noexcept;

    // Gain of a power curve whose knee ends at threshold + width (used to fit the width).
    static double kneeGain (double width, double ratio, double threshold, double x) noexcept;

    double getThreshold() const noexcept    { return threshold; }
    double getRatio() const noexcept        { return ratio; }
    double getKneeStart() const noexcept    { return kneeStart; }
    double getKneeEnd() const noexcept      { return kneeEnd; }
    double getK3() const noexcept           { return k3; }
    double getK4() const noexcept           { return k4; }

private:
    double threshold;
    double ratio;
    double kneeStart;
    double kneeEnd;
    double k3;
    double k4;
};

// Inline: it runs per detector sample, several times per sample inside the feedback solve.
inline double PowerCurve::gain (double x) const noexcept
{
    if (x <= kneeStart)
        return 1.0;

    if (x < kneeEnd)
    {
        const double u = x - kneeStart;
        return 1.0 + (k4 * u + k3) * u * u * u / x;
    }

    return std::pow (x / threshold, 1.0 - ratio);
}

} // namespace kavor
