#pragma once

#include "framework/params/ParamManager.h"
#include "framework/params/Parameter.h"
#include "framework/processor/VantrelLabsAudioProcessor.h"
#include "product/dsp/Decibels.h"
#include "product/dsp/DspBlocks.h"
#include "product/dsp/engine/EngineRouter.h"
#include "product/processor/KavorParameters.h"
#include "product/processor/KavorValueLists.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>

/**
    The compressor's processor: buses, parameters and factory presets, the block loop in slices of
    at most 32 frames, the dispatch of parameter changes to the DSP engine, the per-instance mid-EQ
    seed and the meter values for the editor.

    The engine is a template argument only so that tests can put a recording router (one that
    derives from kavor::EngineRouter and records each setter before forwarding it) in its place;
    the product uses kavor::EngineRouter itself, and nothing on the audio path is virtual.
*/
template <typename Router>
class KavorProcessor : public VantrelLabsAudioProcessor
{
public:
    /** Seeds are drawn below this bound, so every seed lies in 0 .. seedBound - 1. */
    static constexpr juce::int32 seedBound = 9999999;

    /** The value-channel ids the editor polls. */
    enum ValueId
    {
        sidechainActiveValue, monoInputValue, hostBypassValue, gainValue, detectorValue,
        limiterLevelValue, limiterGainValue, saturationLevelValue, envelopeValue, loudnessMatchValue,
        firstChannelGainValue, secondChannelGainValue, firstChannelDetectorValue, secondChannelDetectorValue,
        valueCount
    };

    KavorProcessor()
        : VantrelLabsAudioProcessor (makeBuses(), createParameters()),
          random (1)
    {
        random.setSeedRandomly();
        renewSeed();
        KavorValueLists::apply (getHub());
        router.setSampleRate (44100.0);

        // The meters rest at unity gain from the start, not only after the host's first prepare:
        // an editor opened before that would show full reduction.
        router.reset();
        renewSeed();
    }

    /** The 44 parameters with the named bank and the factory presets (the caller owns it). */
    static ParamManager* createParameters()   { return KavorParameters::create(); }

    static BusesProperties makeBuses()
    {
        return BusesProperties()
            .withInput ("Input", juce::AudioChannelSet::stereo(), true)
            .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
            .withInput ("Sidechain", juce::AudioChannelSet::stereo(), true);
    }

    //==============================================================================
    // juce::AudioProcessor

    double getTailLengthSeconds() const override
    {
        return (double) router.getLatency() / getCurrentSampleRate();
    }

    bool hasEditor() const override   { return true; }

    void storeExtraState() override
    {
        getExtraState().setAttribute (seedAttribute, juce::String (seed.load()));
    }

    void extraStateRestored() override
    {
        // The attribute is whatever the blob said: limited to the range seeds are drawn from, so
        // a negative, huge or unreadable value never reaches the mid EQ's tables. The engines take
        // the seed when MidEQ is delivered, together with the state's values; the seed they have
        // is not designed again.
        const auto restored = readSeed (getExtraState().getStringAttribute (seedAttribute));

        if (seed.exchange (restored) != restored)
            getHub().markForDsp (KavorParameters::MidEQ);
    }

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        const auto mono = juce::AudioChannelSet::mono();
        const auto stereo = juce::AudioChannelSet::stereo();
        const auto mainIn = layouts.getMainInputChannelSet();
        const auto mainOut = layouts.getMainOutputChannelSet();
        const bool noSidechain = layouts.inputBuses.size() < 2;
        const auto side = noSidechain ? juce::AudioChannelSet::disabled() : layouts.getChannelSet (true, 1);

        if (mainIn == mono && mainOut == mono)
            return noSidechain || side.isDisabled() || side == mono;

        if (mainIn == stereo && mainOut == stereo)
            return noSidechain || side.isDisabled() || side == mono || side == stereo;

        return false;
    }

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override
    {
        VantrelLabsAudioProcessor::prepareToPlay (sampleRate, maximumExpectedSamplesPerBlock);

        // Told to the host outside the base's locks: a host may answer a latency change with
        // calls of its own.
        if (isPrepared() && preparedLatency != getLatencySamples())
            reportLatencySamples (preparedLatency);
    }

    //==============================================================================
    // The base's hooks

    void prepareDsp (double sampleRate, int) override
    {
        auto& hub = getHub();
        const int quality = effectiveQuality (hub.takeDspIntValue (KavorParameters::Quality));

        if (quality != router.getQuality())
        {
            router.setQuality (quality);
            hub.getParamManager().markSampleRateDependent();
            hub.markForDsp (KavorParameters::SatOn);
        }

        router.setSampleRate (sampleRate);

        const int inputBuses = getBusCount (true);
        setMonoInput (inputBuses > 0 && getChannelLayoutOfBus (true, 0) == juce::AudioChannelSet::mono());
        sidechainActive.store (inputBuses == 2 && getChannelLayoutOfBus (true, 1).size() > 0);

        // Every pending change, those the mono-input flag just marked included, so that none of
        // them waits for the rotation while the first blocks already play.
        deliverEveryPendingChange();

        preparedLatency = (int) router.getLatency();
        router.reset();
    }

    void processDoubleBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&, bool bypassed) override
    {
        const juce::ScopedNoDenormals noDenormals;

        hostBypass.store (bypassed, std::memory_order_relaxed);

        const bool side = getBusCount (true) == 2 && getChannelLayoutOfBus (true, 1).size() > 0;
        sidechainActive.store (side, std::memory_order_relaxed);

        auto mainInput = getBusBuffer (buffer, true, 0);
        auto mainOutput = getBusBuffer (buffer, false, 0);
        const auto mono = juce::AudioChannelSet::mono();
        const auto stereo = juce::AudioChannelSet::stereo();
        const auto& mainSet = getChannelLayoutOfBus (true, 0);

        if (mainSet == mono)
        {
            setMonoInput (true);

            if (side)
            {
                auto sidechain = getBusBuffer (buffer, true, 1);
                runSlices<kavor::MonoBlock> (mainInput, mainOutput, &sidechain);
            }
            else
            {
                runSlices<kavor::MonoBlock> (mainInput, mainOutput, nullptr);
            }

            return;
        }

        if (mainSet != stereo)
            return;

        if (side)
        {
            setMonoInput (false);

            const auto& sideSet = getChannelLayoutOfBus (true, 1);

            if (sideSet != mono && sideSet != stereo)
                return;

            auto sidechain = getBusBuffer (buffer, true, 1);
            runSlices<kavor::StereoBlock> (mainInput, mainOutput, &sidechain);
            return;
        }

        runSlices<kavor::StereoBlock> (mainInput, mainOutput, nullptr);
    }

    void parameterChanged (int index) override
    {
        using namespace KavorParameters;

        auto& hub = getHub();
        const double sampleRate = getCurrentSampleRate();

        switch (index)
        {
            case InputGain: case Makeup: case DryMix: case Output: case WidthMakeup:
            {
                const double w = read (WidthMakeup);
                const double o = read (Output);
                const double d = read (DryMix);
                const double m = read (Makeup);
                const double i = read (InputGain);
                router.setGains (i, m, d / 100.0, o, w);
                break;
            }

            case SideHP: case SideHPOn: case SideRotatorOn:
            {
                // The rotator and the Hilbert detector come from one reading of SideRotatorOn: a
                // host change between two readings would split them, and the second reading
                // would clear the DSP bit that should bring the change to the rotator too.
                const double f = read (SideHP);
                const int r = hub.takeDspIntValue (SideRotatorOn);
                const bool s = readOn (SideHPOn);
                router.setSidechainFilter (f / sampleRate, s, r == 1);
                router.setHilbertDetector (r == 2);
                break;
            }

            case Attack: case AttackMode: case Release: case ReleaseRelax:
            {
                const double x = read (ReleaseRelax);
                const double a = read (AttackMode);
                const double r = read (Release);
                const double t = read (Attack);
                router.setTimes (t / 1000.0, r / 1000.0, 1.0 - a, x != 0.0);

                if (index == ReleaseRelax)
                    applyCurve();

                break;
            }

            case Ratio: case Threshold: case Knee: case RatioSpecial: case WidthThreshold:
                applyCurve();
                break;

            case DualStage: case SecondaryAttack: case SecondaryRelease: case SecondaryAttackMix:
            {
                const double mx = read (SecondaryAttackMix);
                const double sr = read (SecondaryRelease);
                const double sa = read (SecondaryAttack);
                const bool on = readOn (DualStage);
                router.setDualStage (on, sa / 1000.0, sr / 1000.0, 1.0 - mx / 100.0);
                break;
            }

            case FeedbackMode:
            {
                const bool on = hub.getParameter (FeedbackMode)->isOn();

                if (router.isFeedbackMode() == on)
                    break;

                router.setFeedbackMode (on);

                // The newly active pair takes every setting it needs in this same delivery, as it
                // does when a state load switches it. Marked for the rotation instead, it would run
                // for up to one round of slices on settings it never received (after a load, those
                // of the program the engine was prepared with), and the level would dip or jump.
                for (const int group : { (int) SideHP, (int) Attack, (int) Ratio, (int) DualStage, (int) MeterSpeed })
                    parameterChanged (group);

                break;
            }

            case MidEQ: case MidEQOn: case MidEQMode:
            {
                const int mode = switchedMode (hub.takeDspIntValue (MidEQOn) != 0, MidEQMode);
                const double g = read (MidEQ);

                // The seed may have come with a host state since the last design.
                router.setSeed (seed.load());
                router.setMidEq (g, mode);
                break;
            }

            case Limiter: case LimOn:
            {
                const bool on = hub.takeDspIntValue (LimOn) != 0;
                const double l = read (Limiter);
                router.setLimiter (l, on);
                break;
            }

            case SatOn: case SatMode: case SatDrive:
            {
                const int mode = switchedMode (readOn (SatOn), SatMode);
                const double d = read (SatDrive);
                router.setSaturation (mode, d);
                break;
            }

            case LoFi:
                router.setLoFi (hub.getParameter (LoFi)->isOn());

                // Saturation at Live quality depends on LoFi: it follows in this same delivery,
                // not a slice or more later.
                if (hub.getDspIntValue (Quality) == live)
                    parameterChanged (SatOn);

                break;

            case StereoLink: case StereoLinkType: case StereoLinkCrossover:
            {
                const int link = switchedMode (hub.takeDspIntValue (StereoLink) != 0, StereoLinkType);
                const double cx = read (StereoLinkCrossover);
                router.setStereoLink (link, cx / sampleRate);
                break;
            }

            case StereoMode:
                applyStereoMode (hub.takeDspIntValue (StereoMode));
                break;

            case Quality:
                applyQuality (effectiveQuality (hub.takeDspIntValue (Quality)));
                break;

            case Bypass:
                router.setBypass (readOn (Bypass));
                break;

            case SidechainMode:
                router.setSidechainMode (hub.takeDspIntValue (SidechainMode));
                break;

            case DeltaMode:
                router.setDelta (readOn (DeltaMode));
                break;

            case MeterSpeed:
                router.setMeterSpeed (hub.getDspIntValue (MeterSpeed) == 1);
                break;

            default:
                // The meter display parameters concern the editor only; MasterBypass serves the
                // host's bypass.
                break;
        }
    }

    //==============================================================================
    // The value channel

    juce::var getValue (int id) override
    {
        return readPlainValue (id).toVar();
    }

    // Called under the callback lock: plain copies only, no allocation.
    PlainValue readPlainValue (int id) override
    {
        switch (id)
        {
            case sidechainActiveValue:   return PlainValue::ofFlag (sidechainActive.load());
            case monoInputValue:         return PlainValue::ofFlag (router.isMonoInput());
            case hostBypassValue:        return PlainValue::ofFlag (hostBypass.load());
            case gainValue:
                return PlainValue::ofNumber (router.getMeterSpeed() == 0
                                                 ? router.getGain()
                                                 : kavor::decibelsToGain (router.getGainReductionDecibels()));
            case detectorValue:          return PlainValue::ofNumber (router.getDetectorDecibels());
            case limiterLevelValue:      return PlainValue::ofNumber (router.getLimiterLevelDecibels());
            case limiterGainValue:       return PlainValue::ofNumber (router.getLimiterGainDecibels());
            case saturationLevelValue:   return PlainValue::ofNumber (router.getSaturationLevel());
            case envelopeValue:
            {
                const auto pair = router.getEnvelopePair();
                return PlainValue::ofPair (pair.main, pair.secondary);
            }
            case loudnessMatchValue:     return PlainValue::ofNumber (router.getLoudnessMatchDecibels());
            case firstChannelGainValue:
            case secondChannelGainValue:
                return PlainValue::ofNumber (router.getChannelGain (id - firstChannelGainValue));
            case firstChannelDetectorValue:
            case secondChannelDetectorValue:
                return PlainValue::ofNumber (router.getChannelDetectorDecibels (id - firstChannelDetectorValue));
            default:
                return {};
        }
    }

    void setValue (int id, const juce::var&) override
    {
        if (id != 0)
            return;

        renewSeed();
        getHub().markForDsp (KavorParameters::MidEQ);
    }

    //==============================================================================
    // The product's own operations

    /** Draws a new seed for this instance and gives it to both engines. Runs where nothing
        processes at the same time: in the constructor and under the host callback lock. */
    void renewSeed()
    {
        const juce::int32 drawn = random.nextInt (seedBound);
        seed.store (drawn);
        router.setSeed (drawn);
    }

    juce::int32 getSeed() const noexcept   { return seed.load(); }

    /** The mono-input rule: a main bus that turns mono or stereo moves processing to the other
        engine, which then needs every setting again. The flag is compared with what the router
        holds, so an input that stays as it was marks nothing. */
    void setMonoInput (bool inputIsMono)
    {
        if (inputIsMono == router.isMonoInput())
            return;

        router.setMonoInput (inputIsMono);
        getHub().addChangeBitsToAll (ChangeBits::dsp);
    }

    bool isSidechainActive() const noexcept   { return sidechainActive.load(); }
    bool isHostBypassed() const noexcept      { return hostBypass.load(); }

    Router& getRouter() noexcept               { return router; }
    const Router& getRouter() const noexcept   { return router; }

    /** A seed as a host state holds it: the leading decimal integer, limited to 0 .. seedBound - 1;
        anything without digits reads 0. Counted digit by digit, so no text can overflow. */
    static juce::int32 readSeed (const juce::String& text)
    {
        auto p = text.getCharPointer();

        while (juce::CharacterFunctions::isWhitespace (*p))
            ++p;

        bool negative = false;

        if (*p == '-' || *p == '+')
            negative = (*p++ == '-');

        juce::int64 value = 0;

        for (; juce::CharacterFunctions::isDigit (*p); ++p)
            value = juce::jmin ((juce::int64) seedBound, value * 10 + (*p - '0'));

        if (negative)
            return 0;

        return (juce::int32) juce::jmin ((juce::int64) seedBound - 1, value);
    }

    static constexpr const char* seedAttribute = "seed";

private:
    Router router;
    std::atomic<bool> sidechainActive { false };
    std::atomic<bool> hostBypass { false };
    juce::Random random;
    std::atomic<juce::int32> seed { 0 };
    int preparedLatency = 0;   // the engine's latency as prepareDsp left it

    /** A parameter's DSP value, clearing its DSP bit: a group is applied once however many of its
        members changed. */
    double read (int index)
    {
        auto& hub = getHub();
        hub.testAndClearChangeBits (index, ChangeBits::dsp);
        return hub.getParameter (index)->getDspValue();
    }

    bool readOn (int index)
    {
        auto& hub = getHub();
        hub.testAndClearChangeBits (index, ChangeBits::dsp);
        return hub.getParameter (index)->isOn();
    }

    /** A switch with its mode as the engine takes them: 0 while the switch is off, otherwise the
        mode's value + 1. The mode (and its DSP bit) is read only while the switch is on. */
    int switchedMode (bool on, int modeIndex)
    {
        return on ? getHub().takeDspIntValue (modeIndex) + 1 : 0;
    }

    void applyCurve()
    {
        using namespace KavorParameters;

        kavor::CurveSettings curve;
        const bool relax = readOn (ReleaseRelax);
        const double widthThreshold = read (WidthThreshold);
        curve.ratioSpecial = readOn (RatioSpecial);
        curve.threshold = read (Threshold);
        curve.knee = read (Knee);
        curve.ratio = read (Ratio);
        curve.kneeStartFlag = ! relax;
        router.setCurve (curve, widthThreshold);
    }

    /** The quality the engine should run: the parameter's, or Insane while the host renders
        offline with the highest-quality setting on. Applied on every path, so that a later
        delivery of Quality during such a render cannot switch the engine back mid-render. */
    int effectiveQuality (int parameterQuality) const
    {
        if (isNonRealtime() && isAlwaysHighestQuality())
            return KavorParameters::insane;

        return parameterQuality;
    }

    void applyQuality (int quality)
    {
        if (quality == router.getQuality())
            return;

        router.setQuality (quality);
        router.setSampleRate (getCurrentSampleRate());
        router.reset();

        auto& hub = getHub();
        hub.getParamManager().markSampleRateDependent();
        setLatencySamplesDeferred ((int) router.getLatency());
        hub.markForDsp (KavorParameters::SatOn);

        // The engine just prepared for the new oversampling plays its next slice on the settings
        // that depend on it: they go over now, as a state load hands them over, not one per slice.
        applyMarkedNow ([&hub] (int index)
        {
            return index == KavorParameters::SatOn
                   || (hub.getParameter (index)->getFlags() & ParameterFlags::sampleRateDependent) != 0;
        });
    }

    void applyStereoMode (int mode)
    {
        const int old = router.getStereoMode();
        router.setStereoMode (mode);

        // Only a real change can move processing to the other engine or into or out of Sum Diff;
        // re-marking for an unchanged mode would redeliver StereoMode itself, without end.
        if (mode == old)
            return;

        constexpr int sumDiff = kavor::EngineRouter::sumDiff;
        const bool engineMayChange = ! router.isMonoInput() && (old < sumDiff || mode < sumDiff);
        const bool sumDiffCrossed = (old == sumDiff) != (mode == sumDiff);

        if (! engineMayChange && ! sumDiffCrossed)
            return;

        // The engine now in use gets every setting in this same delivery, as it does when a state
        // load changes the mode: handed over one per slice by the rotation, it would play for up
        // to a whole round on what it last had (after a load, the settings it was prepared with)
        // and the level would burst. StereoMode itself has just been applied.
        auto& hub = getHub();

        for (int index = 0; index < hub.getParameterCount(); ++index)
            if (index != KavorParameters::StereoMode)
                hub.markForDsp (index);

        applyMarkedNow ([] (int index) { return index != KavorParameters::StereoMode; });
    }

    /** Applies every parameter marked for the DSP that `which` accepts, in the order of the
        indexes, as a state load's delivery does: a group once however many of its members are
        marked. Only inside a delivery. */
    template <typename Which>
    void applyMarkedNow (Which which)
    {
        auto& hub = getHub();

        for (int index = 0; index < hub.getParameterCount(); ++index)
            if (which (index) && hub.testAndClearChangeBits (index, ChangeBits::dsp))
                parameterChanged (index);
    }

    /** The dry and delayed paths copy input samples as they are, so a subnormal from the host
        would come back out; the output never carries one. */
    static double withoutSubnormal (double value) noexcept
    {
        return std::abs (value) < std::numeric_limits<double>::min() ? 0.0 : value;
    }

    // One slice in and out of the engine, for either block type. The mono path takes channel 0
    // as it is (the mono engine zeroes a bad slice itself); the stereo path guards while it loads.
    static void load (kavor::MonoBlock& block, const juce::AudioBuffer<double>& buffer, int offset, int count, int) noexcept
    {
        block.count = count;
        std::copy_n (buffer.getReadPointer (0, offset), count, block.samples);
    }

    static void load (kavor::StereoBlock& block, const juce::AudioBuffer<double>& buffer, int offset, int count, int right) noexcept
    {
        const auto* l = buffer.getReadPointer (0, offset);
        const auto* r = buffer.getReadPointer (right, offset);

        block = {};
        block.count = count;

        for (int i = 0; i < count; ++i)
            block.frames[i] = { l[i], r[i] };

        Router::guard (block);
    }

    void process (kavor::MonoBlock& block, kavor::MonoBlock& side, bool bypassed)        { router.processMono (block, side, bypassed); }
    void process (kavor::StereoBlock& block, kavor::StereoBlock& side, bool bypassed)    { router.processBlock (block, side, bypassed); }

    static void store (const kavor::MonoBlock& block, juce::AudioBuffer<double>& output, int offset, int count) noexcept
    {
        auto* out = output.getWritePointer (0, offset);

        for (int i = 0; i < count; ++i)
            out[i] = withoutSubnormal (block.samples[i]);
    }

    static void store (const kavor::StereoBlock& block, juce::AudioBuffer<double>& output, int offset, int count) noexcept
    {
        auto* left = output.getWritePointer (0, offset);

        if (output.getNumChannels() > 1)
        {
            auto* right = output.getWritePointer (1, offset);

            for (int i = 0; i < count; ++i)
            {
                left[i] = withoutSubnormal (block.frames[i].left);
                right[i] = withoutSubnormal (block.frames[i].right);
            }
        }
        else
        {
            for (int i = 0; i < count; ++i)
                left[i] = withoutSubnormal (block.frames[i].left);
        }
    }

    /** The block loop: slices of at most 32 frames through the engine, parameter delivery after
        each. Block is kavor::MonoBlock or kavor::StereoBlock. */
    template <typename Block>
    void runSlices (juce::AudioBuffer<double>& input, juce::AudioBuffer<double>& output,
                    const juce::AudioBuffer<double>* sidechain)
    {
        const int frames = input.getNumSamples();
        const bool bypassed = hostBypass.load (std::memory_order_relaxed);

        if (input.getNumChannels() < 1 || output.getNumChannels() < 1)
            return;

        // A sidechain bus the host gave no channels: the audio serves as its own sidechain.
        if (sidechain != nullptr && sidechain->getNumChannels() < 1)
            sidechain = nullptr;

        const int inputRight = input.getNumChannels() > 1 ? 1 : 0;
        const int sideRight = sidechain != nullptr && sidechain->getNumChannels() > 1 ? 1 : 0;

        for (int offset = 0; offset < frames; offset += sliceLength)
        {
            const int count = juce::jmin (sliceLength, frames - offset);
            Block block;
            load (block, input, offset, count, inputRight);

            if (sidechain != nullptr)
            {
                Block side;
                load (side, *sidechain, offset, juce::jmin (sliceLength, sidechain->getNumSamples() - offset), sideRight);
                process (block, side, bypassed);
            }
            else
            {
                process (block, block, bypassed);
            }

            store (block, output, offset, count);
            applyParameterChangesForSlice (count);
        }
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KavorProcessor)
};
