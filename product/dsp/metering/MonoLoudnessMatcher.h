/*
 * Declares a one-channel loudness matcher with its own dry and wet weighting sets, a ratio
 * smoother and the resulting gain, which only process and reset change.
 */
#pragma once

#include "filters/Biquad.h"
#include "DspBlocks.h"

namespace kavor
{

// The one-channel form of LoudnessMatcher, for the mono engine.
class MonoLoudnessMatcher
{
public:
    struct WeightingSet
    {
        Biquad lowpass;
        Biquad highShelf;
        Biquad highpass;

        void setSampleRate (double rate) noexcept;
        void reset() noexcept;
        void weightedLevel (MonoBlock& block) noexcept;
    };

    WeightingSet dry;
    WeightingSet wet;
    Biquad ratioSmoother;

    void setSampleRate (double rate) noexcept;
    void reset() noexcept;
    void process (const MonoBlock& dryBlock, const MonoBlock& wetBlock) noexcept;

    double getLoudnessGain() const noexcept { return loudnessGain; }

private:
    // Stays at 1 until the first process call that has samples.
    double loudnessGain = 1.0;
};

} // namespace kavor
