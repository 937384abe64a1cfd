/*
 * Sets up and runs the envelope follower. design turns corner frequencies into attack and release
 * steps, matching one-pole sections and a post low-pass. setWidth fills the smoothstep table. The
 * secondary settings and the smoothing filters are set separately. Each process function hands
 * runSingleStage or runDualStage a reader and a writer over the block, so one loop serves raw
 * samples and samples behind a biquad. reset and copyStateFrom handle running state, and
 * copyCoefficientsFrom the designed values.
 */
#include "EnvelopeFollower.h"

#include "Ballistics.h"
#include "filters/FilterDesign.h"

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
    // Entry i is weights[i] / width^(8+i), which puts the input in units of width. The weights sum
    // to 1, so the polynomial reaches 1 where the input equals width.
    const double weights[8] = { 6435.0, -40040.0, 108108.0, -163800.0, 150150.0, -83160.0, 25740.0, -3432.0 };

    for (int i = 0; i < 8; ++i)
        smoothstepCoefficients[i] = weights[i] / std::pow (width, 8 + i);
}

void EnvelopeFollower::design (double attackFrequency, double releaseFrequency, double lowpassFrequency,
                               double shape, double relaxAmount) noexcept
{
    // Scalar one-pole steps for the two corners, next to full first-order sections designed at the
    // same corners.
    attackCoefficient = onePoleCoefficient (attackFrequency);
    releaseCoefficient = onePoleCoefficient (releaseFrequency);
    attackSection.setCoefficients (designOnePoleLowpass (attackFrequency));
    releaseSection.setCoefficients (designOnePoleLowpass (releaseFrequency));

    // Shape 0 smooths at the faster of the two corners, shape 1 at the detector low-pass.
    const double fastest = attackFrequency > releaseFrequency ? attackFrequency : releaseFrequency;
    // Geometric interpolation: shape 0.5 with fastest 0.01 and a low-pass at 0.45 gives √0.0045 ≈
    // 0.067.
    const double postFrequency = std::exp ((1.0 - shape) * std::log (fastest) + shape * std::log (lowpassFrequency));
    postLowpass.setCoefficients (designLowpass (postFrequency, detectorLowpassQ));
    // relax is applied later when the release section is primed in mergeSecondaryState.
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

void EnvelopeFollower::mergeSecondaryState() noexcept
{
    // The secondary envelope is folded into the main state and cleared. Both sections are then
    // primed to continue from the merged value; the release input is scaled by relax, so state 0.5
    // with relax 0.8 gives x1 = 0.4.
    state += secondaryState;
    secondaryState = 0.0;
    attackSection.x1 = state;
    attackSection.y1 = state;
    releaseSection.x1 = state * relax;
    releaseSection.y1 = state;
}

void EnvelopeFollower::setSmoothing (const FirstOrderCoefficients& c) noexcept
{
    // Main and secondary smoothing always share one design.
    mainSmoothing.setCoefficients (c);
    secondarySmoothing.setCoefficients (c);
}

void EnvelopeFollower::processSingleStage (MonoBlock& block) noexcept
{
    double* const samples = block.samples;
    // The reader and writer address the same array, so the block is processed in place.
    runSingleStage (block.count, [samples] (int i) noexcept { return samples[i]; },
                    [samples] (int i, double y) noexcept { samples[i] = y; });
}

void EnvelopeFollower::processSingleStageAfter (Biquad& pre, MonoBlock& block) noexcept
{
    BiquadRunner front (pre);
    double* const samples = block.samples;
    // front.step filters each sample as it is read, and store is called once after the block.
    runSingleStage (block.count, [&front, samples] (int i) noexcept { return front.step (samples[i]); },
                    [samples] (int i, double y) noexcept { samples[i] = y; });
    front.store (pre);
}

void EnvelopeFollower::processDualStage (MonoBlock& block) noexcept
{
    double* const samples = block.samples;
    // In place, like processSingleStage, but through the dual-stage loop.
    runDualStage (block.count, [samples] (int i) noexcept { return samples[i]; },
                  [samples] (int i, double y) noexcept { samples[i] = y; });
}

void EnvelopeFollower::reset() noexcept
{
    // Clears states only; coefficients, relax, width and the secondary settings remain.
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
    // States only, the counterpart of copyCoefficientsFrom; relax, width and the coefficients
    // stay.
    state = other.state;
    postLowpass.copyStateFrom (other.postLowpass);
    attackSection.copyStateFrom (other.attackSection);
    releaseSection.copyStateFrom (other.releaseSection);
    secondaryState = other.secondaryState;
    mainSmoothing.copyStateFrom (other.mainSmoothing);
    secondarySmoothing.copyStateFrom (other.secondarySmoothing);
}

} // namespace kavor
