#pragma once

#include "DspBlocks.h"
#include "filters/Biquad.h"

namespace kavor
{

// Equal-loudness measurement of a channel engine: compares the weighted running RMS of the
// unprocessed input with that of the processed output and keeps a slowly moving linear gain,
// their ratio (processed over unprocessed). The engine scales its bypassed signal by it. The
// stereo form judges the mean of both channels' levels.
template <typename Frame>
class BasicLoudnessMatcher
{
public:
    using Block = typename BlockOf<Frame>::Type;
    using Section = BasicBiquad<Frame>;

    // Weighting of one signal: +4 dB above 1500 Hz, 45 Hz high-pass, then a 20 Hz running mean
    // square. Filter states run on across blocks.
    struct WeightingSet
    {
        Section lowpass;
        Section highShelf;
        Section highpass;

        void setSampleRate (double rate) noexcept;
        void reset() noexcept;

        // In place: each sample becomes the running RMS level of the weighted signal.
        void weightedLevel (Block& block) noexcept;
    };

    WeightingSet dry;
    WeightingSet wet;
    Biquad ratioSmoother;

    // Designs both weighting sets and the 1/3 Hz ratio smoother for the engine's base rate;
    // running states are kept.
    void setSampleRate (double rate) noexcept;

    // Clears both weighting sets, settles the smoother on a ratio of 1 and the gain at 1.
    void reset() noexcept;

    // Both blocks of the same frame count, read only; updates the loudness gain. Apart per frame
    // type: the stereo form runs both weighting sets and the smoother frame by frame with the
    // channels in one register pair, where the mono form runs each section over the block.
    void process (const Block& dryBlock, const Block& wetBlock) noexcept;

    double getLoudnessGain() const noexcept { return loudnessGain; }

private:
    double loudnessGain = 1.0;
};

template <>
void BasicLoudnessMatcher<double>::process (const MonoBlock& dryBlock, const MonoBlock& wetBlock) noexcept;

template <>
void BasicLoudnessMatcher<StereoFrame>::process (const StereoBlock& dryBlock, const StereoBlock& wetBlock) noexcept;

using MonoLoudnessMatcher = BasicLoudnessMatcher<double>;
using LoudnessMatcher = BasicLoudnessMatcher<StereoFrame>;

extern template class BasicLoudnessMatcher<double>;
extern template class BasicLoudnessMatcher<StereoFrame>;

} // namespace kavor
