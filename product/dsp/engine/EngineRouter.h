#pragma once

#include "ChannelEngine.h"
#include "DelayLine.h"
#include "DspBlocks.h"

#include <cstdint>

namespace kavor
{

// The top of the DSP engine. Holds a stereo and a mono channel engine and decides for every block
// which of them runs, and on which signal, by the stereo configuration: the stereo engine for
// Sum Diff and Stereo, the mono engine for Mono, Left, Right, Sum and Diff and for a mono main
// bus. Every setting and meter value passes through here.
//
// Setters act on the engine in use only (quality, meter speed and the mid-EQ seed excepted):
// whoever changes the engine in use, or moves into or out of Sum Diff, sends every setting again.
class EngineRouter
{
public:
    enum StereoMode
    {
        mono = 0,
        left = 1,
        right = 2,
        sum = 3,
        diff = 4,
        sumDiff = 5,
        stereo = 6
    };

    EngineRouter() = default;

    // Processing (audio thread). Blocks hold at most 32 frames and are processed in place; the
    // sidechain is read only with an external sidechain. A slice holding a sample of magnitude
    // 100000 or more, or a NaN, is processed as silence (main and sidechain guarded separately).
    void processBlock (StereoBlock& block, StereoBlock& sidechain, bool hostBypass) noexcept;
    void processMono (MonoBlock& block, MonoBlock& sidechain, bool hostBypass) noexcept;

    // Sets both engines up for the rate (oversampling, cores, latency delays, crossfade lengths,
    // loudness filters) and sizes the side delay to the latency of the engine in use.
    void setSampleRate (double sampleRate) noexcept;
    void reset() noexcept;

    bool isMonoEngineInUse() const noexcept { return stereoMode < sumDiff || monoInput; }

    void setStereoMode (int mode) noexcept;
    int getStereoMode() const noexcept { return stereoMode; }
    void setSidechainMode (int value) noexcept { externalSidechain = (value == 1); }
    bool isExternalSidechain() const noexcept { return externalSidechain; }
    void setMonoInput (bool inputIsMono) noexcept { monoInput = inputIsMono; }
    bool isMonoInput() const noexcept { return monoInput; }

    // Both engines; the caller follows with setSampleRate and reset.
    void setQuality (int quality) noexcept;

    // Settings of the engine in use. Gains are linear, times in seconds, frequencies fractions
    // of the base sample rate.
    void setBypass (bool on) noexcept;
    void setGains (double inputGain, double makeup, double dryMix, double outputGain, double widthMakeup) noexcept;
    void setSidechainFilter (double frequency, bool on, bool rotator) noexcept;
    void setHilbertDetector (bool on) noexcept;
    void setTimes (double attack, double release, double attackShape, bool relax) noexcept;
    // widthThreshold (linear) scales the side channel's threshold in Sum Diff.
    void setCurve (const CurveSettings& curve, double widthThreshold) noexcept;
    void setDualStage (bool on, double secondaryAttack, double secondaryRelease, double mixWeight) noexcept;
    void setFeedbackMode (bool on) noexcept;
    bool isFeedbackMode() const noexcept;
    void setDelta (bool on) noexcept;
    void setLoFi (bool on) noexcept;
    void setSaturation (int mode, double drive) noexcept;
    void setLimiter (double threshold, bool on) noexcept;
    void setMidEq (double gain, int mode) noexcept;
    void setStereoLink (int mode, double crossover) noexcept;

    // All four active compressors of both engines.
    void setMeterSpeed (bool fast) noexcept;

    // Both engines' mid EQ.
    void setSeed (int32_t seed) noexcept;

    // Meter values and state of the engine in use. Values in dB are floored at -200.
    int32_t getLatency() const noexcept;
    int getQuality() const noexcept;
    int32_t getMeterSpeed() const noexcept;
    double getGain() const noexcept;
    double getGainReductionDecibels() const noexcept;
    double getDetectorDecibels() const noexcept;
    struct EnvelopePair
    {
        double main = 0.0;
        double secondary = 0.0;
    };

    EnvelopePair getEnvelopePair() const noexcept;
    double getSaturationLevel() const noexcept;
    double getLimiterLevelDecibels() const noexcept;
    double getLimiterGainDecibels() const noexcept;
    double getLoudnessMatchDecibels() const noexcept;

    // One channel (0 or 1) of the stereo engine's active compressor pair: its meter gain (the
    // smoothed gain at meter speed 0, otherwise the fast gain, not below -200 dB) and its
    // detector level in dB.
    double getChannelGain (int channel) const noexcept;
    double getChannelDetectorDecibels (int channel) const noexcept;

    StereoEngine& getStereoEngine() noexcept { return stereoEngine; }
    MonoEngine& getMonoEngine() noexcept { return monoEngine; }
    const StereoEngine& getStereoEngine() const noexcept { return stereoEngine; }
    const MonoEngine& getMonoEngine() const noexcept { return monoEngine; }

    // The input guard: zeroes the block's frames when any holds a NaN or a magnitude of 100000
    // or more. Returns true when it did.
    static bool guard (StereoBlock& block) noexcept;
    static bool guard (MonoBlock& block) noexcept;

private:
    // Calls action with the engine in use (MonoEngine& or StereoEngine&).
    template <typename Action>
    void withEngineInUse (Action&& action) noexcept
    {
        if (isMonoEngineInUse())
            action (monoEngine);
        else
            action (stereoEngine);
    }

    // The core of the engine in use, for what both cores share.
    const ChannelCoreControl& coreInUse() const noexcept;

    // Linked meters read channel 0; unlinked ones combine both channels of the stereo core.
    bool metersLinked() const noexcept;

    // A dB meter of the active compressors: reading (const KavorCompressor&) of channel 0 when
    // linked, otherwise each channel as the meter shows it, averaged in the linear domain.
    template <typename Reading>
    double meterDecibels (Reading reading) const noexcept;

    StereoEngine stereoEngine;
    MonoEngine monoEngine;
    DelayLine sideDelay;
    int32_t stereoMode = stereo;
    bool externalSidechain = false;
    bool monoInput = false;
};

} // namespace kavor
