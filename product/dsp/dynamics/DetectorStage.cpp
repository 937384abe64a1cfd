/*
 * Pairs a low-pass biquad with an envelope follower. design and setCoefficients change
 * coefficients only. reset and copyStateFrom act on the running states of both parts. process
 * steps the low-pass inside the follower's loop.
 */
#include "DetectorStage.h"

#include "Ballistics.h"
#include "filters/FilterDesign.h"

namespace kavor
{

DetectorStage::DetectorStage (double attackFrequency, double releaseFrequency, double lowpassFrequency,
                              double shape, double relax) noexcept
{
    design (attackFrequency, releaseFrequency, lowpassFrequency, shape, relax);
}

void DetectorStage::design (double attackFrequency, double releaseFrequency, double lowpassFrequency,
                            double shape, double relax) noexcept
{
    // The same lowpassFrequency serves as the biquad's corner and as the follower's post low-pass
    // limit.
    lowpass.setCoefficients (designLowpass (lowpassFrequency, detectorLowpassQ));
    follower.design (attackFrequency, releaseFrequency, lowpassFrequency, shape, relax);
}

void DetectorStage::setCoefficients (const DetectorStage& other) noexcept
{
    lowpass.setCoefficients (other.lowpass.getCoefficients());
    // Only the coefficients move; this stage keeps its own states.
    follower.copyCoefficientsFrom (other.follower);
}

void DetectorStage::reset() noexcept
{
    lowpass.reset();
    follower.reset();
}

void DetectorStage::copyStateFrom (const DetectorStage& other) noexcept
{
    lowpass.copyStateFrom (other.lowpass);
    follower.copyStateFrom (other.follower);
}

void DetectorStage::process (MonoBlock& block) noexcept
{
    // The low-pass filters each sample as the follower reads it, so no separate low-pass pass over
    // the block is needed.
    follower.processSingleStageAfter (lowpass, block);
}

} // namespace kavor
