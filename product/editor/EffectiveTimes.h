#pragma once

/**
    The single time constant that a two-stage envelope behaves like, shown as a ring on the
    attack and release knobs in dual-stage mode: the T for which e^(-t/T) falls to 0.1 at the time
    t where the weighted sum of the two stages falls to 0.1.

    The root is found by Newton's method from the first stage's time. For weights far apart in
    time (one stage already gone at the start) Newton's step shoots far out and the exponentials
    overflow; the root then comes from bisection of a bracket that always holds it, so the result
    is always finite and lies between the two stage times.
*/
namespace EffectiveTimes
{
    /** Stage weights a and b (levels, not normalised) and stage times T1 and T2 in seconds;
        0 when a + b is not above 0 or an input is not finite. */
    double effectiveReleaseTime (double a, double b, double t1, double t2) noexcept;

    /** Mix m of the attack stage (1 - m of the secondary stage), times in seconds. */
    double effectiveAttackTime (double m, double ta, double ts) noexcept;
}
