#include "Biquad.h"

namespace kavor
{

namespace
{
    // State in locals: the recursion is latency bound, so the point is keeping it in registers.
    template <bool writeOutput>
    void runSection (Biquad& f, const double* src, double* dst, int count) noexcept
    {
        double s1 = f.x1, s2 = f.x2, t1 = f.y1, t2 = f.y2;

        for (int i = 0; i < count; ++i)
        {
            const double x = src[i];
            const double y = f.b0 * x + f.b1 * s1 + f.b2 * s2 + f.a1 * t1 + f.a2 * t2;
            s2 = s1;
            s1 = x;
            t2 = t1;
            t1 = y;

            if (writeOutput)
                dst[i] = y;
        }

        f.x1 = s1;
        f.x2 = s2;
        f.y1 = t1;
        f.y2 = t2;
    }
} // namespace

void Biquad::processBlockTo (const double* src, double* dst, int count) noexcept
{
    runSection<true> (*this, src, dst, count);
}

void Biquad::advance (const double* data, int count) noexcept
{
    runSection<false> (*this, data, nullptr, count);
}

} // namespace kavor
