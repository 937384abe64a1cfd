#pragma once

#include "ChannelCoreControl.h"
#include "DspBlocks.h"
#include "filters/FirstOrderSection.h"
#include "HysteresisQuantiser.h"
#include "limiter/PeakLimiter.h"
#include "tone/Saturator.h"

namespace kavor
{

// The one-channel twin of StereoCore for the mono engine: the same chain on a MonoBlock. It holds
// both compressor pairs so the owner can address it like the stereo core, but only the first
// active channel computes gains; one quantiser, one makeup, the one-channel limiter.
class MonoCore : public ChannelCoreControl
{
public:
    MonoCore() noexcept;

    MonoCore (const MonoCore&) = delete;
    MonoCore& operator= (const MonoCore&) = delete;

    void prepare (double compressorRate, double coreRate) noexcept;
    void reset() noexcept;

    // In mode 2 both bands get the channel's own gain, so the split changes nothing audible;
    // the low-pass still runs so that its state follows the signal.
    void setStereoLink (int mode, double crossover) noexcept;

    // The first band set from the nominal values, whatever the seed.
    void setMidEq (double gain, int mode) noexcept;

    void processBlock (MonoBlock& audio, const MonoBlock& sidechain) noexcept;
    void computeGains (const MonoBlock& sidechain, MonoBlock& gains) noexcept;
    void applyGainAndStages (MonoBlock& audio, const MonoBlock& gains) noexcept;

    void setMakeup (double linearGain) noexcept { makeup = linearGain; }
    double getMakeup() const noexcept { return makeup; }

    MonoPeakLimiter& getLimiter() noexcept { return limiter; }
    const MonoPeakLimiter& getLimiter() const noexcept { return limiter; }
    MonoSaturator& getSaturator() noexcept { return saturator; }
    const MonoSaturator& getSaturator() const noexcept { return saturator; }

private:
    MonoPeakLimiter limiter;
    MonoSaturator saturator;
    double makeup = 1.0;
    FirstOrderSection crossfeedLowpass;
    HysteresisQuantiser gainQuantiser;
};

} // namespace kavor
