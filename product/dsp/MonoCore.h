#pragma once

#include "DspBlocks.h"
#include "FirstOrderSection.h"
#include "HysteresisQuantiser.h"
#include "KavorCompressor.h"
#include "KavorCompressorFeedback.h"
#include "MidEq.h"
#include "PeakLimiter.h"
#include "Saturator.h"
#include "StageCrossfade.h"

namespace kavor
{

// The one-channel twin of StereoCore for the mono engine: the same chain on a MonoBlock. It holds
// both compressor pairs so the owner can address it like the stereo core, but only the first
// active channel computes gains; one quantiser, one makeup, the one-channel limiter.
class MonoCore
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
    int getLinkMode() const noexcept { return linkMode; }

    // The first band set from the nominal values, whatever the seed.
    void setMidEq (double gain, int mode) noexcept;

    void processBlock (MonoBlock& audio, const MonoBlock& sidechain) noexcept;
    void computeGains (const MonoBlock& sidechain, MonoBlock& gains) noexcept;
    void applyGainAndStages (MonoBlock& audio, const MonoBlock& gains) noexcept;

    KavorCompressor& getActiveCompressor (int channel) noexcept;
    const KavorCompressor& getActiveCompressor (int channel) const noexcept;
    bool isFeedbackMode() const noexcept { return feedbackActive; }
    void setFeedbackMode (bool on) noexcept;

    void setInputGain (double linearGain) noexcept { inputGain = linearGain; }
    double getInputGain() const noexcept { return inputGain; }
    void setMakeup (double linearGain) noexcept { makeup = linearGain; }
    double getMakeup() const noexcept { return makeup; }
    void setDryMix (double fraction) noexcept { dryMix = fraction; }
    double getDryMix() const noexcept { return dryMix; }
    void setDelta (bool on) noexcept { delta = on; }
    bool isDelta() const noexcept { return delta; }
    void setLoFi (bool on) noexcept { lofi = on; }
    bool isLoFi() const noexcept { return lofi; }
    void setSaturatorDynamic (bool on) noexcept { saturatorDynamic = on; }
    bool isSaturatorDynamic() const noexcept { return saturatorDynamic; }
    bool isMidEqDynamic() const noexcept { return midEqDynamic; }
    double getCoreRate() const noexcept { return coreRate; }

    MonoPeakLimiter& getLimiter() noexcept { return limiter; }
    const MonoPeakLimiter& getLimiter() const noexcept { return limiter; }
    StageCrossfade& getLimiterFade() noexcept { return limiterFade; }
    MidEq& getMidEq() noexcept { return midEq; }
    const MidEq& getMidEq() const noexcept { return midEq; }
    StageCrossfade& getMidEqFade() noexcept { return midEqFade; }
    MonoSaturator& getSaturator() noexcept { return saturator; }
    const MonoSaturator& getSaturator() const noexcept { return saturator; }
    StageCrossfade& getSaturatorFade() noexcept { return saturatorFade; }

private:
    KavorCompressor feedForward[2];
    KavorCompressorFeedback feedback[2];
    bool feedbackActive = false;
    MonoPeakLimiter limiter;
    StageCrossfade limiterFade;
    MidEq midEq;
    StageCrossfade midEqFade;
    bool midEqDynamic = false;
    MonoSaturator saturator;
    StageCrossfade saturatorFade;
    bool saturatorDynamic = false;
    double inputGain = 1.0;
    double makeup = 1.0;
    double dryMix = 0.0;
    int linkMode = 1;
    FirstOrderSection crossfeedLowpass;
    bool delta = false;
    double coreRate = 44100.0;
    HysteresisQuantiser gainQuantisers[2];
    bool lofi = false;
};

} // namespace kavor
