/*
 * Chooses the compressor pair in use, hands running state across when the mode switches, and
 * prepares or clears the parts both cores share.
 */
#include "ChannelCoreControl.h"

namespace kavor
{

KavorCompressor& ChannelCoreControl::getActiveCompressor (int channel) noexcept
{
    // The channel is masked to 0 or 1, so 2 selects channel 0 and 3 selects channel 1.
    if (feedbackActive)
        return feedback[channel & 1];

    return feedForward[channel & 1];
}

const KavorCompressor& ChannelCoreControl::getActiveCompressor (int channel) const noexcept
{
    if (feedbackActive)
        return feedback[channel & 1];

    return feedForward[channel & 1];
}

void ChannelCoreControl::setFeedbackMode (bool on) noexcept
{
    if (on == feedbackActive)
        return;

    for (int ch = 0; ch < 2; ++ch)
    {
        if (on)
        {
            // State is copied and merged before the flag flips, so the first block in the new mode
            // continues from the old level.
            feedback[ch].copyStateFrom (feedForward[ch]);
            feedback[ch].mergeSecondaryState();
        }
        else
        {
            feedForward[ch].copyStateFrom (feedback[ch]);
            feedForward[ch].mergeSecondaryState();
        }
    }

    feedbackActive = on;
}

void ChannelCoreControl::prepareShared (double compressorRate, double newCoreRate) noexcept
{
    coreRate = newCoreRate;

    for (int ch = 0; ch < 2; ++ch)
    {
        // Both pairs are prepared so the idle pair is ready at the right rate when the mode
        // switches.
        feedForward[ch].setSampleRate (compressorRate);
        feedback[ch].setSampleRate (compressorRate);
    }

    midEq.setSampleRate (coreRate);
    midEqFade.setSampleRate (coreRate);
    limiterFade.setSampleRate (coreRate);
    saturatorFade.setSampleRate (coreRate);
}

void ChannelCoreControl::resetShared() noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        feedForward[ch].reset();
        feedback[ch].reset();
    }

    midEq.reset();
    // The crossfades are put to rest, so the stages they guard are skipped until a fade starts
    // again.
    midEqFade.rest();
    limiterFade.rest();
    saturatorFade.rest();
}

} // namespace kavor
