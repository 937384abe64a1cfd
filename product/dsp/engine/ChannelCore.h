#pragma once

#include "ChannelCoreControl.h"
#include "DspBlocks.h"
#include "HysteresisQuantiser.h"
#include "filters/FirstOrderSection.h"
#include "limiter/PeakLimiter.h"
#include "tone/Saturator.h"

namespace kavor
{

// The stages a core holds for its frame type: double for the mono core, StereoFrame for the
// stereo core.
template <typename Frame>
struct ChannelCoreParts;

template <>
struct ChannelCoreParts<double>
{
    using Limiter = MonoPeakLimiter;
    using Saturator = MonoSaturator;
    using CrossfeedLowpass = FirstOrderSection;
    using GainQuantiser = HysteresisQuantiser;
};

template <>
struct ChannelCoreParts<StereoFrame>
{
    using Limiter = PeakLimiter;
    using Saturator = kavor::Saturator;
    using CrossfeedLowpass = StereoFirstOrderSection;
    using GainQuantiser = StereoHysteresisQuantiser;
};

// The part of a channel engine that works at one rate: detectors and compressor channels turn
// the sidechain into a gain curve (linked or per channel, optionally quantised), then the gain
// and the fixed output chain run on the audio: crossfeed split, delta, makeup, mid EQ, dry mix,
// limiter and saturator. Mid EQ, limiter and saturator each sit behind a 36 ms crossfade; one
// that rests off is not run and keeps its state. Nothing here allocates after construction.
//
// The mono core holds both compressor pairs too, so the owner addresses it like the stereo core,
// but only the first active channel computes gains; one quantiser, one makeup, the one-channel
// limiter.
template <typename Frame>
class BasicChannelCore : public ChannelCoreControl
{
public:
    using Block = typename BlockOf<Frame>::Type;
    using Limiter = typename ChannelCoreParts<Frame>::Limiter;
    using Saturator = typename ChannelCoreParts<Frame>::Saturator;

    BasicChannelCore() noexcept;

    BasicChannelCore (const BasicChannelCore&) = delete;
    BasicChannelCore& operator= (const BasicChannelCore&) = delete;

    // compressorRate is the detectors' rate, coreRate the audio stages' (they differ only on the
    // Live path). Does not redesign the mid EQ bands: the owner applies that setting again.
    void prepare (double compressorRate, double coreRate) noexcept;
    void reset() noexcept;

    // mode 0 off, 1 normal (shared detector mean), 2 crossfeed (the low band takes the smaller
    // gain); crossover as a fraction of the core rate, read only in mode 2. In the mono core
    // mode 2 gives both bands the channel's own gain, so the split changes nothing audible; the
    // low-pass still runs so that its state follows the signal.
    void setStereoLink (int mode, double crossover) noexcept;

    // gain linear; mode 0 off, 1 static, 2 dynamic. Off only closes the fade: the design stays
    // while it runs out. The mono core takes the first band set from the nominal values,
    // whatever the seed.
    void setMidEq (double gain, int mode) noexcept;

    // One block of at most 32 frames; sidechain is the audio itself without an external one.
    void processBlock (Block& audio, const Block& sidechain) noexcept;

    // One linear gain per frame and channel. Apart per frame type: the stereo core runs both
    // detectors and links them, which one channel cannot.
    void computeGains (const Block& sidechain, Block& gains) noexcept;
    void applyGainAndStages (Block& audio, const Block& gains) noexcept;

    // Linear makeup, one per channel (the mono core has one channel).
    void setMakeup (int channel, double linearGain) noexcept { laneOf (makeup, channel) = linearGain; }
    void setMakeup (double linearGain) noexcept { setMakeup (0, linearGain); setMakeup (1, linearGain); }
    double getMakeup (int channel = 0) const noexcept { return laneOf (makeup, channel); }

    Limiter& getLimiter() noexcept { return limiter; }
    const Limiter& getLimiter() const noexcept { return limiter; }
    Saturator& getSaturator() noexcept { return saturator; }
    const Saturator& getSaturator() const noexcept { return saturator; }

private:
    Limiter limiter;
    Saturator saturator;
    Frame makeup;
    typename ChannelCoreParts<Frame>::CrossfeedLowpass crossfeedLowpass;
    typename ChannelCoreParts<Frame>::GainQuantiser gainQuantiser;
};

template <>
void BasicChannelCore<double>::computeGains (const MonoBlock& sidechain, MonoBlock& gains) noexcept;

template <>
void BasicChannelCore<StereoFrame>::computeGains (const StereoBlock& sidechain, StereoBlock& gains) noexcept;

using MonoCore = BasicChannelCore<double>;
using StereoCore = BasicChannelCore<StereoFrame>;

extern template class BasicChannelCore<double>;
extern template class BasicChannelCore<StereoFrame>;

} // namespace kavor
