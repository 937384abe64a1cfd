#include "PeakLimiter.h"

#include "Decibels.h"
#include "DoublePair.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kavor
{
namespace
{

// The soft minimum's knee reaches down to -3 dB.
double softMinimumKnee() noexcept
{
    static const double k0 = decibelsToGain (-3.0);
    return k0;
}

} // namespace

namespace
{
    void prepareMeter (PeakMeterFilterPair& meter, double sampleRate) noexcept { meter.prepare (sampleRate); }
    void prepareMeter (PeakMeterFilter& meter, double sampleRate) noexcept { firstOrderPair (meter, sampleRate); }
} // namespace

template <typename Frame>
void BasicPeakLimiter<Frame>::prepare (double sampleRate) noexcept
{
    for (int k = 0; k < limiterStageCount; ++k)
        stages[k].setDesign (designLimiterStage (k, sampleRate));

    prepareMeter (levelFollower, sampleRate);
    prepareMeter (gainFollower, sampleRate);
}

template <typename Frame>
void BasicPeakLimiter<Frame>::reset() noexcept
{
    for (auto& stage : stages)
        stage.reset();

    levelFollower.reset();
    gainFollower.reset();
}

template <>
void BasicPeakLimiter<StereoFrame>::process (StereoBlock& audio) noexcept
{
    const int n = audio.count;
    const double k0 = softMinimumKnee();
    const double inverseThreshold = 1.0 / threshold;

    levelFollower.process (audio);

    // The three stages' smoothing, release and conversion back to gains all run per frame in one
    // pass with their states in registers (left and right together), so the stages' recursions
    // overlap; each computes exactly what it would over the whole block on its own.
    struct StageRun
    {
        DoublePair b0, b1, b2, b3, a1, a2, a3;
        DoublePair s1, s2, s3, t1, t2, t3;
        DoublePair rb0, rb1, ra1, rx1, ry1;
    };

    StageRun run[limiterStageCount];

    for (int k = 0; k < limiterStageCount; ++k)
    {
        const StereoThirdOrderSection& sm = stages[k].smoothing;
        const StereoFirstOrderSection& re = stages[k].release;
        run[k] = { DoublePair::both (sm.b0), DoublePair::both (sm.b1), DoublePair::both (sm.b2), DoublePair::both (sm.b3),
                   DoublePair::both (sm.a1), DoublePair::both (sm.a2), DoublePair::both (sm.a3),
                   DoublePair::load (sm.x1), DoublePair::load (sm.x2), DoublePair::load (sm.x3),
                   DoublePair::load (sm.y1), DoublePair::load (sm.y2), DoublePair::load (sm.y3),
                   DoublePair::both (re.b0), DoublePair::both (re.b1), DoublePair::both (re.a1),
                   DoublePair::load (re.x1), DoublePair::load (re.y1) };
    }

    // One frame of the held stages for the instantaneous gains il, ir: smoothing, release and the
    // soft minimum with the gains held so far; returns the frame's gains.
    const auto step = [&] (StageRun (&stageRuns)[limiterStageCount], double il, double ir) noexcept
    {
        const DoublePair decibels = DoublePair::of (gainToDecibelsNearUnity (il), gainToDecibelsNearUnity (ir));
        double sl = il;
        double sr = ir;

        for (int k = 0; k < limiterStageCount; ++k)
        {
            StageRun& r = stageRuns[k];
            const DoublePair x = decibels;
            const DoublePair y = r.b0 * x + r.b1 * r.s1 + r.b2 * r.s2 + r.b3 * r.s3 + r.a1 * r.t1 + r.a2 * r.t2 + r.a3 * r.t3;
            r.s3 = r.s2;
            r.s2 = r.s1;
            r.s1 = x;
            r.t3 = r.t2;
            r.t2 = r.t1;
            r.t1 = y;

            // A fall is taken at once, a rise goes through the release low-pass.
            r.ry1 = whereLess (y, r.ry1, r.rb0 * y + r.rb1 * r.rx1 + r.ra1 * r.ry1);
            r.rx1 = y;

            double hl = decibelsToGainNearUnity (r.ry1.left());
            double hr = decibelsToGainNearUnity (r.ry1.right());

            if (linked)
            {
                const double mean = (hl + hr) * 0.5;
                hl = mean;
                hr = mean;
            }

            sl = softMinimum (sl, hl, k0);
            sr = softMinimum (sr, hr, k0);
        }

        return StereoFrame { sl, sr };
    };

    StereoBlock instant;
    instant.count = n;

    // At rest every level of the block lies below the knee (instantaneous gain exactly 1, 0 dB)
    // and the stages sit where a 0 dB frame leaves them unchanged to the bit: every frame then
    // computes the same gains, so one frame's work serves the block.
    bool belowKnee = true;

    for (int i = 0; i < n; ++i)
    {
        const StereoFrame a = audio.frames[i];
        belowKnee &= (std::abs (a.left) * inverseThreshold < curve.kneeStart) & (std::abs (a.right) * inverseThreshold < curve.kneeStart);
    }

    if (belowKnee && n > 0)
    {
        StageRun probe[limiterStageCount];
        std::copy (run, run + limiterStageCount, probe);
        const StereoFrame g = step (probe, 1.0, 1.0);

        if (std::memcmp (probe, run, sizeof (run)) == 0)
        {
            for (int i = 0; i < n; ++i)
            {
                audio.frames[i].left *= g.left;
                audio.frames[i].right *= g.right;
            }

            gainFollower.processConstant (g, n);
            return;
        }
    }

    for (int i = 0; i < n; ++i)
    {
        const StereoFrame a = audio.frames[i];
        const double il = softCeiling (curve, std::abs (a.left) * inverseThreshold);
        const double ir = softCeiling (curve, std::abs (a.right) * inverseThreshold);
        const StereoFrame g = step (run, il, ir);
        instant.frames[i] = g;
        audio.frames[i].left *= g.left;
        audio.frames[i].right *= g.right;
    }

    for (int k = 0; k < limiterStageCount; ++k)
    {
        const StageRun& r = run[k];
        StereoThirdOrderSection& sm = stages[k].smoothing;
        StereoFirstOrderSection& re = stages[k].release;
        r.s1.store (sm.x1);
        r.s2.store (sm.x2);
        r.s3.store (sm.x3);
        r.t1.store (sm.y1);
        r.t2.store (sm.y2);
        r.t3.store (sm.y3);
        r.rx1.store (re.x1);
        r.ry1.store (re.y1);
    }

    gainFollower.process (instant);
}

template <>
void BasicPeakLimiter<double>::process (MonoBlock& audio) noexcept
{
    const int n = audio.count;
    const double k0 = softMinimumKnee();
    const double inverseThreshold = 1.0 / threshold;

    levelFollower.process (audio);

    MonoBlock instant;
    MonoBlock decibels;
    instant.count = n;
    decibels.count = n;

    // At rest (every level below the knee, and the stages unchanged to the bit by a 0 dB
    // sample) every sample computes the same gain: one sample's work serves the block.
    bool belowKnee = n > 0;

    for (int i = 0; i < n; ++i)
        belowKnee &= std::abs (audio.samples[i]) * inverseThreshold < curve.kneeStart;

    if (belowKnee)
    {
        MonoLimiterStage probe[limiterStageCount];
        std::copy (stages, stages + limiterStageCount, probe);
        MonoBlock zero;
        zero.count = 1;
        zero.samples[0] = gainToDecibelsNearUnity (1.0);
        double s = 1.0;

        for (int k = 0; k < limiterStageCount; ++k)
        {
            MonoBlock held;
            probe[k].process (zero, held);
            s = softMinimum (s, held.samples[0], k0);
        }

        if (std::memcmp (probe, stages, sizeof (stages)) == 0)
        {
            for (int i = 0; i < n; ++i)
            {
                instant.samples[i] = s;
                audio.samples[i] *= s;
            }

            gainFollower.process (instant);
            return;
        }
    }

    for (int i = 0; i < n; ++i)
    {
        const double s = softCeiling (curve, std::abs (audio.samples[i]) * inverseThreshold);
        instant.samples[i] = s;
        decibels.samples[i] = gainToDecibelsNearUnity (s);
    }

    MonoBlock held[limiterStageCount];

    for (int k = 0; k < limiterStageCount; ++k)
        stages[k].process (decibels, held[k]);

    for (int i = 0; i < n; ++i)
    {
        double s = instant.samples[i];

        for (int k = 0; k < limiterStageCount; ++k)
            s = softMinimum (s, held[k].samples[i], k0);

        instant.samples[i] = s;
        audio.samples[i] *= s;
    }

    gainFollower.process (instant);
}

template class BasicPeakLimiter<double>;
template class BasicPeakLimiter<StereoFrame>;

} // namespace kavor
