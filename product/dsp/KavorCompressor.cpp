/*
 * Turns a sidechain into per-sample linear gains. The detector yields a level, the selected static
 * curve maps it to a reduction, and the main stage's envelope follower smooths that reduction. The
 * result becomes a floored gain, which also drives a meter. setSampleRate stores the rate that
 * setTimes and setDualStage read, so it comes first, and those setters need calling again after a
 * rate change.
 */
#include "KavorCompressor.h"

#include "Ballistics.h"
#include "DspFunctions.h"

namespace kavor
{

namespace
{
    // Static gain reduction (1 - curve gain) of every detector sample; one curve per block keeps
    // the choice out of the loop.
    template <typename Curve>
    void staticReduction (const Curve& curve, const MonoBlock& detector, MonoBlock& out) noexcept
    {
        for (int i = 0; i < detector.count; ++i)
            out.samples[i] = 1.0 - curve.gain (detector.samples[i]);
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
    // designDetectorStages configures the detector's fast stage and the main stage in place and
    // returns the level gain the detector then applies.
    const double levelGain = designDetectorStages (detector.getFastStage(), mainStage, attackSeconds, releaseSeconds,
                                                   shape, relax, detector.getSampleRate());
    detector.setLevelGain (levelGain);
}

void KavorCompressor::setCurve (double ratio, double knee, double threshold, bool special, bool kneeStartFlag) noexcept
{
    ratioSpecial = special;

    // Only the selected curve is rebuilt; the other keeps its last settings until it is selected
    // again.
    if (special)
        powerCurve = PowerCurve (threshold, knee, ratio);
    else
        modelCurve = ModelCurve (threshold, knee, ratio, kneeStartFlag);
}

void KavorCompressor::setDualStage (bool on, double secondaryAttackSeconds, double secondaryReleaseSeconds,
                                    double secondaryMix) noexcept
{
    EnvelopeFollower& follower = mainStage.getFollower();

    // A stage turned on again starts from nothing rather than from a stale charge.
    if (dualStage && ! on)
        follower.clearSecondaryState();

    dualStage = on;

    if (on)
    {
        const double rate = detector.getSampleRate();
        // The secondary times become one-pole coefficients at the rate stored in the detector.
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
    // For a constant input of 1 the section settles where y = b0 + b1 + a1·y, so y1 = (b0 + b1) /
    // (1 − a1). Seeding x1 and y1 there starts the meter at unity gain.
    slowGainMeter.y1 = (slowGainMeter.b0 + slowGainMeter.b1) / (1.0 - slowGainMeter.a1);
    fastGainMeter.reset();
    mainStage.reset();
}

void KavorCompressor::process (const MonoBlock& detectorLevel, MonoBlock& gains) noexcept
{
    gains.count = detectorLevel.count;

    // Curves are evaluated as reductions (0 means no cut), so the follower smooths the amount of
    // reduction; for example, a curve gain of 0.8 becomes 0.2.
    if (ratioSpecial)
        staticReduction (powerCurve, detectorLevel, gains);
    else
        staticReduction (modelCurve, detectorLevel, gains);

    EnvelopeFollower& follower = mainStage.getFollower();

    if (dualStage)
        follower.processDualStage (gains);
    else
        follower.processSingleStage (gains);

    for (int i = 0; i < gains.count; ++i)
    {
        // Back to a gain, floored so that it never drops below minimumGain, however large the
        // smoothed reduction.
        const double g = 1.0 - gains.samples[i];
        gains.samples[i] = g > minimumGain ? g : minimumGain;
    }

    runGainMeters (gains);
}

void KavorCompressor::runGainMeters (const MonoBlock& gains) noexcept
{
    // Any nonzero meterSpeed feeds only the fast meter, and the slow meter then keeps its state.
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
    mainStage.copyStateFrom (other.mainStage);
    // Only the slow meter's running state is copied; its coefficients remain this instance's own.
    slowGainMeter.x1 = other.slowGainMeter.x1;
    slowGainMeter.y1 = other.slowGainMeter.y1;
    fastGainMeter.copyStateFrom (other.fastGainMeter);
}

} // namespace kavor
