/*
 * Implements the loudness matcher's weighting and both process forms. Each weighting set turns a
 * signal into its running RMS level. process compares the dry and wet levels frame by frame, keeps
 * their ratio while both pass the gate, and feeds that ratio to the ratio smoother, whose output
 * becomes the loudness gain. setSampleRate must run before processing so that every section has
 * coefficients, and reset settles the smoother on unity.
 */
#include "LoudnessMatcher.h"

#include "DoublePair.h"
#include "LoudnessWeighting.h"
#include "filters/BiquadRunner.h"

namespace kavor
{

namespace
{
    // These overloads let the shared weightedLevel convert either a mono sample or a stereo frame.
    double levelFromMeanSquare (double meanSquare) noexcept { return loudness::levelFromMeanSquare (meanSquare); }

    StereoFrame levelFromMeanSquare (const StereoFrame& meanSquare) noexcept
    {
        return { loudness::levelFromMeanSquare (meanSquare.left), loudness::levelFromMeanSquare (meanSquare.right) };
    }
} // namespace

template <typename Frame>
void BasicLoudnessMatcher<Frame>::WeightingSet::setSampleRate (double rate) noexcept
{
    lowpass.setCoefficients (loudness::lowpassFor (rate));
    highShelf.setCoefficients (loudness::highShelfFor (rate));
    highpass.setCoefficients (loudness::highpassFor (rate));
}

template <typename Frame>
void BasicLoudnessMatcher<Frame>::WeightingSet::reset() noexcept
{
    lowpass.reset();
    highShelf.reset();
    highpass.reset();
}

template <typename Frame>
void BasicLoudnessMatcher<Frame>::WeightingSet::weightedLevel (Block& block) noexcept
{
    const int n = block.count;

    // An empty block leaves every filter state unchanged.
    if (n <= 0)
        return;

    Frame* const f = framesOf (block);
    highShelf.processBlockTo (f, f, n);
    highpass.processBlockTo (f, f, n);

    // Squaring each frame before the lowpass makes the lowpass output a running mean square.
    for (int i = 0; i < n; ++i)
        f[i] = product (f[i], f[i]);

    lowpass.processBlockTo (f, f, n);

    // Negative mean squares from the lowpass are clamped to 0 before the root.
    for (int i = 0; i < n; ++i)
        f[i] = levelFromMeanSquare (f[i]);
}

template <typename Frame>
void BasicLoudnessMatcher<Frame>::setSampleRate (double rate) noexcept
{
    dry.setSampleRate (rate);
    wet.setSampleRate (rate);
    ratioSmoother.setCoefficients (loudness::smootherFor (rate));
}

template <typename Frame>
void BasicLoudnessMatcher<Frame>::reset() noexcept
{
    dry.reset();
    wet.reset();
    // Leaves x1 and x2 at 1 and y1 and y2 at the smoother's DC gain, so a following ratio of 1
    // keeps the output where it is.
    loudness::settleOnUnity (ratioSmoother);
    loudnessGain = 1.0;
}

template <>
void BasicLoudnessMatcher<double>::process (const MonoBlock& dryBlock, const MonoBlock& wetBlock) noexcept
{
    const int n = dryBlock.count;

    if (n <= 0)
        return;

    // The inputs are const and weightedLevel works in place, so each block is copied first.
    MonoBlock d = dryBlock;
    MonoBlock w = wetBlock;
    dry.weightedLevel (d);
    wet.weightedLevel (w);

    const double gate = loudness::gate();
    // The held ratio starts from the smoothed gain, so frames below the gate at the start of a
    // block repeat that gain.
    double q = loudnessGain;
    // n must not exceed blockCapacity.
    double ratios[blockCapacity];

    for (int i = 0; i < n; ++i)
    {
        if (d.samples[i] > gate && w.samples[i] > gate)
            q = w.samples[i] / d.samples[i];

        ratios[i] = q;
    }

    ratioSmoother.advance (ratios, n);
    // The gain is the smoother's last output, read once per block.
    loudnessGain = ratioSmoother.y1;
}

namespace
{
    // A stereo weighting set's three sections for a pass.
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
            const DoublePair levels = loudness::levelsFromMeanSquares (x);
            return (levels.left() + levels.right()) / 2.0;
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

template <>
void BasicLoudnessMatcher<StereoFrame>::process (const StereoBlock& dryBlock, const StereoBlock& wetBlock) noexcept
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

    // The states go back to the members only after the loop; without this, the next block would
    // start from the states it had before this one.
    d.store (dry);
    w.store (wet);
    smoother.store (ratioSmoother);
    loudnessGain = ratioSmoother.y1;
}

template class BasicLoudnessMatcher<double>;
template class BasicLoudnessMatcher<StereoFrame>;

} // namespace kavor
