#pragma once

// A small product built on the processor base for its tests: a handful of parameters of
// different kinds (one rate-dependent, one meta parameter, one host bypass), six program slots
// (three factory, three user), stereo buses with a stereo sidechain, a block loop in slices of at
// most 32 frames and a parameter-changed hook that records what it receives. Everything on its
// audio path uses storage fixed at construction, so the allocation test can run it too.

#include "framework/params/BooleanParameter.h"
#include "framework/params/DecibelParameter.h"
#include "framework/params/DiscreteParameter.h"
#include "framework/params/ParamManager.h"
#include "framework/processor/HostParameterAdapter.h"
#include "framework/processor/VantrelLabsAudioProcessor.h"

#include <array>
#include <atomic>
#include <stdexcept>
#include <vector>

namespace proctest
{
    enum ParameterIndex
    {
        gain,     // DecibelParameter -12..12 dB, sample-rate dependent
        mode,     // DiscreteParameter "Live|Eco|Precise|Insane"
        toggle,   // BooleanParameter "Off|On"
        knee,     // Parameter 0..1, two decimals
        meta,     // Parameter 0..10, a meta parameter: served on every slice
        mix,      // Parameter 0..100 %, one decimal
        bypass,   // BooleanParameter, the host bypass
        baseParameterCount
    };

    constexpr int slotCount = 6;
    constexpr int userSlotCount = 3;
    constexpr int firstUserSlot = slotCount - userSlotCount;

    inline const char* factoryBankText()
    {
        return R"(<?xml version="1.0" encoding="UTF-8"?>
<presets>
  <preset _Name_="Default">
    <VantrelLabs Gain="-3.0" Mode="Precise" Toggle="On" Knee="0.25" Meta="1" Mix="10.0"/>
  </preset>
  <preset _Name_="Warm">
    <VantrelLabs Gain="2.5" Mode="Live" Toggle="Off" Knee="0.75" Meta="2" Mix="50.0"/>
  </preset>
  <preset _Name_="Punch">
    <VantrelLabs Gain="6.0" Mode="Eco" Toggle="On" Knee="0.00" Meta="3" Mix="0.0"/>
  </preset>
</presets>
)";
    }

    /** The test product's manager; extraParameters plain parameters "Extra0".. follow the base ones. */
    inline ParamManager* makeManager (int extraParameters)
    {
        auto* manager = new ParamManager (baseParameterCount + extraParameters, slotCount, userSlotCount);
        manager->setParam (gain, new DecibelParameter ("Gain", "Gain", "dB", -12.0, 12.0, 0.0, 1, {},
                                                       ParameterFlags::decibels | ParameterFlags::sampleRateDependent));
        manager->setParam (mode, new DiscreteParameter ("Mode", "Mode", {}, 0, 3, 2, "Live|Eco|Precise|Insane", 0));
        manager->setParam (toggle, new BooleanParameter ("Toggle", "Toggle", {}, false, "Off|On", 0));
        manager->setParam (knee, new Parameter ("Knee", "Knee", {}, 0.0, 1.0, 0.5, 2, {}, 0));
        manager->setParam (meta, new Parameter ("Meta", "Meta", {}, 0.0, 10.0, 0.0, 0, {}, ParameterFlags::meta));
        manager->setParam (mix, new Parameter ("Mix", "Mix", "%", 0.0, 100.0, 0.0, 1, {}, 0));
        manager->setParam (bypass, new BooleanParameter ("MasterBypass", "MasterBypass", {}, false, "Off|On",
                                                         ParameterFlags::hostBypass | ParameterFlags::notStored
                                                             | ParameterFlags::noUndo));

        for (int i = 0; i < extraParameters; ++i)
            manager->setParam (baseParameterCount + i,
                               new Parameter ("Extra" + juce::String (i), {}, {}, 0.0, 1.0, 0.0, 2, {}, 0));

        manager->buildPresetBank();

        if (const auto root = juce::parseXML (factoryBankText()))
            manager->loadFactoryPresets (*root);

        return manager;
    }

    struct Options
    {
        int extraParameters = 0;
        std::vector<juce::int32> hostOrder;
    };

    class TestProcessor : public VantrelLabsAudioProcessor
    {
    public:
        explicit TestProcessor (const Options& options = {})
            : VantrelLabsAudioProcessor (stereoWithSidechain(), makeManager (options.extraParameters), {},
                                         options.hostOrder)
        {
            chainTarget.fill (-1);
        }

        static BusesProperties stereoWithSidechain()
        {
            return BusesProperties()
                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
                .withInput ("Sidechain", juce::AudioChannelSet::stereo(), true);
        }

        //==============================================================================
        // What the hook received, in order (fixed storage: no allocation on the audio thread).

        static constexpr int maxRecorded = 8192;

        void parameterChanged (int index) override
        {
            if (recordedCount < maxRecorded)
                recorded[(size_t) recordedCount++] = index;

            // A chained parameter marks another for the DSP, as a mode switch does in a product.
            if (juce::isPositiveAndBelow (index, (int) chainTarget.size()) && chainTarget[(size_t) index] >= 0)
                getHub().markForDsp (chainTarget[(size_t) index]);
        }

        std::vector<int> takeRecorded()
        {
            std::vector<int> result (recorded.begin(), recorded.begin() + recordedCount);
            recordedCount = 0;
            return result;
        }

        int getRecordedCount() const noexcept   { return recordedCount; }

        /** From now on, delivering `from` marks `to` for the DSP. */
        void chain (int from, int to)   { chainTarget[(size_t) from] = to; }

        //==============================================================================
        // The block loop: slices of at most 32 frames; each output channel becomes twice its
        // input plus the matching sidechain channel, so the tests can see every channel's route.

        void processDoubleBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&, bool bypassed) override
        {
            ++blockCalls;
            lastBypassed = bypassed;
            lastChannels = buffer.getNumChannels();
            lastFrames = buffer.getNumSamples();
            lastBuffer = &buffer;

            if (throwFromBlock)
                throw std::runtime_error ("block failed");

            const int frames = buffer.getNumSamples();
            const int outputs = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());

            for (int start = 0; start < frames; start += sliceLength)
            {
                const int n = juce::jmin (sliceLength, frames - start);

                for (int channel = 0; channel < outputs; ++channel)
                {
                    auto* data = buffer.getWritePointer (channel, start);
                    const double* side = channel + 2 < buffer.getNumChannels()
                                           ? buffer.getReadPointer (channel + 2, start) : nullptr;

                    for (int i = 0; i < n; ++i)
                        data[i] = 2.0 * data[i] + (side != nullptr ? side[i] : 0.0);
                }

                applyParameterChangesForSlice (n);
            }
        }

        int blockCalls = 0;
        bool lastBypassed = false;
        int lastChannels = -1;
        int lastFrames = -1;
        const void* lastBuffer = nullptr;
        bool throwFromBlock = false;

    private:
        std::array<int, maxRecorded> recorded {};
        int recordedCount = 0;
        std::array<int, 64> chainTarget {};
    };

    /** Clears the DSP bit of every parameter, so that a test starts with nothing pending. */
    inline void clearDspBits (VantrelLabsAudioProcessor& processor)
    {
        auto& hub = processor.getHub();

        for (int i = 0; i < hub.getParameterCount(); ++i)
            hub.testAndClearChangeBits (i, ChangeBits::dsp);
    }

    inline void clearAllBits (VantrelLabsAudioProcessor& processor)
    {
        auto& hub = processor.getHub();

        for (int i = 0; i < hub.getParameterCount(); ++i)
            hub.testAndClearChangeBits (i, -1);
    }
}
