/*
 * Switches the bypass flag and crossfade target, latching output gain on entry, and clears bypass
 * bookkeeping on reset.
 */
#include "ChannelEngineControl.h"

namespace kavor
{

void ChannelEngineControl::setBypass (bool on) noexcept
{
    bypass = on;
    bypassCrossfade.off = on;

    if (on)
        latchedOutputGain = outputGain;
}

void ChannelEngineControl::resetBypassState() noexcept
{
    bypassCrossfade.rest();
    staleChainFrames = 0;
    dryIsPlain = false;
}

} // namespace kavor
