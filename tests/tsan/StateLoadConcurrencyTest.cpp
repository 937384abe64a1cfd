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

TEST (StateLoadConcurrencyTest, SavesBesideALoadAndAnotherSave)
{
    // A host's autosave on one thread, its undo snapshot on another and a preset the user loads on
    // a third, while audio plays: every save holds one whole state (the extra parameters all
    // alike, as each loaded state has them) and the extra state a product keeps with it.
    class SavingProcessor : public WholeStateProcessor
    {
    public:
        void storeExtraState() override   { getExtraState().setAttribute ("saves", ++saves); }

    private:
        int saves = 0;   // under the state lock
    };

    ConfigTestProfile profile;
    const juce::MemoryBlock states[] = { stateWith (0.0), stateWith (1.0) };
    SavingProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    std::atomic<bool> running { true };
    std::atomic<int> broken { 0 }, saved { 0 };

    auto audio = playWhile (processor, running);

    const auto save = [&]
    {
        while (running.load())
        {
            juce::MemoryBlock state;
            processor.getStateInformation (state);
            ++saved;

            const auto root = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
            const auto* values = root != nullptr ? root->getChildByName ("values") : nullptr;
            const auto* extra = root != nullptr ? root->getChildByName ("param") : nullptr;
            bool whole = values != nullptr && extra != nullptr && extra->getIntAttribute ("saves") > 0;

            for (int i = 1; whole && i < extraParameters; ++i)
                whole = values->getStringAttribute ("Extra" + juce::String (i)) == values->getStringAttribute ("Extra0");

            if (! whole)
                ++broken;
        }
    };

    std::thread autosave (save), snapshot (save);

    for (int i = 0; i < 60; ++i)
        processor.setStateInformation (states[i % 2].getData(), (int) states[i % 2].getSize());

    running.store (false);
    audio.join();
    autosave.join();
    snapshot.join();

    EXPECT_GT (saved.load(), 0);
    EXPECT_EQ (broken.load(), 0) << "of " << saved.load() << " saves";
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
