// The parameter hub under the threads a host really uses, run under ThreadSanitizer: automation
// through the adapters on the audio thread (as JUCE 7's VST3 wrapper delivers it), the DSP's
// per-slice service, the editor selecting presets, dragging and undoing on the message thread,
// host program and state calls and preset writes on other threads. Any data race TSan reports
// ends the run with a failure; the assertions check that the work really overlapped.

#include "framework/params/PresetTestSupport.h"
#include "framework/processor/ConfigTestProfile.h"

#include "framework/params/ParamHub.h"
#include "framework/processor/HostParameterAdapter.h"

#include "support/AdapterOwner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using namespace presettest;

namespace
{

    /** JUCE 7's wrappers: set only a value that differs, then tell the listeners. */
    void automate (juce::AudioProcessorParameter& parameter, float value)
    {
        if (parameter.getValue() != value)
            parameter.setValueNotifyingHost (value);
    }
}

class ParamHubConcurrencyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::unsetenv ("XDG_CONFIG_HOME");
        hub = std::make_unique<ParamHub> (makeManager().release(), configName);

        for (int i = 0; i < parameterCount; ++i)
        {
            adapters.push_back (new HostParameterAdapter (*hub, i));
            processor.addParameter (adapters.back());
        }
    }

    ConfigTestProfile profile;
    std::unique_ptr<ParamHub> hub;
    AdapterOwner processor;     // owns the adapters; declared after the hub, so it goes first
    std::vector<HostParameterAdapter*> adapters;
};

TEST_F (ParamHubConcurrencyTest, AutomationWhileTheEditorSelectsPresetsAndUndoes)
{
    std::atomic<bool> stop { false };
    std::atomic<int> automationRounds { 0 };
    std::atomic<int> dspDeliveries { 0 };

    // The audio thread: a block's automation, then the DSP's per-slice service.
    std::thread audio ([&]
    {
        for (int round = 0; ! stop.load(); ++round)
        {
            for (int i = 0; i < parameterCount; ++i)
            {
                automate (*adapters[(size_t) i], (float) ((round * 7 + i * 3) % 11) / 10.0f);

                if (hub->testAndClearChangeBits (i, ChangeBits::dsp) && std::isfinite (hub->getParameter (i)->getDspValue()))
                    ++dspDeliveries;
            }

            automationRounds = round + 1;
        }
    });

    while (automationRounds.load() == 0)
        std::this_thread::yield();

    // The host's program, state and display calls on a thread of its own.
    std::thread hostCalls ([&]
    {
        for (int k = 0; k < 300; ++k)
        {
            hub->selectPresetIfUsed (k % slotCount);
            (void) hub->getPresetName (k % slotCount);

            auto& adapter = *adapters[(size_t) (k % parameterCount)];
            (void) adapter.getText (0.5f, 16);
            (void) adapter.getCurrentValueAsText();
            (void) adapter.getDefaultValue();
            (void) adapter.getValueForText ("0.5");

            if (k % 60 == 0)
                hub->resetToDefaults();

            if (k % 75 == 0)
                hub->renamePreset (k % slotCount, "Program " + juce::String (k));
        }
    });

    // Preset writes: the hub lock held across file writes.
    std::thread presetWrites ([&]
    {
        for (int k = 0; k < 12; ++k)
        {
            hub->storePreset (firstUser + k % userSlotCount, "Stored " + juce::String (k));
            hub->writeCurrentPreset();
        }
    });

    // The message thread: the editor.
    for (int k = 0; k < 600; ++k)
    {
        const int index = k % parameterCount;

        switch (k % 9)
        {
            case 0:  hub->selectPreset ((k / 9) % firstUser); break;
            case 1:  hub->setValueFromEditor (index, (float) (k % 13) / 12.0f); break;
            case 2:  hub->beginGesture (index);
                     hub->setValueFromEditor (index, 0.3f);
                     hub->setValueFromEditor (index, 0.6f);
                     hub->endGesture (index);
                     break;
            case 3:  hub->undo(); break;
            case 4:  hub->redo(); break;
            case 5:  hub->selectB(); break;
            case 6:  hub->copyAToB(); break;
            case 7:  hub->selectA(); break;
            default: hub->selectNextPreset(); break;
        }

        // The editor's frame.
        (void) hub->getModifiedFlag();
        (void) hub->getABEqualFlag();

        if (hub->takeUndoChangedFlag())
        {
            const ParamHub::ScopedLock lock (hub->getLock());
            (void) hub->getUndoHistory().getUndoText (hub->getParamManager());
            (void) hub->getUndoHistory().getRedoText (hub->getParamManager());
        }

        for (int i = 0; i < parameterCount; ++i)
            if (hub->testAndClearChangeBits (i, ChangeBits::editor))
                (void) hub->getValue (i);
    }

    hostCalls.join();
    presetWrites.join();

    const auto roundsWhileBusy = automationRounds.load();
    stop = true;
    audio.join();

    EXPECT_GT (roundsWhileBusy, 1) << "automation ran alongside the other threads";
    EXPECT_GT (dspDeliveries.load(), 0);

    // Whatever won each race, every parameter holds a value of its range.
    for (int i = 0; i < parameterCount; ++i)
    {
        const auto v = hub->getValue (i);
        EXPECT_TRUE (v >= hub->getMinimum (i) && v <= hub->getMaximum (i)) << "parameter " << i << ": " << v;
    }
}

TEST_F (ParamHubConcurrencyTest, AutomationDuringALongPresetWriteDoesNotWait)
{
    juce::WaitableEvent writing, automated;
    bool automatedWhileWriting = false;

    // A preset write that keeps the hub lock until the automation has gone through, or 10 s.
    std::thread writer ([&]
    {
        const ParamHub::ScopedLock lock (hub->getLock());
        hub->storePreset (firstUser, "Long write");
        writing.signal();
        automatedWhileWriting = automated.wait (10000);
    });

    ASSERT_TRUE (writing.wait (10000));

    std::thread audio ([&]
    {
        automate (*adapters[knee], 0.125f);
        automated.signal();
    });

    audio.join();
    writer.join();

    EXPECT_TRUE (automatedWhileWriting) << "the automation waited for the hub lock";
    EXPECT_FLOAT_EQ (adapters[knee]->getValue(), 0.125f);
    EXPECT_TRUE (hub->testAndClearChangeBits (knee, ChangeBits::dsp));
}
