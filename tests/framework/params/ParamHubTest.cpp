// The parameter hub's own behaviour: the undo steps its operations record (and merge), its flags,
// the presets and A/B states it changes, and the unlocked by-index accessors. The test product
// is the one of the preset tests (PresetTestSupport.h); file operations run in a private HOME.

#include "PresetTestSupport.h"
#include "framework/processor/ConfigTestProfile.h"

#include "framework/params/ParamHub.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

using namespace presettest;

namespace
{
    // Shorthand for the mask of every consumer's bit, used to ask whether any consumer was
    // flagged.
    constexpr auto allBits = ChangeBits::allConsumers;

    /** The preset entry numbered number in the configuration file, or null. */
    const juce::XmlElement* findPresetEntry (const juce::XmlElement* root, int number)
    {
        // Lets callers pass the result of a failed parse straight in.
        if (root == nullptr)
            return nullptr;

        // Entries are matched on their _No_ attribute, and a missing one reads as -1. When numbers
        // repeat, the first match wins.
        if (const auto* presets = root->getChildByName ("presets"))
            for (const auto* entry : presets->getChildWithTagNameIterator ("preset"))
                if (entry->getIntAttribute ("_No_", -1) == number)
                    return entry;

        return nullptr;
    }
}

// Each test gets a fresh hub over the preset test manager, with its configuration file deleted,
// all change bits cleared and the undo-changed flag taken. A case thus starts from an empty
// history and clean flags. Table tests call SetUp again for each row.
class ParamHubTest : public ::testing::Test
{
protected:
    // Reassigning hub builds the new hub first and destroys the previous one only afterwards.
    void SetUp() override
    {
        // JUCE finds the data folder through XDG_CONFIG_HOME before HOME.
        ::unsetenv ("XDG_CONFIG_HOME");

        // Cases of a table run one after the other in the same profile: each starts without a file.
        profile.getFile (configName).deleteFile();
        ConfigTestProfile::resetProcessState();

        // The manager is released from its unique_ptr and handed to the hub as a raw pointer. The
        // configuration file was just deleted, so the hub is built without one.
        hub = std::make_unique<ParamHub> (makeManager().release(), configName);
        // The hub's construction may leave change bits and the undo-changed flag set. Clearing
        // both means each test sees only what it did itself.
        clearAllChangeBits (manager());
        hub->takeUndoChangedFlag();
    }

    ParamManager& manager() const           { return hub->getParamManager(); }
    UndoHistory& history() const            { return hub->getUndoHistory(); }
    // Normalised, the same unit that setValueFromEditor takes and that undo steps record.
    float normalised (int index) const      { return hub->getParameter (index)->getNormalisedValue(); }

    /** Makes the newest step look ms older than it is. */
    void ageNewestStep (juce::uint32 ms) const
    {
        // Merging is judged by the newest step's timestamp. Pushing the stamp back by ms fakes the
        // pause between edits without sleeping.
        auto* newest = history().newestStep();
        ASSERT_NE (newest, nullptr);
        newest->timestamp -= ms;
    }

    UndoStep newestStep() const
    {
        UndoStep step;
        // Copies the newest step out, so later operations cannot change what the test inspects.
        history().readNewestStep (step);
        return step;
    }

    std::unique_ptr<juce::XmlElement> readConfig() const
    {
        return juce::parseXML (profile.getFile (configName));
    }

    // Declared before hub, so the hub is destroyed first and the profile outlives every file
    // operation the hub makes.
    ConfigTestProfile profile;
    std::unique_ptr<ParamHub> hub;
};

//==============================================================================
// Editor value changes and the merge rule

namespace
{
    // Marks a value as "the parameter's value before the case began".
    constexpr float initialValue = -1.0f;
    // Marks a change to the value the parameter has at that moment.
    constexpr float currentValue = -2.0f;

    // Ages well inside the 50 ms window, so a busy machine cannot push a change out of it.
    struct EditorChange
    {
        // Index into the test product's parameters.
        int parameter;
        // Normalised value to set, or currentValue for the value the parameter holds at that
        // moment.
        float value;
        // Applied only when this is not the first change and a step exists. A value of 0 leaves
        // the newest step's stamp as it is.
        juce::uint32 msSincePrevious;   // how long ago the newest step was touched
    };

    struct HeldValue
    {
        int parameter;
        float oldValue;                 // initialValue or the value an earlier change set
    };

    // One row: a sequence of editor changes and the history it must leave, namely the step count,
    // the kind of the newest step and the old values that step holds.
    struct EditorUndoCase
    {
        const char* name;
        std::vector<EditorChange> changes;
        int expectedSteps;
        juce::int32 expectedKind;       // of the newest step
        // Exactly one entry for a single-value step. For a multi-value step, one entry per
        // parameter it holds, in any order.
        std::vector<HeldValue> expectedHeld;
    };

    // The ages bracket the merge windows. Gaps of 10 and 40 ms fall inside the 50 ms window for
    // joining another parameter. A gap of 60 ms falls outside it but inside the second in which an
    // already held parameter only renews. A gap of 1200 ms falls beyond both. In the fourth row,
    // knee comes 60 ms after attack, so it gets its own single-value step and the count is 2.
    const EditorUndoCase editorUndoCases[] =
    {
        { "two parameters 10 ms apart make one multi-value step with both old values",
          { { gain, 0.2f, 0 }, { attack, 0.3f, 10 } },
          1, MultiValue, { { gain, initialValue }, { attack, initialValue } } },

        { "a further change of either of them 40 ms later only renews the step",
          { { gain, 0.2f, 0 }, { attack, 0.3f, 10 }, { gain, 0.25f, 40 } },
          1, MultiValue, { { gain, initialValue }, { attack, initialValue } } },

        { "a third parameter within 50 ms of a multi-value step joins it",
          { { gain, 0.2f, 0 }, { attack, 0.3f, 10 }, { knee, 0.8f, 10 } },
          1, MultiValue, { { gain, initialValue }, { attack, initialValue }, { knee, initialValue } } },

        { "a third parameter 60 ms after the last change starts a single-value step",
          { { gain, 0.2f, 0 }, { attack, 0.3f, 10 }, { knee, 0.8f, 60 } },
          2, SingleValue, { { knee, initialValue } } },

        { "a held parameter 60 ms after the last change (under a second) only renews",
          { { gain, 0.2f, 0 }, { attack, 0.3f, 10 }, { attack, 0.35f, 60 } },
          1, MultiValue, { { gain, initialValue }, { attack, initialValue } } },

        { "repeated changes of one parameter under a second apart keep one step",
          { { gain, 0.2f, 0 }, { gain, 0.3f, 300 }, { gain, 0.4f, 700 } },
          1, SingleValue, { { gain, initialValue } } },

        { "a change a second or more after the last starts a new step",
          { { gain, 0.2f, 0 }, { gain, 0.3f, 1200 } },
          2, SingleValue, { { gain, 0.2f } } },

        { "another parameter 60 ms later gets its own step",
          { { gain, 0.2f, 0 }, { attack, 0.3f, 60 } },
          2, SingleValue, { { attack, initialValue } } },

        { "setting the current value records nothing",
          { { gain, currentValue, 0 } },
          0, disabledStep, {} },

        { "a parameter without undo records nothing",
          { { bypass, 1.0f, 0 } },
          0, disabledStep, {} },
    };
}

// For each row: record every parameter's starting value, apply the changes with the newest step
// aged before each one, then compare the undo count, the newest step's kind and the old values it
// holds.
TEST_F (ParamHubTest, EditorChangesRecordAndMergeUndoSteps)
{
    for (const auto& c : editorUndoCases)
    {
        SCOPED_TRACE (c.name);
        // SetUp runs only once per TEST_F, so it is called by hand here; without it, steps would
        // pile up across rows.
        SetUp();

        // Snapshot taken before any change, so initialValue can be resolved per parameter
        // afterwards.
        std::vector<float> initial;

        for (int i = 0; i < parameterCount; ++i)
            initial.push_back (normalised (i));

        bool first = true;
        bool lastChangeAged = false;
        juce::uint32 agedStamp = 0;   // the newest step's stamp just before the last change

        for (const auto& change : c.changes)
        {
            // The first change has nothing before it, and ageing needs an existing step. Only the
            // last change's verdict survives the loop, which is what the timestamp check below
            // needs.
            lastChangeAged = ! first && change.msSincePrevious > 0 && history().canUndo();

            if (lastChangeAged)
            {
                ageNewestStep (change.msSincePrevious);
                // Read back after ageing, so the later check measures from the stamp the hub
                // actually saw.
                agedStamp = history().newestStep()->timestamp;
            }

            first = false;
            // currentValue resolves to the value the parameter holds right now, so the call sets a
            // value equal to the present one.
            const auto value = change.value == currentValue ? normalised (change.parameter) : change.value;
            hub->setValueFromEditor (change.parameter, value);
            // The value must land in the parameter as given, whether or not a step is recorded.
            EXPECT_FLOAT_EQ (normalised (change.parameter), value);
        }

        ASSERT_EQ (history().undoCount(), c.expectedSteps);

        // Nothing to inspect. These rows give disabledStep as their kind.
        if (c.expectedSteps == 0)
            continue;

        const auto step = newestStep();
        EXPECT_EQ (step.kind, c.expectedKind);

        // A renewed or merged step carries the time of the last change, not the aged one.
        if (lastChangeAged)
        {
            // The difference is taken in uint32, so it stays right across a wrap of the
            // millisecond counter. The stamp must have moved forward by at least the age just
            // applied, for example 40 ms in the second row.
            EXPECT_GE ((juce::uint32) (step.timestamp - agedStamp), c.changes.back().msSincePrevious);
        }

        if (c.expectedKind == SingleValue)
        {
            ASSERT_EQ (c.expectedHeld.size(), 1u);
            const auto& held = c.expectedHeld.front();
            EXPECT_EQ (step.parameterIndex, held.parameter);
            // In the row where gain changes again 1200 ms later, the new step holds 0.2, the value
            // the first change set, not the starting value.
            EXPECT_FLOAT_EQ (step.oldValue, held.oldValue == initialValue ? initial[(size_t) held.parameter]
                                                                          : held.oldValue);
        }
        else
        {
            // The map holds one entry per parameter, so the sizes must match. Each key is counted
            // before at() is used, since at() throws on a missing key.
            ASSERT_EQ (step.parameterValues.size(), c.expectedHeld.size());

            for (const auto& held : c.expectedHeld)
            {
                ASSERT_EQ (step.parameterValues.count (held.parameter), 1u) << "parameter " << held.parameter;
                EXPECT_FLOAT_EQ (step.parameterValues.at (held.parameter),
                                 held.oldValue == initialValue ? initial[(size_t) held.parameter] : held.oldValue);
            }
        }
    }
}

TEST_F (ParamHubTest, EditorChangeRaisesEveryConsumerBitAndMarksThePresetModified)
{
    // Even a change to the value the parameter already has: the DSP, the editor and the host all hear of it.
    hub->setValueFromEditor (knee, normalised (knee));

    // No step, since the value stayed the same. The flags below are raised all the same.
    EXPECT_EQ (history().undoCount(), 0);
    EXPECT_TRUE (hub->getParameter (knee)->hasChangeBits (ChangeBits::dsp));
    // True here, and the call clears the bits, which is why the DSP bit was looked at on its own
    // first.
    EXPECT_TRUE (hub->testAndClearChangeBits (knee, allBits));
    EXPECT_TRUE (hub->getModifiedFlag());
    EXPECT_FALSE (hub->getABEqualFlag());

    // Undo puts back the value from before the change, redo the new one.
    const auto before = normalised (gain);
    // Gain has no earlier step, so this change makes the only step that undo can take.
    hub->setValueFromEditor (gain, 0.9f);
    ASSERT_TRUE (hub->undo());
    EXPECT_FLOAT_EQ (normalised (gain), before);
    ASSERT_TRUE (hub->redo());
    EXPECT_FLOAT_EQ (normalised (gain), 0.9f);
}

TEST_F (ParamHubTest, BadIndicesAreIgnoredByTheValueAndGestureOperations)
{
    // Just below the list, just past its end and far past it.
    for (const int index : { -1, (int) parameterCount, 1000 })
    {
        SCOPED_TRACE (index);
        hub->beginGesture (index);
        hub->setValueFromEditor (index, 0.5f);
        hub->endGesture (index);
        hub->setValueFromHost (index, 0.5f);
        EXPECT_EQ (history().undoCount(), 0);
        // Bad indices resolve to the shared invalid parameter. Its value staying 0 shows that no
        // write reached it.
        EXPECT_EQ (invalidParameter()->getValue(), 0.0);
        // Nothing was recorded, so the flag the fixture took in SetUp stays clear.
        EXPECT_FALSE (hub->takeUndoChangedFlag());
    }
}

//==============================================================================
// Gestures

namespace
{
    struct GestureCase
    {
        const char* name;
        int parameter;
        std::vector<float> moves;       // currentValue: back to where the drag started
        // Either 0 or 1. A drag never leaves more than one step.
        int expectedSteps;
    };

    // Each move is aged 5000 ms, so outside a gesture every move would start a step of its own. In
    // the first row the drag still leaves nothing, because the value ends where it began.
    const GestureCase gestureCases[] =
    {
        { "a drag that ends where it started leaves no step", gain, { 0.2f, 0.7f, currentValue }, 0 },
        { "a drag that moves leaves exactly one step",        gain, { 0.2f, 0.7f, 0.65f }, 1 },
        { "a drag without any move leaves no step",           attack, {}, 0 },
        { "a parameter without undo never gets a step",       bypass, { 1.0f, 0.0f, 1.0f }, 0 },
    };
}

TEST_F (ParamHubTest, GesturesMakeOneStepPerDrag)
{
    for (const auto& c : gestureCases)
    {
        SCOPED_TRACE (c.name);
        SetUp();

        // The value before the drag. The single step must hold it as its old value, and
        // currentValue moves go back to it.
        const auto start = normalised (c.parameter);
        hub->beginGesture (c.parameter);

        for (const auto move : c.moves)
        {
            // Far apart in time: without the gesture each would be a step of its own.
            if (history().canUndo())
                ageNewestStep (5000);

            hub->setValueFromEditor (c.parameter, move == currentValue ? start : move);
        }

        hub->endGesture (c.parameter);
        ASSERT_EQ (history().undoCount(), c.expectedSteps);

        if (c.expectedSteps == 1)
        {
            const auto step = newestStep();
            EXPECT_EQ (step.kind, SingleValue);
            EXPECT_EQ (step.parameterIndex, c.parameter);
            EXPECT_FLOAT_EQ (step.oldValue, start);
        }

        // After the drag, changes record steps again.
        if (c.parameter != bypass)
        {
            // Ageing the newest step far past a second puts the next change outside every merge
            // window, so it must add exactly one step. Bypass is left out because it records no
            // undo.
            const auto before = history().undoCount();

            if (history().canUndo())
                ageNewestStep (5000);

            hub->setValueFromEditor (c.parameter, 0.123f);
            EXPECT_EQ (history().undoCount(), before + 1);
        }
    }
}

//==============================================================================
// Preset, A/B and rename operations

namespace
{
    using HubAction = std::function<void (ParamHub&)>;

    // One row of PresetOperationsRecordTheirStepsAndFlags. The row arranges, acts, checks the
    // change in the count, the flags and the resulting state, and then undoes and redoes when
    // steps were added.
    struct PresetCase
    {
        const char* name;
        HubAction arrange;                  // may be null
        HubAction act;
        // Negative when the act removes steps; deleting the current user preset gives -2.
        int stepsAdded;                     // change of the undo count
        juce::int32 newestKind;             // checked when stepsAdded > 0
        // The undo-changed flag as taken right after the act.
        bool undoChanged;
        std::optional<bool> abEqual;        // flags after the act, where the operation defines them
        std::optional<bool> modified;
        // Runs after the act and again after redo, so it must hold in both.
        HubAction checkAfter;
        HubAction checkAfterUndo;           // when stepsAdded > 0
    };

    ParamManager& managerOf (ParamHub& hub)   { return hub.getParamManager(); }

    // Sets the gain in the manager directly, not through the hub, so it makes no undo step.
    void setLiveGain (ParamHub& hub, double v)  { setValue (managerOf (hub), gain, v); }

    // Default preset with the mode kept: what the live values are after selecting Warm.
    constexpr LiveValues warmWithDefaultMode { 2.5, 5.0, 2.0, 0.0, 0.75, 50.0 };

    // Factory slots run from 0 to firstUser - 1, and user slots start at firstUser. Slot 0 holds
    // Default and slot 1 Warm. slotCount lies past the end of the bank.
    std::vector<PresetCase> presetCases()
    {
        return {
            { "select a preset: preset-change step, keep-flag parameter keeps its value",
              nullptr,
              [] (ParamHub& h) { h.selectPreset (1); },
              1, PresetChange, true, false, true,
              [] (ParamHub& h)
              {
                  EXPECT_EQ (managerOf (h).getCurrentPresetIndex(), 1);
                  expectLive (managerOf (h), warmWithDefaultMode, "after selecting Warm");
                  // The step records the slot that was current before, 0, which undo goes back to.
                  EXPECT_EQ (h.getUndoHistory().newestStep()->presetIndex, 0);
              },
              [] (ParamHub& h)
              {
                  EXPECT_EQ (managerOf (h).getCurrentPresetIndex(), 0);
                  expectLive (managerOf (h), defaultPreset, "after undoing the selection");
              } },

            { "select an unused user slot only if used: nothing",
              nullptr,
              [] (ParamHub& h) { h.selectPresetIfUsed (firstUser + 1); },
              0, disabledStep, false, std::nullopt, std::nullopt,
              [] (ParamHub& h) { EXPECT_EQ (managerOf (h).getCurrentPresetIndex(), 0); },
              nullptr },

            { "select a factory slot only if used: selected",
              nullptr,
              [] (ParamHub& h) { h.selectPresetIfUsed (2); },
              1, PresetChange, true, std::nullopt, std::nullopt,
              [] (ParamHub& h) { EXPECT_EQ (managerOf (h).getCurrentPresetIndex(), 2); },
              [] (ParamHub& h) { EXPECT_EQ (managerOf (h).getCurrentPresetIndex(), 0); } },

            { "select a slot the bank does not have: nothing",
              nullptr,
              [] (ParamHub& h) { h.selectPreset (slotCount); },
              0, disabledStep, false, std::nullopt, std::nullopt,
              [] (ParamHub& h) { EXPECT_EQ (managerOf (h).getCurrentPresetIndex(), 0); },
              nullptr },

            { "previous preset at slot 0: false and no step left behind",
              nullptr,
              [] (ParamHub& h) { EXPECT_FALSE (h.selectPreviousPreset()); },
              0, disabledStep, true, std::nullopt, std::nullopt,
              [] (ParamHub& h) { EXPECT_EQ (managerOf (h).getCurrentPresetIndex(), 0); },
              nullptr },

            { "next preset from the last factory slot skips unused user slots: false",
              [] (ParamHub& h) { h.selectPreset (firstUser - 1); },
              [] (ParamHub& h) { EXPECT_FALSE (h.selectNextPreset()); },
              0, disabledStep, true, std::nullopt, std::nullopt,
              [] (ParamHub& h) { EXPECT_EQ (managerOf (h).getCurrentPresetIndex(), firstUser - 1); },
              nullptr },

            { "next preset: the following slot, with a preset-change step",
              nullptr,
              [] (ParamHub& h) { EXPECT_TRUE (h.selectNextPreset()); },
              1, PresetChange, true, false, true,
              [] (ParamHub& h) { EXPECT_EQ (managerOf (h).getCurrentPresetIndex(), 1); },
              [] (ParamHub& h) { EXPECT_EQ (managerOf (h).getCurrentPresetIndex(), 0); } },

            { "previous preset: the slot before, with a preset-change step",
              [] (ParamHub& h) { h.selectPreset (2); },
              [] (ParamHub& h) { EXPECT_TRUE (h.selectPreviousPreset()); },
              1, PresetChange, true, std::nullopt, std::nullopt,
              [] (ParamHub& h) { EXPECT_EQ (managerOf (h).getCurrentPresetIndex(), 1); },
              [] (ParamHub& h) { EXPECT_EQ (managerOf (h).getCurrentPresetIndex(), 2); } },

            { "rename the current preset: rename step with the old name, modified",
              [] (ParamHub& h) { h.selectPreset (1); },
              [] (ParamHub& h) { h.renameCurrentPreset ("Mine"); },
              1, PresetRename, true, std::nullopt, true,
              [] (ParamHub& h)
              {
                  EXPECT_EQ (h.getCurrentPresetName(), "Mine");
                  // The rename step keeps the name from before, and undo restores it.
                  EXPECT_EQ (h.getUndoHistory().newestStep()->name, "Warm");
              },
              [] (ParamHub& h) { EXPECT_EQ (h.getCurrentPresetName(), "Warm"); } },

            { "rename the current preset to its own name: the step goes again",
              [] (ParamHub& h) { h.selectPreset (1); },
              [] (ParamHub& h) { h.renameCurrentPreset ("Warm"); },
              0, disabledStep, true, std::nullopt, std::nullopt,
              [] (ParamHub& h) { EXPECT_EQ (h.getCurrentPresetName(), "Warm"); },
              nullptr },

            { "rename slot 0 before any preset was chosen: refused, no step",
              nullptr,
              [] (ParamHub& h) { h.renamePreset (0, "Other"); },
              0, disabledStep, true, std::nullopt, false,
              [] (ParamHub& h) { EXPECT_EQ (h.getPresetName (0), "Default"); },
              nullptr },

            { "rename another slot: no step, but modified",
              nullptr,
              [] (ParamHub& h) { h.renamePreset (2, "Other"); },
              0, disabledStep, false, std::nullopt, true,
              [] (ParamHub& h) { EXPECT_EQ (h.getPresetName (2), "Other"); },
              nullptr },

            { "switch to B: A/B switch step holding A",
              nullptr,
              [] (ParamHub& h) { h.selectB(); },
              1, ABSwitch, true, std::nullopt, false,
              [] (ParamHub& h)
              {
                  EXPECT_TRUE (managerOf (h).isBSelected());
                  // abSelection holds the selection from before the switch: 0 for A, and 1 when B
                  // was already selected, as the next row checks.
                  EXPECT_EQ (h.getUndoHistory().newestStep()->abSelection, 0);
              },
              [] (ParamHub& h) { EXPECT_FALSE (managerOf (h).isBSelected()); } },

            { "switch to B while B is selected still records a step",
              [] (ParamHub& h) { h.selectB(); },
              [] (ParamHub& h) { h.selectB(); },
              1, ABSwitch, true, std::nullopt, false,
              [] (ParamHub& h) { EXPECT_EQ (h.getUndoHistory().newestStep()->abSelection, 1); },
              [] (ParamHub& h) { EXPECT_TRUE (managerOf (h).isBSelected()); } },

            { "switching states recalls each state's values",
              [] (ParamHub& h) { h.copyAToB(); h.selectB(); setLiveGain (h, 6.0); },
              [] (ParamHub& h) { h.selectA(); },
              1, ABSwitch, true, std::nullopt, std::nullopt,
              [] (ParamHub& h) { EXPECT_DOUBLE_EQ (value (managerOf (h), gain), defaultPreset.gain); },
              [] (ParamHub& h)
              {
                  // Undo goes back to B with the gain set there, so each state kept its own
                  // values.
                  EXPECT_TRUE (managerOf (h).isBSelected());
                  EXPECT_DOUBLE_EQ (value (managerOf (h), gain), 6.0);
              } },

            { "copy A to B while linked: equal, unlinked; undo links again",
              nullptr,
              [] (ParamHub& h) { h.copyAToB(); },
              1, CopyAToB, true, true, std::nullopt,
              [] (ParamHub& h)
              {
                  EXPECT_FALSE (managerOf (h).isABLinked());
                  // abLinked records the link as it was before the copy: 1 for linked.
                  EXPECT_EQ (h.getUndoHistory().newestStep()->abLinked, 1);
              },
              [] (ParamHub& h) { EXPECT_TRUE (managerOf (h).isABLinked()); } },

            { "copy B to A while unlinked: A gets B's values; undo puts A's back",
              [] (ParamHub& h) { h.copyAToB(); h.selectB(); setLiveGain (h, 6.0); h.selectA(); },
              [] (ParamHub& h) { h.copyBToA(); },
              1, CopyBToA, true, true, std::nullopt,
              [] (ParamHub& h)
              {
                  EXPECT_DOUBLE_EQ (value (managerOf (h), gain), 6.0);
                  // The earlier copy in arrange had already unlinked the pair, so 0 is recorded
                  // here.
                  EXPECT_EQ (h.getUndoHistory().newestStep()->abLinked, 0);
              },
              [] (ParamHub& h) { EXPECT_DOUBLE_EQ (value (managerOf (h), gain), defaultPreset.gain); } },

            { "revert a factory preset: preset-values step, stored values back, not modified",
              [] (ParamHub& h) { h.selectPreset (1); setValue (managerOf (h), knee, 0.1); },
              [] (ParamHub& h) { h.revertCurrentPreset(); },
              1, PresetValues, true, false, false,
              [] (ParamHub& h)
              {
                  // The knee value set in arrange is gone. The step keeps the preset's name.
                  expectLive (managerOf (h), warmPreset, "after the revert");
                  EXPECT_EQ (h.getUndoHistory().newestStep()->name, "Warm");
              },
              [] (ParamHub& h) { EXPECT_DOUBLE_EQ (value (managerOf (h), knee), 0.1); } },

            { "restore the factory default: saved default deleted, factory values back",
              [] (ParamHub& h) { setLiveGain (h, 6.0); h.saveAsDefaultPreset(); },
              [] (ParamHub& h) { h.restoreFactoryDefault(); },
              1, PresetValues, true, std::nullopt, std::nullopt,
              [] (ParamHub& h)
              {
                  EXPECT_DOUBLE_EQ (value (managerOf (h), gain), defaultPreset.gain);
                  // Slot 0 is no longer in use, so the factory default applies again.
                  EXPECT_FALSE (managerOf (h).getWorkingSlot (0).isInUse());
                  const auto xml = juce::parseXML (h.getConfigFile());
                  // In the file, slot 0 is entry number 1. The restore marks that entry deleted
                  // rather than removing it.
                  const auto* entry = findPresetEntry (xml.get(), 1);
                  ASSERT_NE (entry, nullptr);
                  EXPECT_EQ (entry->getStringAttribute ("_Deleted_"), "1");
              },
              [] (ParamHub& h) { EXPECT_DOUBLE_EQ (value (managerOf (h), gain), 6.0); } },

            { "save as default: slot 0 in use and written as preset number 1, no step",
              [] (ParamHub& h) { setLiveGain (h, 6.0); },
              [] (ParamHub& h) { h.saveAsDefaultPreset(); },
              0, disabledStep, false, std::nullopt, std::nullopt,
              [] (ParamHub& h)
              {
                  EXPECT_TRUE (managerOf (h).getWorkingSlot (0).isInUse());
                  const auto xml = juce::parseXML (h.getConfigFile());
                  EXPECT_NE (findPresetEntry (xml.get(), 1), nullptr);
              },
              nullptr },

            { "store a user preset: named, current, in use and in the file, no step",
              [] (ParamHub& h) { setLiveGain (h, 4.5); },
              [] (ParamHub& h) { h.storePreset (firstUser, "Mine"); },
              0, disabledStep, false, std::nullopt, std::nullopt,
              [] (ParamHub& h)
              {
                  EXPECT_EQ (managerOf (h).getCurrentPresetIndex(), firstUser);
                  EXPECT_EQ (h.getCurrentPresetName(), "Mine");
                  EXPECT_TRUE (managerOf (h).getWorkingSlot (firstUser).isInUse());
                  EXPECT_DOUBLE_EQ (value (managerOf (h), gain), 4.5);
                  const auto xml = juce::parseXML (h.getConfigFile());
                  // The first user slot is stored as entry number 1000 in the file.
                  const auto* entry = findPresetEntry (xml.get(), 1000);
                  ASSERT_NE (entry, nullptr);
                  EXPECT_EQ (entry->getStringAttribute ("_Name_"), "Mine");
              },
              nullptr },

            { "write the current preset: not modified any more, no step",
              [] (ParamHub& h) { h.selectPreset (1); },
              [] (ParamHub& h) { h.writeCurrentPreset(); },
              0, disabledStep, false, std::nullopt, false,
              [] (ParamHub& h)
              {
                  const auto xml = juce::parseXML (h.getConfigFile());
                  // Slot 1 is written as entry number 2.
                  EXPECT_NE (findPresetEntry (xml.get(), 2), nullptr);
              },
              nullptr },

            { "delete the current user preset: marked deleted, its steps gone, previous preset back",
              [] (ParamHub& h)
              {
                  // This leaves two steps on record before the act: the selection and the knee
                  // change. storePreset adds none, so the delete removing both gives -2.
                  h.selectPreset (1);
                  h.storePreset (firstUser, "Mine");
                  h.setValueFromEditor (knee, 0.9f);
              },
              [] (ParamHub& h) { h.deleteCurrentUserPreset(); },
              -2, disabledStep, true, std::nullopt, std::nullopt,
              [] (ParamHub& h)
              {
                  // The only preset change on record was from slot 0; it names the preset to go back to.
                  EXPECT_EQ (managerOf (h).getCurrentPresetIndex(), 0);
                  EXPECT_FALSE (managerOf (h).getWorkingSlot (firstUser).isInUse());
                  // Both earlier steps are gone, which is the -2 counted above.
                  EXPECT_EQ (h.getUndoHistory().undoCount(), 0);
                  const auto xml = juce::parseXML (h.getConfigFile());
                  const auto* entry = findPresetEntry (xml.get(), 1000);
                  ASSERT_NE (entry, nullptr);
                  EXPECT_EQ (entry->getStringAttribute ("_Deleted_"), "1");
              },
              nullptr },

            { "delete while a factory preset is current: nothing",
              [] (ParamHub& h) { h.selectPreset (1); },
              [] (ParamHub& h) { h.deleteCurrentUserPreset(); },
              0, disabledStep, false, std::nullopt, std::nullopt,
              [] (ParamHub& h) { EXPECT_EQ (managerOf (h).getCurrentPresetIndex(), 1); },
              nullptr },

            { "reset to defaults: stored bank, slot 0, A selected and linked, no step",
              [] (ParamHub& h) { h.selectPreset (2); h.renamePreset (1, "Changed"); h.copyAToB(); h.selectB(); },
              [] (ParamHub& h) { h.resetToDefaults(); },
              0, disabledStep, false, std::nullopt, std::nullopt,
              [] (ParamHub& h)
              {
                  EXPECT_EQ (managerOf (h).getCurrentPresetIndex(), 0);
                  // The reset brings back the stored names, undoing the rename made in arrange.
                  EXPECT_EQ (h.getPresetName (1), "Warm");
                  EXPECT_FALSE (managerOf (h).isBSelected());
                  EXPECT_TRUE (managerOf (h).isABLinked());
                  expectLive (managerOf (h), defaultPreset, "after the reset");
              },
              nullptr },
        };
    }
}

// The count is read and the flag taken only after arrange, so the checks see the act alone. When
// steps were added, undo must set the flag and reach the checkAfterUndo state, and redo must bring
// back the checkAfter state.
TEST_F (ParamHubTest, PresetOperationsRecordTheirStepsAndFlags)
{
    for (const auto& c : presetCases())
    {
        SCOPED_TRACE (c.name);
        SetUp();

        if (c.arrange)
            c.arrange (*hub);

        const auto stepsBefore = history().undoCount();
        hub->takeUndoChangedFlag();

        c.act (*hub);

        // A difference, so steps made in arrange do not count.
        ASSERT_EQ (history().undoCount() - stepsBefore, c.stepsAdded);
        EXPECT_EQ (hub->takeUndoChangedFlag(), c.undoChanged);

        // newestKind means nothing when no step was added.
        if (c.stepsAdded > 0)
        {
            EXPECT_EQ (newestStep().kind, c.newestKind);
        }

        if (c.abEqual.has_value())
        {
            EXPECT_EQ (hub->getABEqualFlag(), *c.abEqual);
        }

        if (c.modified.has_value())
        {
            EXPECT_EQ (hub->getModifiedFlag(), *c.modified);
        }

        c.checkAfter (*hub);

        if (c.stepsAdded > 0)
        {
            ASSERT_TRUE (hub->undo());
            // The flag was taken right after the act, so only undo can have raised it.
            EXPECT_TRUE (hub->takeUndoChangedFlag());
            c.checkAfterUndo (*hub);

            // Redo and undo alternate between the same two states.
            ASSERT_TRUE (hub->redo());
            c.checkAfter (*hub);
        }
    }
}

TEST_F (ParamHubTest, PresetNamesAndLookups)
{
    // Matching ignores case: "default" finds Default. A longer name such as "Punchy" does not
    // match.
    EXPECT_TRUE (hub->hasPresetNamed ("default"));
    EXPECT_TRUE (hub->hasPresetNamed ("PUNCH"));
    EXPECT_TRUE (hub->hasPresetNamed ("user001")) << "unused user slots count too";
    EXPECT_FALSE (hub->hasPresetNamed ("Punchy"));

    // An empty name for an unused user slot reads back as "N/A" through getPresetName. Once that
    // slot is current, its current name reads back as empty.
    hub->renamePreset (firstUser + 1, {});
    EXPECT_EQ (hub->getPresetName (firstUser + 1), "N/A");

    hub->selectPreset (firstUser + 1);
    EXPECT_EQ (hub->getCurrentPresetName(), "");
}

TEST_F (ParamHubTest, UndoAndRedoWaitForTheHubLock)
{
    hub->setValueFromEditor (gain, 0.9f);

    // Atomic because the editor thread writes it and this thread reads it.
    std::atomic<bool> undone { false };
    std::thread editor;

    {
        // A host thread in the middle of a preset operation.
        const ParamHub::ScopedLock hostHoldsTheHub (hub->getLock());
        // Started while the lock is held, so its undo must block until this scope ends.
        editor = std::thread ([this, &undone] { hub->undo(); undone = true; });

        // However long the lock is held, the undo must not get in.
        juce::Thread::sleep (100);
        // The 100 ms sleep gives the editor thread time to reach the lock.
        EXPECT_FALSE (undone.load());
        EXPECT_FLOAT_EQ (normalised (gain), 0.9f);
    }

    // Leaving the scope released the lock, so join returns once undo has run.
    editor.join();
    EXPECT_TRUE (undone.load());
    // Undo put gain back to its value from before 0.9.
    EXPECT_FALSE (juce::approximatelyEqual (normalised (gain), 0.9f));
}

//==============================================================================
// Host automation through the hub

TEST_F (ParamHubTest, HostValuesNeedNoLockAndSettleTheFlagsLater)
{
    struct HostCase
    {
        const char* name;
        float sent;
        float expected;       // NaN: unchanged
        // Whether the value moves, and so whether the DSP and editor bits, the modified flag and
        // A/B inequality follow.
        bool changes;
    };

    // Values out of range are clamped into 0..1. NaN is dropped and leaves everything as it was.
    const HostCase cases[] =
    {
        { "a value inside the range is taken",            0.25f, 0.25f, true },
        { "a value above 1 is limited to 1",              1.7f,  1.0f,  true },
        { "a value below 0 is limited to 0",              -0.5f, 0.0f,  true },
        { "NaN changes nothing",                          std::numeric_limits<float>::quiet_NaN(), NAN, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SetUp();
        // Writing the preset and copying A to B put both flags in a known state, not modified and
        // A/B equal, so a host change shows by flipping both.
        hub->selectPreset (1);
        hub->writeCurrentPreset();
        ASSERT_FALSE (hub->getModifiedFlag());
        hub->copyAToB();
        ASSERT_TRUE (hub->getABEqualFlag());
        clearAllChangeBits (manager());
        const auto steps = history().undoCount();
        const auto before = normalised (knee);

        // The hub lock held elsewhere (a preset write) does not hold automation up.
        juce::WaitableEvent delivered;
        std::thread automation;
        bool inTime = false;

        {
            const ParamHub::ScopedLock elsewhere (hub->getLock());
            // Runs while this thread holds the hub lock. If setValueFromHost needed that lock, the
            // wait below would time out after 10 s.
            automation = std::thread ([&] { hub->setValueFromHost (knee, c.sent); delivered.signal(); });
            // Waited for inside the scope, so the value must arrive while the lock is still held.
            inTime = delivered.wait (10000);
        }

        // Joined after the scope, once the lock is released, so even a blocked thread can finish.
        automation.join();
        EXPECT_TRUE (inTime) << "automation waited for the hub lock";

        // NaN never compares equal to itself, so isnan selects the unchanged case.
        EXPECT_FLOAT_EQ (normalised (knee), std::isnan (c.expected) ? before : c.expected);
        EXPECT_EQ (hub->testAndClearChangeBits (knee, ChangeBits::dsp), c.changes);
        EXPECT_EQ (hub->testAndClearChangeBits (knee, ChangeBits::editor), c.changes);
        // The host sent the value, so its own bit stays clear.
        EXPECT_FALSE (hub->testAndClearChangeBits (knee, ChangeBits::host)) << "the host knows its own value";
        EXPECT_EQ (history().undoCount(), steps) << "automation records no undo step";
        // Read after the join. A host change marks the preset modified and A/B unequal, while NaN
        // leaves both as they were.
        EXPECT_EQ (hub->getModifiedFlag(), c.changes);
        EXPECT_EQ (hub->getABEqualFlag(), ! c.changes);
    }
}

//==============================================================================
// By-index accessors and processor set-up

TEST_F (ParamHubTest, AccessorsAnswerForTheInvalidParameterOutsideTheList)
{
    // Just outside the list at either end.
    for (const int index : { -1, (int) parameterCount })
    {
        SCOPED_TRACE (index);
        // Bad indices fall back to the invalid parameter, which answers range 0..1 and value 0.
        EXPECT_EQ (hub->getParameter (index), invalidParameter());
        EXPECT_EQ (hub->getValue (index), 0.0);
        EXPECT_EQ (hub->getMinimum (index), 0.0);
        EXPECT_EQ (hub->getMaximum (index), 1.0);
        EXPECT_EQ (hub->getParameterMinimumInt (index), 0);
        EXPECT_EQ (hub->getParameterMaximumInt (index), 1);
        EXPECT_EQ (hub->getNormalisedDefault (index), 0.0f);
    }

    // And forward to the parameter inside it: Mix runs 0..100 %.
    EXPECT_EQ (hub->getMaximum (mix), 100.0);
    // A value of 25 on the 0..100 range normalises to 0.25.
    EXPECT_FLOAT_EQ (hub->getNormalisedForValue (mix, 25.0), 0.25f);
    // The text has one decimal, so 25.04 shows as "25.0".
    EXPECT_EQ (hub->getParameterText (mix, 25.04), "25.0");
    EXPECT_EQ (hub->getParameterMaximumInt (mode), 3);

    float parsed = -1.0f;
    // "75" parses to 0.75 normalised. Text that is not a number makes the call return false.
    EXPECT_TRUE (hub->parseParameterText (mix, "75", parsed));
    EXPECT_FLOAT_EQ (parsed, 0.75f);
    EXPECT_FALSE (hub->parseParameterText (mix, "loud", parsed));
}

TEST_F (ParamHubTest, NormalisedDefaultIsTheBuiltDefaultNotThePresetOne)
{
    // Mix was built with default 0; the Default preset (Mix 10 %) became its current default.
    EXPECT_DOUBLE_EQ (hub->getParameter (mix)->getDefault(), 10.0);
    // Unlike getDefault, this answers the default given at construction, 0, not the one the
    // Default preset set.
    EXPECT_FLOAT_EQ (hub->getNormalisedDefault (mix), 0.0f);
}

TEST_F (ParamHubTest, ChangeBitAccessors)
{
    // Sets only the DSP bit.
    hub->markForDsp (toggle);
    EXPECT_TRUE (hub->getParameter (toggle)->hasChangeBits (ChangeBits::dsp));
    EXPECT_FALSE (hub->getParameter (toggle)->hasChangeBits (ChangeBits::editor));

    // takeDspIntValue clears the DSP bit and answers the value: Toggle is on in the Default preset.
    EXPECT_EQ (hub->takeDspIntValue (toggle), 1);
    // takeDspIntValue has already cleared it.
    EXPECT_FALSE (hub->testAndClearChangeBits (toggle, ChangeBits::dsp));

    // Sets the editor bit on every parameter at once.
    hub->addChangeBitsToAll (ChangeBits::editor);

    for (int i = 0; i < parameterCount; ++i)
        EXPECT_TRUE (hub->testAndClearChangeBits (i, ChangeBits::editor)) << "parameter " << i;

    // The loop cleared each bit, so a second test answers false.
    EXPECT_FALSE (hub->testAndClearChangeBits (gain, ChangeBits::editor));
}

TEST_F (ParamHubTest, SampleRateMarksRateDependentParametersOnlyWhenItChanges)
{
    auto& m = manager();
    // Replaces knee with a parameter flagged as dependent on the sample rate. The bits are cleared
    // next so the swap itself does not count.
    m.setParam (knee, new Parameter ("Knee", "Knee", {}, 0.0, 1.0, 0.5, 2, {}, ParameterFlags::sampleRateDependent));
    clearAllChangeBits (m);

    // A new rate marks the rate-dependent knee and leaves gain unmarked.
    hub->setSampleRate (48000.0);
    EXPECT_TRUE (hub->testAndClearChangeBits (knee, allBits));
    EXPECT_FALSE (hub->testAndClearChangeBits (gain, allBits));
    EXPECT_EQ (hub->getSampleRate(), 48000.0);

    // The same rate again marks nothing.
    hub->setSampleRate (48000.0);
    EXPECT_FALSE (hub->testAndClearChangeBits (knee, allBits));

    // A different rate marks knee again.
    hub->setSampleRate (96000.0);
    EXPECT_TRUE (hub->testAndClearChangeBits (knee, allBits));
}

TEST_F (ParamHubTest, HostOrderMapsBothWays)
{
    // With no order set, positions and parameter indices map to themselves.
    EXPECT_FALSE (hub->isHostOrderActive());
    EXPECT_EQ (hub->getHostPosition (3), 3);
    EXPECT_EQ (hub->getParameterAtHostPosition (5), 5);

    // Host position i shows parameter order[i].
    const std::vector<juce::int32> order { 6, 5, 4, 3, 2, 1, 0 };
    // A reversed order: position 0 shows parameter 6, and parameter 6 sits at position 0. The loop
    // checks that each lookup inverts the other.
    hub->setHostOrder (order);
    EXPECT_TRUE (hub->isHostOrderActive());

    for (int position = 0; position < parameterCount; ++position)
    {
        EXPECT_EQ (hub->getParameterAtHostPosition (position), order[(size_t) position]);
        EXPECT_EQ (hub->getHostPosition (order[(size_t) position]), position);
    }
}

TEST_F (ParamHubTest, UserPresetsComeBackInANewHubAndAfterAStateReset)
{
    setValue (manager(), gain, 4.5);
    // Storing writes the configuration file, which the second hub reads.
    hub->storePreset (firstUser, "Mine");
    ASSERT_TRUE (manager().getWorkingSlot (firstUser).isInUse());

    // A new instance builds its bank from the same file.
    ParamHub second (makeManager().release(), configName);
    auto& secondManager = second.getParamManager();
    EXPECT_TRUE (secondManager.getWorkingSlot (firstUser).isInUse());
    EXPECT_EQ (secondManager.getPresetName (firstUser), "Mine");
    // Selecting the slot loads its stored values, so gain reads 4.5.
    second.selectPreset (firstUser);
    EXPECT_DOUBLE_EQ (value (secondManager, gain), 4.5);

    // A host state load resets the bank to its stored form; the user's preset stays in it.
    second.resetToDefaults();
    EXPECT_TRUE (secondManager.getWorkingSlot (firstUser).isInUse());
    EXPECT_EQ (secondManager.getPresetName (firstUser), "Mine");
}
