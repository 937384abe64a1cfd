#pragma once

#include "StageCrossfade.h"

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
    // engine's current chain delay in base-rate samples.
    BlockPath beginBlock (bool hostBypass, int frames, int32_t latency) noexcept;

    // Whether the dry side of the fade takes the equal-loudness level (the parameter's bypass)
    // rather than staying plain (the host's), given that the processed side is heard too.
    bool dryTakesLoudnessLevel (bool hostBypass) const noexcept
    {
        return ! hostBypass && ! dryIsPlain && ! bypassCrossfade.isRestingOn();
    }

    // The chain delay for the quality and factor in force, from the tap counts of the selected
    // 2x decimator and the first and final stages of the selected 4x cascade.
    int32_t chainLatency (int twoTimesTaps, int fourTimesFirstTaps, int fourTimesFinalTaps) const noexcept;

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

} // namespace kavor
