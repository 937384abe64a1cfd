#pragma once

#include "ChannelEngineControl.h"
#include "filters/ChebyshevLowpass.h"
#include "DelayLine.h"
#include "DspBlocks.h"
#include "HysteresisQuantiser.h"
#include "metering/LoudnessMatcher.h"
#include "oversampling/OversamplingStages.h"
#include "StereoCore.h"

#include <cstdint>

namespace kavor
{

// One stereo channel engine: the compressor core plus everything around it for one block:
// bypass with latency compensation, the processing path of the quality level (base rate, 2x, 4x
// or 8x oversampled audio, or the Live path that oversamples only the detectors) and the output
// stage (LoFi audio, loudness matching, output gain, the 36 ms bypass crossfade).
//
// Every filter stage of every quality is built here, once; a change of quality or rate only
// selects among them and moves indices, so it never allocates.
class StereoEngine : public ChannelEngineControl
{
public:
    StereoEngine();

    // In place; sidechain is read only when externalSidechain is set, otherwise the block drives
    // the detectors. At most 32 frames.
    void process (StereoBlock& block, const StereoBlock& sidechain, bool hostBypass, bool externalSidechain) noexcept;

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

    StereoCore& getCore() noexcept { return core; }
    const StereoCore& getCore() const noexcept { return core; }

    static constexpr int lofiQuantiserCount = 6;

private:
    // Oversampled frames of one block: 8 * 32 at most.
    static constexpr int maxOversampledFrames = 8 * maxBlockFrames;

    void processOversampled2x (StereoBlock& block, const StereoBlock& sidechain, bool externalSidechain) noexcept;
    void processOversampled4x (StereoBlock& block, const StereoBlock& sidechain, bool externalSidechain) noexcept;
    void processOversampled8x (StereoBlock& block, const StereoBlock& sidechain, bool externalSidechain) noexcept;

    // Runs the core over the up-sampled block chunk by chunk (never more than 32 frames per call)
    // and leaves in up the change the core made, ready for decimation.
    void runCoreOversampled (StereoFrame* up, const StereoFrame* upSidechain, int n, int oversampling) noexcept;

    void processLive (StereoBlock& block, const StereoBlock& sidechain, bool hostBypass, bool externalSidechain) noexcept;
    void finishBlock (const StereoBlock& dry, StereoBlock& block, bool hostBypass) noexcept;

    StereoCore core;
    DelayLinePair latencyDelay;
    StereoHysteresisQuantiser lofiQuantisers[lofiQuantiserCount];

    OversamplingStagesPair stages;

    StereoFrame heldPair { 0.0, 0.0 };
    ChebyshevLowpass detectorLowpass;
    ChebyshevLowpass gainLowpass;
    LoudnessMatcher loudnessMatcher;
};

} // namespace kavor
