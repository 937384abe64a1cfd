#pragma once

#include "FilterCoefficients.h"

namespace kavor
{

// One-channel second-order section. The fields are public because neighbouring stages read
// the state directly (current value, steady-state seeding).
struct Biquad : BiquadFields<double>
{
    // src and dst may be the same array; count >= 1.
    void processBlockTo (const double* src, double* dst, int count) noexcept;

    // Runs the section without writing output; afterwards y1 is the last output.
    void advance (const double* data, int count) noexcept;
};

// A section's coefficients and state copied into locals, for loops that run several stages per
// sample: the state stays in registers, and nothing written to a block can be taken to alias it.
// step computes exactly what processBlockTo does; store writes the state back.
struct BiquadRunner
{
    double b0, b1, b2, a1, a2;
    double s1, s2, t1, t2;

    explicit BiquadRunner (const Biquad& b) noexcept
        : b0 (b.b0), b1 (b.b1), b2 (b.b2), a1 (b.a1), a2 (b.a2), s1 (b.x1), s2 (b.x2), t1 (b.y1), t2 (b.y2)
    {
    }

    double step (double x) noexcept
    {
        const double y = b0 * x + b1 * s1 + b2 * s2 + a1 * t1 + a2 * t2;
        s2 = s1;
        s1 = x;
        t2 = t1;
        t1 = y;
        return y;
    }

    void store (Biquad& b) const noexcept
    {
        b.x1 = s1;
        b.x2 = s2;
        b.y1 = t1;
        b.y2 = t2;
    }
};

} // namespace kavor
