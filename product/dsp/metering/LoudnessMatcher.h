#pragma once

#include "filters/Biquad.h"
#include "DspBlocks.h"
#include "filters/StereoBiquad.h"

namespace kavor
{

// Equal-loudness measurement of a stereo engine: compares the weighted running RMS of the
// unprocessed input with that of the processed output and keeps a slowly moving linear gain,
// their ratio (processed over unprocessed). The engine scales its bypassed signal by it.
class LoudnessMatcher
{
public:
    // Weighting of one signal: +4 dB above 1500 Hz, 45 Hz high-pass, then a 20 Hz running mean
    // square. Filter states run on across blocks.
    struct WeightingSet
    {
        StereoBiquad lowpass;
        StereoBiquad highShelf;
        StereoBiquad highpass;

        void setSampleRate (double rate) noexcept;
        void reset() noexcept;

        // In place: each sample becomes the running RMS level of the weighted signal.
        void weightedLevel (StereoBlock& block) noexcept;
    };

    WeightingSet dry;
    WeightingSet wet;
    Biquad ratioSmoother;

    // Designs both weighting sets and the 1/3 Hz ratio smoother for the engine's base rate;
    // running states are kept.
    void setSampleRate (double rate) noexcept;

    // Clears both weighting sets, settles the smoother on a ratio of 1 and the gain at 1.
    void reset() noexcept;

    // Both blocks of the same frame count, read only; updates the loudness gain.
    void process (const StereoBlock& dryBlock, const StereoBlock& wetBlock) noexcept;

    double getLoudnessGain() const noexcept { return loudnessGain; }

private:
    double loudnessGain = 1.0;
};

} // namespace kavor
