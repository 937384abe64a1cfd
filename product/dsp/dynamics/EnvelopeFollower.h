#pragma once

#include "DspBlocks.h"
#include "filters/Biquad.h"
#include "filters/BiquadRunner.h"
#include "filters/FirstOrderSection.h"

namespace kavor
{

// Turns a level (or a static gain reduction) into an envelope with attack and release. Single
// stage: one state, the attack and release filters blended by a smoothstep of how far the input
// lies above the envelope. Dual stage: a second, slow state charges during long attacks and
// releases slowly.
class EnvelopeFollower
{
public:
    EnvelopeFollower() noexcept;

    // Coefficients from normalised attack, release and low-pass frequencies; every running state,
    // the secondary settings and the smoothing sections are left alone.
    void design (double attackFrequency, double releaseFrequency, double lowpassFrequency,
                 double shape, double relax) noexcept;

    // Everything design sets, copied from another follower.
    void copyCoefficientsFrom (const EnvelopeFollower& other) noexcept;

    // Secondary (slow) stage: exact one-pole coefficients and the share of the attack the main
    // state takes.
    void setSecondary (double attackCoefficient, double releaseCoefficient, double mix) noexcept;

    // Ends the secondary stage without a step in the envelope: its charge joins the main state,
    // so that a secondary stage started again starts from 0 while the reduction goes on where
    // the two stages left it. The attack and release sections then continue from the main
    // state, as if their input had rested there: neither the dual stage nor the feedback
    // channel's steps run them, so what they hold may be from long ago.
    void mergeSecondaryState() noexcept;

    // The two meter smoothers (0.3 s), advanced only in dual-stage mode.
    void setSmoothing (const FirstOrderCoefficients& c) noexcept;

    void processSingleStage (MonoBlock& block) noexcept;
    void processDualStage (MonoBlock& block) noexcept;

    // The same followers (post low-pass included) over count values handed over one at a time,
    // so a caller can fuse its own per-sample work before and after into the same pass:
    // input (i) supplies value i, output (i, y) takes the result.
    template <typename Input, typename Output>
    void runSingleStage (int count, Input input, Output output) noexcept;
    template <typename Input, typename Output>
    void runDualStage (int count, Input input, Output output) noexcept;

    // Single-sample steps for the feedback solve: exact one-pole coefficients, no post low-pass.
    // The step forms store the new state, the try forms only return the new envelope.
    double stepSingle (double x, bool attackForced) noexcept;
    double trySingle (double x, bool attackForced) const noexcept;
    double stepDual (double x, bool attackForced) noexcept;
    double tryDual (double x, bool attackForced) const noexcept;

    // What the try steps read, copied out so a solver can keep it in registers across its
    // iterations: the states change only when a step is committed.
    struct TrialState
    {
        double state, secondaryState;
        double ka, kr, ka2, kr2, relax, mix;
        double width;
        double c[8];
    };

    TrialState trialState() const noexcept
    {
        return { state, secondaryState, attackCoefficient, releaseCoefficient, secondaryAttackCoefficient,
                 secondaryReleaseCoefficient, relax, secondaryMix, width,
                 { smoothstepCoefficients[0], smoothstepCoefficients[1], smoothstepCoefficients[2],
                   smoothstepCoefficients[3], smoothstepCoefficients[4], smoothstepCoefficients[5],
                   smoothstepCoefficients[6], smoothstepCoefficients[7] } };
    }

    // 0 below 0, 1 above the width, the order-7 smoothstep of u / width in between.
    double smoothstep (double u) const noexcept { return smoothstepOf (u, width, smoothstepCoefficients); }

    static double smoothstepOf (double u, double width, const double* c) noexcept
    {
        // Branches on purpose: the ends are the common case and predictable, and a taken end
        // keeps the polynomial off the follower's sample-to-sample chain.
        if (u < 0.0)
            return 0.0;

        if (u > width)
            return 1.0;

        const double u2 = u * u;
        const double u4 = u2 * u2;
        const double u8 = u4 * u4;
        return u8 * (c[0] + u * (c[1] + u * (c[2] + u * (c[3] + u * (c[4] + u * (c[5] + u * (c[6] + u * c[7])))))));
    }

    void reset() noexcept;
    void copyStateFrom (const EnvelopeFollower& other) noexcept;

    double getState() const noexcept { return state; }
    double getSecondaryState() const noexcept { return secondaryState; }
    double getSmoothedMain() const noexcept { return mainSmoothing.y1; }
    double getSmoothedSecondary() const noexcept { return secondarySmoothing.y1; }
    double getAttackCoefficient() const noexcept { return attackCoefficient; }
    double getReleaseCoefficient() const noexcept { return releaseCoefficient; }
    double getRelax() const noexcept { return relax; }
    double getWidth() const noexcept { return width; }

    // The single-stage follower with a section in front of it (the detector low-pass), all in
    // one pass; the same result as running the section over the block and then
    // processSingleStage.
    void processSingleStageAfter (Biquad& pre, MonoBlock& block) noexcept;

    // The feedback channel runs it over its gain block itself.
    Biquad& getPostLowpass() noexcept { return postLowpass; }
    const Biquad& getPostLowpass() const noexcept { return postLowpass; }
    const FirstOrderSection& getAttackSection() const noexcept { return attackSection; }
    const FirstOrderSection& getReleaseSection() const noexcept { return releaseSection; }

    static constexpr double defaultWidth = 0.025;
    static constexpr double defaultSecondaryMix = 0.9;

private:
    // Runs two channels' fast stages in one pass, a channel in each lane.
    friend class SidechainDetector;

    struct DualStep
    {
        double main;
        double secondary;
    };

    // What a dual step reads besides the states; the block loop keeps a copy in locals.
    struct DualCoefficients
    {
        double ka, kr, ka2, kr2, relax, mix;
    };

    DualCoefficients dualCoefficients() const noexcept
    {
        return { attackCoefficient, releaseCoefficient, secondaryAttackCoefficient, secondaryReleaseCoefficient, relax,
                 secondaryMix };
    }

    static DualStep dualStepWith (const DualCoefficients& k, double m, double q, double x, double s,
                                  bool targetsNeedEnvelope) noexcept;

    DualStep dualStep (double x, double s, bool targetsNeedEnvelope) const noexcept;
    // The same step from given states (the block loop keeps them in locals).
    DualStep dualStepFrom (double m, double q, double x, double s, bool targetsNeedEnvelope) const noexcept;

    void setWidth (double newWidth) noexcept;

    double attackCoefficient = 0.0;
    double releaseCoefficient = 0.0;
    double state = 0.0;
    Biquad postLowpass;
    FirstOrderSection attackSection;
    FirstOrderSection releaseSection;
    double relax = 1.0;
    double width = defaultWidth;
    double smoothstepCoefficients[8] {};
    double secondaryAttackCoefficient = 0.0;
    double secondaryReleaseCoefficient = 0.0;
    double secondaryState = 0.0;
    double secondaryMix = defaultSecondaryMix;
    FirstOrderSection mainSmoothing;
    FirstOrderSection secondarySmoothing;
};

// Per-sample steps inline: the feedback solve calls them several times per sample.

inline EnvelopeFollower::DualStep EnvelopeFollower::dualStep (double x, double s, bool targetsNeedEnvelope) const noexcept
{
    return dualStepFrom (state, secondaryState, x, s, targetsNeedEnvelope);
}

inline EnvelopeFollower::DualStep EnvelopeFollower::dualStepFrom (double m, double q, double x, double s,
                                                                  bool targetsNeedEnvelope) const noexcept
{
    return dualStepWith (dualCoefficients(), m, q, x, s, targetsNeedEnvelope);
}

inline EnvelopeFollower::DualStep EnvelopeFollower::dualStepWith (const DualCoefficients& k, double m, double q,
                                                                  double x, double s, bool targetsNeedEnvelope) noexcept
{
    const double ka = k.ka;
    const double kr = k.kr;
    const double ka2 = k.ka2;
    const double kr2 = k.kr2;

    // Release targets: each state decays toward its share of x·relax.
    double tm = 0.0, tq = 0.0;

    if (k.relax != 0.0 && ! (targetsNeedEnvelope && m + q == 0.0))
    {
        tm = kr2 * x / (kr + kr2) * k.relax;
        tq = kr * x / (kr + kr2) * k.relax;
    }

    DualStep next;
    next.secondary = q + s * ka2 * (x - q) + (1.0 - s) * kr2 * (tq - q);
    next.main = m + s * ka * (k.mix * (x - q) - m) - s * ka2 * (x - q) + (1.0 - s) * kr * (tm - m);
    return next;
}

inline double EnvelopeFollower::trySingle (double x, bool attackForced) const noexcept
{
    const double s = attackForced ? 1.0 : smoothstep (x - state);
    return state + (1.0 - s) * releaseCoefficient * (x * relax - state) + s * attackCoefficient * (x - state);
}

inline double EnvelopeFollower::stepSingle (double x, bool attackForced) noexcept
{
    state = trySingle (x, attackForced);
    return state;
}

inline double EnvelopeFollower::tryDual (double x, bool attackForced) const noexcept
{
    const double s = attackForced ? 1.0 : smoothstep (x - (state + secondaryState));
    const DualStep next = dualStep (x, s, true);
    return next.main + next.secondary;
}

inline double EnvelopeFollower::stepDual (double x, bool attackForced) noexcept
{
    const double s = attackForced ? 1.0 : smoothstep (x - (state + secondaryState));
    const DualStep next = dualStep (x, s, true);
    state = next.main;
    secondaryState = next.secondary;
    mainSmoothing.processSample (next.main);
    secondarySmoothing.processSample (next.secondary);
    return next.main + next.secondary;
}

template <typename Input, typename Output>
void EnvelopeFollower::runSingleStage (int count, Input input, Output output) noexcept
{
    // Everything in locals, and the post low-pass in the same pass, so the chains of the
    // different stages overlap instead of running one block after another.
    BiquadRunner post (postLowpass);
    const double ab0 = attackSection.b0, ab1 = attackSection.b1, aa1 = attackSection.a1;
    const double rb0 = releaseSection.b0, rb1 = releaseSection.b1, ra1 = releaseSection.a1;
    const double relaxAmount = relax;
    const double smoothWidth = width;
    double c[8];

    for (int k = 0; k < 8; ++k)
        c[k] = smoothstepCoefficients[k];

    double ax1 = attackSection.x1, ay1 = attackSection.y1;
    double rx1 = releaseSection.x1, ry1 = releaseSection.y1;
    double current = state;

    for (int i = 0; i < count; ++i)
    {
        const double x = input (i);
        const double s = smoothstepOf (x - current, smoothWidth, c);
        const double ya = ab0 * x + ab1 * ax1 + aa1 * ay1;
        ax1 = x;
        const double xr = x * relaxAmount;
        const double yr = rb0 * xr + rb1 * rx1 + ra1 * ry1;
        rx1 = xr;
        // Both sections continue from the blended output, so the hand-over never jumps.
        const double out = (1.0 - s) * yr + s * ya;
        ay1 = out;
        ry1 = out;
        current = out;
        output (i, post.step (out));
    }

    post.store (postLowpass);
    attackSection.x1 = ax1;
    attackSection.y1 = ay1;
    releaseSection.x1 = rx1;
    releaseSection.y1 = ry1;
    state = current;
}

template <typename Input, typename Output>
void EnvelopeFollower::runDualStage (int count, Input input, Output output) noexcept
{
    BiquadRunner post (postLowpass);
    const double mb0 = mainSmoothing.b0, mb1 = mainSmoothing.b1, ma1 = mainSmoothing.a1;
    const double qb0 = secondarySmoothing.b0, qb1 = secondarySmoothing.b1, qa1 = secondarySmoothing.a1;
    double mx1 = mainSmoothing.x1, my1 = mainSmoothing.y1;
    double qx1 = secondarySmoothing.x1, qy1 = secondarySmoothing.y1;

    const DualCoefficients k = dualCoefficients();
    const double smoothWidth = width;
    double c[8];

    for (int j = 0; j < 8; ++j)
        c[j] = smoothstepCoefficients[j];

    double m = state;
    double q = secondaryState;

    for (int i = 0; i < count; ++i)
    {
        const double x = input (i);
        const DualStep next = dualStepWith (k, m, q, x, smoothstepOf (x - (m + q), smoothWidth, c), false);
        m = next.main;
        q = next.secondary;
        output (i, post.step (next.main + next.secondary));
        my1 = mb0 * next.main + mb1 * mx1 + ma1 * my1;
        mx1 = next.main;
        qy1 = qb0 * next.secondary + qb1 * qx1 + qa1 * qy1;
        qx1 = next.secondary;
    }

    state = m;
    secondaryState = q;
    post.store (postLowpass);
    mainSmoothing.x1 = mx1;
    mainSmoothing.y1 = my1;
    secondarySmoothing.x1 = qx1;
    secondarySmoothing.y1 = qy1;
}

} // namespace kavor
