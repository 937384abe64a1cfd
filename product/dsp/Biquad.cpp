#include "Biquad.h"

namespace kavor
{

void Biquad::processBlockTo (const double* src, double* dst, int count) noexcept
{
    // State in locals: the recursion is latency bound, so the point is keeping it in registers.
    double s1 = x1, s2 = x2, t1 = y1, t2 = y2;

    for (int i = 0; i < count; ++i)
    {
        const double x = src[i];
        const double y = b0 * x + b1 * s1 + b2 * s2 + a1 * t1 + a2 * t2;
        s2 = s1;
        s1 = x;
        t2 = t1;
        t1 = y;
        dst[i] = y;
    }

    x1 = s1;
    x2 = s2;
    y1 = t1;
    y2 = t2;
}

void Biquad::advance (const double* data, int count) noexcept
{
    double s1 = x1, s2 = x2, t1 = y1, t2 = y2;

    for (int i = 0; i < count; ++i)
    {
        const double x = data[i];
        const double y = b0 * x + b1 * s1 + b2 * s2 + a1 * t1 + a2 * t2;
        s2 = s1;
        s1 = x;
        t2 = t1;
        t1 = y;
    }

    x1 = s1;
    x2 = s2;
    y1 = t1;
    y2 = t2;
}

} // namespace kavor
