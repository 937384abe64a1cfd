// Two instances of one module on one settings folder: two hubs, each with its own preset list,
// acting as the preset menu does. What one lists goes stale when the other saves or deletes.

#include "PresetTestSupport.h"

#include "framework/params/ParamHub.h"

#include <functional>

using namespace presettest;

namespace
{

class PresetSharing : public PrivateHomeTest
{
protected:
    // Two sets that differ in every field, so a slot's gain tells which save it came from: -4.5
    // for xValues, 1.5 for yValues.
    static constexpr LiveValues xValues { -4.5, 120.0, 3.0, 0.0, 0.33, 12.5 };
    static constexpr LiveValues yValues {  1.5,  60.0, 1.0, 1.0, 0.9,  80.0 };

    // Each call builds its own manager with the factory bank loaded, so two hubs share nothing but
    // configName and, through it, the settings file.
    std::unique_ptr<ParamHub> makeHub() const
    {
        return std::make_unique<ParamHub> (makeManager().release(), configName);
    }

    /** Saves the live values as a new user preset, as the save dialog does. */
    static void saveNew (ParamHub& hub, const LiveValues& values, const juce::String& name)
    {
        // The values are made live first, because storePreset is what records them under the new
        // name.
        setLive (hub.getParamManager(), values);
        int slot = -1;
        {
            // The lock covers only the search for a free slot; the braces release it before
            // storePreset is called.
            const ParamHub::ScopedLock lock (hub.getLock());
            slot = hub.getParamManager().findFreeUserSlot (configName);
        }
        hub.storePreset (slot, name);
    }

    /** The live entries of the file by slot number. */
    std::map<int, const juce::XmlElement*> liveEntries (const juce::XmlElement& xml) const
    {
        // Keyed by the file's _No_ attribute; in these tests the first user slot appears as 1000
        // and the saved default as 1.
        std::map<int, const juce::XmlElement*> entries;

        // Entries marked _Deleted_ are skipped, and for a repeated _No_ the first live one in
        // document order wins. For example, a deleted 1000 followed by a live 1000 maps 1000 to
        // the live entry.
        if (const auto* presets = xml.getChildByName ("presets"))
            for (const auto* entry : presets->getChildIterator())
                if (! entry->getBoolAttribute ("_Deleted_") && entries.count (entry->getIntAttribute ("_No_")) == 0)
                    entries[entry->getIntAttribute ("_No_")] = entry;

        return entries;
    }

    /** A shows "X" in the first user slot; B then deletes it and saves replacement there. */
    void replaceBehindA (ParamHub& a, ParamHub& b, const juce::String& replacement)
    {
        // A lists "X" in slot firstUser (3) and never refreshes, so afterwards its list is stale.
        saveNew (a, xValues, "X");
        ASSERT_EQ (a.getParamManager().getCurrentPresetIndex(), firstUser);

        // B must refresh first, or it would not list A's "X" and could not select it.
        b.refreshUserPresets();
        b.selectPreset (firstUser);
        ASSERT_EQ (b.getCurrentPresetName(), "X");
        // Deleting frees slot 3, so the next free-slot search in saveNew returns it again, as the
        // following assertion checks.
        b.deleteCurrentUserPreset();
        saveNew (b, yValues, replacement);
        ASSERT_EQ (b.getParamManager().getCurrentPresetIndex(), firstUser) << "the freed slot is taken again";
    }
};

//==============================================================================
TEST_F (PresetSharing, AStaleListNeverDeletesOrOverwritesThePresetThatReplacedItsOwn)
{
    using Action = std::function<ParamHub::PresetFileResult (ParamHub&)>;
    // "rename" is an overwrite under a different name; both go through overwriteCurrentPreset.
    struct Case { const char* name; Action act; };

    const Case cases[] = {
        { "delete",    [] (ParamHub& h) { return h.deleteCurrentUserPreset(); } },
        { "overwrite", [] (ParamHub& h) { return h.overwriteCurrentPreset ("X"); } },
        { "rename",    [] (ParamHub& h) { return h.overwriteCurrentPreset ("X renamed"); } },
    };

    // "X" again: a new preset of the same name is still another preset.
    for (const juce::String replacement : { "Y", "X" })
    {
        // Each of the six runs (two replacement names by three actions) needs a fresh settings
        // file.
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (c.name) + " after B saved " + replacement.toStdString());
            // gtest already ran SetUp before the body, so this TearDown removes that folder, and
            // SetUp makes a new, empty one.
            TearDown();
            SetUp();

            auto a = makeHub();
            auto b = makeHub();
            replaceBehindA (*a, *b, replacement);

            // An ASSERT inside replaceBehindA returns only from that helper; this check stops the
            // whole test as well.
            if (HasFatalFailure())
                return;

            const auto before = readConfig();
            // A copy of B's entry is taken before A acts, so the comparison further down is
            // against the file as B left it.
            const auto replacedEntry = std::make_unique<juce::XmlElement> (*liveEntries (*before)[1000]);

            // A's live values and its undo count are recorded so the test can show that the
            // refused action touches neither.
            setLive (a->getParamManager(), xValues);
            const auto undoSteps = a->getUndoHistory().undoCount();
            // A still lists the old "X" in slot 3, but the file's entry at 1000 is B's
            // replacement. Each action must notice this and refuse rather than write.
            EXPECT_EQ (c.act (*a), ParamHub::PresetFileResult::changedElsewhere);

            const auto after = readConfig();
            ASSERT_NE (after, nullptr);
            const auto entries = liveEntries (*after);
            ASSERT_EQ (entries.count (1000), 1u) << "B's preset is still there";
            // isEquivalentTo with false also requires the attributes to be in the same order.
            EXPECT_TRUE (entries.at (1000)->isEquivalentTo (replacedEntry.get(), false)) << "and unchanged";
            // A single live entry means A wrote nothing anywhere else in the file either.
            EXPECT_EQ (entries.size(), 1u);

            // A now lists the file's preset; the user's live values stay, and so does the history.
            auto& bank = a->getParamManager();
            // After refusing, A's list shows the file's preset: B's name and B's gain of 1.5, not
            // the stale "X".
            EXPECT_EQ (bank.getPresetName (firstUser), replacement);
            EXPECT_TRUE (bank.getWorkingSlot (firstUser).isInUse());
            EXPECT_DOUBLE_EQ (bank.getWorkingSlot (firstUser).getValue (gain), yValues.gain);
            expectLive (bank, xValues, "A's live values");
            EXPECT_EQ (a->getUndoHistory().undoCount(), undoSteps);
        }
    }
}

// A starts with a stale "X" in slot 3; B has "Y" there and "Z" in slot 4.
TEST_F (PresetSharing, AListShowsTheOtherInstancesSavesAndDeletionsWhenItOpensAgain)
{
    auto a = makeHub();
    auto b = makeHub();
    replaceBehindA (*a, *b, "Y");
    saveNew (*b, xValues, "Z");
    a->selectPreset (1);
    // Knee 0.66 belongs to no preset, so finding it after the refresh shows that refreshing does
    // not recall any preset.
    setValue (a->getParamManager(), knee, 0.66);

    const auto undoSteps = a->getUndoHistory().undoCount();
    EXPECT_TRUE (a->refreshUserPresets());

    auto& bank = a->getParamManager();
    EXPECT_EQ (bank.getPresetName (firstUser), "Y");
    EXPECT_DOUBLE_EQ (bank.getWorkingSlot (firstUser).getValue (gain), yValues.gain);
    EXPECT_EQ (bank.getPresetName (firstUser + 1), "Z");
    EXPECT_TRUE (bank.getWorkingSlot (firstUser + 1).isInUse());
    // Slot 5 was never saved by either hub, so it must stay empty after the refresh.
    EXPECT_FALSE (bank.getWorkingSlot (firstUser + 2).isInUse());
    EXPECT_DOUBLE_EQ (value (bank, knee), 0.66) << "the live values are left alone";
    EXPECT_EQ (a->getUndoHistory().undoCount(), undoSteps);

    // The first refresh returned true because the file had changed; nothing has changed since, so
    // this one returns false.
    EXPECT_FALSE (a->refreshUserPresets()) << "an unchanged file is not read again";

    // B deletes the preset A has current: A keeps its values, but the slot is no longer saved.
    a->selectPreset (firstUser + 1);
    b->refreshUserPresets();
    b->selectPreset (firstUser + 1);
    b->deleteCurrentUserPreset();

    EXPECT_TRUE (a->refreshUserPresets());
    // The current index stays at slot 4 even though the file no longer holds a preset there.
    EXPECT_EQ (bank.getCurrentPresetIndex(), firstUser + 1);
    EXPECT_EQ (bank.getPresetName (firstUser + 1), "Z");
    EXPECT_FALSE (bank.getWorkingSlot (firstUser + 1).isInUse());
    expectLive (bank, xValues, "the vanished preset's values stay live");
}

// slotSeenByA is firstUser, because the file is still empty when A looks.
TEST_F (PresetSharing, ANewPresetNeverTakesASlotAnotherInstanceFilledMeanwhile)
{
    auto a = makeHub();
    auto b = makeHub();

    // A's dialog found the first user slot free; B saves there before A's dialog is confirmed.
    const auto slotSeenByA = a->getParamManager().findFreeUserSlot (configName);
    saveNew (*b, yValues, "B's");
    setLive (a->getParamManager(), xValues);
    // storePreset reports done although slot 3 was taken, so it must place A's preset in the next
    // free slot. The entry at 1001 and the current index of firstUser + 1 below confirm this.
    EXPECT_EQ (a->storePreset (slotSeenByA, "A's"), ParamHub::PresetFileResult::done);

    const auto xml = readConfig();
    ASSERT_NE (xml, nullptr);
    const auto entries = liveEntries (*xml);
    ASSERT_EQ (entries.size(), 2u);
    EXPECT_EQ (entries.at (1000)->getStringAttribute ("_Name_"), "B's");
    EXPECT_EQ (entries.at (1001)->getStringAttribute ("_Name_"), "A's");
    EXPECT_EQ (a->getParamManager().getCurrentPresetIndex(), firstUser + 1);
    EXPECT_EQ (a->getParamManager().getPresetName (firstUser), "B's") << "A lists B's preset";
}

// The entries carry no _Id_ and store Gain directly on the preset element; they can be matched
// only by slot and name.
TEST_F (PresetSharing, EntriesOfOlderFilesAreKnownByTheirNameAndGainAnIdentity)
{
    writeConfigText (R"(<VantrelLabs><presets>
  <preset _No_="1000" _Name_="Old" Gain="2.0"/>
  <preset _No_="1001" _Name_="Older" Gain="3.0"/>
</presets></VantrelLabs>)");

    auto a = makeHub();
    a->selectPreset (firstUser);
    // A matches "Old" by name, so the overwrite goes through instead of being refused as changed
    // elsewhere.
    EXPECT_EQ (a->overwriteCurrentPreset ("Old"), ParamHub::PresetFileResult::done);
    a->selectPreset (firstUser + 1);
    EXPECT_EQ (a->deleteCurrentUserPreset(), ParamHub::PresetFileResult::done);

    const auto xml = readConfig();
    ASSERT_NE (xml, nullptr);
    const auto entries = liveEntries (*xml);
    ASSERT_EQ (entries.size(), 1u);
    EXPECT_EQ (entries.at (1000)->getStringAttribute ("_Name_"), "Old");
    // The rewritten entry is given an _Id_ so that later actions can recognise it by identity.
    EXPECT_TRUE (entries.at (1000)->getStringAttribute ("_Id_").isNotEmpty());
}

// The saved default sits at _No_ 1. Only B's refresh sees B's restore and its new save, so A's
// view of the default stays stale.
TEST_F (PresetSharing, TheSavedDefaultIsOnlyReplacedOrRemovedAsThisInstanceKnowsIt)
{
    using Action = std::function<ParamHub::PresetFileResult (ParamHub&)>;
    struct Case { const char* name; Action act; };

    const Case cases[] = {
        { "save as default",          [] (ParamHub& h) { return h.saveAsDefaultPreset(); } },
        { "restore factory default",  [] (ParamHub& h) { return h.restoreFactoryDefault(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TearDown();
        SetUp();

        auto a = makeHub();
        auto b = makeHub();
        setLive (a->getParamManager(), xValues);
        ASSERT_EQ (a->saveAsDefaultPreset(), ParamHub::PresetFileResult::done);

        // B knows A's default, restores the factory one and saves a new default of its own.
        b->refreshUserPresets();
        ASSERT_EQ (b->restoreFactoryDefault(), ParamHub::PresetFileResult::done);
        setLive (b->getParamManager(), yValues);
        ASSERT_EQ (b->saveAsDefaultPreset(), ParamHub::PresetFileResult::done);
        const auto afterB = readConfig();
        // The entry B left at _No_ 1 is snapshotted; A's refused action must leave it equal to
        // this copy.
        const auto replaced = std::make_unique<juce::XmlElement> (*liveEntries (*afterB)[1]);

        EXPECT_EQ (c.act (*a), ParamHub::PresetFileResult::changedElsewhere);
        const auto afterA = readConfig();
        const auto entries = liveEntries (*afterA);
        ASSERT_EQ (entries.count (1), 1u);
        EXPECT_TRUE (entries.at (1)->isEquivalentTo (replaced.get(), false));
    }
}

}
