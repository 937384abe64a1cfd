#include "KavorCompressorFeedback.h"

#include "DoublePair.h"

#include <cmath>

namespace kavor
{

namespace
{
    constexpr int maxIterations = 8;
    constexpr double slopeDelta = 1e-8;
    constexpr double inverseSlopeDelta = 1e8;
    constexpr double settledStep = 1e-7;

    // A Newton step may be the last one when the distance it leaves to the root is provably below
    // this (in level units, full scale 1): the output then stays far inside the engine's
    // equivalence rule (1e-8 of full scale per sample) even where the curve's slope magnifies the
    // level's error thirtyfold and the follower adds a sample's error to the next.
    constexpr double stopTolerance = 1e-12;

    // Bounds of |G'| and |G''| over an interval of levels; infinite where none is known.
    struct CurveBounds
    {
        double slope, curvature;
    };

    constexpr double unbounded = 1e300;

    // Detector levels are held inside ±1e300 and a NaN reads as silence, so the loop level
    // y = gain·x and the residual y - G(y)·x stay finite whatever arrives.
    constexpr double levelLimit = 1e300;

    inline double finiteLevel (double x) noexcept
    {
        if (x != x)
            return 0.0;

        return x > levelLimit ? levelLimit : (x < -levelLimit ? -levelLimit : x);
    }

    // The try steps of the follower for two reductions at once, each lane with exactly the
    // scalar operations of trySingle / tryDual; the smoothstep's ends are decided by the caller.
    inline DoublePair smoothstepLanes (DoublePair u, DoublePairMask below, DoublePairMask above,
                                       const EnvelopeFollower::TrialState& t) noexcept
    {
        const DoublePair zero = DoublePair::both (0.0);
        const double* c = t.c;
        const DoublePair u2 = u * u;
        const DoublePair u4 = u2 * u2;
        const DoublePair u8 = u4 * u4;
        const auto k = [c] (int j) noexcept { return DoublePair::both (c[j]); };
        const DoublePair polynomial = u8 * (k (0) + u * (k (1) + u * (k (2) + u * (k (3) + u * (k (4) + u * (k (5) + u * (k (6) + u * k (7))))))));
        return select (below, zero, select (above, DoublePair::both (1.0), polynomial));
    }

    inline DoublePair singleEnvelopes (const EnvelopeFollower::TrialState& t, DoublePair x, DoublePair s) noexcept
    {
        const DoublePair state = DoublePair::both (t.state);
        return state + (DoublePair::both (1.0) - s) * DoublePair::both (t.kr) * (x * DoublePair::both (t.relax) - state)
               + s * DoublePair::both (t.ka) * (x - state);
    }

    // Whether the dual step's release targets follow x depends on the states only, so it is
    // settled per sample; the targets' factors (each state's share of x·relax) per block. A
    // product instead of the step's division keeps a division off the solve's critical path; it
    // moves a target by a rounding step at most, and only inside the trial (the commit is exact).
    struct DualTargets
    {
        double sum;           // main + secondary state
        bool relaxing;        // whether the targets follow x at all
    };

    struct DualTargetFactors
    {
        explicit DualTargetFactors (const EnvelopeFollower::TrialState& t) noexcept
            : main (t.kr2 / (t.kr + t.kr2) * t.relax), secondary (t.kr / (t.kr + t.kr2) * t.relax)
        {
        }

        double main, secondary;
    };

    inline DualTargets dualTargets (const EnvelopeFollower::TrialState& t) noexcept
    {
        const double sum = t.state + t.secondaryState;
        return { sum, t.relax != 0.0 && ! (sum == 0.0) };
    }

    inline DoublePair dualEnvelopes (const EnvelopeFollower::TrialState& t, const DualTargetFactors& f,
                                     const DualTargets& d, DoublePair x, DoublePair s) noexcept
    {
        const DoublePair one = DoublePair::both (1.0);
        const DoublePair m = DoublePair::both (t.state);
        const DoublePair q = DoublePair::both (t.secondaryState);
        const DoublePair ka = DoublePair::both (t.ka);
        const DoublePair kr = DoublePair::both (t.kr);
        const DoublePair ka2 = DoublePair::both (t.ka2);
        const DoublePair kr2 = DoublePair::both (t.kr2);

        DoublePair tm = DoublePair::both (0.0);
        DoublePair tq = DoublePair::both (0.0);

        if (d.relaxing)
        {
            tm = x * DoublePair::both (f.main);
            tq = x * DoublePair::both (f.secondary);
        }

        const DoublePair secondary = q + s * ka2 * (x - q) + (one - s) * kr2 * (tq - q);
        const DoublePair main = m + s * ka * (DoublePair::both (t.mix) * (x - q) - m) - s * ka2 * (x - q)
                                + (one - s) * kr * (tm - m);
        return main + secondary;
    }

    // The residual y - (c0 + c1·G) for a follower step that is a straight line in the reduction:
    // envelopes holds the step's envelope at reductions 0 and 1, x the detector level.
    struct ResidualLine
    {
        ResidualLine (DoublePair envelopes, double x) noexcept
            : c0 (DoublePair::both ((1.0 - envelopes.right()) * x)),
              c1 (DoublePair::both ((envelopes.right() - envelopes.left()) * x))
        {
        }

        DoublePair residual (DoublePair levels, DoublePair curveGains) const noexcept
        {
            return levels - (c0 + c1 * curveGains);
        }

        DoublePair c0, c1;
    };

    // The static curve at a level and at the level plus the slope step, and alone for the
    // commit. The general form reads the curve lane by lane.
    template <typename Curve>
    struct CurveLanes
    {
        explicit CurveLanes (const Curve& c) noexcept : curve (c) {}

        void startSample() noexcept {}
        double gain (double y) noexcept { return curve.gain (y); }
        DoublePair gains (double y, double yStep) noexcept { return DoublePair::of (curve.gain (y), curve.gain (yStep)); }
        CurveBounds bounds (double, double, double) const noexcept { return { unbounded, unbounded }; }

        const Curve& curve;
    };

    // The power curve keeps its numbers in registers and runs the knee for both lanes at once.
    // Above the knee one power per sample serves every level the solve tries near it:
    // (y + d)^e = y^e (1 + h)^e with h = d / y, and the binomial series to h³ is exact to well
    // below a rounding step while |e·h| stays under 1e-4. The slope step is 1e-8 and Newton's
    // steps shrink, so after the first power of a sample the rest are mostly a few products.
    template <>
    struct CurveLanes<PowerCurve>
    {
        explicit CurveLanes (const PowerCurve& c) noexcept
            : kneeStart (c.getKneeStart()),
              kneeEnd (c.getKneeEnd()),
              k3 (c.getK3()),
              k4 (c.getK4()),
              threshold (c.getThreshold()),
              exponent (1.0 - c.getRatio()),
              exponentSize (std::abs (1.0 - c.getRatio())),
              b1 ((exponent - 1.0) / 2.0),
              b2 ((exponent - 2.0) / 3.0),
              b3 ((exponent - 3.0) / 4.0)
        {
        }

        // Each sample anchors afresh, so series errors never pile up from sample to sample.
        void startSample() noexcept { anchored = false; }

        double gain (double y) noexcept
        {
            if (y <= kneeStart)
                return 1.0;

            if (y < kneeEnd)
            {
                const double u = y - kneeStart;
                return 1.0 + (k4 * u + k3) * u * u * u / y;
            }

            return power (y);
        }

        DoublePair gains (double y, double yStep) noexcept
        {
            if (yStep <= kneeStart)
                return DoublePair::both (1.0);

            if (y >= kneeEnd)
            {
                if (! near (y))
                    anchor (y);

                // Both lanes from the anchor at once; the first try of a sample is the anchor
                // itself (h = 0 gives its power exactly).
                const DoublePair h = (DoublePair::of (y, yStep) - DoublePair::both (anchorLevel)) * DoublePair::both (anchorReciprocal);

                if (std::abs (h.right()) * exponentSize < seriesLimit)
                {
                    const DoublePair p = DoublePair::both (anchorGain);
                    return p + p * series (h);
                }

                return DoublePair::of (power (y), std::pow (yStep / threshold, exponent));
            }

            if (y > kneeStart && yStep < kneeEnd)
            {
                const DoublePair levels = DoublePair::of (y, yStep);
                const DoublePair u = levels - DoublePair::both (kneeStart);
                return DoublePair::both (1.0)
                       + (DoublePair::both (k4) * u + DoublePair::both (k3)) * u * u * u / levels;
            }

            return DoublePair::of (gain (y), gain (yStep));
        }

        // Bounds of |G'| and |G''| between the levels a and b (a's gain given), from the curve's own
        // formulas: 0 below the knee; in the knee G = 1 + P(u)/y with P(u) = k4·u^4 + k3·u^3 and
        // u = y - kneeStart, so G' = P'/y - P/y^2 and G'' = P''/y - 2P'/y^2 + 2P/y^3, each term
        // bounded by its largest size on the interval; above the knee G = (y/T)^e with e < 0, whose
        // |G'| = |e|·G/y and |G''| = |e(e-1)|·G/y^2 are largest at the lower level, where G is at
        // most 1.02 times a's gain for steps under 1e-3 of the level (|e| < 10). An interval that
        // crosses a segment's end, or a longer step, has no bound.
        CurveBounds bounds (double a, double b, double gainAtA) const noexcept
        {
            const double low = a < b ? a : b;
            const double high = a < b ? b : a;

            if (high <= kneeStart)
                return { 0.0, 0.0 };

            if (low >= kneeEnd)
            {
                if (! (high - low <= 1e-3 * a) || exponent >= 0.0)
                    return { unbounded, unbounded };

                const double g = 1.02 * gainAtA / low;
                return { exponentSize * g, exponentSize * (1.0 - exponent) * g / low };
            }

            if (low > kneeStart && high < kneeEnd)
            {
                const double u = high - kneeStart;
                const double a3 = std::abs (k3), a4 = std::abs (k4);
                const double p = (a4 * u + a3) * u * u * u;
                const double p1 = (4.0 * a4 * u + 3.0 * a3) * u * u;
                const double p2 = (12.0 * a4 * u + 6.0 * a3) * u;
                const double r = 1.0 / low;
                return { (p1 + p * r) * r, (p2 + 2.0 * (p1 + p * r) * r) * r };
            }

            return { unbounded, unbounded };
        }

    private:
        // (1 + h)^e - 1
        double series (double h) const noexcept
        {
            return exponent * h * (1.0 + b1 * h * (1.0 + b2 * h * (1.0 + b3 * h)));
        }

        DoublePair series (DoublePair h) const noexcept
        {
            const DoublePair one = DoublePair::both (1.0);
            return DoublePair::both (exponent) * h
                   * (one + DoublePair::both (b1) * h * (one + DoublePair::both (b2) * h * (one + DoublePair::both (b3) * h)));
        }

        bool near (double y) const noexcept
        {
            return anchored && std::abs ((y - anchorLevel) * anchorReciprocal) * exponentSize < seriesLimit;
        }

        void anchor (double y) noexcept
        {
            anchorLevel = y;
            anchorReciprocal = 1.0 / y;
            anchorGain = std::pow (y / threshold, exponent);
            anchored = true;
        }

        // (y / threshold)^e for y above the knee, from the sample's anchor where it is near.
        double power (double y) noexcept
        {
            if (! near (y))
                anchor (y);

            return anchorGain + anchorGain * series ((y - anchorLevel) * anchorReciprocal);
        }

        static constexpr double seriesLimit = 1e-4;

        const double kneeStart, kneeEnd, k3, k4, threshold, exponent, exponentSize, b1, b2, b3;
        double anchorLevel = 1.0;
        double anchorReciprocal = 1.0;
        double anchorGain = 1.0;
        bool anchored = false;
    };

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
    gainBeforePrevious = 1.0;
}

void KavorCompressorFeedback::copyStateFrom (const KavorCompressor& other) noexcept
{
    KavorCompressor::copyStateFrom (other);

    if (const auto* feedback = dynamic_cast<const KavorCompressorFeedback*> (&other))
    {
        previousGain = feedback->previousGain;
        gainBeforePrevious = feedback->gainBeforePrevious;
    }
}

void KavorCompressorFeedback::copyGainStateFrom (const KavorCompressorFeedback& other) noexcept
{
    KavorCompressor::copyGainStateFrom (other);
    previousGain = other.previousGain;
    gainBeforePrevious = other.gainBeforePrevious;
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

    // Everything but the follower states is fixed for the block; the states change only when a
    // sample commits, so the copy is refreshed there.
    CurveLanes<Curve> lanes (curve);
    EnvelopeFollower::TrialState trial = follower.trialState();
    const DualTargetFactors targetFactors (trial);
    double gainBefore = previousGain;
    double gainTwoBefore = gainBeforePrevious;

    for (int i = 0; i < detectorLevel.count; ++i)
    {
        const double x = finiteLevel (detectorLevel.samples[i]);
        const double y0 = gainBefore * x;

        // The normal solve starts from the gain the last two samples point to: the follower moves
        // the gain smoothly, so the first step is mostly short enough to be the last. Outside the
        // gains' own range the last gain serves.
        const double predicted = 2.0 * gainBefore - gainTwoBefore;
        const double start = (predicted >= minimumGain && predicted <= 1.0 ? predicted : gainBefore) * x;
        const DualTargets targets = dualTargets (trial);
        lanes.startSample();

        const auto envelopes = [&] (DoublePair reduction, DoublePair s) noexcept
        {
            return dual ? dualEnvelopes (trial, targetFactors, targets, reduction, s) : singleEnvelopes (trial, reduction, s);
        };

        // With the smoothstep at one of its ends the follower step is a straight line in the
        // reduction, so the residual is y - (c0 + c1·G(y)): two operations after the curve
        // instead of the whole step. The lines come from the step itself at reductions 0 and 1.
        const ResidualLine releaseLine (envelopes (DoublePair::of (0.0, 1.0), DoublePair::both (0.0)), x);
        const ResidualLine attackLine (envelopes (DoublePair::of (0.0, 1.0), DoublePair::both (1.0)), x);
        const DoublePair stateSum = DoublePair::both (dual ? targets.sum : trial.state);
        const DoublePair width = DoublePair::both (trial.width);

        // Where the last residual was read: on one of the two lines (the follower's step straight
        // in the reduction) or not, its curve gain and how far its u lay inside the line's side.
        const ResidualLine* line = nullptr;
        double lineGain = 1.0;
        double lineMargin = 0.0;

        // The residual y - G(y)·x at y (left lane) and at y + the slope step (right lane).
        const auto residuals = [&] (double y, bool attackForced) noexcept
        {
            const double yStep = y + slopeDelta;
            const DoublePair levels = DoublePair::of (y, yStep);
            const DoublePair curveGains = lanes.gains (y, yStep);
            line = nullptr;

            if (attackForced)
                return attackLine.residual (levels, curveGains);

            const DoublePair reduction = DoublePair::both (1.0) - curveGains;
            const DoublePair u = reduction - stateSum;
            const DoublePairMask below = lessThan (u, DoublePair::both (0.0));
            const DoublePairMask above = greaterThan (u, width);

            if (allLanes (below))
            {
                line = &releaseLine;
                lineGain = curveGains.left();
                lineMargin = -u.left();
                return releaseLine.residual (levels, curveGains);
            }

            if (allLanes (above))
            {
                line = &attackLine;
                lineGain = curveGains.left();
                lineMargin = u.left() - width.left();
                return attackLine.residual (levels, curveGains);
            }

            const DoublePair envelope = envelopes (reduction, smoothstepLanes (u, below, above, trial));
            return levels - (DoublePair::both (1.0) - envelope) * DoublePair::both (x);
        };

        // Whether the step from y to next leaves next provably within stopTolerance of the root,
        // so that the confirming iteration can be skipped. On a line the residual is
        // f = y - c0 - c1·G(y), so f'' = -c1·G''; if the whole step stays on the line (u moves by
        // at most |G'|·|step|, and its margin is twice that), Newton's error after the step is at
        // most |f''|·step²/|f'| (twice the textbook half, for the error before the step being the
        // step up to a small part), plus what the difference slope adds: its truncation
        // |f''|·slopeDelta/2 and the rounding of the two residuals (a few ulps of |y| + x each,
        // divided by slopeDelta), each times |step|/|f'|.
        const auto finalStep = [&] (double from, double next, double f, double slope, double level,
                                    const ResidualLine& on) noexcept
        {
            const double step = std::abs (next - from);
            const CurveBounds b = lanes.bounds (from, next, lineGain);

            if (! (b.slope * step * 2.0 < lineMargin) || ! (b.curvature < unbounded))
                return false;

            const double c1 = std::abs (on.c1.left());
            const double curvature = c1 * b.curvature;
            const double rounding = 8.0 * 2.3e-16 * (std::abs (from) + level + std::abs (f));
            const double error = (curvature * step * step
                                  + step * (curvature * slopeDelta * 0.5 + 2.0 * rounding * inverseSlopeDelta))
                                 / std::abs (slope);
            return error < stopTolerance;
        };

        double y = start;
        bool settled = false;

        // Normal solve: a step that grows, or one that leaves the finite numbers (a flat or
        // broken slope), means it will not settle.
        double previousStep = 1.0;

        for (int iteration = 0; iteration < maxIterations; ++iteration)
        {
            const DoublePair r = residuals (y, false);
            const double f = r.left();

            if (f == 0.0)
            {
                settled = true;
                break;
            }

            const double slope = (r.right() - f) * inverseSlopeDelta;
            const double next = y - f / slope;
            const double step = std::abs (next - y);

            if (! (step <= previousStep))
                break;

            const bool last = iteration == 0 && line != nullptr && finalStep (y, next, f, slope, x, *line);
            y = next;
            previousStep = step;

            if (step < settledStep || last)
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
                const DoublePair r = residuals (y, true);
                const double f = r.left();

                if (f == 0.0)
                    break;

                const double slope = (r.right() - f) * inverseSlopeDelta;
                const double next = y - f / slope;

                if (! std::isfinite (next))
                    break;

                const double step = std::abs (next - y);
                y = next;

                if (step < settledStep)
                    break;
            }
        }

        const double reduction = 1.0 - lanes.gain (y);
        double gain = 1.0 - (dual ? follower.stepDual (reduction, ! settled) : follower.stepSingle (reduction, ! settled));

        if (! (gain >= minimumGain))
            gain = minimumGain;

        trial.state = follower.getState();
        trial.secondaryState = follower.getSecondaryState();
        gainTwoBefore = gainBefore;
        gainBefore = gain;
        gains.samples[i] = gain;
    }

    previousGain = gainBefore;
    gainBeforePrevious = gainTwoBefore;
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
