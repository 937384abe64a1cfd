#pragma once

#include "dynamics/KavorCompressor.h"
#include "dynamics/KavorCompressorFeedback.h"
#include "tone/MidEq.h"
#include "tone/StageCrossfade.h"

namespace kavor
{

// What the stereo and the mono core share apart from their per-sample paths: both compressor
// pairs and the hand-over between them, the mid EQ, the crossfades of the switchable stages and
// the settings written between blocks. Each core runs these on its own sample layout.
class ChannelCoreControl
{
public:
    int getLinkMode() const noexcept { return linkMode; }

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

    StageCrossfade& getLimiterFade() noexcept { return limiterFade; }
    MidEq& getMidEq() noexcept { return midEq; }
    const MidEq& getMidEq() const noexcept { return midEq; }
    StageCrossfade& getMidEqFade() noexcept { return midEqFade; }
    StageCrossfade& getSaturatorFade() noexcept { return saturatorFade; }

protected:
    ChannelCoreControl() = default;
    ~ChannelCoreControl() = default;

    // The shared part of a core's prepare and reset: both compressor pairs, the mid EQ and the
    // three stage crossfades.
    void prepareShared (double compressorRate, double newCoreRate) noexcept;
    void resetShared() noexcept;

    KavorCompressor feedForward[2];
    KavorCompressorFeedback feedback[2];
    bool feedbackActive = false;
    StageCrossfade limiterFade;
    MidEq midEq;
    StageCrossfade midEqFade;
    bool midEqDynamic = false;
    StageCrossfade saturatorFade;
    bool saturatorDynamic = false;
    double inputGain = 1.0;
    double dryMix = 0.0;
    int linkMode = 1;
    bool delta = false;
    double coreRate = 44100.0;
    bool lofi = false;
};

} // namespace kavor
