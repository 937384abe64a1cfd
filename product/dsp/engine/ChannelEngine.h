#pragma once

#include "ChannelCore.h"
#include "ChannelEngineControl.h"
#include "DelayLine.h"
#include "DspBlocks.h"
#include "HysteresisQuantiser.h"
#include "filters/BiquadCascade.h"
#include "filters/ChebyshevLowpass.h"
#include "metering/LoudnessMatcher.h"
#include "oversampling/OversamplingStages.h"

#include <cstdint>

namespace kavor
{

// The parts a channel engine holds for its frame type: double for the mono engine, StereoFrame
// for the stereo engine.
template <typename Frame>
struct ChannelEngineParts;

template <>
struct ChannelEngineParts<double>
{
    using Core = MonoCore;
    using Delay = DelayLine;
    using Quantiser = HysteresisQuantiser;
    using Stages = OversamplingStages;
    using LiveLowpass = BiquadCascade;
    using Matcher = MonoLoudnessMatcher;
};

template <>
struct ChannelEngineParts<StereoFrame>
{
    using Core = StereoCore;
    using Delay = DelayLinePair;
    using Quantiser = StereoHysteresisQuantiser;
    using Stages = OversamplingStagesPair;
    // Both lanes in one register pair.
    using LiveLowpass = ChebyshevLowpass;
    using Matcher = LoudnessMatcher;
};

// One channel engine: the compressor core plus everything around it for one block: bypass with
// latency compensation, the processing path of the quality level (base rate, 2x, 4x or 8x
// oversampled audio, or the Live path that oversamples only the detectors) and the output stage
// (LoFi audio, loudness matching, output gain, the 36 ms bypass crossfade). The mono and the
// stereo engine are this one chain on their own frame type.
//
// Every filter stage of every quality is built here, once; a change of quality or rate only
// selects among them and moves indices, so it never allocates.
template <typename Frame>
class BasicChannelEngine : public ChannelEngineControl
{
public:
    using Block = typename BlockOf<Frame>::Type;
    using Core = typename ChannelEngineParts<Frame>::Core;

    BasicChannelEngine();

    // In place; sidechain is read only when externalSidechain is set, otherwise the block drives
    // the detectors. At most 32 frames.
    void process (Block& block, const Block& sidechain, bool hostBypass, bool externalSidechain) noexcept;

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

    Core& getCore() noexcept { return core; }
    const Core& getCore() const noexcept { return core; }

    static constexpr int lofiQuantiserCount = 6;

private:
    using Parts = ChannelEngineParts<Frame>;

    // Oversampled frames of one block: 8 * 32 at most.
    static constexpr int maxOversampledFrames = 8 * maxBlockFrames;

    void processOversampled2x (Block& block, const Block& sidechain, bool externalSidechain) noexcept;
    void processOversampled4x (Block& block, const Block& sidechain, bool externalSidechain) noexcept;
    void processOversampled8x (Block& block, const Block& sidechain, bool externalSidechain) noexcept;

    // Runs the core over the up-sampled block chunk by chunk (never more than 32 frames per call)
    // and leaves in up the change the core made, ready for decimation.
    void runCoreOversampled (Frame* up, const Frame* upSidechain, int n, int oversampling) noexcept;

    void processLive (Block& block, const Block& sidechain, bool hostBypass, bool externalSidechain) noexcept;
    void finishBlock (const Block& dry, Block& block, bool hostBypass) noexcept;

    Core core;
    typename Parts::Delay latencyDelay;
    typename Parts::Quantiser lofiQuantisers[lofiQuantiserCount];

    typename Parts::Stages stages;

    Frame heldFrame {};
    typename Parts::LiveLowpass detectorLowpass;
    typename Parts::LiveLowpass gainLowpass;
    typename Parts::Matcher loudnessMatcher;
};

using MonoEngine = BasicChannelEngine<double>;
using StereoEngine = BasicChannelEngine<StereoFrame>;

extern template class BasicChannelEngine<double>;
extern template class BasicChannelEngine<StereoFrame>;

} // namespace kavor
