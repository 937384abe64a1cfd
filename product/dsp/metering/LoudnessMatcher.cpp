#include "LoudnessMatcher.h"

#include "DoublePair.h"
#include "LoudnessWeighting.h"

namespace kavor
{

void LoudnessMatcher::WeightingSet::setSampleRate (double rate) noexcept
{
    lowpass.setCoefficients (loudness::lowpassFor (rate));
    highShelf.setCoefficients (loudness::highShelfFor (rate));
    highpass.setCoefficients (loudness::highpassFor (rate));
}

void LoudnessMatcher::WeightingSet::reset() noexcept
{
    lowpass.reset();
    highShelf.reset();
    highpass.reset();
}

void LoudnessMatcher::WeightingSet::weightedLevel (StereoBlock& block) noexcept
{
    const int n = block.count;

    if (n <= 0)
        return;

    StereoFrame* const f = block.frames;
    highShelf.processBlockTo (f, f, n);
    highpass.processBlockTo (f, f, n);

    for (int i = 0; i < n; ++i)
    {
        f[i].left *= f[i].left;
        f[i].right *= f[i].right;
    }

    lowpass.processBlockTo (f, f, n);

    for (int i = 0; i < n; ++i)
    {
        f[i].left = loudness::levelFromMeanSquare (f[i].left);
        f[i].right = loudness::levelFromMeanSquare (f[i].right);
    }
}

void LoudnessMatcher::setSampleRate (double rate) noexcept
{
    dry.setSampleRate (rate);
    wet.setSampleRate (rate);
    ratioSmoother.setCoefficients (loudness::smootherFor (rate));
}

void LoudnessMatcher::reset() noexcept
{
    dry.reset();
    wet.reset();
    loudness::settleOnUnity (ratioSmoother);
    loudnessGain = 1.0;
}

namespace
{
    // A weighting set's three sections for a pass.
    struct WeightingRun
    {
        explicit WeightingRun (const LoudnessMatcher::WeightingSet& set) noexcept
            : highShelf (set.highShelf), highpass (set.highpass), lowpass (set.lowpass)
        {
        }

        // The running RMS level of one frame, left and right averaged, as weightedLevel and
        // process compute it.
        double level (const StereoFrame& frame) noexcept
        {
            DoublePair x = highpass.step (highShelf.step (DoublePair::load (frame)));
            x = lowpass.step (x * x);
            return (loudness::levelFromMeanSquare (x.left()) + loudness::levelFromMeanSquare (x.right())) / 2.0;
        }

        void store (LoudnessMatcher::WeightingSet& set) const noexcept
        {
            highShelf.store (set.highShelf);
            highpass.store (set.highpass);
            lowpass.store (set.lowpass);
        }

        BiquadPairRunner highShelf, highpass, lowpass;
    };
} // namespace

void LoudnessMatcher::process (const StereoBlock& dryBlock, const StereoBlock& wetBlock) noexcept
{
    const int n = dryBlock.count;

    if (n <= 0)
        return;

    // Both weighting sets, the ratio and its smoother per frame in one pass, so the sections'
    // recursions overlap instead of running block after block; every step is the one the
    // separate passes take.
    WeightingRun d (dry);
    WeightingRun w (wet);
    BiquadRunner smoother (ratioSmoother);
    const double gate = loudness::gate();
    double q = loudnessGain;

    for (int i = 0; i < n; ++i)
    {
        const double dl = d.level (dryBlock.frames[i]);
        const double wl = w.level (wetBlock.frames[i]);

        if (dl > gate && wl > gate)
            q = wl / dl;

        smoother.step (q);
    }

    d.store (dry);
    w.store (wet);
    smoother.store (ratioSmoother);
    loudnessGain = ratioSmoother.y1;
}

} // namespace kavor
