#include "KavorCompressorFeedback.h"

#include <cmath>

namespace kavor
{

namespace
{
    constexpr int maxIterations = 8;
    constexpr double slopeDelta = 1e-8;
    constexpr double inverseSlopeDelta = 1e8;
    constexpr double settledStep = 1e-7;

    // Detector levels are held inside ±1e300 and a NaN reads as silence, so the loop level
    // y = gain·x and the residual y - G(y)·x stay finite whatever arrives.
    constexpr double levelLimit = 1e300;

    inline double finiteLevel (double x) noexcept
    {
        if (x != x)
            return 0.0;

        return x > levelLimit ? levelLimit : (x < -levelLimit ? -levelLimit : x);
    }

    // 1 - the follower's envelope after one step toward the curve's gain reduction at level y.
    template <typename Curve, bool dual>
    inline double trialGain (const Curve& curve, const EnvelopeFollower& follower, double y, bool attackForced) noexcept
    {
        const double reduction = 1.0 - curve.gain (y);
        return 1.0 - (dual ? follower.tryDual (reduction, attackForced) : follower.trySingle (reduction, attackForced));
    }

    template <typename Curve, bool dual>
    inline double committedGain (const Curve& curve, EnvelopeFollower& follower, double y, bool attackForced) noexcept
    {
        const double reduction = 1.0 - curve.gain (y);
        return 1.0 - (dual ? follower.stepDual (reduction, attackForced) : follower.stepSingle (reduction, attackForced));
    }
}

KavorCompressorFeedback::~KavorCompressorFeedback() = default;

void KavorCompressorFeedback::setTimes (double attackSeconds, double releaseSeconds, double shape, double relax) noexcept
{
    KavorCompressor::setTimes (attackSeconds * attackScale, releaseSeconds * releaseScale, shape, relax);
}

void KavorCompressorFeedback::setCurve (const CurveSettings& curve) noexcept
{
    ratioSpecial = curve.ratioSpecial;

    // Inside the loop the power curve gives the exact ratio; the special setting swaps in the model.
    if (ratioSpecial)
        modelCurve = ModelCurve (curve.threshold, curve.knee, curve.ratio, curve.kneeStartFlag);
    else
        powerCurve = PowerCurve (curve.threshold, curve.knee, curve.ratio);
}

void KavorCompressorFeedback::reset() noexcept
{
    KavorCompressor::reset();
    previousGain = 1.0;
}

void KavorCompressorFeedback::copyStateFrom (const KavorCompressor& other) noexcept
{
    KavorCompressor::copyStateFrom (other);

    if (const auto* feedback = dynamic_cast<const KavorCompressorFeedback*> (&other))
        previousGain = feedback->previousGain;
}

double KavorCompressorFeedback::evaluateGain (double y, bool attackForced) const noexcept
{
    const EnvelopeFollower& follower = mainStage.getFollower();

    if (ratioSpecial)
        return dualStage ? trialGain<ModelCurve, true> (modelCurve, follower, y, attackForced)
                         : trialGain<ModelCurve, false> (modelCurve, follower, y, attackForced);

    return dualStage ? trialGain<PowerCurve, true> (powerCurve, follower, y, attackForced)
                     : trialGain<PowerCurve, false> (powerCurve, follower, y, attackForced);
}

double KavorCompressorFeedback::advanceGain (double y, bool attackForced) noexcept
{
    EnvelopeFollower& follower = mainStage.getFollower();

    if (ratioSpecial)
        return dualStage ? committedGain<ModelCurve, true> (modelCurve, follower, y, attackForced)
                         : committedGain<ModelCurve, false> (modelCurve, follower, y, attackForced);

    return dualStage ? committedGain<PowerCurve, true> (powerCurve, follower, y, attackForced)
                     : committedGain<PowerCurve, false> (powerCurve, follower, y, attackForced);
}

template <typename Curve, bool dual>
void KavorCompressorFeedback::solveBlock (const Curve& curve, const MonoBlock& detectorLevel, MonoBlock& gains) noexcept
{
    EnvelopeFollower& follower = mainStage.getFollower();

    const auto residual = [&] (double y, double x, bool attackForced) noexcept
    {
        return y - trialGain<Curve, dual> (curve, follower, y, attackForced) * x;
    };

    for (int i = 0; i < detectorLevel.count; ++i)
    {
        const double x = finiteLevel (detectorLevel.samples[i]);
        const double y0 = previousGain * x;
        double y = y0;
        bool settled = false;

        // Normal solve: a step that grows, or one that leaves the finite numbers (a flat or
        // broken slope), means it will not settle.
        double previousStep = 1.0;

        for (int iteration = 0; iteration < maxIterations; ++iteration)
        {
            const double f = residual (y, x, false);

            if (f == 0.0)
            {
                settled = true;
                break;
            }

            const double slope = (residual (y + slopeDelta, x, false) - f) * inverseSlopeDelta;
            const double next = y - f / slope;
            const double step = std::abs (next - y);

            if (! (step <= previousStep))
                break;

            y = next;
            previousStep = step;

            if (step < settledStep)
            {
                settled = true;
                break;
            }
        }

        // Attack-forced solve from the start; it decides the sample. A step that would leave
        // the finite numbers ends it at the last finite level, so the commit below never sees
        // a NaN and the envelope stays sound.
        if (! settled)
        {
            y = y0;

            for (int iteration = 0; iteration < maxIterations; ++iteration)
            {
                const double f = residual (y, x, true);

                if (f == 0.0)
                    break;

                const double slope = (residual (y + slopeDelta, x, true) - f) * inverseSlopeDelta;
                const double next = y - f / slope;

                if (! std::isfinite (next))
                    break;

                const double step = std::abs (next - y);
                y = next;

                if (step < settledStep)
                    break;
            }
        }

        double gain = committedGain<Curve, dual> (curve, follower, y, ! settled);

        if (! (gain >= minimumGain))
            gain = minimumGain;

        previousGain = gain;
        gains.samples[i] = gain;
    }
}

void KavorCompressorFeedback::process (const MonoBlock& detectorLevel, MonoBlock& gains) noexcept
{
    gains.count = detectorLevel.count;

    if (ratioSpecial)
    {
        if (dualStage)
            solveBlock<ModelCurve, true> (modelCurve, detectorLevel, gains);
        else
            solveBlock<ModelCurve, false> (modelCurve, detectorLevel, gains);
    }
    else
    {
        if (dualStage)
            solveBlock<PowerCurve, true> (powerCurve, detectorLevel, gains);
        else
            solveBlock<PowerCurve, false> (powerCurve, detectorLevel, gains);
    }

    // Here the follower steps do not smooth; the block's gains are smoothed once afterwards. The
    // low-pass runs on the reduction (1 - gain), as in the feed-forward channel: its rest state 0
    // then means "no reduction", so a reset or a switch to this channel does not dip the gain.
    if (gains.count > 0)
    {
        for (int i = 0; i < gains.count; ++i)
            gains.samples[i] = 1.0 - gains.samples[i];

        mainStage.getFollower().getPostLowpass().processBlockTo (gains.samples, gains.samples, gains.count);

        for (int i = 0; i < gains.count; ++i)
            gains.samples[i] = 1.0 - gains.samples[i];
    }

    runGainMeters (gains);
}

} // namespace kavor
