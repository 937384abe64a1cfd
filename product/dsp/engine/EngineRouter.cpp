/*
 * Routes blocks to one of two channel engines and passes each setting on to them. processBlock
 * first zeroes any block holding runaway or NaN samples. It then either passes stereo straight to
 * the stereo engine, encodes to mid and side around it for Sum Diff, or folds each frame into one
 * lane for the mono engine, delaying the untouched half in sideDelay so both halves stay aligned.
 * Setters adapt values to the engine: frequencies are divided by the oversampling factor, and the
 * side threshold and makeup are scaled in Sum Diff. The meter getters read the core in use and
 * average its two compressors unless the meters are linked.
 */
#include "EngineRouter.h"

#include "Decibels.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace kavor
{

namespace
{
    // Input at or beyond this is runaway, not audio.
    constexpr double guardLimit = 100000.0;

    // False for NaN as well as for the runaway magnitudes.
    bool isSane (double x) noexcept
    {
        return std::fabs (x) < guardLimit;
    }

    // The limiter's ceiling sits this much above the threshold it is given.
    constexpr double limiterHeadroom = 1.006;

    // Meters report -200 dB for anything below this gain.
    double meterFloorGain() noexcept
    {
        // Converted once on first use and cached.
        static const double floorGain = decibelsToGain (-200.0);
        return floorGain;
    }

    double flooredDecibels (double gain) noexcept
    {
        // Gains below the floor, 0 included, report -200 dB without reaching gainToDecibels.
        return gain < meterFloorGain() ? -200.0 : gainToDecibels (gain);
    }

    // The fast gain meter keeps the gain reduction (1 - gain) when it is inverted.
    double fastGainOf (const KavorCompressor& c) noexcept
    {
        const double v = c.getPeakGainReduction();
        return c.isPeakGainReductionInverted() ? 1.0 - v : v;
    }

    template <typename Engine>
    constexpr bool isStereo = std::is_same_v<std::decay_t<Engine>, StereoEngine>;
}

bool EngineRouter::guard (StereoBlock& block) noexcept
{
    const int n = block.count;
    bool sane = true;

    // One bad sample in either lane condemns the whole block; once one check fails, isSane is no
    // longer called.
    for (int i = 0; i < n; ++i)
        sane = sane && isSane (block.frames[i].left) && isSane (block.frames[i].right);

    if (sane)
        return false;

    // The whole block is silenced, not just the bad frames, and the return value tells the caller
    // this happened.
    for (int i = 0; i < n; ++i)
        block.frames[i] = { 0.0, 0.0 };

    return true;
}

bool EngineRouter::guard (MonoBlock& block) noexcept
{
    const int n = block.count;
    bool sane = true;

    for (int i = 0; i < n; ++i)
        sane = sane && isSane (block.samples[i]);

    if (sane)
        return false;

    for (int i = 0; i < n; ++i)
        block.samples[i] = 0.0;

    return true;
}

void EngineRouter::processBlock (StereoBlock& block, StereoBlock& sidechain, bool hostBypass) noexcept
{
    guard (block);

    // The sidechain is checked only when it is actually read.
    if (externalSidechain)
        guard (sidechain);

    const int n = block.count;

    if (stereoMode == stereo)
    {
        stereoEngine.process (block, sidechain, hostBypass, externalSidechain);
        return;
    }

    if (stereoMode == sumDiff)
    {
        // Encoded at half scale and decoded at full scale, so an engine that changes nothing
        // returns the input frame.
        StereoBlock encoded {};
        // Stays zeroed and unused when there is no external sidechain.
        StereoBlock encodedSidechain {};
        encoded.count = n;

        for (int i = 0; i < n; ++i)
        {
            const StereoFrame f = block.frames[i];
            // Mid and side at half scale. For L = 1 and R = 0.5 this gives mid 0.75 and side 0.25,
            // and the decode below returns 1.0 and 0.5.
            encoded.frames[i] = { (f.left + f.right) * 0.5, (f.left - f.right) * 0.5 };
        }

        if (externalSidechain)
        {
            encodedSidechain.count = n;

            for (int i = 0; i < n; ++i)
            {
                const StereoFrame f = sidechain.frames[i];
                encodedSidechain.frames[i] = { (f.left + f.right) * 0.5, (f.left - f.right) * 0.5 };
            }
        }

        // Without an external sidechain, the encoded block drives its own detectors.
        stereoEngine.process (encoded, externalSidechain ? encodedSidechain : encoded, hostBypass, externalSidechain);

        for (int i = 0; i < n; ++i)
        {
            const StereoFrame e = encoded.frames[i];
            block.frames[i] = { e.left + e.right, e.left - e.right };
        }

        return;
    }

    // Any mode outside mono to diff leaves the block as the guard left it.
    if (stereoMode < mono || stereoMode > diff)
        return;

    MonoBlock processed {};
    MonoBlock delayed {};
    MonoBlock detector {};
    processed.count = delayed.count = detector.count = n;

    for (int i = 0; i < n; ++i)
    {
        const StereoFrame f = block.frames[i];

        switch (stereoMode)
        {
            // Mono reads only the left lane, and delayed stays zero.
            case mono:  processed.samples[i] = f.left; break;
            case left:  processed.samples[i] = f.left; delayed.samples[i] = f.right; break;
            case right: processed.samples[i] = f.right; delayed.samples[i] = f.left; break;
            // Sum processes mid and delays side, both at half scale. For L = 1 and R = 0 that is p
            // = 0.5 and d = 0.5, decoded to 1 and 0.
            case sum:   processed.samples[i] = (f.left + f.right) * 0.5; delayed.samples[i] = (f.left - f.right) * 0.5; break;
            // Any other mode in range, diff, processes side and delays mid; the decode below swaps
            // the roles accordingly.
            default:    processed.samples[i] = (f.left - f.right) * 0.5; delayed.samples[i] = (f.left + f.right) * 0.5; break;
        }

        if (externalSidechain)
        {
            const StereoFrame s = sidechain.frames[i];

            switch (stereoMode)
            {
                case mono:
                case left:  detector.samples[i] = s.left; break;
                case right: detector.samples[i] = s.right; break;
                case sum:   detector.samples[i] = (s.left + s.right) * 0.5; break;
                default:    detector.samples[i] = (s.left - s.right) * 0.5; break;
            }
        }
    }

    // With no external sidechain, the processed lane drives its own detectors.
    monoEngine.process (processed, externalSidechain ? detector : processed, hostBypass, externalSidechain);

    // The half the mono engine does not touch waits as long as the engine's latency, bypass
    // included, so the two halves stay aligned.
    if (stereoMode != mono)
        sideDelay.process (delayed.samples, delayed.samples, n);

    for (int i = 0; i < n; ++i)
    {
        const double p = processed.samples[i];
        const double d = delayed.samples[i];

        switch (stereoMode)
        {
            // Mono copies the processed lane to both outputs, and the right input is dropped.
            case mono:  block.frames[i] = { p, p }; break;
            case left:  block.frames[i] = { p, d }; break;
            case right: block.frames[i] = { d, p }; break;
            case sum:   block.frames[i] = { p + d, p - d }; break;
            default:    block.frames[i] = { d + p, d - p }; break;
        }
    }
}

void EngineRouter::processMono (MonoBlock& block, MonoBlock& sidechain, bool hostBypass) noexcept
{
    // The mono bus gets the same guard as the stereo paths: one runaway sample would otherwise
    // poison every filter state until the next reset.
    guard (block);

    if (externalSidechain)
        guard (sidechain);

    monoEngine.process (block, sidechain, hostBypass, externalSidechain);
}

void EngineRouter::setSampleRate (double sampleRate) noexcept
{
    stereoEngine.setSampleRate (sampleRate);
    monoEngine.setSampleRate (sampleRate);
    // sideDelay is sized only here, from the latency of the engine in use at that moment, and
    // filled with zeros.
    sideDelay.resize (static_cast<uint32_t> (getLatency()), 0.0);
}

void EngineRouter::reset() noexcept
{
    stereoEngine.reset();
    monoEngine.reset();
    sideDelay.reset();
}

void EngineRouter::setStereoMode (int mode) noexcept
{
    // Clears the side delay on a mode change, so samples the previous mode left in it are not
    // mixed into the new layout.
    if (mode != stereoMode)
        sideDelay.reset();

    stereoMode = mode;
}

void EngineRouter::setQuality (int quality) noexcept
{
    stereoEngine.setQuality (quality);
    monoEngine.setQuality (quality);
}

void EngineRouter::setBypass (bool on) noexcept
{
    withEngineInUse ([on] (auto& engine) { engine.setBypass (on); });
}

void EngineRouter::setGains (double inputGain, double makeup, double dryMix, double outputGain, double widthMakeup) noexcept
{
    // Read only in the stereo branch below, where it tells the Sum Diff layout from plain stereo.
    const bool sideOnChannel1 = stereoMode != stereo;

    withEngineInUse ([=] (auto& engine)
    {
        auto& core = engine.getCore();
        core.setInputGain (inputGain);
        core.setDryMix (dryMix);
        engine.setOutputGain (outputGain);

        if constexpr (isStereo<decltype (engine)>)
        {
            // In Sum Diff channel 1 carries the side signal, with its own makeup.
            core.setMakeup (0, makeup);
            // For example, makeup 2 with widthMakeup 0.5 gives the side channel a makeup of 1.
            core.setMakeup (1, sideOnChannel1 ? makeup * widthMakeup : makeup);
        }
        else
        {
            core.setMakeup (makeup);
        }
    });
}

void EngineRouter::setSidechainFilter (double frequency, bool on, bool rotator) noexcept
{
    // The detectors run at the oversampled rate at every quality, Live included.
    withEngineInUse ([=] (auto& engine)
    {
        // For example, 100 Hz at factor 4 is passed on as 25.
        const double f = frequency / engine.getFactor();
        // One compressor is set for the mono engine and two for the stereo engine.
        const int channels = isStereo<decltype (engine)> ? 2 : 1;

        for (int c = 0; c < channels; ++c)
            engine.getCore().getActiveCompressor (c).setSidechainFilter (f, on ? 1 : 0, rotator);
    });
}

void EngineRouter::setHilbertDetector (bool on) noexcept
{
    withEngineInUse ([on] (auto& engine)
    {
        // Both compressors of either engine's core are set.
        for (int c = 0; c < 2; ++c)
            engine.getCore().getActiveCompressor (c).setHilbertOn (on);
    });
}

void EngineRouter::setTimes (double attack, double release, double attackShape, bool relax) noexcept
{
    withEngineInUse ([=] (auto& engine)
    {
        const int channels = isStereo<decltype (engine)> ? 2 : 1;

        for (int c = 0; c < channels; ++c)
            engine.getCore().getActiveCompressor (c).setTimes (attack, release, attackShape, relax ? 1.0 : 0.0);
    });
}

void EngineRouter::setCurve (const CurveSettings& curve, double widthThreshold) noexcept
{
    CurveSettings side = curve;

    // Only Sum Diff scales the side threshold. For example, threshold 0.5 with widthThreshold 0.8
    // gives 0.4 for channel 1.
    if (stereoMode == sumDiff)
        side.threshold = curve.threshold * widthThreshold;

    withEngineInUse ([=] (auto& engine)
    {
        auto& core = engine.getCore();
        core.getActiveCompressor (0).setCurve (curve);

        // The mono engine's core gets only compressor 0's curve.
        if constexpr (isStereo<decltype (engine)>)
            core.getActiveCompressor (1).setCurve (side);
    });
}

void EngineRouter::setDualStage (bool on, double secondaryAttack, double secondaryRelease, double mixWeight) noexcept
{
    withEngineInUse ([=] (auto& engine)
    {
        for (int c = 0; c < 2; ++c)
            engine.getCore().getActiveCompressor (c).setDualStage (on, secondaryAttack, secondaryRelease, mixWeight);
    });
}

void EngineRouter::setFeedbackMode (bool on) noexcept
{
    withEngineInUse ([on] (auto& engine) { engine.getCore().setFeedbackMode (on); });
}

bool EngineRouter::isFeedbackMode() const noexcept
{
    return coreInUse().isFeedbackMode();
}

void EngineRouter::setDelta (bool on) noexcept
{
    withEngineInUse ([on] (auto& engine) { engine.getCore().setDelta (on); });
}

void EngineRouter::setLoFi (bool on) noexcept
{
    withEngineInUse ([on] (auto& engine)
    {
        engine.setLoFi (on);
        // The flag goes both to the engine's output-stage quantisers and to the core.
        engine.getCore().setLoFi (on);
    });
}

void EngineRouter::setSaturation (int mode, double drive) noexcept
{
    withEngineInUse ([=] (auto& engine)
    {
        auto& core = engine.getCore();
        int effectiveMode = mode;

        // Live below 88.2 kHz runs the audio stages at the base rate, where the shaper would alias;
        // LoFi wants the grit anyway.
        if (engine.getQuality() == 0 && engine.getSampleRate() < 88200.0 && ! core.isLoFi())
            effectiveMode = 0;

        // When the mode is 0 the fade is simply pointed off; the dynamic flag and drive keep their
        // previous values.
        core.getSaturatorFade().off = (effectiveMode == 0);

        if (effectiveMode != 0)
        {
            core.setSaturatorDynamic (effectiveMode == 2);
            // Drive is multiplied by 0.1 and divided by the gain of 14 dB, about 5.01, so drive 10
            // gives about 0.2.
            core.getSaturator().setDrive (0.1 * drive / decibelsToGain (14.0));
        }
    });
}

void EngineRouter::setLimiter (double threshold, bool on) noexcept
{
    withEngineInUse ([=] (auto& engine)
    {
        auto& core = engine.getCore();
        // Dividing by the headroom puts the limiter's ceiling back on the given threshold. For
        // example, 1.0 is passed as about 0.994.
        core.getLimiter().setThreshold (threshold / limiterHeadroom);
        core.getLimiterFade().off = ! on;
    });
}

void EngineRouter::setMidEq (double gain, int mode) noexcept
{
    withEngineInUse ([=] (auto& engine) { engine.getCore().setMidEq (gain, mode); });
}

void EngineRouter::setStereoLink (int mode, double crossover) noexcept
{
    // Sum Diff keeps mid and side apart.
    const int effectiveMode = stereoMode == sumDiff ? 0 : mode;

    withEngineInUse ([=] (auto& engine)
    {
        // Outside Live the core's audio stages run at the oversampled rate.
        const double x = engine.getQuality() != 0 ? crossover / engine.getFactor() : crossover;
        engine.getCore().setStereoLink (effectiveMode, x);
    });
}

void EngineRouter::setMeterSpeed (bool fast) noexcept
{
    const int32_t speed = fast ? 1 : 0;

    // Sets both compressors of both engines, whichever engine is in use.
    for (int c = 0; c < 2; ++c)
    {
        stereoEngine.getCore().getActiveCompressor (c).setMeterSpeed (speed);
        monoEngine.getCore().getActiveCompressor (c).setMeterSpeed (speed);
    }
}

void EngineRouter::setSeed (int32_t seed) noexcept
{
    // Both engines' mid EQs get the same seed.
    stereoEngine.getCore().getMidEq().setSeed (seed);
    monoEngine.getCore().getMidEq().setSeed (seed);
}

const ChannelCoreControl& EngineRouter::coreInUse() const noexcept
{
    if (isMonoEngineInUse())
        return monoEngine.getCore();

    return stereoEngine.getCore();
}

bool EngineRouter::metersLinked() const noexcept
{
    // The mono engine always counts as linked; the stereo engine only at link mode 1.
    return isMonoEngineInUse() || stereoEngine.getCore().getLinkMode() == 1;
}

template <typename Reading>
double EngineRouter::meterDecibels (Reading reading) const noexcept
{
    const auto& core = coreInUse();

    // Linked meters read compressor 0 only.
    if (metersLinked())
        return flooredDecibels (reading (core.getActiveCompressor (0)));

    // Each channel as the meter shows it, averaged in the linear domain.
    const double left = decibelsToGain (flooredDecibels (reading (core.getActiveCompressor (0))));
    const double right = decibelsToGain (flooredDecibels (reading (core.getActiveCompressor (1))));
    return flooredDecibels ((left + right) * 0.5);
}

int32_t EngineRouter::getMeterSpeed() const noexcept
{
    return coreInUse().getActiveCompressor (0).getMeterSpeed();
}

double EngineRouter::getGain() const noexcept
{
    const auto& core = coreInUse();

    // The linear gains are averaged without the meter floor.
    if (metersLinked())
        return core.getActiveCompressor (0).getSmoothedGain();

    return (core.getActiveCompressor (0).getSmoothedGain() + core.getActiveCompressor (1).getSmoothedGain()) * 0.5;
}

double EngineRouter::getGainReductionDecibels() const noexcept
{
    return meterDecibels (fastGainOf);
}

double EngineRouter::getDetectorDecibels() const noexcept
{
    return meterDecibels ([] (const KavorCompressor& c) { return c.getPeakDetectorLevel(); });
}

double EngineRouter::getChannelGain (int channel) const noexcept
{
    // Reads the stereo engine's core whichever engine is in use.
    const auto& compressor = stereoEngine.getCore().getActiveCompressor (channel);

    if (getMeterSpeed() == 0)
        return compressor.getSmoothedGain();

    // Clamped from below at the -200 dB gain, so a zero reading still gives a positive gain.
    return std::max (meterFloorGain(), fastGainOf (compressor));
}

double EngineRouter::getChannelDetectorDecibels (int channel) const noexcept
{
    return flooredDecibels (stereoEngine.getCore().getActiveCompressor (channel).getPeakDetectorLevel());
}

EngineRouter::EnvelopePair EngineRouter::getEnvelopePair() const noexcept
{
    const auto& core = coreInUse();
    const auto& first = core.getActiveCompressor (0);

    if (metersLinked())
        return { first.getSmoothedMainState(), first.getSmoothedSecondaryState() };

    const auto& second = core.getActiveCompressor (1);
    return { (first.getSmoothedMainState() + second.getSmoothedMainState()) * 0.5,
             (first.getSmoothedSecondaryState() + second.getSmoothedSecondaryState()) * 0.5 };
}

double EngineRouter::getSaturationLevel() const noexcept
{
    if (isMonoEngineInUse())
        return monoEngine.getCore().getSaturator().getLevel();

    // The stereo saturator's level comes from its y1 frame, with the two lanes averaged.
    const StereoFrame level = stereoEngine.getCore().getSaturator().getLevel().y1;
    return (level.left + level.right) * 0.5;
}

double EngineRouter::getLimiterLevelDecibels() const noexcept
{
    return flooredDecibels (isMonoEngineInUse() ? monoEngine.getCore().getLimiter().getMeterLevel()
                                                : stereoEngine.getCore().getLimiter().getMeterLevel());
}

double EngineRouter::getLimiterGainDecibels() const noexcept
{
    return flooredDecibels (isMonoEngineInUse() ? monoEngine.getCore().getLimiter().getMeterGain()
                                                : stereoEngine.getCore().getLimiter().getMeterGain());
}

int32_t EngineRouter::getLatency() const noexcept
{
    return isMonoEngineInUse() ? monoEngine.getLatency() : stereoEngine.getLatency();
}

int EngineRouter::getQuality() const noexcept
{
    return isMonoEngineInUse() ? monoEngine.getQuality() : stereoEngine.getQuality();
}

double EngineRouter::getLoudnessMatchDecibels() const noexcept
{
    const double gain = isMonoEngineInUse() ? monoEngine.getLoudnessMatchGain() : stereoEngine.getLoudnessMatchGain();
    // Unlike the meters, this conversion has no -200 dB floor.
    return gainToDecibels (gain);
}

} // namespace kavor
