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
    const double weights[8] = { 6435.0, -40040.0, 108108.0, -163800.0, 150150.0, -83160.0, 25740.0, -3432.0 };

    for (int i = 0; i < 8; ++i)
        smoothstepCoefficients[i] = weights[i] / std::pow (width, 8 + i);
}

void EnvelopeFollower::design (double attackFrequency, double releaseFrequency, double lowpassFrequency,
                               double shape, double relaxAmount) noexcept
{
    attackCoefficient = onePoleCoefficient (attackFrequency);
    releaseCoefficient = onePoleCoefficient (releaseFrequency);
    attackSection.setCoefficients (designOnePoleLowpass (attackFrequency));
    releaseSection.setCoefficients (designOnePoleLowpass (releaseFrequency));
    setWidth (defaultWidth);

    // Shape 0 smooths at the faster of the two corners, shape 1 at the detector low-pass.
    const double fastest = attackFrequency > releaseFrequency ? attackFrequency : releaseFrequency;
    const double postFrequency = std::exp ((1.0 - shape) * std::log (fastest) + shape * std::log (lowpassFrequency));
    postLowpass.setCoefficients (designLowpass (postFrequency, detectorLowpassQ));
    relax = relaxAmount;
}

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

double EnvelopeFollower::smoothstep (double u) const noexcept
{
    if (u < 0.0)
        return 0.0;

    if (u > width)
        return 1.0;

    const double u2 = u * u;
    const double u4 = u2 * u2;
    const double u8 = u4 * u4;
    const double* c = smoothstepCoefficients;
    return u8 * (c[0] + u * (c[1] + u * (c[2] + u * (c[3] + u * (c[4] + u * (c[5] + u * (c[6] + u * c[7])))))));
}

void EnvelopeFollower::processSingleStage (MonoBlock& block) noexcept
{
    for (int i = 0; i < block.count; ++i)
    {
        const double x = block.samples[i];
        const double s = smoothstep (x - state);

        const double ya = attackSection.b0 * x + attackSection.b1 * attackSection.x1 + attackSection.a1 * attackSection.y1;
        attackSection.x1 = x;

        const double xr = x * relax;
        const double yr = releaseSection.b0 * xr + releaseSection.b1 * releaseSection.x1 + releaseSection.a1 * releaseSection.y1;
        releaseSection.x1 = xr;

        // Both sections continue from the blended output, so the hand-over never jumps.
        const double out = (1.0 - s) * yr + s * ya;
        attackSection.y1 = out;
        releaseSection.y1 = out;
        state = out;
        block.samples[i] = out;
    }

    if (block.count > 0)
        postLowpass.processBlockTo (block.samples, block.samples, block.count);
}

EnvelopeFollower::DualStep EnvelopeFollower::dualStep (double x, double s, bool targetsNeedEnvelope) const noexcept
{
    const double m = state;
    const double q = secondaryState;
    const double ka = attackCoefficient;
    const double kr = releaseCoefficient;
    const double ka2 = secondaryAttackCoefficient;
    const double kr2 = secondaryReleaseCoefficient;

    // Release targets: each state decays toward its share of x·relax.
    double tm = 0.0, tq = 0.0;

    if (relax != 0.0 && ! (targetsNeedEnvelope && m + q == 0.0))
    {
        tm = kr2 * x / (kr + kr2) * relax;
        tq = kr * x / (kr + kr2) * relax;
    }

    DualStep next;
    next.secondary = q + s * ka2 * (x - q) + (1.0 - s) * kr2 * (tq - q);
    next.main = m + s * ka * (secondaryMix * (x - q) - m) - s * ka2 * (x - q) + (1.0 - s) * kr * (tm - m);
    return next;
}

void EnvelopeFollower::processDualStage (MonoBlock& block) noexcept
{
    for (int i = 0; i < block.count; ++i)
    {
        const double x = block.samples[i];
        const DualStep next = dualStep (x, smoothstep (x - (state + secondaryState)), false);
        state = next.main;
        secondaryState = next.secondary;
        block.samples[i] = next.main + next.secondary;
        mainSmoothing.processSample (next.main);
        secondarySmoothing.processSample (next.secondary);
    }

    if (block.count > 0)
        postLowpass.processBlockTo (block.samples, block.samples, block.count);
}

double EnvelopeFollower::trySingle (double x, bool attackForced) const noexcept
{
    const double s = attackForced ? 1.0 : smoothstep (x - state);
    return state + (1.0 - s) * releaseCoefficient * (x * relax - state) + s * attackCoefficient * (x - state);
}

double EnvelopeFollower::stepSingle (double x, bool attackForced) noexcept
{
    state = trySingle (x, attackForced);
    return state;
}

double EnvelopeFollower::tryDual (double x, bool attackForced) const noexcept
{
    const double s = attackForced ? 1.0 : smoothstep (x - (state + secondaryState));
    const DualStep next = dualStep (x, s, true);
    return next.main + next.secondary;
}

double EnvelopeFollower::stepDual (double x, bool attackForced) noexcept
{
    const double s = attackForced ? 1.0 : smoothstep (x - (state + secondaryState));
    const DualStep next = dualStep (x, s, true);
    state = next.main;
    secondaryState = next.secondary;
    mainSmoothing.processSample (next.main);
    secondarySmoothing.processSample (next.secondary);
    return next.main + next.secondary;
}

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
