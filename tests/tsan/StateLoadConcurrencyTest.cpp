// A host's threads around a state load: the audio thread processes blocks (delivering changes
// between slices), a host thread loads states, and host automation writes a parameter on a third
// thread. ThreadSanitizer checks every access; the test checks that the DSP only ever held whole
// states and that the host's and the DSP's value of the automated parameter end up one value.

#include "framework/processor/ConfigTestProfile.h"
#include "framework/processor/TestProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
    constexpr int extraParameters = 8;

    class WholeStateProcessor : public proctest::TestProcessor
    {
    public:
        WholeStateProcessor() : TestProcessor (proctest::Options { extraParameters, {} }) {}

        void parameterChanged (int index) override
        {
            TestProcessor::parameterChanged (index);

            if (index >= proctest::baseParameterCount)
                dspValues[(size_t) (index - proctest::baseParameterCount)] = getHub().getParameter (index)->getValue();
        }

        void processDoubleBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi, bool bypassed) override
        {
            TestProcessor::processDoubleBlock (buffer, midi, bypassed);

            for (const auto value : dspValues)
                if (value != dspValues[0])
                    ++mixedBlocks;
        }

        std::atomic<int> mixedBlocks { 0 };

    private:
        std::array<double, extraParameters> dspValues {};
    };

    /** The host's audio thread: blocks of 256 frames while `running`, as JUCE's wrappers play
        them (under the callback lock, silence while suspended). */
    std::thread playWhile (VantrelLabsAudioProcessor& processor, const std::atomic<bool>& running)
    {
        return std::thread ([&processor, &running]
        {
            juce::AudioBuffer<double> buffer (4, 256);
            juce::MidiBuffer midi;

            while (running.load())
            {
                buffer.clear();
                const juce::ScopedLock lock (processor.getCallbackLock());

                if (! processor.isSuspended())
                    processor.processBlock (buffer, midi);
            }
        });
    }

    juce::MemoryBlock stateWith (double extra)
    {
        WholeStateProcessor source;

        for (int i = 0; i < extraParameters; ++i)
            source.getHub().getParameter (proctest::baseParameterCount + i)->setValue (extra, true);

        juce::MemoryBlock state;
        source.getStateInformation (state);
        return state;
    }
}

TEST (StateLoadConcurrencyTest, LoadsAudioAndAutomationOnTheirOwnThreads)
{
    ConfigTestProfile profile;
    WholeStateProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 256);
    processor.prepareToPlay (48000.0, 256);

    const juce::MemoryBlock states[] = { stateWith (0.0), stateWith (1.0) };
    std::atomic<bool> running { true };

    auto audio = playWhile (processor, running);

    std::thread automation ([&]
    {
        for (int i = 0; running.load(); ++i)
            processor.getHub().setValueFromHost (proctest::mix, (float) (i % 10) / 10.0f);
    });

    for (int i = 0; i < 60; ++i)
        processor.setStateInformation (states[i % 2].getData(), (int) states[i % 2].getSize());

    running.store (false);
    audio.join();
    automation.join();

    EXPECT_EQ (processor.mixedBlocks.load(), 0);

    const auto* mix = processor.getHub().getParameter (proctest::mix);
    EXPECT_EQ (mix->getNormalisedValue(), mix->convertTo0to1 (mix->getValue()));
}

TEST (StateLoadConcurrencyTest, ResumesProgramChangesAudioAndAutomationOnTheirOwnThreads)
{
    // A host that suspends and resumes on one thread (at changing rates), changes programs and
    // A/B on another, loads states on a third and automates on a fourth, while its audio thread
    // plays whenever the plug-in is not suspended, as JUCE's wrappers do. No thread may wait for
    // another for ever.
    ConfigTestProfile profile;
    const juce::MemoryBlock states[] = { stateWith (0.25), stateWith (0.75) };
    WholeStateProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    std::atomic<bool> running { true };

    auto audio = playWhile (processor, running);

    std::thread programs ([&]
    {
        for (int i = 0; running.load(); ++i)
        {
            processor.setCurrentProgram (i % proctest::firstUserSlot);

            if (i % 5 == 0)
                processor.getHub().selectB();
            else if (i % 5 == 1)
                processor.getHub().selectA();
        }
    });

    std::thread loads ([&]
    {
        for (int i = 0; running.load(); ++i)
            processor.setStateInformation (states[i % 2].getData(), (int) states[i % 2].getSize());
    });

    std::thread automation ([&]
    {
        for (int i = 0; running.load(); ++i)
            processor.getHub().setValueFromHost (proctest::knee, (float) (i % 10) / 10.0f);
    });

    const double rates[] = { 44100.0, 48000.0, 96000.0 };

    for (int i = 0; i < 60; ++i)
    {
        processor.releaseResources();
        processor.setRateAndBufferSizeDetails (rates[i % 3], 256);
        processor.prepareToPlay (rates[i % 3], 256);
    }

    running.store (false);
    audio.join();
    programs.join();
    loads.join();
    automation.join();

    EXPECT_TRUE (processor.isPrepared());
    EXPECT_EQ (processor.getCurrentSampleRate(), rates[59 % 3]);
}
