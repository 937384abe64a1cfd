// A host state loaded while audio runs: the DSP goes from the old values to the new ones in one
// step. It never sees the values of the reset the load starts with, nor a half-restored set, and
// a state equal to the current one hands the DSP nothing at all.

#include "ConfigTestProfile.h"
#include "TestProcessor.h"

#include <gtest/gtest.h>

#include <thread>

using namespace proctest;

namespace
{
    constexpr int extraParameters = 24;
    constexpr int firstExtra = baseParameterCount;
    constexpr int blockSize = 256;   // a delivery hands over at most 256 / 32 = 8 changes while playing

    /** The test product, keeping the value of every parameter as its DSP last received it, and
        checking on every slice that the DSP's extra parameters form one state: all equal. */
    class DspViewProcessor : public TestProcessor
    {
    public:
        DspViewProcessor() : TestProcessor (Options { extraParameters, {} })
        {
            for (int i = 0; i < getHub().getParameterCount(); ++i)
                dspValues[(size_t) i] = getHub().getParameter (i)->getValue();
        }

        void parameterChanged (int index) override
        {
            TestProcessor::parameterChanged (index);
            dspValues[(size_t) index] = getHub().getParameter (index)->getValue();
        }

        void processDoubleBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi, bool bypassed) override
        {
            if (bypassed != expectBypassed.load())
                ++bypassFlips;

            TestProcessor::processDoubleBlock (buffer, midi, bypassed);

            if (! isDspViewWhole())
                ++mixedBlocks;
        }

        bool isDspViewWhole() const
        {
            for (int i = firstExtra + 1; i < firstExtra + extraParameters; ++i)
                if (dspValues[(size_t) i] != dspValues[(size_t) firstExtra])
                    return false;

            return true;
        }

        double dspValue (int index) const   { return dspValues[(size_t) index]; }

        std::atomic<int> mixedBlocks { 0 };
        std::atomic<int> bypassFlips { 0 };
        std::atomic<bool> expectBypassed { false };

    private:
        std::array<double, baseParameterCount + extraParameters> dspValues {};
    };

    /** The processor's state with every extra parameter at `extra` and Gain at `gainDecibels`. */
    juce::MemoryBlock stateWith (double extra, double gainDecibels, bool bypassed = false)
    {
        DspViewProcessor source;
        auto& hub = source.getHub();

        for (int i = firstExtra; i < firstExtra + extraParameters; ++i)
            hub.getParameter (i)->setValue (extra, true);

        hub.getParameter (gain)->setValue (gainDecibels, true);
        hub.getParameter (bypass)->setValue (bypassed ? 1.0 : 0.0, true);

        juce::MemoryBlock state;
        source.getStateInformation (state);
        return state;
    }

    void processBlockAsTheWrapperDoes (VantrelLabsAudioProcessor& processor, juce::AudioBuffer<double>& buffer)
    {
        juce::MidiBuffer midi;
        const juce::ScopedLock lock (processor.getCallbackLock());
        processor.processBlock (buffer, midi);
    }
}

class ProcessorStateLoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.setRateAndBufferSizeDetails (48000.0, blockSize);
        processor.prepareToPlay (48000.0, blockSize);
        processor.applyAllPendingParameterChanges();
    }

    void load (const juce::MemoryBlock& state)
    {
        processor.setStateInformation (state.getData(), (int) state.getSize());
    }

    ConfigTestProfile profile;
    DspViewProcessor processor;
};

TEST_F (ProcessorStateLoadTest, AStateReachesTheDspWholeWhileTheHostPlays)
{
    load (stateWith (0.0, 0.0));
    juce::AudioBuffer<double> buffer (4, blockSize);
    buffer.clear();
    processBlockAsTheWrapperDoes (processor, buffer);
    ASSERT_EQ (processor.dspValue (firstExtra + extraParameters - 1), 0.0);

    // Far more changes than one delivery hands over while playing: all of them, or none yet.
    load (stateWith (1.0, 0.0));
    EXPECT_TRUE (processor.isDspViewWhole()) << "right after the load";

    processBlockAsTheWrapperDoes (processor, buffer);
    EXPECT_TRUE (processor.isDspViewWhole()) << "after the next block";
    EXPECT_EQ (processor.dspValue (firstExtra), 1.0);
    EXPECT_EQ (processor.mixedBlocks.load(), 0);
}

TEST_F (ProcessorStateLoadTest, LoadingTheCurrentStateHandsTheDspNothing)
{
    const auto state = stateWith (0.5, 6.0);
    load (state);
    juce::AudioBuffer<double> buffer (4, blockSize);
    buffer.clear();

    for (int i = 0; i < 8; ++i)
        processBlockAsTheWrapperDoes (processor, buffer);

    ASSERT_EQ (processor.dspValue (gain), 6.0);
    processor.takeRecorded();

    load (state);

    for (int i = 0; i < 8; ++i)
        processBlockAsTheWrapperDoes (processor, buffer);

    const auto delivered = processor.takeRecorded();
    EXPECT_TRUE (delivered.empty()) << delivered.size() << " deliveries, the first of parameter " << delivered.front()
                                    << ": the reset's defaults reached the DSP";
    EXPECT_EQ (processor.dspValue (gain), 6.0);
}

TEST_F (ProcessorStateLoadTest, LoadsBesideRunningAudioNeverShowTheDspAMixOrTheReset)
{
    // Two states that differ in every extra parameter, both with the host's bypass on (the reset
    // a load starts with turns it off).
    const juce::MemoryBlock states[] = { stateWith (0.0, 3.0, true), stateWith (1.0, 3.0, true) };
    load (states[0]);
    processor.expectBypassed.store (true);

    std::atomic<bool> loading { true };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<double> buffer (4, blockSize);

        while (loading.load() || blocks.load() < 200)
        {
            buffer.clear();
            processBlockAsTheWrapperDoes (processor, buffer);
            ++blocks;
        }
    });

    for (int i = 0; i < 400; ++i)
    {
        load (states[i % 2]);

        // Loads at a host's pace now and then, back to back otherwise.
        if (i % 4 == 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    loading.store (false);
    audio.join();

    std::printf ("%d blocks beside 400 loads\n", blocks.load());
    EXPECT_EQ (processor.mixedBlocks.load(), 0) << "blocks whose DSP held part of one state and part of another";
    EXPECT_EQ (processor.bypassFlips.load(), 0) << "blocks that played the reset's bypass";
    EXPECT_TRUE (processor.isDspViewWhole());
    EXPECT_EQ (processor.dspValue (firstExtra), 1.0);
}
