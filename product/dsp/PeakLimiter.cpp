/*
 * Peak limiter for stereo and mono blocks. Each sample's instant gain comes from a soft ceiling on
 * its level relative to the threshold. The dB value of that gain drives the three release stages,
 * and the instant gain is softly combined with each stage's held gain before it is applied. A
 * level follower sees the input before limiting, and a gain follower sees the final gains. prepare
 * sets the stage designs for a rate; until then the stages hold no reduction.
 */
#include "PeakLimiter.h"

#include "Decibels.h"

#include <cmath>

namespace kavor
{
namespace
{

// The soft minimum's knee reaches down to -3 dB.
double softMinimumKnee() noexcept
{
    // As a static local, the conversion runs once, on first use.
    static const double k0 = decibelsToGain (-3.0);
    return k0;
}

} // namespace

void PeakLimiter::prepare (double sampleRate) noexcept
{
    for (int k = 0; k < limiterStageCount; ++k)
        stages[k].setDesign (designLimiterStage (k, sampleRate));

    levelFollower.prepare (sampleRate);
    gainFollower.prepare (sampleRate);
}

void PeakLimiter::reset() noexcept
{
    for (auto& stage : stages)
        stage.reset();

    levelFollower.reset();
    gainFollower.reset();
}

void PeakLimiter::process (StereoBlock& audio) noexcept
{
    const int n = audio.count;
    const double k0 = softMinimumKnee();
    const double inverseThreshold = 1.0 / threshold;

    levelFollower.process (audio);

    StereoBlock instant;
    StereoBlock decibels;
    instant.count = n;
    decibels.count = n;

    for (int i = 0; i < n; ++i)
    {
        const StereoFrame a = audio.frames[i];
        // The level is taken relative to the threshold, so threshold 0.5 and sample −0.4 give 0.8
        // to the ceiling curve.
        const double sl = softCeiling (curve, std::abs (a.left) * inverseThreshold);
        const double sr = softCeiling (curve, std::abs (a.right) * inverseThreshold);
        instant.frames[i] = { sl, sr };
        decibels.frames[i] = { gainToDecibels (sl), gainToDecibels (sr) };
    }

    StereoBlock held[limiterStageCount];

    for (int k = 0; k < limiterStageCount; ++k)
    {
        // Every stage reads the same dB block and keeps its own state; held[k] receives linear
        // gains.
        stages[k].process (decibels, held[k]);

        // Linking replaces both channels' held gains with their mean, so each stage cuts both
        // sides alike while the instant gains stay per channel.
        if (linked)
        {
            for (int i = 0; i < n; ++i)
            {
                const double mean = (held[k].frames[i].left + held[k].frames[i].right) * 0.5;
                held[k].frames[i] = { mean, mean };
            }
        }
    }

    for (int i = 0; i < n; ++i)
    {
        double sl = instant.frames[i].left;
        double sr = instant.frames[i].right;

        // The stages fold into the running gain in order 0, 1, 2, each through the soft minimum.
        for (int k = 0; k < limiterStageCount; ++k)
        {
            sl = softMinimum (sl, held[k].frames[i].left, k0);
            sr = softMinimum (sr, held[k].frames[i].right, k0);
        }

        // instant now holds the applied gains, which the gain follower reads after the loop.
        instant.frames[i] = { sl, sr };
        audio.frames[i].left *= sl;
        audio.frames[i].right *= sr;
    }

    gainFollower.process (instant);
}

void MonoPeakLimiter::prepare (double sampleRate) noexcept
{
    for (int k = 0; k < limiterStageCount; ++k)
        stages[k].setDesign (designLimiterStage (k, sampleRate));

    firstOrderPair (levelFollower, sampleRate);
    firstOrderPair (gainFollower, sampleRate);
}

void MonoPeakLimiter::reset() noexcept
{
    for (auto& stage : stages)
        stage.reset();

    levelFollower.reset();
    gainFollower.reset();
}

void MonoPeakLimiter::process (MonoBlock& audio) noexcept
{
    const int n = audio.count;
    const double k0 = softMinimumKnee();
    const double inverseThreshold = 1.0 / threshold;

    levelFollower.process (audio);

    MonoBlock instant;
    MonoBlock decibels;
    instant.count = n;
    decibels.count = n;

    for (int i = 0; i < n; ++i)
    {
        const double s = softCeiling (curve, std::abs (audio.samples[i]) * inverseThreshold);
        instant.samples[i] = s;
        decibels.samples[i] = gainToDecibels (s);
    }

    MonoBlock held[limiterStageCount];

    // The mono form has no linking; otherwise its steps match the stereo process.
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

} // namespace kavor
