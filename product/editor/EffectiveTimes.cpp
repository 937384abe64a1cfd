#include "product/editor/EffectiveTimes.h"

#include <algorithm>
#include <cmath>

namespace
{
    const double lnTenth = std::log (0.1);

    double level (double wa, double ta, double wb, double tb, double t) noexcept
    {
        return wa * std::exp (-t / ta) + wb * std::exp (-t / tb) - 0.1;
    }

    /** The time t where wa e^(-t/ta) + wb e^(-t/tb) = 0.1, weights summing to 1, times above 0. */
    double solve (double wa, double ta, double wb, double tb, double tolerance) noexcept
    {
        // Newton from t = ta, at most 10 steps.
        double t = ta;
        double next = t;
        bool usable = true;

        for (int step = 0; step < 10; ++step)
        {
            const double f = level (wa, ta, wb, tb, t);
            const double slope = -(wa / ta) * std::exp (-t / ta) - (wb / tb) * std::exp (-t / tb);
            next = t - f / slope;

            if (! std::isfinite (next) || next < 0.0)
            {
                usable = false;
                break;
            }

            if (std::abs (next - t) < tolerance)
                break;

            t = next;
        }

        // At t = ln 10 x the longer time every term is at most 0.1 x its weight, so the sum is at
        // most 0.1: the root lies in [0, hi]. Newton's answer stands when it is a good root.
        const double hi = -lnTenth * std::max (ta, tb);

        if (usable && next <= hi && std::abs (level (wa, ta, wb, tb, next)) < 1.0e-6)
            return next;

        double lo = 0.0, top = hi;

        for (int i = 0; i < 100 && top - lo > 1.0e-12 * hi; ++i)
        {
            const double mid = 0.5 * (lo + top);
            (level (wa, ta, wb, tb, mid) > 0.0 ? lo : top) = mid;
        }

        return 0.5 * (lo + top);
    }

    bool allFinite (double a, double b, double c, double d) noexcept
    {
        return std::isfinite (a) && std::isfinite (b) && std::isfinite (c) && std::isfinite (d);
    }
}

namespace EffectiveTimes
{
    double effectiveReleaseTime (double a, double b, double t1, double t2) noexcept
    {
        const double s = a + b;

        if (! allFinite (a, b, t1, t2) || s <= 0.0 || a < 0.0 || b < 0.0 || t1 <= 0.0 || t2 <= 0.0)
            return 0.0;

        return solve (a / s, t1, b / s, t2, 0.0001) / -lnTenth;
    }

    double effectiveAttackTime (double m, double ta, double ts) noexcept
    {
        if (m == 1.0)
            return ta;

        if (m == 0.0)
            return ts;

        if (! allFinite (m, ta, ts, 0.0) || m < 0.0 || m > 1.0 || ta <= 0.0 || ts <= 0.0)
            return 0.0;

        return solve (m, ta, 1.0 - m, ts, 0.00001) / -lnTenth;
    }
}
