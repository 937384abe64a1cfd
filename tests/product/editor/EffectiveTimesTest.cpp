#include "product/editor/EffectiveTimes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    /** The weighted two-stage level at time t, minus the 10 % it is solved for. */
    double residual (double wa, double ta, double wb, double tb, double t)
    {
        return wa * std::exp (-t / ta) + wb * std::exp (-t / tb) - 0.1;
    }
}

TEST (EffectiveTimes, OneStageAloneGivesItsOwnTime)
{
    // With one weight zero the decay is a single exponential: its 10 % time is T ln 10, so the
    // effective time is T itself. The first row made Newton's step overflow to inf/NaN.
    struct Case { double a, b, t1, t2, expected; };
    const Case cases[] = {
        { 0.0, 0.5, 1.0, 0.01, 0.01 },
        { 0.0, 1.0, 2.0, 0.005, 0.005 },
        { 0.7, 0.0, 0.3, 5.0, 0.3 },
        { 0.4, 0.6, 0.2, 0.2, 0.2 },
    };

    for (const auto& c : cases)
    {
        const auto t = EffectiveTimes::effectiveReleaseTime (c.a, c.b, c.t1, c.t2);
        ASSERT_TRUE (std::isfinite (t)) << c.a << " " << c.b << " " << c.t1 << " " << c.t2;
        EXPECT_NEAR (t, c.expected, c.expected * 1.0e-3) << c.a << " " << c.b << " " << c.t1 << " " << c.t2;
    }
}

TEST (EffectiveTimes, MixedStagesReachTenPercentAtTheirTime)
{
    // The answer T satisfies: the normalised two-stage level is 0.1 at t = T ln 10, and T lies
    // between the stage times. Checked on a grid including weights and times far apart.
    const double weights[] = { 0.001, 0.1, 0.5, 0.9, 0.999 };
    const double times[] = { 0.0005, 0.01, 1.0, 10.0 };

    for (double w : weights)
        for (double t1 : times)
            for (double t2 : times)
            {
                const auto t = EffectiveTimes::effectiveReleaseTime (w, 1.0 - w, t1, t2);
                ASSERT_TRUE (std::isfinite (t));
                EXPECT_GE (t, std::min (t1, t2) * 0.999);
                EXPECT_LE (t, std::max (t1, t2) * 1.001);
                EXPECT_NEAR (residual (w, t1, 1.0 - w, t2, t * std::log (10.0)), 0.0, 1.0e-4)
                    << w << " " << t1 << " " << t2;
            }
}

TEST (EffectiveTimes, EdgesAndAttackForm)
{
    EXPECT_EQ (EffectiveTimes::effectiveReleaseTime (0.0, 0.0, 1.0, 0.1), 0.0);
    EXPECT_EQ (EffectiveTimes::effectiveReleaseTime (NAN, 0.5, 1.0, 0.1), 0.0);
    EXPECT_EQ (EffectiveTimes::effectiveAttackTime (1.0, 0.02, 0.3), 0.02);
    EXPECT_EQ (EffectiveTimes::effectiveAttackTime (0.0, 0.02, 0.3), 0.3);

    const auto t = EffectiveTimes::effectiveAttackTime (0.25, 0.001, 0.149);
    ASSERT_TRUE (std::isfinite (t));
    EXPECT_NEAR (residual (0.25, 0.001, 0.75, 0.149, t * std::log (10.0)), 0.0, 1.0e-5);
}
