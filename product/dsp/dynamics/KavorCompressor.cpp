#include "KavorCompressor.h"

#include "Ballistics.h"
#include "DspFunctions.h"

namespace kavor
{

namespace
{
    // 1 - the curve's gain for each level.
    void staticReductions (const PowerCurve& curve, const double* in, double* out, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            out[i] = 1.0 - curve.gain (in[i]);
    }

    void staticReductions (const ModelCurve& curve, const double* in, double* out, int n) noexcept
    {
        curve.reductions (in, out, n);
    }

    // The static curve over the block first: its work is long but independent from sample to
    // sample, so it pipelines on its own. Then follower, gain floor and gain meter per sample in
    // one pass, the curve's results read back. The same steps as running each over the block.
    template <typename Curve, typename Meter>
    void computeGains (const Curve& channelCurve, EnvelopeFollower& follower, bool dualStage, const MonoBlock& level,
                       MonoBlock& gains, Meter meter) noexcept
    {
        // A local copy: the gains written cannot be taken to alias it, so its fields stay put.
        const Curve curve = channelCurve;
        const double* const in = level.samples;
        double* const out = gains.samples;
        const int n = level.count;

        staticReductions (curve, in, out, n);

        const auto reduction = [out] (int i) noexcept { return out[i]; };
        const auto store = [out, &meter] (int i, double y) noexcept
        {
            const double g = 1.0 - y;
            const double floored = g > KavorCompressor::minimumGain ? g : KavorCompressor::minimumGain;
            out[i] = floored;
            meter (floored);
        };

        if (dualStage)
            follower.runDualStage (n, reduction, store);
        else
            follower.runSingleStage (n, reduction, store);
    }

    template <typename Curve>
    void computeGainsAndMeter (const Curve& curve, EnvelopeFollower& follower, bool dualStage, const MonoBlock& level,
                               MonoBlock& gains, int32_t meterSpeed, FirstOrderSection& slowMeter,
                               PeakMeterFilter& fastMeter) noexcept
    {
        if (meterSpeed != 0)
        {
            computeGains (curve, follower, dualStage, level, gains, [] (double) noexcept {});
            fastMeter.process (gains);
            return;
        }

        // Only the slow meter moves; its state in locals for the pass.
        const double b0 = slowMeter.b0, b1 = slowMeter.b1, a1 = slowMeter.a1;
        double x1 = slowMeter.x1, y1 = slowMeter.y1;
        computeGains (curve, follower, dualStage, level, gains, [&] (double g) noexcept
        {
            y1 = b0 * g + b1 * x1 + a1 * y1;
            x1 = g;
        });
        slowMeter.x1 = x1;
        slowMeter.y1 = y1;
    }
}

KavorCompressor::KavorCompressor() noexcept
    : mainStage (0.1, 0.1, 0.1, 0.0, 1.0),
      modelCurve (1.0, 0.5, 2.0, true),
      powerCurve (1.0, 0.5, 2.0)
{
}

KavorCompressor::~KavorCompressor() = default;

void KavorCompressor::setTimes (double attackSeconds, double releaseSeconds, double shape, double relax) noexcept
{
    const double levelGain = designDetectorStages (detector.getFastStage(), mainStage, attackSeconds, releaseSeconds,
                                                   shape, relax, detector.getSampleRate());
    detector.setLevelGain (levelGain);
}

void KavorCompressor::setCurve (const CurveSettings& curve) noexcept
{
    ratioSpecial = curve.ratioSpecial;

    if (ratioSpecial)
        powerCurve = PowerCurve (curve.threshold, curve.knee, curve.ratio);
    else
        modelCurve = ModelCurve (curve.threshold, curve.knee, curve.ratio, curve.kneeStartFlag);
}

void KavorCompressor::setDualStage (bool on, double secondaryAttackSeconds, double secondaryReleaseSeconds,
                                    double secondaryMix) noexcept
{
    EnvelopeFollower& follower = mainStage.getFollower();

    // A stage turned on again starts from nothing rather than from a stale charge; the charge
    // it had stays in the envelope, which would otherwise drop by it at once.
    if (dualStage && ! on)
        follower.mergeSecondaryState();

    dualStage = on;

    if (on)
    {
        const double rate = detector.getSampleRate();
        follower.setSecondary (onePoleCoefficient (normalisedFrequency (secondaryAttackSeconds, rate)),
                               onePoleCoefficient (normalisedFrequency (secondaryReleaseSeconds, rate)),
                               secondaryMix);
    }
}

void KavorCompressor::setSampleRate (double sampleRate) noexcept
{
    detector.setSampleRate (sampleRate);
    slowGainMeter.setCoefficients (onePoleFromTime (0.3, sampleRate));
    firstOrderPair (fastGainMeter, sampleRate);
    mainStage.getFollower().setSmoothing (onePoleFromTime (0.3, sampleRate));
}

void KavorCompressor::setSidechainFilter (double f, int mode, bool rotatorOn) noexcept
{
    detector.setSidechainFilter (f, mode, rotatorOn);
}

void KavorCompressor::runDetector (const MonoBlock& sidechain, MonoBlock& detectorLevel) noexcept
{
    detector.process (sidechain, detectorLevel);
}

void KavorCompressor::processSidechain (const MonoBlock& sidechain, MonoBlock& gains) noexcept
{
    MonoBlock level;
    level.count = sidechain.count;
    runDetector (sidechain, level);
    process (level, gains);
}

void KavorCompressor::reset() noexcept
{
    detector.reset();

    // The gain meters rest at a steady gain of 1.
    slowGainMeter.x1 = 1.0;
    slowGainMeter.y1 = slowGainMeter.dcGain();
    fastGainMeter.reset();
    mainStage.reset();
}

void KavorCompressor::process (const MonoBlock& detectorLevel, MonoBlock& gains) noexcept
{
    gains.count = detectorLevel.count;
    EnvelopeFollower& follower = mainStage.getFollower();

    if (ratioSpecial)
        computeGainsAndMeter (powerCurve, follower, dualStage, detectorLevel, gains, meterSpeed, slowGainMeter,
                              fastGainMeter);
    else
        computeGainsAndMeter (modelCurve, follower, dualStage, detectorLevel, gains, meterSpeed, slowGainMeter,
                              fastGainMeter);
}

void KavorCompressor::runGainMeters (const MonoBlock& gains) noexcept
{
    if (meterSpeed != 0)
    {
        fastGainMeter.process (gains);
        return;
    }

    for (int i = 0; i < gains.count; ++i)
        slowGainMeter.processSample (gains.samples[i]);
}

void KavorCompressor::copyStateFrom (const KavorCompressor& other) noexcept
{
    detector.copyStateFrom (other.detector);
    copyGainStateFrom (other);
}

void KavorCompressor::copyGainStateFrom (const KavorCompressor& other) noexcept
{
    mainStage.copyStateFrom (other.mainStage);
    slowGainMeter.copyStateFrom (other.slowGainMeter);
    fastGainMeter.copyStateFrom (other.fastGainMeter);
}

} // namespace kavor
