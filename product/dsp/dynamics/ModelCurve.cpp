#include "ModelCurve.h"

#include "DoublePair.h"
#include "RatioTable.h"

#include <algorithm>
#include <cmath>

namespace kavor
{

ModelCurve::ModelCurve (double t, double knee, double ratio, bool kneeStartFlag) noexcept
{
    const double rq = std::floor (std::min (ratio, 10.9) * 10.0) / 10.0;
    threshold = t;
    inverseRatio = 1.0 / rq;
    row = std::clamp (static_cast<int32_t> (rq * 10.0 - 11.0), int32_t { 0 }, int32_t { ratioTableRowCount - 1 });
    scale = std::pow (1.0 / t, 1.0 / rq) * t;
    kneeEnd = (1.0 - 0.95 * knee) * t + t;

    kneeStart = 0.0;
    if (kneeStartFlag)
    {
        const double k = std::pow (3.0 * rq / (4.0 * rq - 1.0), 1.0 / (1.0 / rq - 1.0));
        kneeStart = t - (kneeEnd - t) / (k - 1.0);
        if (kneeStart < 0.0)
            kneeStart = 0.0;
    }

    // Past the fitted range the polynomial is meaningless (extrapolated it even goes negative and
    // would mute the channel), so a knee ending there lands on the exact power law instead.
    const RatioTableRow& r = ratioTable[row];
    const double d = kneeEnd - kneeStart;
    const double ye = kneeEnd <= r.xmax ? scale * polynomial (kneeEnd)
                                        : scale * std::pow (kneeEnd, inverseRatio);
    const double g = inverseRatio * (ye / kneeEnd) * d;
    k3 = -(3.0 * d - 4.0 * (ye - kneeStart) + g) / (d * d * d);
    k4 = (2.0 * d - 3.0 * (ye - kneeStart) + g) / (d * d * d * d);

    // The tail normally joins the polynomial where it last meets the power law. A knee that ends
    // beyond that point (high thresholds) hands over straight to the tail, so the tail starts at the
    // knee's end, from the knee's end level: the curve stays continuous and falling.
    double x0 = ratioTableTailStarts[row];
    double level = 0.0;
    if (kneeEnd > x0)
    {
        x0 = kneeEnd;
        level = ye;
    }
    else
    {
        level = scale * polynomial (x0);
    }

    tailStart = x0;
    const double v = std::sqrt ((level / (x0 * x0)) * (1.0 - inverseRatio));
    tailConstant = level / x0 - v;
    tailOffset = 1.0 / v - x0;
}

double ModelCurve::polynomial (double x) const noexcept
{
    const double* c = ratioTable[row].c;
    double p = c[ratioTableDegree];
    for (int i = ratioTableDegree - 1; i >= 0; --i)
        p = p * x + c[i];
    return p;
}

void ModelCurve::reductions (const double* in, double* out, int n) const noexcept
{
    if (inverseRatio == 1.0)
    {
        for (int i = 0; i < n; ++i)
            out[i] = 0.0;

        return;
    }

    // Locals, so the stores to out cannot be taken to change them.
    const double start = kneeStart, end = kneeEnd, tail = tailStart;
    const double* const c = ratioTable[row].c;
    const DoublePair one = DoublePair::both (1.0);

    // 0 up to the knee, 1 in it, 2 on the polynomial (and for a NaN, as there), 3 on the tail.
    const auto segment = [=] (double x) noexcept
    {
        if (x <= start)
            return 0;

        if (x < end)
            return 1;

        return x >= tail ? 3 : 2;
    };

    int i = 0;

    for (; i + 1 < n; i += 2)
    {
        const int first = segment (in[i]);

        if (first != segment (in[i + 1]))
        {
            out[i] = 1.0 - gain (in[i]);
            out[i + 1] = 1.0 - gain (in[i + 1]);
            continue;
        }

        if (first == 0)
        {
            out[i] = out[i + 1] = 0.0;
            continue;
        }

        const DoublePair x = DoublePair::loadTwo (in + i);
        DoublePair g;

        if (first == 1)
        {
            const DoublePair u = x - DoublePair::both (start);
            g = one + (DoublePair::both (k4) * u + DoublePair::both (k3)) * u * u * u / x;
        }
        else if (first == 3)
        {
            g = one / (x + DoublePair::both (tailOffset)) + DoublePair::both (tailConstant);
        }
        else
        {
            DoublePair p = DoublePair::both (c[ratioTableDegree]);

            for (int k = ratioTableDegree - 1; k >= 1; --k)
                p = p * x + DoublePair::both (c[k]);

            g = DoublePair::both (scale) * (DoublePair::both (c[0]) / x + p);
        }

        storeLanes (one - g, out + i, out + i + 1);
    }

    for (; i < n; ++i)
        out[i] = 1.0 - gain (in[i]);
}

} // namespace kavor
