/*
 * Checks UndoHistory and the UndoStep records it holds. It covers the fixed capacity and dropping
 * of the oldest step, loss of redo steps on a new push, merging of parameter edits into one step,
 * the text each step kind produces, undo and redo against a preset manager made by makeManager,
 * and removal of the steps tied to a deleted preset. Steps are replayed either through undo and
 * redo on a manager, or by hand with readNewestStep/stepBack for undo and
 * readCurrentStep/stepForward for redo. Each test pushes a step holding the old state before it
 * makes the change, which is the order undo relies on. Parameter indices and preset data such as
 * gain, defaultPreset and punchPreset come from PresetTestSupport.
 */
#include "PresetTestSupport.h"

#include "framework/params/UndoHistory.h"

using namespace presettest;

namespace
{

// Builds a preset-change step holding the preset index to go back to; every other field keeps its
// default.
UndoStep presetChangeStep (int oldIndex)
{
    UndoStep step;
    step.kind = PresetChange;
    step.presetIndex = oldIndex;
    return step;
}

// Builds a single-parameter step holding the normalised value that undo restores.
UndoStep singleValueStep (int index, float oldValue)
{
    UndoStep step;
    step.kind = SingleValue;
    step.parameterIndex = index;
    step.oldValue = oldValue;
    return step;
}

//==============================================================================
TEST (UndoHistoryRing, FullRingKeeps255StepsAndDropsTheOldest)
{
    UndoHistory history (parameterCount);
    EXPECT_FALSE (history.canUndo());
    EXPECT_FALSE (history.canRedo());

    // Pushes of 0..N-1 (as preset indices); the ring keeps the newest 255.
    for (const int pushes : { 255, 256, 300, 1000 })
    {
        UndoHistory ring (parameterCount);

        for (int i = 0; i < pushes; ++i)
            ring.pushPresetChange (i);

        // The history keeps defaultCapacity - 1 steps, so 255 pushes fit exactly; after 300 pushes
        // the steps kept are indices 45..299.
        const int kept = std::min (pushes, UndoHistory::defaultCapacity - 1);
        EXPECT_EQ (ring.undoCount(), kept) << pushes << " pushes";
        EXPECT_EQ (ring.redoCount(), 0) << pushes << " pushes";

        // Undo everything by hand: the steps come back newest first, down to pushes - kept.
        UndoStep step;
        int expected = pushes - 1;

        // readNewestStep fills step with the step that undo would apply next, and stepBack then
        // moves that step to the redo side.
        while (ring.readNewestStep (step))
        {
            EXPECT_EQ (step.presetIndex, expected) << pushes << " pushes";
            ring.stepBack (step);
            --expected;
        }

        // The loop ends one below the oldest kept index; for example, 300 pushes end at 44.
        EXPECT_EQ (expected, pushes - kept - 1) << pushes << " pushes: oldest kept step";
        EXPECT_EQ (ring.redoCount(), kept) << pushes << " pushes";

        // Everything can be redone again, in the original order.
        expected = pushes - kept;

        // readCurrentStep gives the step that redo would apply next, starting from the oldest kept
        // step.
        while (ring.readCurrentStep (step))
        {
            EXPECT_EQ (step.presetIndex, expected) << pushes << " pushes";
            ring.stepForward (step);
            ++expected;
        }

        EXPECT_EQ (expected, pushes) << pushes << " pushes";
    }
}

TEST (UndoHistoryRing, PushAfterUndoDropsTheRedoSteps)
{
    // The manager is used only to turn steps into text with preset names.
    const auto manager = makeManager();
    UndoHistory history (parameterCount);
    history.pushPresetChange (1);
    history.pushPresetChange (2);

    UndoStep step;
    ASSERT_TRUE (history.readNewestStep (step));
    history.stepBack (step);
    EXPECT_EQ (history.redoCount(), 1);
    // The redo text names preset index 2, the one stored in the step just undone.
    EXPECT_EQ (history.getRedoText (*manager), "Change the current preset back to \"Punch\"");

    // Pushing any new step clears the redo side and leaves both undo steps.
    history.pushABSwitch (false);
    EXPECT_EQ (history.redoCount(), 0);
    EXPECT_EQ (history.undoCount(), 2);
    EXPECT_EQ (history.getRedoText (*manager), "");

    // dropNewestStep removes the newest undo step without applying it, so the text now names index
    // 1 from the older change.
    history.dropNewestStep();
    EXPECT_EQ (history.undoCount(), 1);
    EXPECT_EQ (history.getUndoText (*manager), "Change the current preset back to \"Warm\"");

    history.dropNewestStep();
    history.dropNewestStep();   // nothing left: no effect
    EXPECT_EQ (history.undoCount(), 0);
    EXPECT_EQ (history.getUndoText (*manager), "");
}

//==============================================================================
TEST (UndoStepCoalescing, AddParameterCases)
{
    // Each case copies start, applies addParameter, then compares the resulting kind and its map
    // of parameter index to old value.
    struct Case
    {
        const char* name;
        UndoStep start;
        int index;
        float oldValue;
        int expectKind;
        std::map<juce::int32, float> expectMap;
    };

    UndoStep multi;
    multi.kind = MultiValue;
    multi.parameterValues = { { 1, 0.1f }, { 4, 0.4f } };

    // A second edit of the same parameter leaves a single step unchanged, while a different
    // parameter turns it into a multi step holding both old values. In a multi step, an index
    // already present keeps its first, older value.
    const Case cases[] = {
        { "same parameter stays single",       singleValueStep (2, 0.2f), 2, 0.9f, SingleValue, {} },
        { "another parameter becomes multi",   singleValueStep (2, 0.2f), 0, 0.7f, MultiValue, { { 0, 0.7f }, { 2, 0.2f } } },
        { "multi gains a parameter",           multi, 3, 0.3f, MultiValue, { { 1, 0.1f }, { 3, 0.3f }, { 4, 0.4f } } },
        { "multi keeps the older value",       multi, 4, 0.9f, MultiValue, { { 1, 0.1f }, { 4, 0.4f } } },
        { "other kinds are left alone",        presetChangeStep (3), 1, 0.5f, PresetChange, {} },
    };

    for (const auto& c : cases)
    {
        auto step = c.start;
        step.addParameter (c.index, c.oldValue);
        EXPECT_EQ (step.kind, c.expectKind) << c.name;
        EXPECT_EQ (step.parameterValues, c.expectMap) << c.name;

        // When a single step becomes a multi step, its single-value fields are reset to zero, so
        // the map is the only record left.
        if (c.expectKind == MultiValue && c.start.kind == SingleValue)
        {
            EXPECT_EQ (step.parameterIndex, 0) << c.name;
            EXPECT_EQ (step.oldValue, 0.0f) << c.name;
        }
    }

    // Through the history: the newest step grows and its time is renewed.
    UndoHistory history (parameterCount);
    history.pushSingleValue (attack, 0.25f);
    // The timestamp is zeroed so the check below can see that addToNewestStep renews it.
    history.newestStep()->timestamp = 0;
    history.addToNewestStep (gain, 0.5f);
    ASSERT_NE (history.newestStep(), nullptr);
    EXPECT_EQ (history.newestStep()->kind, MultiValue);
    EXPECT_NE (history.newestStep()->timestamp, 0u);
    // Merging adds no new step.
    EXPECT_EQ (history.undoCount(), 1);
}

//==============================================================================
TEST (UndoStepText, DescriptionsByKind)
{
    auto manager = makeManager();
    const auto* gainParam = manager->getParam (gain);
    const auto* attackParam = manager->getParam (attack);
    // These normalised values have known display text, so the expected sentences can be written
    // out in full.
    const float gainMinus6 = gainParam->convertTo0to1 (-6.0);   // shown as -6.0 dB
    const float attack120 = attackParam->convertTo0to1 (120.0); // shown as 120 ms

    auto multiOf = [] (std::map<juce::int32, float> entries)
    {
        UndoStep step;
        step.kind = MultiValue;
        step.parameterValues = std::move (entries);
        return step;
    };

    UndoStep values;
    values.kind = PresetValues;
    values.name = "Warm";

    UndoStep abSwitchB;
    abSwitchB.kind = ABSwitch;
    abSwitchB.abSelection = 1;

    UndoStep copyLinked;
    copyLinked.kind = CopyAToB;
    copyLinked.abLinked = 1;

    UndoStep copyUnlinked;
    copyUnlinked.kind = CopyBToA;

    UndoStep rename;
    rename.kind = PresetRename;
    rename.name = "Old name";

    const float half = 0.5f;
    const juce::String kneeHalf = "\"Knee\" to 0.50";
    // Multi-step text lists parameters in ascending index order, which is why Gain comes before
    // Attack. It shows at most six, and ends in " <...>" once six are shown, so the six- and
    // seven-parameter cases expect the same text.
    const juce::String sixItems = "Change \"Gain\" to -6.0 dB and \"Attack\" to 120 ms and \"Mode\" to "
                                  + manager->getParam (mode)->getTextForNormalised (half)
                                  + " and \"Toggle\" to " + manager->getParam (toggle)->getTextForNormalised (half)
                                  + " and " + kneeHalf + " and \"Mix\" to 50.0 % <...>";

    struct Case { const char* name; UndoStep step; juce::String expected; };

    // A default UndoStep gives empty text. The unknown index 99 falls back to invalidParameter(),
    // whose unit is appended only when it is not empty.
    const Case cases[] = {
        { "disabled",        UndoStep(),                       "" },
        { "single value",    singleValueStep (gain, gainMinus6), "Change \"Gain\" parameter value back to -6.0 dB" },
        { "unitless value",  singleValueStep (knee, half),     "Change \"Knee\" parameter value back to 0.50" },
        { "bad index",       singleValueStep (99, half),       "Change \"invalid\" parameter value back to "
                                                                   + invalidParameter()->getTextForNormalised (half)
                                                                   + (invalidParameter()->getUnit().isEmpty()
                                                                          ? juce::String() : " " + invalidParameter()->getUnit()) },
        { "preset change",   presetChangeStep (1),              "Change the current preset back to \"Warm\"" },
        { "preset values",   values,                            "Restore \"Warm\" preset values" },
        { "A/B switch",      abSwitchB,                         "Restore A/B back to B" },
        { "linked copy",     copyLinked,                        "Revert A>B to initial state" },
        { "unlinked copy",   copyUnlinked,                      "Restore overwritten values by copy B>A operation" },
        { "rename",          rename,                            "Restore the preset name back to \"Old name\"" },
        { "two parameters",  multiOf ({ { attack, attack120 }, { gain, gainMinus6 } }),
                             "Change \"Gain\" to -6.0 dB and \"Attack\" to 120 ms" },
        { "six parameters",  multiOf ({ { gain, gainMinus6 }, { attack, attack120 }, { mode, half }, { toggle, half },
                                        { knee, half }, { mix, half } }),
                             sixItems },
        { "seven parameters", multiOf ({ { gain, gainMinus6 }, { attack, attack120 }, { mode, half }, { toggle, half },
                                         { knee, half }, { mix, half }, { bypass, half } }),
                             sixItems },
    };

    for (const auto& c : cases)
        EXPECT_EQ (UndoHistory::describeStep (c.step, *manager), c.expected) << c.name;
}

//==============================================================================
TEST (UndoRedo, SequencesAlternateBetweenTheSameStates)
{
    auto manager = makeManager();
    UndoHistory history (parameterCount);
    auto* gainParam = manager->getParam (gain);
    // The tolerance is 24 real units divided by 2^22, which allows for rounding of the stored
    // float normalised value.
    const double floatStep = 24.0 / (1 << 22);   // undo keeps normalised values as floats

    // Three edits of Gain, each recorded before it is made.
    const double edits[] = { 1.0, 2.0, 3.0 };

    for (const auto v : edits)
    {
        // The old normalised value is pushed before each edit, so each undo returns to the value
        // from before that edit.
        history.pushSingleValue (gain, gainParam->getNormalisedValue());
        gainParam->setValue (v, false);
    }

    EXPECT_TRUE (history.undo (*manager));
    EXPECT_NEAR (value (*manager, gain), 2.0, floatStep);
    EXPECT_TRUE (history.undo (*manager));
    EXPECT_NEAR (value (*manager, gain), 1.0, floatStep);
    EXPECT_TRUE (history.redo (*manager));
    EXPECT_NEAR (value (*manager, gain), 2.0, floatStep);

    // Undo and redo of one step flip between the same two states any number of times.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE (history.redo (*manager));
        EXPECT_NEAR (value (*manager, gain), 3.0, floatStep) << "round " << i;
        EXPECT_TRUE (history.undo (*manager));
        EXPECT_NEAR (value (*manager, gain), 2.0, floatStep) << "round " << i;
    }

    // Two more undos reach the value from before the first edit. A further undo returns false and
    // changes nothing, leaving all three steps to redo.
    EXPECT_TRUE (history.undo (*manager));
    EXPECT_TRUE (history.undo (*manager));
    EXPECT_NEAR (value (*manager, gain), defaultPreset.gain, floatStep);
    EXPECT_FALSE (history.undo (*manager)) << "nothing left to undo";
    EXPECT_NEAR (value (*manager, gain), defaultPreset.gain, floatStep);
    EXPECT_EQ (history.redoCount(), 3);
}

TEST (UndoRedo, CoalescedMultiValueStepRestoresAllParameters)
{
    auto manager = makeManager();
    UndoHistory history (parameterCount);

    // The first edit opens a single step and later edits are merged into it. Attack is already
    // held, so its first old value is kept and one undo restores both parameters to their
    // defaults.
    history.pushSingleValue (attack, manager->getParam (attack)->getNormalisedValue());
    setValue (*manager, attack, 100.0);
    history.addToNewestStep (mix, manager->getParam (mix)->getNormalisedValue());
    setValue (*manager, mix, 40.0);
    history.addToNewestStep (attack, manager->getParam (attack)->getNormalisedValue());   // already held
    setValue (*manager, attack, 200.0);

    EXPECT_EQ (history.undoCount(), 1);
    EXPECT_TRUE (history.undo (*manager));
    EXPECT_NEAR (value (*manager, attack), defaultPreset.attack, 1e-3);
    EXPECT_NEAR (value (*manager, mix), defaultPreset.mix, 1e-4);

    EXPECT_TRUE (history.redo (*manager));
    EXPECT_NEAR (value (*manager, attack), 200.0, 1e-2);
    EXPECT_NEAR (value (*manager, mix), 40.0, 1e-4);
}

TEST (UndoRedo, PresetAndABStepsByKind)
{
    // Preset change: undo selects the old preset with the keep flag, redo the newer one.
    {
        auto manager = makeManager();
        UndoHistory history (parameterCount);
        // Mode is set before the change, and it is still 3 after undoing back to preset 0.
        setValue (*manager, mode, 3.0);
        history.pushPresetChange (manager->getCurrentPresetIndex());
        manager->selectPreset (2, true);

        EXPECT_TRUE (history.undo (*manager));
        EXPECT_EQ (manager->getCurrentPresetIndex(), 0);
        EXPECT_DOUBLE_EQ (value (*manager, mode), 3.0) << "kept across the undo";
        EXPECT_TRUE (history.redo (*manager));
        EXPECT_EQ (manager->getCurrentPresetIndex(), 2);
        EXPECT_DOUBLE_EQ (value (*manager, gain), punchPreset.gain);
    }

    // Copy A>B made while linked: undo restores the link only; redo unlinks again.
    {
        auto manager = makeManager();
        UndoHistory history (parameterCount);
        // A null value pointer stores no values for B; the linked flag is what undo puts back.
        history.pushCopyAToB (nullptr, {}, manager->isABLinked());
        manager->copyAToB();
        EXPECT_FALSE (manager->isABLinked());

        EXPECT_TRUE (history.undo (*manager));
        EXPECT_TRUE (manager->isABLinked());
        EXPECT_TRUE (history.redo (*manager));
        EXPECT_FALSE (manager->isABLinked());
    }

    // Copy A>B made while unlinked, A active: undo puts B's overwritten values back into B.
    {
        auto manager = makeManager();
        UndoHistory history (parameterCount);
        manager->copyAToB();
        manager->selectAB (true);
        setValue (*manager, knee, 0.6);          // B's own value
        manager->selectAB (false);
        setValue (*manager, knee, 0.1);          // A's value

        // B's values are read out before the copy, so the step can write them back into B.
        std::vector<double> oldB;
        for (int i = 0; i < parameterCount; ++i)
            oldB.push_back (manager->getBState().getValue (i));

        history.pushCopyAToB (oldB.data(), manager->getBState().metadata, manager->isABLinked());
        manager->copyAToB();
        EXPECT_DOUBLE_EQ (manager->getBState().getValue (knee), 0.1);

        EXPECT_TRUE (history.undo (*manager));
        EXPECT_DOUBLE_EQ (manager->getBState().getValue (knee), 0.6);
        EXPECT_DOUBLE_EQ (value (*manager, knee), 0.1) << "A is live and untouched";
        manager->selectAB (true);
        EXPECT_DOUBLE_EQ (value (*manager, knee), 0.6);
    }

    // Preset values and rename on a selected slot.
    {
        auto manager = makeManager();
        UndoHistory history (parameterCount);
        manager->selectPreset (1, false);

        std::vector<double> before;
        for (int i = 0; i < parameterCount; ++i)
            before.push_back (value (*manager, i));

        history.pushPresetValues (manager->getCurrentSlot().getName(), before.data(), manager->getCurrentMetadata());
        setLive (*manager, punchPreset);
        // Undo applies the rename first and then the values, newest first; redo reapplies them in
        // the order they were pushed.
        history.pushPresetRename (manager->getCurrentSlot().getName());
        manager->renamePreset (1, "Renamed");

        EXPECT_EQ (history.getUndoText (*manager), "Restore the preset name back to \"Warm\"");
        EXPECT_TRUE (history.undo (*manager));
        EXPECT_EQ (manager->getPresetName (1), "Warm");
        EXPECT_EQ (history.getUndoText (*manager), "Restore \"Warm\" preset values");
        EXPECT_TRUE (history.undo (*manager));
        expectLive (*manager, warmPreset, "values restored");

        EXPECT_TRUE (history.redo (*manager));
        expectLive (*manager, punchPreset, "values redone");
        EXPECT_TRUE (history.redo (*manager));
        EXPECT_EQ (manager->getPresetName (1), "Renamed");
    }

    // A/B switch.
    {
        auto manager = makeManager();
        UndoHistory history (parameterCount);
        manager->copyAToB();
        setValue (*manager, gain, 5.0);
        // The selection is recorded before switching to B. B holds the default gain copied from A
        // before gain was changed to 5.
        history.pushABSwitch (manager->isBSelected());
        manager->selectAB (true);
        EXPECT_DOUBLE_EQ (value (*manager, gain), defaultPreset.gain);

        EXPECT_EQ (history.getUndoText (*manager), "Restore A/B back to A");
        EXPECT_TRUE (history.undo (*manager));
        EXPECT_FALSE (manager->isBSelected());
        EXPECT_DOUBLE_EQ (value (*manager, gain), 5.0);
        EXPECT_EQ (history.getRedoText (*manager), "Restore A/B back to B");
    }
}

//==============================================================================
TEST (UndoForgetPreset, RemovesTheDeletedPresetsSteps)
{
    // Slot 1 plays the part of the earlier preset and user slot 4 the one being deleted.
    const int earlier = 1;
    const int deleted = firstUser + 1;
    const auto manager = makeManager();

    {
        UndoHistory history (parameterCount);
        history.pushSingleValue (gain, 0.1f);          // made while slot 1 was current
        history.pushPresetChange (earlier);            // from slot 1 to the user slot
        history.pushSingleValue (knee, 0.2f);          // on the user slot
        history.pushPresetRename ("USER002");           // on the user slot

        // forgetPreset returns preset 1, the one to make current. The change into the deleted slot
        // and the steps made on that slot are removed, which leaves only the gain step.
        EXPECT_EQ (history.forgetPreset (deleted), earlier);
        EXPECT_EQ (history.undoCount(), 1);
        EXPECT_EQ (history.redoCount(), 0);

        UndoStep step;
        ASSERT_TRUE (history.readNewestStep (step));
        EXPECT_EQ (step.kind, SingleValue);
        EXPECT_EQ (step.parameterIndex, gain);
    }

    {
        // No preset change at all: every value, values and rename step goes; A/B steps stay.
        UndoHistory history (parameterCount);
        history.pushSingleValue (gain, 0.1f);
        history.pushABSwitch (false);
        history.pushPresetValues ("x", nullptr, {});
        history.pushCopyAToB (nullptr, {}, true);
        history.pushPresetRename ("y");

        // A redo step that must be dropped too.
        UndoStep step;
        ASSERT_TRUE (history.readNewestStep (step));
        history.stepBack (step);

        // With no preset change to go back to, the result is 0. The single-value, values and
        // rename steps go, the last one from the redo side, so only the A/B switch and the copy
        // remain.
        EXPECT_EQ (history.forgetPreset (deleted), 0);
        EXPECT_EQ (history.undoCount(), 2);
        EXPECT_EQ (history.redoCount(), 0);
        ASSERT_TRUE (history.readNewestStep (step));
        EXPECT_EQ (step.kind, CopyAToB);
    }

    {
        // Changes back and forth: a change that would now select the preset already current goes.
        UndoHistory history (parameterCount);
        history.pushPresetChange (0);        // 0 -> 2
        history.pushPresetChange (2);        // 2 -> deleted
        history.pushPresetChange (deleted);  // deleted -> 2 (disabled: names the deleted preset)
        history.pushPresetChange (2);        // 2 -> deleted

        // The result 2 is the preset to make current. The one step left undoes to preset 0, which
        // the text names "Default".
        EXPECT_EQ (history.forgetPreset (deleted), 2);
        EXPECT_EQ (history.undoCount(), 1) << "only the change from 0 to 2 is left";
        UndoStep step;
        ASSERT_TRUE (history.readNewestStep (step));
        EXPECT_EQ (step.kind, PresetChange);
        EXPECT_EQ (step.presetIndex, 0);
        EXPECT_EQ (history.getUndoText (*manager), "Change the current preset back to \"Default\"");
    }
}

} // namespace
