#pragma once

#include "filters/BiquadCascade.h"
#include "ChannelEngineControl.h"
#include "DelayLine.h"
#include "DspBlocks.h"
#include "HysteresisQuantiser.h"
#include "metering/MonoLoudnessMatcher.h"
#include "oversampling/OversamplingStages.h"
#include "MonoCore.h"

#include <cstdint>

namespace kavor
{

// The one-channel twin of StereoEngine: the same bypass, quality paths and output stage around a
// MonoCore, on MonoBlocks.
//
// Every filter stage of every quality is built here, once; a change of quality or rate only
// selects among them and moves indices, so it never allocates.
class MonoEngine : public ChannelEngineControl
{
public:
    MonoEngine();

    // In place; sidechain is read only when externalSidechain is set, otherwise the block drives
    // the detectors. At most 32 frames.
    void process (MonoBlock& block, const MonoBlock& sidechain, bool hostBypass, bool externalSidechain) noexcept;

    // Clears all signal state; the crossfade rests where its off flag points (no fade).
    void reset() noexcept;

    // Base-rate samples the dry signal is delayed by, equal to the delay of the selected
    // interpolation and decimation chain.
    int32_t getLatency() const noexcept;

    // Factor and stage choice for the quality at the engine's current rate; designs the Live
    // low-passes at Live quality.
    void setOversampling (int newQuality) noexcept;

    // The engine's part of a rate change: oversampling, core preparation, latency delay size,
    // bypass crossfade length and the loudness matcher's filters. States are kept.
    void setSampleRate (double newSampleRate) noexcept;

    double getLoudnessMatchGain() const noexcept { return loudnessMatcher.getLoudnessGain(); }

    MonoCore& getCore() noexcept { return core; }
    const MonoCore& getCore() const noexcept { return core; }

    static constexpr int lofiQuantiserCount = 6;

private:
    // Oversampled frames of one block: 8 * 32 at most.
    static constexpr int maxOversampledFrames = 8 * maxBlockFrames;

    void processOversampled2x (MonoBlock& block, const MonoBlock& sidechain, bool externalSidechain) noexcept;
    void processOversampled4x (MonoBlock& block, const MonoBlock& sidechain, bool externalSidechain) noexcept;
    void processOversampled8x (MonoBlock& block, const MonoBlock& sidechain, bool externalSidechain) noexcept;

    // Runs the core over the up-sampled block chunk by chunk (never more than 32 frames per call)
    // and leaves in up the change the core made, ready for decimation.
    void runCoreOversampled (double* up, const double* upSidechain, int n, int oversampling) noexcept;

    void processLive (MonoBlock& block, const MonoBlock& sidechain, bool hostBypass, bool externalSidechain) noexcept;
    void finishBlock (const MonoBlock& dry, MonoBlock& block, bool hostBypass) noexcept;

    MonoCore core;
    DelayLine latencyDelay;
    HysteresisQuantiser lofiQuantisers[lofiQuantiserCount];

    OversamplingStages stages;

    double heldSample = 0.0;
    BiquadCascade detectorLowpass;
    BiquadCascade gainLowpass;
    MonoLoudnessMatcher loudnessMatcher;
};

} // namespace kavor
