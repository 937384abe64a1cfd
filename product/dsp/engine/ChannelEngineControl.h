#pragma once

#include "tone/StageCrossfade.h"

#include <algorithm>
#include <cstdint>

namespace kavor
{

// The control side that the stereo and the mono channel engine share: quality and factor, the
// bypass with its crossfade and the decisions around it, output gain and LoFi. It only decides,
// once per block or per setting; every per-sample path stays in the engine, on its own sample
// layout.
class ChannelEngineControl
{
public:
    // Bypass switches the crossfade; switching it on latches the output gain so that the
    // equal-loudness bypass keeps its level whatever Output does meanwhile.
    void setBypass (bool on) noexcept;
    bool isBypassed() const noexcept { return bypass; }

    // The caller follows a change with setSampleRate and reset.
    void setQuality (int newQuality) noexcept { quality = newQuality; }
    int getQuality() const noexcept { return quality; }
    int getFactor() const noexcept { return factor; }
    double getSampleRate() const noexcept { return sampleRate; }

    void setOutputGain (double gain) noexcept { outputGain = gain; }
    double getOutputGain() const noexcept { return outputGain; }
    double getLatchedOutputGain() const noexcept { return latchedOutputGain; }

    void setLoFi (bool on) noexcept { lofi = on; }
    bool isLoFi() const noexcept { return lofi; }

    const StageCrossfade& getBypassCrossfade() const noexcept { return bypassCrossfade; }

protected:
    ChannelEngineControl() = default;
    ~ChannelEngineControl() = default;

    enum class BlockPath
    {
        empty,       // no frames: nothing to do
        restingDry,  // only the latency compensation and, for the parameter's bypass, the equal-loudness level
        processed    // through the quality's path and the output stage
    };

    // Called first for every block: points the crossfade and picks the path. latency is the
    // engine's current chain delay in base-rate samples. Inline, so that the latency is worked
    // out only for a block that rests on the dry side.
    BlockPath beginBlock (bool hostBypass, int frames, int32_t latency) noexcept;

    // Whether the dry side of the fade takes the equal-loudness level (the parameter's bypass)
    // rather than staying plain (the host's), given that the processed side is heard too.
    bool dryTakesLoudnessLevel (bool hostBypass) const noexcept
    {
        return ! hostBypass && ! dryIsPlain && ! bypassCrossfade.isRestingOn();
    }

    // The crossfade at rest where its off flag points, no wait for stale filters.
    void resetBypassState() noexcept;

    int32_t quality = 2;
    int32_t factor = 1;
    double sampleRate = 44100.0;
    StageCrossfade bypassCrossfade;
    double outputGain = 1.0;
    double latchedOutputGain = 1.0;
    bool lofi = false;

private:
    bool bypass = false;
    bool dryIsPlain = false;       // the last bypass was the host's
    int32_t staleChainFrames = 0;  // frames the fade back still waits for the filters to flush
};

inline ChannelEngineControl::BlockPath ChannelEngineControl::beginBlock (bool hostBypass, int frames, int32_t latency) noexcept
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

} // namespace kavor
