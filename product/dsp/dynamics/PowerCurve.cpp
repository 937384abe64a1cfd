#include "PowerCurve.h"

#include "ModelCurve.h"

#include <cmath>

namespace kavor
{

namespace
{
    // Where the knee of a curve with gain ~ x^(1 - r) has to start so it never rises above unity.
    double powerKneeStart (double threshold, double width, double ratio) noexcept
    {
        const double s = threshold - width / (std::pow (3.0 / (ratio + 2.0), 1.0 / (1.0 - ratio)) - 1.0);
        return s < 0.0 ? 0.0 : s;
    }
}

double PowerCurve::kneeGain (double width, double r, double t, double x) noexcept
{
    const double ew = t + width;
    const double sw = powerKneeStart (t, width, r);

    if (x <= sw)
        return 1.0;

    if (x >= ew)
        return std::pow (x / t, 1.0 - r);

    const double mE = std::pow (ew / t, 1.0 - r);
    const double d = ew - sw;
    const double h = (2.0 - r) * mE * d;
    const double u = x - sw;
    return 1.0 + u * u * u / x * ((2.0 * d - 3.0 * (mE * ew - sw) + h) / (d * d * d * d) * u
                                  - (3.0 * d - 4.0 * (mE * ew - sw) + h) / (d * d * d));
}

PowerCurve::PowerCurve (double t, double knee, double r) noexcept
    : threshold (t), ratio (r)
{
    // Match the model curve at the threshold: in feedback an input at the threshold then settles
    // at the model's feed-forward output level there.
    const ModelCurve reference (t, knee, r, true);
    const double d = reference.gain (t);
    const double e = d * t;

    double width = 0.01 * t;
    if (kneeGain (0.01 * t, r, t, e) > d)
    {
        double lo = 0.01 * t;
        double hi = t;
        double h = kneeGain (t, r, t, e);

        // Plain bisection: the bracket halves each pass, about 17 passes to 1e-5 of the threshold.
        do
        {
            const double mid = (lo + hi) / 2.0;
            const double u = kneeGain (mid, r, t, e);
            if ((u - d) * (h - d) < 0.0)
            {
                lo = mid;
            }
            else
            {
                hi = mid;
                h = u;
            }
        }
        while (std::abs (lo - hi) > 1e-5 * t);

        width = (lo + hi) / 2.0;
    }

    kneeEnd = t + width;
    kneeStart = powerKneeStart (t, width, r);
    const double mE = std::pow (kneeEnd / t, 1.0 - r);
    const double dk = kneeEnd - kneeStart;
    const double h = (2.0 - r) * mE * dk;
    k3 = -(3.0 * dk - 4.0 * (mE * kneeEnd - kneeStart) + h) / (dk * dk * dk);
    k4 = (2.0 * dk - 3.0 * (mE * kneeEnd - kneeStart) + h) / (dk * dk * dk * dk);
}

} // namespace kavor
