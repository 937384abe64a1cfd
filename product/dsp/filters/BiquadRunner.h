#pragma once

#include "Biquad.h"
#include "DoublePair.h"

namespace kavor
{

// A second-order recursion with coefficients and states of one lane type (double, or DoublePair
// for two lanes) in locals: the state stays in registers, and nothing written to a block can be
// taken to alias it. step computes exactly what processBlockTo does.
template <typename Lane>
struct BiquadStep
{
    Lane b0, b1, b2, a1, a2;
    Lane s1, s2, t1, t2;

    Lane step (Lane x) noexcept
    {
        const Lane y = b0 * x + b1 * s1 + b2 * s2 + a1 * t1 + a2 * t2;
        s2 = s1;
        s1 = x;
        t2 = t1;
        t1 = y;
        return y;
    }
};

// One Biquad's coefficients and state, for loops that run several stages per sample; store
// writes the state back.
struct BiquadRunner : BiquadStep<double>
{
    explicit BiquadRunner (const Biquad& b) noexcept
        : BiquadStep<double> { b.b0, b.b1, b.b2, b.a1, b.a2, b.x1, b.x2, b.y1, b.y2 }
    {
    }

    void store (Biquad& b) const noexcept
    {
        b.x1 = s1;
        b.x2 = s2;
        b.y1 = t1;
        b.y2 = t2;
    }
};

// Two second-order sections, one in each lane of a register pair, for loops that run several
// stages per frame: either a StereoBiquad's channels or two separate Biquads, each lane with its
// own coefficients. store writes the states back.
struct BiquadPairRunner : BiquadStep<DoublePair>
{
    explicit BiquadPairRunner (const StereoBiquad& f) noexcept
        : BiquadStep<DoublePair> { DoublePair::both (f.b0), DoublePair::both (f.b1), DoublePair::both (f.b2),
                                   DoublePair::both (f.a1), DoublePair::both (f.a2), DoublePair::load (f.x1),
                                   DoublePair::load (f.x2), DoublePair::load (f.y1), DoublePair::load (f.y2) }
    {
    }

    BiquadPairRunner (const Biquad& l, const Biquad& r) noexcept
        : BiquadStep<DoublePair> { DoublePair::of (l.b0, r.b0), DoublePair::of (l.b1, r.b1), DoublePair::of (l.b2, r.b2),
                                   DoublePair::of (l.a1, r.a1), DoublePair::of (l.a2, r.a2), DoublePair::of (l.x1, r.x1),
                                   DoublePair::of (l.x2, r.x2), DoublePair::of (l.y1, r.y1), DoublePair::of (l.y2, r.y2) }
    {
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
