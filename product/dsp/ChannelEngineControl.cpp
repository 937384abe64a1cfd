#include "ChannelEngineControl.h"

#include <algorithm>

namespace kavor
{

void ChannelEngineControl::setBypass (bool on) noexcept
{
    bypass = on;
    bypassCrossfade.off = on;

    if (on)
        latchedOutputGain = outputGain;
}

ChannelEngineControl::BlockPath ChannelEngineControl::beginBlock (bool hostBypass, int frames, int32_t latency) noexcept
{
    const bool bypassed = bypass || hostBypass;

    // The dry side of the fade keeps the level of the bypass that put it there: plain for the
    // host's, equal-loudness for the parameter's, also while fading back in.
    if (bypassed)
        dryIsPlain = hostBypass;

    // After a rest on the dry side the oversampling filters still hold signal from before it;
    // the fade back waits until they have flushed, or their stale tail would click.
    bypassCrossfade.off = bypassed || staleChainFrames > 0;

    if (frames <= 0)
        return BlockPath::empty;

    if (bypassed && bypassCrossfade.position == 0)
    {
        staleChainFrames = 2 * latency;
        return BlockPath::restingDry;
    }

    staleChainFrames = std::max (0, staleChainFrames - frames);
    return BlockPath::processed;
}

int32_t ChannelEngineControl::chainLatency (int twoTimesTaps, int fourTimesFirstTaps, int fourTimesFinalTaps) const noexcept
{
    if (quality == 0)
        return 0;

    const int twoTimesDelay = twoTimesTaps;
    const int fourTimesDelay = ((fourTimesFirstTaps - 1) >> 1) + fourTimesFinalTaps;

    switch (factor)
    {
        case 2: return twoTimesDelay - 1;
        case 4: return fourTimesDelay;
        case 8: return (fourTimesDelay >> 1) + twoTimesDelay;
        default: return 0;
    }
}

void ChannelEngineControl::resetBypassState() noexcept
{
    bypassCrossfade.rest();
    staleChainFrames = 0;
    dryIsPlain = false;
}

} // namespace kavor
