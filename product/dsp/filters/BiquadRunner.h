#pragma once

#include "Biquad.h"
#include "DoublePair.h"

namespace kavor
{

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

// Two second-order sections, one in each lane of a register pair, with coefficients and states
// copied into locals for loops that run several stages per frame (BiquadRunner's two-lane form):
// either a StereoBiquad's channels or two separate Biquads, each lane with its own coefficients.
// step computes, lane by lane, exactly what processBlockTo does; store writes the states back.
struct BiquadPairRunner
{
    DoublePair b0, b1, b2, a1, a2;
    DoublePair s1, s2, t1, t2;

    explicit BiquadPairRunner (const StereoBiquad& f) noexcept
        : b0 (DoublePair::both (f.b0)), b1 (DoublePair::both (f.b1)), b2 (DoublePair::both (f.b2)),
          a1 (DoublePair::both (f.a1)), a2 (DoublePair::both (f.a2)), s1 (DoublePair::load (f.x1)),
          s2 (DoublePair::load (f.x2)), t1 (DoublePair::load (f.y1)), t2 (DoublePair::load (f.y2))
    {
    }

    BiquadPairRunner (const Biquad& l, const Biquad& r) noexcept
        : b0 (DoublePair::of (l.b0, r.b0)), b1 (DoublePair::of (l.b1, r.b1)), b2 (DoublePair::of (l.b2, r.b2)),
          a1 (DoublePair::of (l.a1, r.a1)), a2 (DoublePair::of (l.a2, r.a2)), s1 (DoublePair::of (l.x1, r.x1)),
          s2 (DoublePair::of (l.x2, r.x2)), t1 (DoublePair::of (l.y1, r.y1)), t2 (DoublePair::of (l.y2, r.y2))
    {
    }

    DoublePair step (DoublePair x) noexcept
    {
        const DoublePair y = b0 * x + b1 * s1 + b2 * s2 + a1 * t1 + a2 * t2;
        s2 = s1;
        s1 = x;
        t2 = t1;
        t1 = y;
        return y;
    }

    void store (StereoBiquad& f) const noexcept
    {
        s1.store (f.x1);
        s2.store (f.x2);
        t1.store (f.y1);
        t2.store (f.y2);
    }

    void store (Biquad& l, Biquad& r) const noexcept
    {
        storeLanes (s1, &l.x1, &r.x1);
        storeLanes (s2, &l.x2, &r.x2);
        storeLanes (t1, &l.y1, &r.y1);
        storeLanes (t2, &l.y2, &r.y2);
    }
};

} // namespace kavor
