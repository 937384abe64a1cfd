#include "LoudnessMatcher.h"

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

void LoudnessMatcher::process (const StereoBlock& dryBlock, const StereoBlock& wetBlock) noexcept
{
    const int n = dryBlock.count;

    if (n <= 0)
        return;

    StereoBlock d = dryBlock;
    StereoBlock w = wetBlock;
    dry.weightedLevel (d);
    wet.weightedLevel (w);

    const double gate = loudness::gate();
    double q = loudnessGain;
    double ratios[blockCapacity];

    for (int i = 0; i < n; ++i)
    {
        const double dl = (d.frames[i].left + d.frames[i].right) / 2.0;
        const double wl = (w.frames[i].left + w.frames[i].right) / 2.0;

        if (dl > gate && wl > gate)
            q = wl / dl;

        ratios[i] = q;
    }

    ratioSmoother.advance (ratios, n);
    loudnessGain = ratioSmoother.y1;
}

} // namespace kavor
