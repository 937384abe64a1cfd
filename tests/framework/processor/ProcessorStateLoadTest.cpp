// A host state loaded while audio runs: the DSP goes from the old values to the new ones in one
// step. It never sees the values of the reset the load starts with, nor a half-restored set, and
// a state equal to the current one hands the DSP nothing at all.

#include "ConfigTestProfile.h"
#include "TestProcessor.h"

#include <gtest/gtest.h>

#include <functional>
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

//==============================================================================
// A value the host sends while a state loads (a block its audio thread put together before the
// load, say) was sent no later than the load: the load wins, wherever in it the value arrives.

namespace
{
    struct HostValueMoment
    {
        const char* name;
        bool whileWriting;   // else once the values are written, while the host is told them
    };

    void PrintTo (const HostValueMoment& m, std::ostream* os) { *os << m.name; }

    /** Sends the host's value for Gain, as the wrappers do, once during its next load. */
    class HostValueDuringLoadProcessor : public DspViewProcessor,
                                         private juce::AudioProcessorListener
    {
    public:
        explicit HostValueDuringLoadProcessor (bool whileWriting) : writing (whileWriting)
        {
            addListener (this);
        }

        ~HostValueDuringLoadProcessor() override   { removeListener (this); }

        void sendDuringNextLoad (float normalised)   { value = normalised; armed = true; }
        bool wasSent() const noexcept                { return sent; }

    protected:
        void extraStateRestored() override
        {
            if (writing)
                send();
        }

    private:
        // The load tells the host its values after writing them.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
        {
            if (! writing)
                send();
        }

        void audioProcessorChanged (juce::AudioProcessor*, const juce::AudioProcessorListener::ChangeDetails&) override {}

        void send()
        {
            if (! armed)
                return;

            armed = false;
            sent = true;
            getAdapter (getHub().getHostPosition (gain))->setValue (value);
        }

        const bool writing;
        float value = 0.0f;
        bool armed = false, sent = false;
    };

    const HostValueMoment hostValueMoments[] = {
        { "while the load writes its values", true },
        { "after they are written, while the host is told them", false },
    };

    class HostValueDuringLoadTest : public ::testing::TestWithParam<HostValueMoment>
    {
    protected:
        ConfigTestProfile profile;
    };
}

TEST_P (HostValueDuringLoadTest, TheLoadedStateWins)
{
    HostValueDuringLoadProcessor processor (GetParam().whileWriting);
    const auto state = stateWith (0.25, 6.0);
    auto& hub = processor.getHub();
    const auto hostValue = hub.getNormalisedForValue (gain, -9.0);

    processor.sendDuringNextLoad (hostValue);
    processor.setStateInformation (state.getData(), (int) state.getSize());
    ASSERT_TRUE (processor.wasSent()) << GetParam().name << ": the host's value never arrived";
    EXPECT_EQ (hub.getValue (gain), 6.0) << GetParam().name << ": the host's earlier value outlived the load";

    // Once the load has returned, the host's values are taken again.
    processor.getAdapter (hub.getHostPosition (gain))->setValue (hostValue);
    EXPECT_NEAR (hub.getValue (gain), -9.0, 1e-4) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P (Moments, HostValueDuringLoadTest, ::testing::ValuesIn (hostValueMoments),
                          [] (const auto& info) { return std::string (info.param.whileWriting ? "WhileWriting" : "WhileTellingTheHost"); });

//==============================================================================
// Every action that sets several values at once (a host program change, a preset chosen in the
// editor, A/B, undo and redo, revert, a pasted state) reaches the DSP as a load does: whole, at
// one slice boundary, never part old and part new.

namespace
{
    struct BulkChangeCase
    {
        const char* name;
        std::function<void (VantrelLabsAudioProcessor&)> setUp;    // leaves the extras at one value, delivered
        std::function<void (VantrelLabsAudioProcessor&)> change;   // moves them all to another
    };

    void setExtras (VantrelLabsAudioProcessor& processor, double value)
    {
        for (int i = firstExtra; i < firstExtra + extraParameters; ++i)
            processor.getHub().setValueFromEditor (i, (float) value);
    }

    // A user preset with every extra at 1, saved; then `current` chosen and its extras set to 0.
    void storeRaisedUserPreset (VantrelLabsAudioProcessor& processor, int current)
    {
        auto& hub = processor.getHub();
        setExtras (processor, 1.0);
        ASSERT_EQ (hub.storePreset (firstUserSlot, "Raised"), ParamHub::PresetFileResult::done);
        hub.selectPreset (current);
        setExtras (processor, 0.0);
    }

    // A and B apart: A with every extra at 0, B with every extra at 1 (and selected).
    void setStatesApart (VantrelLabsAudioProcessor& processor)
    {
        processor.getHub().copyAToB();
        processor.getHub().selectB();
        setExtras (processor, 1.0);
    }

    void PrintTo (const BulkChangeCase& c, std::ostream* os)
    {
        *os << c.name;
    }

    const BulkChangeCase bulkChangeCases[] = {
        { "host program change",
          [] (auto& p) { storeRaisedUserPreset (p, 0); },
          [] (auto& p) { p.setCurrentProgram (firstUserSlot); } },
        { "preset chosen in the editor",
          [] (auto& p) { storeRaisedUserPreset (p, 0); },
          [] (auto& p) { p.getHub().selectPreset (firstUserSlot); p.flushParameterChanges(); } },
        { "revert",
          [] (auto& p) { storeRaisedUserPreset (p, firstUserSlot); },
          [] (auto& p) { p.getHub().revertCurrentPreset(); p.sendChangedParametersToHost(); } },
        { "A/B switch",
          [] (auto& p) { setStatesApart (p); },
          [] (auto& p) { p.getHub().selectA(); p.flushParameterChanges(); } },
        { "undo",
          [] (auto& p) { setStatesApart (p); p.getHub().selectA(); },
          [] (auto& p) { p.getHub().undo(); p.flushParameterChanges(); } },
        { "redo",
          [] (auto& p) { setStatesApart (p); p.getHub().selectA(); p.getHub().undo(); },
          [] (auto& p) { p.getHub().redo(); p.flushParameterChanges(); } },
        { "pasted state",
          [] (auto& p) { setExtras (p, 1.0); },
          [] (auto& p)
          {
              juce::XmlElement raised ("VantrelLabs");
              p.getHub().exportCurrentValues (raised);

              for (int i = firstExtra; i < firstExtra + extraParameters; ++i)
                  raised.setAttribute (p.getHub().getParameter (i)->getId(), "0.00");

              p.getHub().applyExportedValues (raised);
              p.flushParameterChanges();
          } },
    };
}

class ProcessorBulkChangeTest : public ProcessorStateLoadTest,
                                public ::testing::WithParamInterface<BulkChangeCase>
{
};

TEST_P (ProcessorBulkChangeTest, ReachesTheDspWholeWhileTheHostPlays)
{
    const auto& c = GetParam();
    auto& hub = processor.getHub();
    juce::AudioBuffer<double> buffer (4, blockSize);
    buffer.clear();

    c.setUp (processor);
    processor.applyAllPendingParameterChanges();
    processBlockAsTheWrapperDoes (processor, buffer);
    const double before = processor.dspValue (firstExtra);
    ASSERT_TRUE (processor.isDspViewWhole()) << c.name << ": the set-up left the DSP mixed";
    ASSERT_EQ (hub.getValue (firstExtra), before);

    c.change (processor);
    const double after = hub.getValue (firstExtra);
    ASSERT_NE (after, before) << c.name << " changed nothing";

    for (int i = firstExtra; i < firstExtra + extraParameters; ++i)
        ASSERT_EQ (hub.getValue (i), after) << c.name << " left Extra" << (i - firstExtra) << " apart";

    EXPECT_TRUE (processor.isDspViewWhole()) << c.name << ": right after the change";

    for (int block = 0; block < 4; ++block)
    {
        processBlockAsTheWrapperDoes (processor, buffer);
        EXPECT_TRUE (processor.isDspViewWhole()) << c.name << ": after block " << block;
    }

    EXPECT_EQ (processor.dspValue (firstExtra), after) << c.name;
    EXPECT_EQ (processor.mixedBlocks.load(), 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P (Actions, ProcessorBulkChangeTest, ::testing::ValuesIn (bulkChangeCases),
                          [] (const ::testing::TestParamInfo<BulkChangeCase>& info)
                          {
                              auto name = juce::String (info.param.name).replace ("/", "").replace (" ", "_");
                              return name.toStdString();
                          });

TEST_F (ProcessorStateLoadTest, HostAutomationKeepsThePacedDelivery)
{
    // Single values (automation, a knob) are no set of values: while the host plays, a delivery
    // from another thread hands over at most one change per 32 frames of its block.
    clearDspBits (processor);
    processor.takeRecorded();

    for (int i = firstExtra; i < firstExtra + extraParameters; ++i)
        processor.getHub().setValueFromHost (i, 1.0f);

    processor.flushParameterChanges();
    EXPECT_EQ ((int) processor.takeRecorded().size(), blockSize / VantrelLabsAudioProcessor::sliceLength);
}
