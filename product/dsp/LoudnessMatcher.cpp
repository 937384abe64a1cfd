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
    // One weighting section's coefficients and states in locals; step is StereoBiquad's
    // expression for a frame, lane by lane.
    struct SectionRun
    {
        explicit SectionRun (const StereoBiquad& f) noexcept
            : b0 (DoublePair::both (f.b0)), b1 (DoublePair::both (f.b1)), b2 (DoublePair::both (f.b2)),
              a1 (DoublePair::both (f.a1)), a2 (DoublePair::both (f.a2)),
              s1 (DoublePair::load (f.x1)), s2 (DoublePair::load (f.x2)),
              t1 (DoublePair::load (f.y1)), t2 (DoublePair::load (f.y2))
        {
        }

        DoublePair step (DoublePair x) noexcept
        {
            const DoublePair y = b0 * x + b1 * s1 + b2 * s2 + a1 * t1 + a2 * t2;
            s2 = s1;
            s1 = x;
            t2 = t1;
            t1 = y;
            return y;
        }

        void store (StereoBiquad& f) const noexcept
        {
            s1.store (f.x1);
            s2.store (f.x2);
            t1.store (f.y1);
            t2.store (f.y2);
        }

        const DoublePair b0, b1, b2, a1, a2;
        DoublePair s1, s2, t1, t2;
    };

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

        SectionRun highShelf, highpass, lowpass;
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
