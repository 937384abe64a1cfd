/*
 * Runs the same matcher steps as the template's mono form on plain biquads: high shelf, high-pass,
 * squaring, lowpass and root give each signal's running level, and the gated ratio of wet over dry
 * drives the ratio smoother.
 */
#include "MonoLoudnessMatcher.h"

#include "LoudnessWeighting.h"

namespace kavor
{

void MonoLoudnessMatcher::WeightingSet::setSampleRate (double rate) noexcept
{
    lowpass.setCoefficients (loudness::lowpassFor (rate));
    highShelf.setCoefficients (loudness::highShelfFor (rate));
    highpass.setCoefficients (loudness::highpassFor (rate));
}

void MonoLoudnessMatcher::WeightingSet::reset() noexcept
{
    lowpass.reset();
    highShelf.reset();
    highpass.reset();
}

void MonoLoudnessMatcher::WeightingSet::weightedLevel (MonoBlock& block) noexcept
{
    const int n = block.count;

    // With no samples, the states and the gain stay as they were.
    if (n <= 0)
        return;

    double* const s = block.samples;
    highShelf.processBlockTo (s, s, n);
    highpass.processBlockTo (s, s, n);

    // Squaring makes the lowpass output a running mean square of the weighted signal.
    for (int i = 0; i < n; ++i)
        s[i] *= s[i];

    lowpass.processBlockTo (s, s, n);

    for (int i = 0; i < n; ++i)
        s[i] = loudness::levelFromMeanSquare (s[i]);
}

void MonoLoudnessMatcher::setSampleRate (double rate) noexcept
{
    dry.setSampleRate (rate);
    wet.setSampleRate (rate);
    ratioSmoother.setCoefficients (loudness::smootherFor (rate));
}

void MonoLoudnessMatcher::reset() noexcept
{
    dry.reset();
    wet.reset();
    loudness::settleOnUnity (ratioSmoother);
    loudnessGain = 1.0;
}

void MonoLoudnessMatcher::process (const MonoBlock& dryBlock, const MonoBlock& wetBlock) noexcept
{
    const int n = dryBlock.count;

    if (n <= 0)
        return;

    MonoBlock d = dryBlock;
    MonoBlock w = wetBlock;
    dry.weightedLevel (d);
    wet.weightedLevel (w);

    const double gate = loudness::gate();
    // Gated frames repeat q, which is seeded from the previous smoothed gain rather than the last
    // raw ratio.
    double q = loudnessGain;
    // Holds up to blockCapacity ratios, so n must not exceed it.
    double ratios[blockCapacity];

    for (int i = 0; i < n; ++i)
    {
        if (d.samples[i] > gate && w.samples[i] > gate)
            q = w.samples[i] / d.samples[i];

        ratios[i] = q;
    }

    ratioSmoother.advance (ratios, n);
    loudnessGain = ratioSmoother.y1;
}

} // namespace kavor
