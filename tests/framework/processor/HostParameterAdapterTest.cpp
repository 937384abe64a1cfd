// What the host sees of a parameter through its adapter: forms, texts, flags, the answers for bad
// input and bad indices, and the value path as JUCE 7's wrappers drive it.

#include "framework/params/BooleanParameter.h"
#include "framework/params/DiscreteParameter.h"
#include "framework/params/ParamHub.h"
#include "framework/params/ParamManager.h"
#include "framework/processor/HostParameterAdapter.h"

#include "support/AdapterOwner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

namespace
{
    // These indices serve as parameter numbers in both the hub and the processor; count is the
    // number of parameters and also the first index out of range.
    enum Index { threshold, quality, bypass, release, stereo, count };

    // The largest int, the step count expected for continuous parameters and for the invalid
    // parameter.
    constexpr int continuousSteps = 0x7fffffff;

    ParamManager* makeManager()
    {
        auto* manager = new ParamManager (count, 1, 0);
        manager->setParam (threshold, new Parameter ("Threshold", "Threshold", "dB", -60.0, 0.0, -20.0, 1, {}, 0));
        manager->setParam (quality, new DiscreteParameter ("Quality", "Quality", {}, 0, 3, 1, "Live|Eco|Precise|Insane",
                                                           ParameterFlags::notAutomatable));
        manager->setParam (bypass, new BooleanParameter ("Bypass", "Bypass", {}, false, "Off|On",
                                                         ParameterFlags::hostBypass | ParameterFlags::meta));
        manager->setParam (release, new Parameter ("Release", "Release", "ms", 10.0, 1000.0, 100.0, 0, {},
                                                   ParameterFlags::inverted));
        manager->setParam (stereo, new DiscreteParameter ("Stereo", "Stereo", {}, 0, 8, 6,
                                                          "Mono|Left|Right|Sum|Diff|Sum Diff|Stereo|Wide|Swap", 0));
        return manager;
    }

    /** JUCE 7's VST2 and VST3 wrappers: set only a value that differs, then tell the listeners. */
    void setAsWrapperDoes (juce::AudioProcessorParameter& parameter, float value)
    {
        if (parameter.getValue() == value)
            return;

        parameter.setValueNotifyingHost (value);
    }


    // Records the last change the processor reports and counts the calls, so a test can check that
    // each real change reaches listeners once, with its index and value.
    class ValueListener : public juce::AudioProcessorListener
    {
    public:
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            lastIndex = index;
            lastValue = value;
            ++calls;
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        int lastIndex = -1;
        float lastValue = -1.0f;
        int calls = 0;
    };
}

class HostParameterAdapterTest : public ::testing::Test
{
protected:
    // Passing -1 to testAndClearChangeBits before a case means later hasChangeBits checks see only
    // the bits that case set.
    void clearBits()
    {
        for (int i = 0; i < count; ++i)
            hub.getParameter (i)->testAndClearChangeBits (-1);
    }

    // Rebuilt for each test, so every test starts from the defaults set in makeManager.
    ParamHub hub { makeManager(), "VNL Kavor XQ.conf" };
};

TEST_F (HostParameterAdapterTest, DescribesEachParameter)
{
    struct DescriptionCase
    {
        int index;
        const char* name;
        const char* label;
        int steps;
        bool discrete, boolean, inverted, automatable, meta;
        float value;                    // normalised value of the built default
        const char* currentText;
    };

    // Normalised defaults by hand: Threshold (-20 - -60) / 60; Quality 1 / 3; Release inverted,
    // 1 - (100 - 10) / 990; Stereo 6 / 8.
    const DescriptionCase cases[] =
    {
        { threshold, "Threshold", "dB", continuousSteps, false, false, false, true,  false, 40.0f / 60.0f, "-20.0" },
        { quality,   "Quality",   "",   4,               true,  false, false, false, false, 1.0f / 3.0f,   "Eco" },
        { bypass,    "Bypass",    "",   2,               true,  true,  false, true,  true,  0.0f,          "Off" },
        { release,   "Release",   "ms", continuousSteps, false, false, true,  true,  false, 1.0f - 90.0f / 990.0f, "100" },
        { stereo,    "Stereo",    "",   9,               true,  false, false, true,  false, 0.75f,         "Stereo" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HostParameterAdapter adapter (hub, c.index);

        EXPECT_EQ (adapter.getName (4), c.name) << "the length limit is not applied";
        EXPECT_EQ (adapter.getLabel(), c.label);
        EXPECT_EQ (adapter.getNumSteps(), c.steps);
        EXPECT_EQ (adapter.isDiscrete(), c.discrete);
        EXPECT_EQ (adapter.isBoolean(), c.boolean);
        EXPECT_EQ (adapter.isOrientationInverted(), c.inverted);
        EXPECT_EQ (adapter.isAutomatable(), c.automatable);
        EXPECT_EQ (adapter.isMetaParameter(), c.meta);
        EXPECT_EQ (adapter.getCategory(), juce::AudioProcessorParameter::genericParameter);
        // The value and the default agree because nothing has changed the parameter since
        // construction.
        EXPECT_NEAR (adapter.getValue(), c.value, 1.0e-6f);
        EXPECT_NEAR (adapter.getDefaultValue(), c.value, 1.0e-6f);
        EXPECT_EQ (adapter.getCurrentValueAsText(), c.currentText);
        EXPECT_EQ (adapter.getParameterListIndex(), c.index);
    }
}

TEST_F (HostParameterAdapterTest, ConvertsBetweenValuesAndTexts)
{
    struct TextCase
    {
        int index;
        float normalised;
        const char* text;               // getText of the value, and read back to it
    };

    const TextCase cases[] =
    {
        { threshold, 0.5f,        "-30.0" },
        { threshold, 0.75f,       "-15.0" },
        { threshold, 0.0f,        "-60.0" },
        { quality,   2.0f / 3.0f, "Precise" },
        { quality,   1.0f,        "Insane" },
        { bypass,    1.0f,        "On" },
        { release,   0.0f,        "1000" },   // inverted: 0 is the maximum
        { release,   1.0f,        "10" },
        { stereo,    0.125f,      "Left" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.index) + " " + c.text);
        HostParameterAdapter adapter (hub, c.index);
        // Threshold at 0.5 gives -60 + 0.5 * 60 = -30, shown as "-30.0", and Stereo at 0.125 is
        // step 1 of 8, "Left". The length argument 2 is shorter than every expected text, yet no
        // text is cut.
        EXPECT_EQ (adapter.getText (c.normalised, 2), c.text);
        EXPECT_NEAR (adapter.getValueForText (c.text), c.normalised, 1.0e-6f);
    }

    // Names and units are read the way users type them.
    HostParameterAdapter qualityAdapter (hub, quality);
    EXPECT_NEAR (qualityAdapter.getValueForText ("insane"), 1.0f, 1.0e-6f);
    HostParameterAdapter thresholdAdapter (hub, threshold);
    // "-15 dB" parses despite the unit: -15 is 45 of the 60 dB range, 0.75.
    EXPECT_NEAR (thresholdAdapter.getValueForText ("-15 dB"), 0.75f, 1.0e-6f);
}

TEST_F (HostParameterAdapterTest, UnreadableTextLeavesTheParameterAloneInBothWrappers)
{
    struct BadTextCase { int index; const char* text; };
    const BadTextCase cases[] =
    {
        { threshold, "loud" },
        { threshold, "" },
        { threshold, "nan" },
        { quality,   "Turbo" },
        { bypass,    "maybe" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.index) + " '" + c.text + "'");
        HostParameterAdapter adapter (hub, c.index);
        float ignored = 0.0f;
        // Checks through the hub that the text really fails to parse, so the case tests the
        // fallback and not a parse that happens to succeed.
        ASSERT_FALSE (hub.parseParameterText (c.index, c.text, ignored)) << "the text must really be unreadable";

        const auto before = adapter.getValue();
        clearBits();

        // The answer is the current value, never -1: VST2 sets what it gets, VST3 hands it to the host.
        const auto answer = adapter.getValueForText (c.text);
        // The check is exact, so that setAsWrapperDoes below sees an identical value and skips
        // setting it.
        EXPECT_EQ (answer, before);

        setAsWrapperDoes (adapter, answer);
        EXPECT_EQ (adapter.getValue(), before);
        // No consumer's change bit is raised, so nothing downstream hears of a change.
        EXPECT_FALSE (hub.getParameter (c.index)->hasChangeBits (ChangeBits::allConsumers));
    }
}

TEST_F (HostParameterAdapterTest, HostValuesReachTheDspAndTheEditorButMakeNoUndoStep)
{
    struct ValueCase { const char* name; float sent; float expected; bool changes; };
    const ValueCase cases[] =
    {
        { "a value in range",             0.25f, 0.25f, true },
        { "the top of the range",         1.0f,  1.0f,  true },
        { "above the range is limited",   3.0f,  1.0f,  true },
        { "below the range is limited",   -2.0f, 0.0f,  true },
        { "NaN changes nothing",          std::numeric_limits<float>::quiet_NaN(), 40.0f / 60.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HostParameterAdapter adapter (hub, threshold);
        // Puts threshold back to -20 dB, because the previous case moved it, so each case starts
        // from normalised 40 / 60.
        hub.getParameter (threshold)->setValue (-20.0, true);
        clearBits();

        adapter.setValue (c.sent);

        // Values above 1 or below 0 are clamped. A NaN leaves the value at 40 / 60 and raises no
        // change bits.
        EXPECT_NEAR (adapter.getValue(), c.expected, 1.0e-6f);
        auto* p = hub.getParameter (threshold);
        EXPECT_EQ (p->hasChangeBits (ChangeBits::dsp), c.changes);
        EXPECT_EQ (p->hasChangeBits (ChangeBits::editor), c.changes);
        EXPECT_FALSE (p->hasChangeBits (ChangeBits::host)) << "the host is not told its own value";
        // Host values never enter the undo history, so the count is 0 after every case.
        EXPECT_EQ (hub.getUndoHistory().undoCount(), 0);
    }
}

TEST_F (HostParameterAdapterTest, OutOfRangeIndexAnswersForTheInvalidParameter)
{
    // -1, count and 99 all fall outside 0 to count - 1, and each must answer for the shared
    // invalid parameter.
    for (const int index : { -1, (int) count, 99 })
    {
        SCOPED_TRACE (index);
        HostParameterAdapter adapter (hub, index);
        EXPECT_EQ (adapter.getName (100), "invalid");
        EXPECT_EQ (adapter.getValue(), 0.0f);
        EXPECT_EQ (adapter.getDefaultValue(), 0.0f);
        EXPECT_EQ (adapter.getNumSteps(), continuousSteps);
        EXPECT_FALSE (adapter.isDiscrete());
        EXPECT_TRUE (adapter.getAllValueStrings().isEmpty());

        // Nothing may ever change the shared invalid parameter.
        adapter.setValue (0.7f);
        EXPECT_EQ (adapter.getValue(), 0.0f);
        EXPECT_EQ (invalidParameter()->getValue(), 0.0);
    }
}

TEST_F (HostParameterAdapterTest, ListsTheTextOfEveryStep)
{
    struct ListCase { int index; juce::StringArray expected; };
    const ListCase cases[] =
    {
        { threshold, {} },
        { release,   {} },
        { quality,   { "Live", "Eco", "Precise", "Insane" } },
        { bypass,    { "Off", "On" } },
        { stereo,    { "Mono", "Left", "Right", "Sum", "Diff", "Sum Diff", "Stereo", "Wide", "Swap" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        EXPECT_EQ (HostParameterAdapter (hub, c.index).getAllValueStrings(), c.expected);
    }
}

TEST_F (HostParameterAdapterTest, WorksInsideAProcessorAsTheWrappersUseIt)
{
    AdapterOwner processor;
    std::vector<HostParameterAdapter*> adapters;

    for (int i = 0; i < count; ++i)
    {
        // The processor takes ownership of each adapter through addParameter; the vector keeps
        // only raw pointers for the checks.
        adapters.push_back (new HostParameterAdapter (hub, i));
        processor.addParameter (adapters.back());
    }

    ValueListener listener;
    processor.addListener (&listener);

    EXPECT_EQ (processor.getParameters().size(), (int) count);
    // The processor numbers parameters in the order they were added, which matches the hub index
    // here.
    EXPECT_EQ (adapters[release]->getParameterIndex(), (int) release);

    setAsWrapperDoes (*adapters[release], 0.5f);
    EXPECT_EQ (listener.calls, 1);
    EXPECT_EQ (listener.lastIndex, (int) release);
    EXPECT_EQ (listener.lastValue, 0.5f);
    // Release is inverted, so normalised 0.5 maps to 1000 - 0.5 * 990 = 505 ms.
    EXPECT_NEAR (hub.getValue (release), 1000.0 - 0.5 * 990.0, 1.0e-3);

    // The same value again: the wrappers skip it.
    setAsWrapperDoes (*adapters[release], 0.5f);
    EXPECT_EQ (listener.calls, 1);

    // The listener is destroyed before the processor, in reverse order of declaration, so it must
    // be removed first.
    processor.removeListener (&listener);
}

TEST_F (HostParameterAdapterTest, AutomationDoesNotWaitForTheHubLock)
{
    HostParameterAdapter adapter (hub, threshold);
    juce::WaitableEvent delivered;
    std::thread audio;
    bool inTime = false;

    {
        // Another thread in the middle of a preset write holds the hub lock.
        const ParamHub::ScopedLock presetWrite (hub.getLock());
        // While this scope holds the hub lock, setValue on the other thread must still finish; if
        // the 10000 ms wait times out, it blocked on the lock.
        audio = std::thread ([&] { adapter.setValue (0.125f); delivered.signal(); });
        inTime = delivered.wait (10000);
    }

    // The join comes after the lock is released, so a blocked setValue can still finish and the
    // thread never outlives the test.
    audio.join();
    EXPECT_TRUE (inTime) << "the automation waited for the hub lock";
    // 0.125 must read back exactly once the other thread is done.
    EXPECT_FLOAT_EQ (adapter.getValue(), 0.125f);
}
