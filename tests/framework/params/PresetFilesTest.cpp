/*
 * Tests how ParamManager writes user presets to the configuration file in a private home folder,
 * reads them back, marks them deleted, saves a default and reports writes that fail. Each test
 * drives a manager through the support helpers with fixed live values. It then checks either the
 * manager's working and stored slots or the XML that readConfig parses back from disk. Tests that
 * check persistence scope one manager, let it write, then build a second manager and call
 * loadUserPresets, so only the file carries state between them.
 */
#include "PresetTestSupport.h"

using namespace presettest;

namespace
{

// Fixture with two fixed value sets and helpers that store, compare and count file entries;
// configFile, configFolder, readConfig and writeConfigText are inherited helpers the tests call on
// it.
class PresetFiles : public PrivateHomeTest
{
protected:
    // The two sets differ in every field, so a slot cannot match the wrong one by chance;
    // customValues' Mode 3.0 is written to the file as the display text Insane.
    static constexpr LiveValues customValues { -4.5, 120.0, 3.0, 0.0, 0.33, 12.5 };
    static constexpr LiveValues otherValues  {  1.5,  60.0, 1.0, 1.0, 0.9,  80.0 };

    /** Stores the live values as a new user preset, as the editor does; returns the slot. */
    static int storeNew (ParamManager& manager, const LiveValues& values, const juce::String& name,
                         bool expectWritten = true)
    {
        // Live values are set first because storePreset saves the live state; the returned index
        // is the one findFreeUserSlot offered even when the store fails, so callers can check the
        // chosen slot, and expectWritten false asserts that a refused write is reported.
        setLive (manager, values);
        const int index = manager.findFreeUserSlot (configName);
        EXPECT_EQ (manager.storePreset (configName, index, name), expectWritten) << name;
        return index;
    }

    // Compares the six fields LiveValues carries; bypass is not among them and is checked
    // separately where it matters.
    static void expectSlot (const PresetSlot& slot, const LiveValues& v, const std::string& context)
    {
        EXPECT_DOUBLE_EQ (slot.getValue (gain), v.gain) << context;
        EXPECT_DOUBLE_EQ (slot.getValue (attack), v.attack) << context;
        EXPECT_DOUBLE_EQ (slot.getValue (mode), v.mode) << context;
        EXPECT_DOUBLE_EQ (slot.getValue (toggle), v.toggle) << context;
        EXPECT_DOUBLE_EQ (slot.getValue (knee), v.knee) << context;
        EXPECT_DOUBLE_EQ (slot.getValue (mix), v.mix) << context;
    }

    // Counts entries whose _No_ attribute equals number, so a number written twice shows as 2; a
    // missing file or missing presets section gives 0.
    int countEntries (int number) const
    {
        int n = 0;
        const auto xml = readConfig();

        // Both the parsed document and its presets child may be absent; either case leaves n at 0.
        if (auto* presets = xml != nullptr ? xml->getChildByName ("presets") : nullptr)
            for (auto* entry : presets->getChildIterator())
                n += entry->getIntAttribute ("_No_") == number ? 1 : 0;

        return n;
    }
};

//==============================================================================
TEST_F (PresetFiles, UserPresetsRoundTripWithTheirNames)
{
    // One name built from non-ASCII UTF-8 bytes and one with punctuation and a digit, so the round
    // trip must keep both encoding and punctuation.
    const juce::String names[] = { juce::String (juce::CharPointer_UTF8 ("W\xc3\xa4rme \xd0\x9d\xd0\xbe\xd1\x87\xd1\x8c \xe2\x99\xaa")),
                                   "Plain (2)" };
    {
        // This manager is destroyed at the end of the block, before the reload, so the second
        // manager sees only what reached the file.
        auto manager = makeManager();
        // Bypass is turned on before the store so the reload can show it was never written (it
        // reads back as 0.0).
        setValue (*manager, bypass, 1.0);
        // In an empty home the first free user slot is firstUser, and storing into it makes it the
        // current preset.
        EXPECT_EQ (storeNew (*manager, customValues, names[0]), firstUser);
        EXPECT_EQ (manager->getCurrentPresetIndex(), firstUser);
        expectLive (*manager, customValues, "live after the store");
        // The second store takes the next user slot, firstUser + 1, because firstUser is now
        // taken.
        EXPECT_EQ (storeNew (*manager, otherValues, names[1]), firstUser + 1);
        EXPECT_TRUE (manager->getWorkingSlot (firstUser).isInUse());
    }

    // A fresh manager has only built slots until loadUserPresets reads the file.
    auto reloaded = makeManager();
    reloaded->loadUserPresets (configName);

    const LiveValues expected[] = { customValues, otherValues };

    for (int i = 0; i < 2; ++i)
    {
        const auto& slot = reloaded->getWorkingSlot (firstUser + i);
        const auto context = "user slot " + std::to_string (i);
        EXPECT_EQ (slot.getName(), names[i]) << context;
        EXPECT_TRUE (slot.isInUse()) << context;
        // Slots loaded from the file start unmodified: the loaded values count as the saved form.
        EXPECT_FALSE (slot.isModified()) << context;
        expectSlot (slot, expected[i], context);
        EXPECT_DOUBLE_EQ (slot.getValue (bypass), 0.0) << context << ": never stored";
    }

    EXPECT_FALSE (reloaded->getWorkingSlot (firstUser + 2).isInUse());
    // Loading user presets fills working slots only; the stored slot still carries its built name.
    EXPECT_EQ (reloaded->getStoredSlot (firstUser).getName(), "USER001") << "the stored bank stays as built";
    // The file holds no entry for number 1, so slot 0 is not replaced and the factory Default
    // stays live.
    expectLive (*reloaded, defaultPreset, "no saved default: the factory Default stays live");

    // The entries as written: numbers, names, display texts in parameter order, a logical child.
    const auto xml = readConfig();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "VantrelLabs");
    const auto* entry = xml->getChildByName ("presets")->getChildElement (0);
    ASSERT_NE (entry, nullptr);

    // Expected attribute order: _No_ 1000 for firstUser, then _Id_ and _Name_, whose values are
    // not compared (nullptr), then one display text per parameter; Attack 120.0 is written as 120
    // and Mode 3.0 as Insane.
    const char* expectedAttributes[][2] = { { "_No_", "1000" }, { "_Id_", nullptr }, { "_Name_", nullptr },
                                            { "Gain", "-4.5" }, { "Attack", "120" }, { "Mode", "Insane" },
                                            { "Toggle", "Off" }, { "Knee", "0.33" }, { "Mix", "12.5" } };
    // Nine attributes: three bookkeeping ones and six parameters, with no bypass attribute.
    ASSERT_EQ (entry->getNumAttributes(), 9);
    EXPECT_GE (entry->getStringAttribute ("_Id_").length(), 16) << "a random identity";

    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ (entry->getAttributeName (i), expectedAttributes[i][0]) << i;

        if (expectedAttributes[i][1] != nullptr)
            EXPECT_EQ (entry->getAttributeValue (i), expectedAttributes[i][1]) << i;
    }

    // The logical child carries the six values as numbers beside the display texts, so Knee parses
    // back as 0.33.
    const auto* logical = entry->getChildByName ("logical");
    ASSERT_NE (logical, nullptr);
    EXPECT_EQ (logical->getNumAttributes(), 6);
    EXPECT_DOUBLE_EQ (logical->getDoubleAttribute ("Knee"), 0.33);
}

// Checks the text layout of the file after writes: header, CRLF line ends, long line wrapping, and
// that other sections survive.
TEST_F (PresetFiles, EveryWriteUsesTheOneTextFormat)
{
    // A file saved elsewhere with LF line ends and another header.
    writeConfigText ("<?xml version=\"1.0\"?>\n<VantrelLabs>\n  <rendering always_highest_quality=\"no\"/>\n</VantrelLabs>\n");

    // Two writes follow, the store and the delete mark; the text checked afterwards is what the
    // last one left.
    auto manager = makeManager();
    storeNew (*manager, customValues, "First");
    ASSERT_TRUE (manager->markPresetDeleted (configName, firstUser));

    const auto text = configFile().loadFileAsString();
    // The LF-only header written above must be replaced by the UTF-8 header ending in CRLF.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;

    bool longLine = false;
    // Splitting on LF alone leaves each CR at the end of its token, so a line without one had a
    // bare LF.
    const auto lines = juce::StringArray::fromTokens (text, "\n", "");

    for (int i = 0; i < lines.size(); ++i)
    {
        // A text ending in a line break yields an empty last token, which is skipped.
        if (i < lines.size() - 1 || lines[i].isNotEmpty())
            EXPECT_TRUE (lines[i].endsWithChar ('\r')) << "line " << i << " has a bare LF";

        // Any line over 80 characters shows that wrapping does not happen at the default width.
        longLine = longLine || lines[i].length() > 80;
    }

    EXPECT_TRUE (longLine) << "lines are wrapped at 255, not at the default 60";

    const auto xml = readConfig();
    ASSERT_NE (xml, nullptr);
    EXPECT_NE (xml->getChildByName ("rendering"), nullptr) << "other sections are kept";
    // The existing rendering element stays child 0 and the new presets section follows it as child
    // 1.
    EXPECT_EQ (xml->getChildElement (1)->getTagName(), "presets") << "presets appended as the last child";
}

//==============================================================================
TEST_F (PresetFiles, BankLoaderNumbersAndCounter)
{
    // An unbuilt manager is built by hand, so before loadBankXml each slot holds only its built
    // name and values.
    auto manager = makeUnbuiltManager();
    manager->buildPresetBank();

    // Entries without _No_ take a number from a running counter; the nested form (a child element
    // holding values) and the flat form (values as attributes) both load, and the element named
    // other is ignored.
    const auto root = juce::parseXML (R"(<presets>
        <preset _Name_="Gone" _Deleted_="1"><VantrelLabs Gain="1.0"/></preset>
        <preset _Name_="First"><VantrelLabs Gain="1.0"/></preset>
        <preset _Name_="User" _No_="1000" Gain="2.0"/>
        <preset _Name_="Far" _No_="2000" Gain="3.0"/>
        <preset _Name_="Between" _No_="4" Gain="4.0"/>
        <preset _Name_="Broken" _No_="abc" Gain="5.0"/>
        <preset _Name_="Huge" _No_="99999999999999" Gain="6.0"/>
        <preset _Name_="Third"><VantrelLabs Gain="7.0"/></preset>
        <other _Name_="NotAPreset"/>
    </presets>)");
    // loadBankXml takes the presets element itself, not a whole configuration document.
    manager->loadBankXml (*root);

    struct Case { int slot; const char* name; double gainValue; bool inUse; };

    // The deleted, out-of-range and damaged entries neither fill a slot nor advance the counter,
    // so "Third" is the third preset read (number 3, slot 2).
    const Case cases[] = {
        { 0,             "First",   1.0, true  },
        { 1,             "PRST001", 0.0, false },
        { 2,             "Third",   7.0, true  },
        { firstUser,     "User",    2.0, true  },
        { firstUser + 1, "USER002", 0.0, false },
        { firstUser + 2, "USER003", 0.0, false },
    };

    // Unfilled slots keep their built name, a Gain of 0.0 and are not in use, here slot 1 and the
    // last two user slots.
    for (const auto& c : cases)
    {
        const auto& slot = manager->getWorkingSlot (c.slot);
        EXPECT_EQ (slot.getName(), c.name) << "slot " << c.slot;
        EXPECT_DOUBLE_EQ (slot.getValue (gain), c.gainValue) << "slot " << c.slot;
        EXPECT_EQ (slot.isInUse(), c.inUse) << "slot " << c.slot;
    }
}

TEST_F (PresetFiles, DamagedEntriesFallBackEntryByEntry)
{
    // 300 characters, far past maxPresetNameLength, so the loaded name must be cut.
    const juce::String longName = juce::String::repeatedString ("N", 300);

    writeConfigText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VantrelLabs><presets>"
                     // Display texts that do not parse, numbers that are not numbers, a value out of range,
                     // an old id, and a name with a line break and far too long.
                     "<preset _No_=\"1000\" _Name_=\"Line&#10;" + longName + "\" Gain=\"loud\" Attack=\"fast\""
                     "  Mode=\"Insane\" Knee=\"7\" OldMix=\"33.3\" Toggle=\"maybe\">"
                     "  <logical Gain=\"-2.5\" Attack=\"nan\" Toggle=\"1e999\"/></preset>"
                     // A partial preset naming only Attack.
                     "<preset _No_=\"1001\" _Name_=\"Only attack\" _Partial_=\"1\" Attack=\"50\"/>"
                     // A damaged number: belongs to no slot.
                     "<preset _No_=\"1002x\" _Name_=\"Lost\" Gain=\"1.0\"/>"
                     // A second entry for 1000: the first one wins.
                     "<preset _No_=\"1000\" _Name_=\"Duplicate\" Gain=\"9.0\"/>"
                     "</presets></VantrelLabs>");

    // The file written above holds four entries; each damaged field falls back on its own, without
    // losing the rest of its entry.
    auto manager = makeManager();
    manager->loadUserPresets (configName);

    // The first entry for 1000 fills the slot; the later "Duplicate" entry for the same number is
    // ignored, as the name check shows.
    const auto& damaged = manager->getWorkingSlot (firstUser);
    EXPECT_TRUE (damaged.isInUse());
    // The line break is dropped and the name cut to maxPresetNameLength characters in total:
    // "Line" takes 4, the rest come from the run of N.
    EXPECT_EQ (damaged.getName(), "Line" + longName.substring (0, ParamManager::maxPresetNameLength - 4));
    EXPECT_DOUBLE_EQ (damaged.getValue (gain), -2.5) << "display text fails: the logical number";
    EXPECT_DOUBLE_EQ (damaged.getValue (attack), 10.0) << "both damaged: the slot's own value";
    EXPECT_DOUBLE_EQ (damaged.getValue (toggle), 0.0) << "infinite number: the slot's own value";
    // The display text Insane maps back to Mode 3.0.
    EXPECT_DOUBLE_EQ (damaged.getValue (mode), 3.0);
    // Knee 7 is clamped to its upper limit 1.0.
    EXPECT_DOUBLE_EQ (damaged.getValue (knee), 1.0) << "kept inside the range";
    // Mix has no attribute of its own here; the OldMix value is used.
    EXPECT_DOUBLE_EQ (damaged.getValue (mix), 33.3) << "read under the alternate id";
    // Attack is still marked present although neither source could be read.
    EXPECT_TRUE (damaged.isPresent (attack));

    const auto& partial = manager->getWorkingSlot (firstUser + 1);
    // The _Partial_ flag keeps only the named parameter present; the others read as absent.
    EXPECT_TRUE (partial.isPartial());
    EXPECT_DOUBLE_EQ (partial.getValue (attack), 50.0);

    for (int i = 0; i < parameterCount; ++i)
        EXPECT_EQ (partial.isPresent (i), i == attack) << "parameter " << i;

    // "1002x" parses as no number, so slot firstUser + 2 stays unused.
    EXPECT_FALSE (manager->getWorkingSlot (firstUser + 2).isInUse());

    // Selecting the partial preset changes only Attack, and every default still follows the slot.
    setValue (*manager, gain, 8.0);
    // The true argument is the respectKeep flag of selectPreset.
    manager->selectPreset (firstUser + 1, true);
    EXPECT_DOUBLE_EQ (value (*manager, attack), 50.0);
    // Gain is absent from the partial preset, so the live edit of 8.0 survives the selection.
    EXPECT_DOUBLE_EQ (value (*manager, gain), 8.0);
    EXPECT_DOUBLE_EQ (manager->getParam (gain)->getDefault(), 0.0) << "the slot's reference value";
}

TEST_F (PresetFiles, UnreadableFilesAreTreatedAsMissingAndLeftAlone)
{
    // The document is cut off mid-element and does not parse.
    const juce::String damagedText ("<VantrelLabs><presets><preset _No_=\"1000\" Gain=\"1.0\"");
    writeConfigText (damagedText);

    auto manager = makeManager();
    manager->loadUserPresets (configName);
    // A file that does not parse loads as if missing: no user slot is filled and firstUser is
    // offered as free.
    EXPECT_FALSE (manager->getWorkingSlot (firstUser).isInUse());
    EXPECT_EQ (manager->findFreeUserSlot (configName), firstUser);

    // The store is refused at the file level, so storePreset returns false, yet the slot still
    // fills in memory.
    EXPECT_EQ (storeNew (*manager, customValues, "Kept in memory", false), firstUser);
    EXPECT_TRUE (manager->getWorkingSlot (firstUser).isInUse()) << "the preset exists in memory";
    EXPECT_EQ (configFile().loadFileAsString(), damagedText) << "the damaged file is not written over";
    // Marking the slot deleted fails too and leaves the damaged text byte for byte as it was.
    EXPECT_FALSE (manager->markPresetDeleted (configName, firstUser));
    EXPECT_EQ (configFile().loadFileAsString(), damagedText);
}

//==============================================================================
TEST_F (PresetFiles, FailedWritesAreNeverReportedAsWritten)
{
    // Each case arranges a file system layout before a fresh manager tries all four writing calls.
    struct Case { const char* name; std::function<void (PresetFiles&)> arrange; bool expectWritten; };

    // Only the writable folder allows a write; a plain file at the folder path, a folder at the
    // file path and an unparsable file each make every write fail.
    const Case cases[] = {
        { "writable folder",        [] (PresetFiles&) {},                                                  true  },
        { "folder name is a file",  [] (PresetFiles& t) { t.configFolder().replaceWithText ("x"); },       false },
        { "file name is a folder",  [] (PresetFiles& t) { t.configFile().createDirectory(); },             false },
        { "file does not parse",    [] (PresetFiles& t) { t.writeConfigText ("not xml"); },                false },
    };

    for (const auto& c : cases)
    {
        // Clears what the previous case left: deleteRecursively removes a folder, deleteFile a
        // plain file standing at the folder's path.
        configFolder().deleteRecursively();
        configFolder().deleteFile();
        c.arrange (*this);

        auto manager = makeManager();
        setLive (*manager, customValues);
        // All four writing calls must agree with expectWritten; none may report success on a
        // layout where the write failed.
        EXPECT_EQ (manager->storePreset (configName, firstUser, "New"), c.expectWritten) << c.name;
        EXPECT_EQ (manager->writeCurrentPreset (configName), c.expectWritten) << c.name;
        EXPECT_EQ (manager->saveAsDefaultPreset (configName), c.expectWritten) << c.name;
        EXPECT_EQ (manager->markPresetDeleted (configName, 0), c.expectWritten) << c.name;
        // Failed writes must not reload or reset the live values.
        expectLive (*manager, customValues, std::string (c.name) + ": live state untouched");
    }

    configFolder().deleteFile();
}

TEST_F (PresetFiles, StoringNeverWipesTheLiveState)
{
    auto manager = makeManager();
    const int first = storeNew (*manager, customValues, "Mine");
    ASSERT_EQ (first, firstUser);

    // Another process removes the file: the free-slot search now offers the current slot itself.
    ASSERT_TRUE (configFile().deleteFile());
    // These live values are stored into the current slot next, so they must survive that store.
    setLive (*manager, otherValues);
    ASSERT_EQ (manager->findFreeUserSlot (configName), manager->getCurrentPresetIndex());

    // Storing into the slot that is already current writes it again and keeps the live values in
    // place.
    EXPECT_EQ (storeNew (*manager, otherValues, "Again"), first);
    expectLive (*manager, otherValues, "live after storing into the current slot");
    expectSlot (manager->getWorkingSlot (first), otherValues, "the slot");
    EXPECT_EQ (manager->getPresetName (first), "Again");

    auto reloaded = makeManager();
    reloaded->loadUserPresets (configName);
    // A fresh manager reads the second store's values, so the rewrite reached the file.
    expectSlot (reloaded->getWorkingSlot (first), otherValues, "from the file");

    // Every user number taken: the search answers -1 and storing there changes nothing.
    storeNew (*manager, customValues, "Two");
    // With "Two" and "Three" taking firstUser + 1 and firstUser + 2, all three user numbers are in
    // use.
    storeNew (*manager, otherValues, "Three");
    setLive (*manager, customValues);
    EXPECT_EQ (manager->findFreeUserSlot (configName), -1);
    const auto current = manager->getCurrentPresetIndex();
    // An index of -1 is refused.
    EXPECT_FALSE (manager->storePreset (configName, -1, "Nowhere"));
    // A factory index is refused as well; the live state and the current index must stay as they
    // were.
    EXPECT_FALSE (manager->storePreset (configName, 1, "Factory slot"));
    expectLive (*manager, customValues, "after refused stores");
    EXPECT_EQ (manager->getCurrentPresetIndex(), current);
}

TEST_F (PresetFiles, DeletedEntryFreesItsNumberAndIsReusedInPlace)
{
    auto manager = makeManager();

    // Three stores fill all user numbers, 1000 to 1002.
    for (const char* name : { "One", "Two", "Three" })
        storeNew (*manager, customValues, name);

    EXPECT_EQ (manager->findFreeUserSlot (configName), -1);
    // Marking an entry deleted frees its number, so the search now offers that slot.
    EXPECT_TRUE (manager->markPresetDeleted (configName, firstUser + 1));
    EXPECT_EQ (manager->findFreeUserSlot (configName), firstUser + 1);

    auto reloaded = makeManager();
    reloaded->loadUserPresets (configName);
    EXPECT_FALSE (reloaded->getWorkingSlot (firstUser + 1).isInUse()) << "a deleted entry is not loaded";

    // The freed slot is offered again, and the store reuses it.
    EXPECT_EQ (storeNew (*manager, otherValues, "Reborn"), firstUser + 1);
    // The store rewrites the deleted entry rather than appending a second entry for 1001.
    EXPECT_EQ (countEntries (1001), 1) << "the entry is reused, not added again";

    const auto xml = readConfig();
    // Child 1 is the entry for 1001; storing into it sets _Deleted_ back to "0" and writes the new
    // name.
    const auto* entry = xml->getChildByName ("presets")->getChildElement (1);
    EXPECT_EQ (entry->getStringAttribute ("_Deleted_"), "0");
    EXPECT_EQ (entry->getStringAttribute ("_Name_"), "Reborn");
}

TEST_F (PresetFiles, ReloadPutsBackTheSavedForm)
{
    auto manager = makeManager();
    const int slot = storeNew (*manager, customValues, "Saved");
    // Values and name are both edited after the store, so the reload must restore both from the
    // file.
    setLive (*manager, otherValues);
    manager->renamePreset (slot, "Edited");

    manager->reloadCurrentPreset (configName);

    // The reload puts back the values as written and leaves the slot unmodified.
    expectLive (*manager, customValues, "after reload");
    EXPECT_EQ (manager->getPresetName (slot), "Saved");
    EXPECT_TRUE (manager->getWorkingSlot (slot).isInUse());
    EXPECT_FALSE (manager->getWorkingSlot (slot).isModified());
}

TEST_F (PresetFiles, SavedDefaultStartsNewInstancesUntilTheFactoryDefaultIsRestored)
{
    {
        auto manager = makeManager();
        // Punch is selected first, so the test also shows that saving a default moves the current
        // preset back to slot 0.
        manager->selectPreset (2, true);
        setLive (*manager, customValues);
        // The default is written as number 1 and makes slot 0 current and in use.
        EXPECT_TRUE (manager->saveAsDefaultPreset (configName));
        EXPECT_EQ (manager->getCurrentPresetIndex(), 0);
        EXPECT_TRUE (manager->getWorkingSlot (0).isInUse());
        EXPECT_EQ (countEntries (1), 1);
    }

    {
        auto manager = makeManager();
        manager->loadUserPresets (configName);
        // With a saved default, a new instance starts from the saved values instead of the factory
        // Default.
        expectLive (*manager, customValues, "new instance with a saved default");
        EXPECT_TRUE (manager->getWorkingSlot (0).isInUse());
        // Parameter defaults keep the factory values even though the live values came from the
        // saved default.
        EXPECT_DOUBLE_EQ (manager->getParam (gain)->getDefault(), defaultPreset.gain) << "defaults stay the factory's";
        EXPECT_TRUE (manager->isABEqual());

        // Restoring the factory default puts its values back live and marks slot 0 unused.
        EXPECT_TRUE (manager->restoreFactoryDefault (configName));
        expectLive (*manager, defaultPreset, "after restoring the factory default");
        EXPECT_FALSE (manager->getWorkingSlot (0).isInUse());
    }

    // A third instance confirms that the restore also took effect in the file.
    auto manager = makeManager();
    manager->loadUserPresets (configName);
    expectLive (*manager, defaultPreset, "new instance after the restore");
}

} // namespace
