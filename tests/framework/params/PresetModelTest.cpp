/*
 * Tests ParamManager's preset model in memory: slot index and number mapping, building and loading
 * the factory bank, selection with and without kept parameters, A/B states, compare and revert,
 * renaming, navigation, bank reset and export. None of these tests calls the file methods; each
 * builds its own manager through the support helpers. The bank has six slots: three factory slots
 * from index 0 numbered 1 to 3, then three user slots from firstUser numbered 1000 to 1002.
 */
#include "PresetTestSupport.h"

using namespace presettest;

namespace
{

//==============================================================================
TEST (PresetModel, SlotNumbersBothWays)
{
    const auto manager = makeManager();

    struct IndexCase { int index; int number; };
    // Each pair is checked in both directions, for example index firstUser gives 1000 and 1000
    // gives firstUser.
    const IndexCase indexCases[] = { { 0, 1 }, { 2, 3 }, { firstUser, 1000 }, { slotCount - 1, 1002 } };

    for (const auto& c : indexCases)
    {
        EXPECT_EQ (manager->presetIndexToNumber (c.index), c.number) << "index " << c.index;
        EXPECT_EQ (manager->presetNumberToIndex (c.number), c.index) << "number " << c.number;
    }

    // Numbers between and beyond the two ranges name no slot at all.
    for (const int number : { 0, -1, -1000, 4, 15, 999, 1003, 2000, 1 << 30 })
        EXPECT_EQ (manager->presetNumberToIndex (number), -1) << "number " << number;
}

TEST (PresetModel, BuildNamesSlotsAndFactoryLoadAppliesDefault)
{
    // Starting unbuilt separates what buildPresetBank sets from what loadFactoryPresets adds.
    auto manager = makeUnbuiltManager();
    manager->buildPresetBank();

    // Factory slots after Default are named PRST, user slots USER, each with a three-digit count
    // starting at 001.
    const char* builtNames[] = { "Default", "PRST001", "PRST002", "USER001", "USER002", "USER003" };

    for (int i = 0; i < slotCount; ++i)
    {
        EXPECT_EQ (manager->getPresetName (i), builtNames[i]) << "slot " << i;
        EXPECT_FALSE (manager->getWorkingSlot (i).isModified()) << "slot " << i;
        EXPECT_FALSE (manager->getWorkingSlot (i).isInUse()) << "slot " << i;
        // Every slot holds the construction values, all present.
        EXPECT_DOUBLE_EQ (manager->getWorkingSlot (i).getValue (attack), 10.0) << "slot " << i;
        EXPECT_TRUE (manager->getWorkingSlot (i).isPresent (bypass)) << "slot " << i;
    }

    const auto root = juce::parseXML (factoryBankText());
    manager->loadFactoryPresets (*root);

    const char* loadedNames[] = { "Default", "Warm", "Punch" };

    for (int i = 0; i < firstUser; ++i)
    {
        EXPECT_EQ (manager->getPresetName (i), loadedNames[i]) << "slot " << i;
        EXPECT_TRUE (manager->getWorkingSlot (i).isInUse()) << "slot " << i;
        EXPECT_FALSE (manager->getWorkingSlot (i).isModified()) << "slot " << i;
        // Absent from the bank document: stays at its construction value, marked present.
        EXPECT_DOUBLE_EQ (manager->getWorkingSlot (i).getValue (bypass), 0.0) << "slot " << i;
        EXPECT_TRUE (manager->getWorkingSlot (i).isPresent (bypass)) << "slot " << i;
    }

    // The load makes slot 0 current, applies it live and sets parameter defaults from it, leaving
    // A and B equal and the preset unmodified.
    expectLive (*manager, defaultPreset, "after factory load");
    EXPECT_DOUBLE_EQ (manager->getParam (gain)->getDefault(), defaultPreset.gain);
    EXPECT_DOUBLE_EQ (manager->getParam (attack)->getDefault(), defaultPreset.attack);
    EXPECT_TRUE (manager->isABEqual());
    EXPECT_FALSE (manager->isCurrentPresetModified());
    EXPECT_EQ (manager->getCurrentPresetIndex(), 0);
}

//==============================================================================
TEST (PresetModel, SelectPresetCases)
{
    // Each case selects one index after the same set-up and checks the current slot, two live
    // values and the flags the selection raises.
    struct Case
    {
        const char* name;
        int index;
        bool respectKeep;
        int expectedCurrent;
        double expectedGain;
        double expectedMode;
        bool expectPresetChanged;
        bool expectSelected;
    };

    // The live Mode is Insane (3) before each selection; slot 0 is current.
    const Case cases[] = {
        { "below the bank",            -1,             true,  0, 1.0,             3.0, false, false },
        { "past the bank",             slotCount,      true,  0, 1.0,             3.0, false, false },
        { "factory slot keeps Mode",   1,              true,  1, warmPreset.gain, 3.0, true,  true  },
        { "factory slot without keep", 1,              false, 1, warmPreset.gain, warmPreset.mode, true, true },
        { "current slot again",        0,              true,  0, 1.0,             3.0, false, true  },
    };

    for (const auto& c : cases)
    {
        auto manager = makeManager();
        // Takes the flag once to clear anything raised during construction, so only the selection
        // below can set it.
        manager->takePresetChangedFlag();
        setValue (*manager, gain, 1.0);
        setValue (*manager, mode, 3.0);
        // Clears change bits after the set-up edits, so any dsp bit seen later comes from the
        // selection.
        clearAllChangeBits (*manager);

        // Out-of-range indices are ignored; with keep respected Mode stays 3.0, without it Warm's
        // Mode is applied; reselecting slot 0 keeps the edits and raises no preset-changed flag
        // but still counts as a selection.
        manager->selectPreset (c.index, c.respectKeep);

        EXPECT_EQ (manager->getCurrentPresetIndex(), c.expectedCurrent) << c.name;
        EXPECT_DOUBLE_EQ (value (*manager, gain), c.expectedGain) << c.name;
        EXPECT_DOUBLE_EQ (value (*manager, mode), c.expectedMode) << c.name;
        EXPECT_EQ (manager->takePresetChangedFlag(), c.expectPresetChanged) << c.name;
        EXPECT_EQ (manager->isPresetSelected(), c.expectSelected) << c.name;

        // A real selection applies with force: every applied parameter reports a change.
        EXPECT_EQ (manager->getParam (toggle)->hasChangeBits (ChangeBits::dsp), c.expectSelected) << c.name;
    }
}

TEST (PresetModel, SelectingKeepsEditsOfTheSlotLeftAndDefaultsFollowReferences)
{
    auto manager = makeManager();
    // The Knee edit is made while slot 0 is current, so the test can check that leaving the slot
    // keeps it.
    setValue (*manager, knee, 0.9);

    // With keep respected, Mode stays at Default's value while the other five parameters take
    // Punch's values.
    manager->selectPreset (2, true);
    expectLive (*manager, { punchPreset.gain, punchPreset.attack, defaultPreset.mode, punchPreset.toggle,
                            punchPreset.knee, punchPreset.mix }, "Punch with Mode kept");
    // The default follows Punch's Mode although the live Mode was kept.
    EXPECT_DOUBLE_EQ (manager->getParam (mode)->getDefault(), punchPreset.mode) << "kept value, default still follows";
    EXPECT_DOUBLE_EQ (manager->getWorkingSlot (0).getValue (knee), 0.9) << "the slot left keeps its live edit";

    // Returning to slot 0 brings back its live edit, which makes the preset read as modified.
    manager->selectPreset (0, true);
    EXPECT_DOUBLE_EQ (value (*manager, knee), 0.9);
    EXPECT_TRUE (manager->isCurrentPresetModified());
}

TEST (PresetModel, ClearPresentBitLeavesValueButSetsDefault)
{
    auto manager = makeManager();
    auto& slot = manager->getWorkingSlot (1);
    // The false argument is the third parameter of setValue; the checks below show the slot's Gain
    // is not applied live and its default stays Warm's value rather than 9.0.
    slot.setValue (gain, 9.0, false);
    setValue (*manager, gain, -7.0);

    manager->applyPresetSlot (slot, false, true);

    EXPECT_DOUBLE_EQ (value (*manager, gain), -7.0);
    EXPECT_DOUBLE_EQ (manager->getParam (gain)->getDefault(), warmPreset.gain);
    // Knee was untouched, so Warm's value is applied as usual.
    EXPECT_DOUBLE_EQ (value (*manager, knee), warmPreset.knee);
}

//==============================================================================
TEST (PresetModel, CaptureFollowsTheLinkAndTheActiveState)
{
    // copyFirst unlinks A and B before the edit; useB chooses the active state.
    struct Case { const char* name; bool copyFirst; bool useB; double expectA; double expectB; };

    // Knee is edited to 0.9 after the set-up; Default's Knee is 0.25.
    const Case cases[] = {
        { "linked: both follow",          false, false, 0.9,  0.9  },
        { "unlinked, A active: only A",   true,  false, 0.9,  0.25 },
        { "unlinked, B active: only B",   true,  true,  0.25, 0.9  },
    };

    for (const auto& c : cases)
    {
        auto manager = makeManager();

        if (c.copyFirst)
            manager->copyAToB();

        manager->selectAB (c.useB);
        setValue (*manager, knee, 0.9);
        // captureCurrentState copies the live values into the current slot, and into both A and B
        // while linked or only into the active one otherwise.
        manager->captureCurrentState();

        EXPECT_DOUBLE_EQ (manager->getCurrentSlot().getValue (knee), 0.9) << c.name;
        EXPECT_DOUBLE_EQ (manager->getAState().getValue (knee), c.expectA) << c.name;
        EXPECT_DOUBLE_EQ (manager->getBState().getValue (knee), c.expectB) << c.name;
    }
}

TEST (PresetModel, ABCopyEditAndSwitch)
{
    auto manager = makeManager();

    // Before any copy both states follow the live values: switching changes nothing.
    setValue (*manager, gain, 4.0);
    manager->selectAB (true);
    EXPECT_DOUBLE_EQ (value (*manager, gain), 4.0);
    manager->selectAB (false);
    EXPECT_DOUBLE_EQ (value (*manager, gain), 4.0);
    EXPECT_TRUE (manager->isABLinked());

    // The copy unlinks A from B while their values are still equal.
    manager->copyAToB();
    EXPECT_FALSE (manager->isABLinked());
    EXPECT_TRUE (manager->isABEqual());

    // After unlinking, a live edit reaches only A, the active state.
    setValue (*manager, gain, -8.0);
    EXPECT_FALSE (manager->isABEqual());

    manager->selectAB (true);
    EXPECT_DOUBLE_EQ (value (*manager, gain), 4.0) << "B holds the value before the edit";
    manager->selectAB (false);
    EXPECT_DOUBLE_EQ (value (*manager, gain), -8.0) << "A holds the edited value";

    // A is active, so copying B into it also puts B's values live.
    manager->copyBToA();
    EXPECT_DOUBLE_EQ (value (*manager, gain), 4.0) << "A is active, so the copy is applied";
}

TEST (PresetModel, CompareAndRevertCases)
{
    // expectResult is what revertCurrentPreset returns; expectInUseAfter is the slot's in-use flag
    // after the revert.
    struct Case { const char* name; int slot; bool expectResult; bool expectInUseAfter; };

    const Case cases[] = {
        { "default slot",                0,             true,  false },
        { "factory slot, name kept",     1,             false, true  },
        { "user slot",                   firstUser + 1, true,  false },
    };

    for (const auto& c : cases)
    {
        auto manager = makeManager();
        // Marked in use before selecting, so the in-use flag after the revert shows whether revert
        // cleared it.
        manager->getWorkingSlot (c.slot).setInUse (true);
        manager->selectPreset (c.slot, false);   // kept parameters would differ from the stored slot
        EXPECT_FALSE (manager->isCurrentPresetModified()) << c.name << ": fresh selection";

        setValue (*manager, mix, 77.0);
        EXPECT_TRUE (manager->isCurrentPresetModified()) << c.name << ": after an edit";

        // The live Mix returns to the stored value in each case; slot 0 and the user slot report
        // true and become unused, while the factory slot reports false and stays in use.
        EXPECT_EQ (manager->revertCurrentPreset(), c.expectResult) << c.name;
        EXPECT_FALSE (manager->isCurrentPresetModified()) << c.name << ": after revert";
        EXPECT_DOUBLE_EQ (value (*manager, mix), manager->getStoredSlot (c.slot).getValue (mix)) << c.name;
        EXPECT_EQ (manager->getWorkingSlot (c.slot).isInUse(), c.expectInUseAfter) << c.name;
    }

    // A renamed factory slot reverts its name and reports it.
    auto manager = makeManager();
    manager->selectPreset (1, true);
    ASSERT_TRUE (manager->renamePreset (1, "Mine"));
    EXPECT_TRUE (manager->isCurrentPresetModified());
    // Clears the bank flag first, so the check afterwards sees only the revert's change.
    manager->takeBankChangedFlag();
    // Reverting a renamed slot restores its stored name, reports true and raises the bank-changed
    // flag.
    EXPECT_TRUE (manager->revertCurrentPreset());
    EXPECT_EQ (manager->getPresetName (1), "Warm");
    EXPECT_TRUE (manager->takeBankChangedFlag());
}

TEST (PresetModel, RenameDefaultOnlyAfterASelection)
{
    auto manager = makeManager();
    // Renaming slot 0 is refused until it has been selected.
    EXPECT_FALSE (manager->renamePreset (0, "Start"));
    EXPECT_EQ (manager->getPresetName (0), "Default");

    manager->selectPreset (0, true);
    EXPECT_TRUE (manager->renamePreset (0, "Start"));
    // A rename to the current name is refused and reports no change.
    EXPECT_FALSE (manager->renamePreset (0, "Start")) << "same name: no change";
    EXPECT_TRUE (manager->takeBankChangedFlag());
}

TEST (PresetModel, PreviousAndNextSkipUnusedUserSlots)
{
    // userInUse is a user slot marked in use before selecting, or -1 for none; unused user slots
    // are skipped by both searches.
    struct Case { const char* name; int current; int userInUse; int expectPrevious; int expectNext; };

    // From slot 0 there is no previous slot; from the last factory slot the next is -1 unless a
    // user slot is in use, and from that user slot no later slot is in use.
    const Case cases[] = {
        { "first slot",                        0,             -1,            -1,            1            },
        { "last factory, no user slot in use", firstUser - 1, -1,            firstUser - 2, -1           },
        { "last factory, one user in use",     firstUser - 1, firstUser + 1, firstUser - 2, firstUser + 1 },
        { "from that user slot",               firstUser + 1, firstUser + 1, firstUser - 1, -1           },
    };

    for (const auto& c : cases)
    {
        auto manager = makeManager();

        if (c.userInUse >= 0)
            manager->getWorkingSlot (c.userInUse).setInUse (true);

        manager->selectPreset (c.current, true);
        EXPECT_EQ (manager->previousPresetIndex(), c.expectPrevious) << c.name;
        EXPECT_EQ (manager->nextPresetIndex(), c.expectNext) << c.name;
        EXPECT_EQ (manager->hasNextPreset(), c.expectNext >= 0) << c.name;

        // selectNextPreset moves only when a next slot exists, otherwise the current index stays.
        const bool moved = manager->selectNextPreset();
        EXPECT_EQ (moved, c.expectNext >= 0) << c.name;
        EXPECT_EQ (manager->getCurrentPresetIndex(), moved ? c.expectNext : c.current) << c.name;
    }
}

TEST (PresetModel, ResetToStoredBankRestoresEverything)
{
    auto manager = makeManager();
    // Each change below is one the reset must undo: the selection, a rename, the A/B copy and
    // choice, and a live edit.
    manager->selectPreset (2, true);
    manager->renamePreset (1, "Changed");
    manager->copyAToB();
    manager->selectAB (true);
    setValue (*manager, mode, 3.0);

    // After the reset slot 0 is current, A is active and linked, names are the stored ones and
    // every Default value is live, Mode included.
    manager->resetToStoredBank();

    EXPECT_EQ (manager->getCurrentPresetIndex(), 0);
    EXPECT_FALSE (manager->isBSelected());
    EXPECT_TRUE (manager->isABLinked());
    EXPECT_EQ (manager->getPresetName (1), "Warm");
    expectLive (*manager, defaultPreset, "after reset (Mode included: no keep)");
    EXPECT_TRUE (manager->isABEqual());
}

TEST (PresetModel, ExportWritesDisplayTextsWithoutUnstoredParameters)
{
    auto manager = makeManager();
    // -9.96 appears as "-10.0" in the export: the display text, not the number.
    setValue (*manager, gain, -9.96);

    juce::XmlElement element ("state");
    // Exports display texts for stored parameters only: MasterBypass is left out and no logical
    // child is added.
    manager->exportCurrentValues (element);

    EXPECT_EQ (element.getStringAttribute ("Gain"), "-10.0");
    EXPECT_EQ (element.getStringAttribute ("Mode"), "Precise");
    EXPECT_EQ (element.getStringAttribute ("Knee"), "0.25");
    EXPECT_FALSE (element.hasAttribute ("MasterBypass"));
    EXPECT_EQ (element.getNumChildElements(), 0) << "no logical child";
}

} // namespace
