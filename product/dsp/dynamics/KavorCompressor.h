#pragma once

#include "DetectorStage.h"
#include "CurveSettings.h"
#include "DspBlocks.h"
#include "filters/FirstOrderSection.h"
#include "ModelCurve.h"
#include "metering/PeakMeterFilter.h"
#include "PowerCurve.h"
#include "SidechainDetector.h"

#include <cstdint>

namespace kavor
{

// One channel of gain computation: sidechain in, one gain factor per sample out. Holds the
// detector, the static curves, the attack/release ballistics and the channel's meters. This
// feed-forward form reads the detector level directly; KavorCompressorFeedback solves for its
// own output level instead. The owner applies the gains to the audio.
class KavorCompressor
{
public:
    KavorCompressor() noexcept;
    virtual ~KavorCompressor();

    // Times in seconds; shape 0..1 (1 - AttackMode); relax 1 (ReleaseRelax on) or 0. Designs the
    // fast and the main stage without touching their running states.
    virtual void setTimes (double attackSeconds, double releaseSeconds, double shape, double relax) noexcept;

    // threshold linear, knee 0..1, ratio 1.1..10.9. Builds only the curve this channel will read
    // and keeps the other as it was.
    virtual void setCurve (const CurveSettings& curve) noexcept;

    virtual void reset() noexcept;

    // detector.count gain factors into gains (the caller sets gains.count to detector.count).
    virtual void process (const MonoBlock& detector, MonoBlock& gains) noexcept;

    // Takes the running state of the other channel of the same audio channel, so switching
    // between feed-forward and feedback does not jump.
    virtual void copyStateFrom (const KavorCompressor& other) noexcept;

    // The gain computer's running state (envelope and gain meters) of the other audio channel's
    // compressor of the same kind: while the channels are linked only the first one computes,
    // and the second keeps up with it this way, so that it goes on from the linked gain once
    // the link is switched off.
    void copyGainStateFrom (const KavorCompressor& other) noexcept;

    // Secondary (slow) stage of the main follower; secondaryMix is the share of the attack the
    // main state takes. Turning it off moves the secondary state into the main one.
    void setDualStage (bool on, double secondaryAttackSeconds, double secondaryReleaseSeconds,
                       double secondaryMix) noexcept;

    // Meters and detector rates; the owner sends times, curve, dual stage and sidechain filter
    // again afterwards.
    void setSampleRate (double sampleRate) noexcept;
    double getSampleRate() const noexcept { return detector.getSampleRate(); }

    // f is the sidechain high-pass frequency as a fraction of this channel's rate.
    void setSidechainFilter (double f, int mode, bool rotatorOn) noexcept;
    void runDetector (const MonoBlock& sidechain, MonoBlock& detectorLevel) noexcept;

    // Both channels' detectors, the same as runDetector on each, in one pass where they allow it.
    static void runDetectors (KavorCompressor& left, KavorCompressor& right, const MonoBlock& leftSidechain,
                              const MonoBlock& rightSidechain, MonoBlock& leftLevel, MonoBlock& rightLevel) noexcept
    {
        SidechainDetector::processPair (left.detector, right.detector, leftSidechain, rightSidechain, leftLevel,
                                        rightLevel);
    }

    // Detector and gain computer in one call.
    void processSidechain (const MonoBlock& sidechain, MonoBlock& gains) noexcept;

    // 0 slow (smoothed gain), anything else fast (peak gain reduction).
    void setMeterSpeed (int32_t speed) noexcept { meterSpeed = speed; }
    int32_t getMeterSpeed() const noexcept { return meterSpeed; }
    void setHilbertOn (bool on) noexcept { detector.setHilbertOn (on); }
    bool isDualStage() const noexcept { return dualStage; }
    bool isRatioSpecial() const noexcept { return ratioSpecial; }

    // Meter values.
    double getSmoothedGain() const noexcept { return slowGainMeter.y1; }
    double getPeakGainReduction() const noexcept { return fastGainMeter.getValue(); }
    bool isPeakGainReductionInverted() const noexcept { return fastGainMeter.isInverted(); }
    double getPeakDetectorLevel() const noexcept { return detector.getMeterLevel(); }
    double getSmoothedMainState() const noexcept { return mainStage.getFollower().getSmoothedMain(); }
    double getSmoothedSecondaryState() const noexcept { return mainStage.getFollower().getSmoothedSecondary(); }

    const DetectorStage& getMainStage() const noexcept { return mainStage; }

    // The newly active channel of a feed-forward/feedback swap starts its secondary stage afresh,
    // its envelope where the replaced channel left it (EnvelopeFollower::mergeSecondaryState).
    void mergeSecondaryState() noexcept { mainStage.getFollower().mergeSecondaryState(); }
    const SidechainDetector& getDetector() const noexcept { return detector; }
    const ModelCurve& getModelCurve() const noexcept { return modelCurve; }
    const PowerCurve& getPowerCurve() const noexcept { return powerCurve; }

    // No output gain falls below this (-120 dB); the static curves can reach zero or below.
    static constexpr double minimumGain = 1e-6;

protected:
    // Follows the slow or the fast meter over the block's output gains; only the selected one moves.
    void runGainMeters (const MonoBlock& gains) noexcept;

    SidechainDetector detector; // sidechain filter, rotator, Hilbert path, fast stage, level gain, meter
    DetectorStage mainStage;    // only its follower runs
    FirstOrderSection slowGainMeter;
    PeakMeterFilter fastGainMeter { true };
    int32_t meterSpeed = 0;
    bool dualStage = false;
    ModelCurve modelCurve;
    PowerCurve powerCurve;
    bool ratioSpecial = false;
};

} // namespace kavor
