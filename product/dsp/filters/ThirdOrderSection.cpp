/*
 * Runs the third-order recursion over a block: the states go into locals, shift once per sample
 * and are stored back; each x is read before dst[i] is written, so the two arrays may be the same.
 */
#include "ThirdOrderSection.h"

namespace kavor
{

void ThirdOrderSection::processBlockTo (const double* src, double* dst, int count) noexcept
{
    double s1 = x1, s2 = x2, s3 = x3, t1 = y1, t2 = y2, t3 = y3;

    for (int i = 0; i < count; ++i)
    {
        const double x = src[i];
        const double y = b0 * x + b1 * s1 + b2 * s2 + b3 * s3 + a1 * t1 + a2 * t2 + a3 * t3;
        s3 = s2;
        s2 = s1;
        s1 = x;
        t3 = t2;
        t2 = t1;
        t1 = y;
        dst[i] = y;
    }

    x1 = s1;
    x2 = s2;
    x3 = s3;
    y1 = t1;
    y2 = t2;
    y3 = t3;
}

} // namespace kavor
