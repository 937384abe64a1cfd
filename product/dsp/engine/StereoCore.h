#pragma once

#include "ChannelCoreControl.h"
#include "DspBlocks.h"
#include "HysteresisQuantiser.h"
#include "limiter/PeakLimiter.h"
#include "tone/Saturator.h"
#include "filters/StereoFirstOrderSection.h"

namespace kavor
{

// The part of the stereo engine that works at one rate: detectors and compressor channels turn
// the sidechain into a gain curve (linked or per channel, optionally quantised), then the gain
// and the fixed output chain run on the audio: crossfeed split, delta, makeup, mid EQ, dry mix,
// limiter and saturator. Mid EQ, limiter and saturator each sit behind a 36 ms crossfade; one
// that rests off is not run and keeps its state. Nothing here allocates after construction.
class StereoCore : public ChannelCoreControl
{
public:
    StereoCore() noexcept;

    StereoCore (const StereoCore&) = delete;
    StereoCore& operator= (const StereoCore&) = delete;

    // compressorRate is the detectors' rate, coreRate the audio stages' (they differ only on the
    // Live path). Does not redesign the mid EQ bands: the owner applies that setting again.
    void prepare (double compressorRate, double coreRate) noexcept;
    void reset() noexcept;

    // mode 0 off, 1 normal (shared detector mean), 2 crossfeed (the low band takes the smaller
    // gain); crossover as a fraction of the core rate, read only in mode 2.
    void setStereoLink (int mode, double crossover) noexcept;

    // gain linear; mode 0 off, 1 static, 2 dynamic. Off only closes the fade: the design stays
    // while it runs out.
    void setMidEq (double gain, int mode) noexcept;

    // One block of at most 32 frames; sidechain is the audio itself without an external one.
    void processBlock (StereoBlock& audio, const StereoBlock& sidechain) noexcept;

    // One linear gain per frame and channel.
    void computeGains (const StereoBlock& sidechain, StereoBlock& gains) noexcept;
    void applyGainAndStages (StereoBlock& audio, const StereoBlock& gains) noexcept;

    // Linear makeup, one per channel.
    void setMakeup (int channel, double linearGain) noexcept { makeup[channel & 1] = linearGain; }
    double getMakeup (int channel) const noexcept { return makeup[channel & 1]; }

    PeakLimiter& getLimiter() noexcept { return limiter; }
    const PeakLimiter& getLimiter() const noexcept { return limiter; }
    Saturator& getSaturator() noexcept { return saturator; }
    const Saturator& getSaturator() const noexcept { return saturator; }

private:
    PeakLimiter limiter;
    Saturator saturator;
    double makeup[2] { 1.0, 1.0 };
    StereoFirstOrderSection crossfeedLowpass;
    StereoHysteresisQuantiser gainQuantisers;
};

} // namespace kavor
