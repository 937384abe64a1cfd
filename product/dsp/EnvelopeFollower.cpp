/*
 * Follows the level of a mono block, sample by sample. In the single-stage path, an attack and a
 * release one-pole run side by side and are blended by a smoothstep weight of how far the input
 * lies from the envelope. The blend then passes through the post low-pass, and
 * processSingleStageAfter first runs the input through a caller's biquad. The dual-stage path
 * steps a main and a secondary value with dualStepFrom and low-passes their sum.
 * copyCoefficientsFrom and copyStateFrom let another follower take over either half.
 */
#include "EnvelopeFollower.h"

#include "Ballistics.h"
#include "FilterDesign.h"

#include <cmath>

namespace kavor
{

EnvelopeFollower::EnvelopeFollower() noexcept
{
    setWidth (defaultWidth);
}

void EnvelopeFollower::setWidth (double newWidth) noexcept
{
    width = newWidth;
    // The weights sum to 1, so the polynomial reaches 1 where the difference equals width.
    const double weights[8] = { 6435.0, -40040.0, 108108.0, -163800.0, 150150.0, -83160.0, 25740.0, -3432.0 };

    // Dividing weight i by width^(8+i) lets smoothstep use the raw difference in place of
    // difference / width.
    for (int i = 0; i < 8; ++i)
        smoothstepCoefficients[i] = weights[i] / std::pow (width, 8 + i);
}

void EnvelopeFollower::design (double attackFrequency, double releaseFrequency, double lowpassFrequency,
                               double shape, double relaxAmount) noexcept
{
    // Each corner is kept both as a plain coefficient and as a one-pole section; the sections
    // drive the single-stage path.
    attackCoefficient = onePoleCoefficient (attackFrequency);
    releaseCoefficient = onePoleCoefficient (releaseFrequency);
    attackSection.setCoefficients (designOnePoleLowpass (attackFrequency));
    releaseSection.setCoefficients (designOnePoleLowpass (releaseFrequency));
    // design always restores the default width, so a setWidth call made before it is overridden.
    setWidth (defaultWidth);

    // Shape 0 smooths at the faster of the two corners, shape 1 at the detector low-pass.
    const double fastest = attackFrequency > releaseFrequency ? attackFrequency : releaseFrequency;
    // Weighted geometric mean of the two corners, so both must be positive. For example, fastest
    // 100 and lowpass 10 at shape 0.5 give sqrt(1000), about 31.6.
    const double postFrequency = std::exp ((1.0 - shape) * std::log (fastest) + shape * std::log (lowpassFrequency));
    postLowpass.setCoefficients (designLowpass (postFrequency, detectorLowpassQ));
    relax = relaxAmount;
}

// Only coefficients move here; the secondary coefficients, the mix and the smoothing sections stay
// as they are.
void EnvelopeFollower::copyCoefficientsFrom (const EnvelopeFollower& other) noexcept
{
    attackCoefficient = other.attackCoefficient;
    releaseCoefficient = other.releaseCoefficient;
    postLowpass.setCoefficients (other.postLowpass.getCoefficients());
    attackSection.setCoefficients (other.attackSection.getCoefficients());
    releaseSection.setCoefficients (other.releaseSection.getCoefficients());
    relax = other.relax;
    width = other.width;

    for (int i = 0; i < 8; ++i)
        smoothstepCoefficients[i] = other.smoothstepCoefficients[i];
}

void EnvelopeFollower::setSecondary (double attack, double release, double mix) noexcept
{
    secondaryAttackCoefficient = attack;
    secondaryReleaseCoefficient = release;
    secondaryMix = mix;
}

void EnvelopeFollower::setSmoothing (const FirstOrderCoefficients& c) noexcept
{
    mainSmoothing.setCoefficients (c);
    secondarySmoothing.setCoefficients (c);
}

template <bool withPre>
void EnvelopeFollower::runSingleStage (Biquad* pre, MonoBlock& block) noexcept
{
    const int n = block.count;

    if (n <= 0)
        return;

    // Everything in locals, and the post low-pass (and the section in front) in the same pass,
    // so the chains of the different stages overlap instead of running one block after another.
    BiquadRunner front (withPre ? *pre : postLowpass);
    BiquadRunner post (postLowpass);
    const double ab0 = attackSection.b0, ab1 = attackSection.b1, aa1 = attackSection.a1;
    const double rb0 = releaseSection.b0, rb1 = releaseSection.b1, ra1 = releaseSection.a1;
    double ax1 = attackSection.x1, ay1 = attackSection.y1;
    double rx1 = releaseSection.x1, ry1 = releaseSection.y1;
    double current = state;

    for (int i = 0; i < n; ++i)
    {
        const double x = withPre ? front.step (block.samples[i]) : block.samples[i];
        // The weight grows with how far the input is from the envelope, choosing between the
        // attack and the release output.
        const double s = smoothstep (x - current);
        const double ya = ab0 * x + ab1 * ax1 + aa1 * ay1;
        ax1 = x;
        // The release section sees the input scaled by relax; the attack section sees it unscaled.
        const double xr = x * relax;
        const double yr = rb0 * xr + rb1 * rx1 + ra1 * ry1;
        rx1 = xr;
        // Both sections continue from the blended output, so the hand-over never jumps.
        const double out = (1.0 - s) * yr + s * ya;
        ay1 = out;
        ry1 = out;
        current = out;
        block.samples[i] = post.step (out);
    }

    // The runners hold the filter state in locals during the loop, so it must be written back here
    // or the next block would restart from stale values.
    if (withPre)
        front.store (*pre);

    post.store (postLowpass);
    attackSection.x1 = ax1;
    attackSection.y1 = ay1;
    releaseSection.x1 = rx1;
    releaseSection.y1 = ry1;
    state = current;
}

void EnvelopeFollower::processSingleStage (MonoBlock& block) noexcept
{
    runSingleStage<false> (nullptr, block);
}

void EnvelopeFollower::processSingleStageAfter (Biquad& pre, MonoBlock& block) noexcept
{
    runSingleStage<true> (&pre, block);
}

void EnvelopeFollower::processDualStage (MonoBlock& block) noexcept
{
    const int n = block.count;

    if (n <= 0)
        return;

    BiquadRunner post (postLowpass);
    const double mb0 = mainSmoothing.b0, mb1 = mainSmoothing.b1, ma1 = mainSmoothing.a1;
    const double qb0 = secondarySmoothing.b0, qb1 = secondarySmoothing.b1, qa1 = secondarySmoothing.a1;
    double mx1 = mainSmoothing.x1, my1 = mainSmoothing.y1;
    double qx1 = secondarySmoothing.x1, qy1 = secondarySmoothing.y1;

    double m = state;
    double q = secondaryState;

    for (int i = 0; i < n; ++i)
    {
        const double x = block.samples[i];
        // The weight is taken from the distance to the sum of the two values, the same sum the
        // block carries out.
        const DualStep next = dualStepFrom (m, q, x, smoothstep (x - (m + q)), false);
        m = next.main;
        q = next.secondary;
        block.samples[i] = post.step (next.main + next.secondary);
        // The smoothing one-poles only follow the new values; the block output is the unsmoothed
        // sum through the post low-pass.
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

// Clears state only; coefficients, relax and width stay.
void EnvelopeFollower::reset() noexcept
{
    state = 0.0;
    postLowpass.reset();
    attackSection.reset();
    releaseSection.reset();
    secondaryState = 0.0;
    mainSmoothing.reset();
    secondarySmoothing.reset();
}

// Copies state only; the post low-pass keeps its own coefficients, so a follower designed
// differently continues from the same history with its own response.
void EnvelopeFollower::copyStateFrom (const EnvelopeFollower& other) noexcept
{
    state = other.state;
    postLowpass.x1 = other.postLowpass.x1;
    postLowpass.x2 = other.postLowpass.x2;
    postLowpass.y1 = other.postLowpass.y1;
    postLowpass.y2 = other.postLowpass.y2;
    attackSection.x1 = other.attackSection.x1;
    attackSection.y1 = other.attackSection.y1;
    releaseSection.x1 = other.releaseSection.x1;
    releaseSection.y1 = other.releaseSection.y1;
    secondaryState = other.secondaryState;
    mainSmoothing.x1 = other.mainSmoothing.x1;
    mainSmoothing.y1 = other.mainSmoothing.y1;
    secondarySmoothing.x1 = other.secondarySmoothing.x1;
    secondarySmoothing.y1 = other.secondarySmoothing.y1;
}

} // namespace kavor
