#pragma once

#include "DspBlocks.h"
#include "HysteresisQuantiser.h"
#include "KavorCompressor.h"
#include "KavorCompressorFeedback.h"
#include "MidEq.h"
#include "PeakLimiter.h"
#include "Saturator.h"
#include "StageCrossfade.h"
#include "StereoFirstOrderSection.h"

namespace kavor
{

// The part of the stereo engine that works at one rate: detectors and compressor channels turn
// the sidechain into a gain curve (linked or per channel, optionally quantised), then the gain
// and the fixed output chain run on the audio: crossfeed split, delta, makeup, mid EQ, dry mix,
// limiter and saturator. Mid EQ, limiter and saturator each sit behind a 36 ms crossfade; one
// that rests off is not run and keeps its state. Nothing here allocates after construction.
class StereoCore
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
    int getLinkMode() const noexcept { return linkMode; }

    // gain linear; mode 0 off, 1 static, 2 dynamic. Off only closes the fade: the design stays
    // while it runs out.
    void setMidEq (double gain, int mode) noexcept;

    // One block of at most 32 frames; sidechain is the audio itself without an external one.
    void processBlock (StereoBlock& audio, const StereoBlock& sidechain) noexcept;

    // One linear gain per frame and channel.
    void computeGains (const StereoBlock& sidechain, StereoBlock& gains) noexcept;
    void applyGainAndStages (StereoBlock& audio, const StereoBlock& gains) noexcept;

    // The compressor pair in use: feed-forward, or feedback when the feedback mode is on.
    KavorCompressor& getActiveCompressor (int channel) noexcept;
    const KavorCompressor& getActiveCompressor (int channel) const noexcept;
    bool isFeedbackMode() const noexcept { return feedbackActive; }

    // Switches the pair in use; each newly active channel takes over the running state of the one
    // it replaces, so the gain does not jump. Nothing happens when the pair is already in use.
    void setFeedbackMode (bool on) noexcept;

    // Settings written between blocks.
    void setInputGain (double linearGain) noexcept { inputGain = linearGain; }
    double getInputGain() const noexcept { return inputGain; }
    void setMakeup (int channel, double linearGain) noexcept { makeup[channel & 1] = linearGain; }
    double getMakeup (int channel) const noexcept { return makeup[channel & 1]; }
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

    PeakLimiter& getLimiter() noexcept { return limiter; }
    const PeakLimiter& getLimiter() const noexcept { return limiter; }
    StageCrossfade& getLimiterFade() noexcept { return limiterFade; }
    MidEq& getMidEq() noexcept { return midEq; }
    const MidEq& getMidEq() const noexcept { return midEq; }
    StageCrossfade& getMidEqFade() noexcept { return midEqFade; }
    Saturator& getSaturator() noexcept { return saturator; }
    const Saturator& getSaturator() const noexcept { return saturator; }
    StageCrossfade& getSaturatorFade() noexcept { return saturatorFade; }

private:
    KavorCompressor feedForward[2];
    KavorCompressorFeedback feedback[2];
    bool feedbackActive = false;
    PeakLimiter limiter;
    StageCrossfade limiterFade;
    MidEq midEq;
    StageCrossfade midEqFade;
    bool midEqDynamic = false;
    Saturator saturator;
    StageCrossfade saturatorFade;
    bool saturatorDynamic = false;
    double inputGain = 1.0;
    double makeup[2] { 1.0, 1.0 };
    double dryMix = 0.0;
    int linkMode = 1;
    StereoFirstOrderSection crossfeedLowpass;
    bool delta = false;
    double coreRate = 44100.0;
    StereoHysteresisQuantiser gainQuantisers;
    bool lofi = false;
};

} // namespace kavor
