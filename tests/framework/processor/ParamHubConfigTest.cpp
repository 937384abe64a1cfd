/*
 * These tests exercise ParamHub's handling of the shared config file under the fixture's
 * ConfigTestProfile. They cover creating the file on the first write, skipping writes that change
 * nothing, and flagging each change once per hub through hasConfigChanged. They also cover merging
 * with other writers, keeping a damaged file aside, and the snap lists. Cross-process cases start
 * vnl_config_writer through startWriter, which returns once the writer has created ready; the test
 * then writes as needed and creates go to let the writer act. Checks read the file straight from
 * disk through readFile and attributeInFile rather than through the hub.
 */
#include "ConfigTestProfile.h"
#include "SettingsLockHolder.h"
#include "helpers/SharedPresetBank.h"
#include "framework/params/DiscreteParameter.h"
#include "framework/params/ParamHub.h"
#include "framework/params/ParamManager.h"
#include "framework/params/ConfigFile.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    // The one file name given to every hub; profile.getFile resolves it to the path the tests
    // expect the hub to use.
    const juce::String configName ("VNL Kavor XQ.conf");

    /** Three parameters: two continuous ones (one with an alternate id) and a stepped one. */
    ParamManager* makeManager()
    {
        auto* manager = new ParamManager (3, 1, 0);
        manager->setParam (0, new Parameter ("Threshold", {}, "dB", -60.0, 0.0, -20.0, 1, {}, 0));
        // The id "Ratio|OldRatio" gives the primary id Ratio and the alternate OldRatio. The snap
        // tests rely on this: an OldRatio entry is never read as the list, yet it stops Ratio from
        // being written out.
        manager->setParam (1, new Parameter ("Ratio|OldRatio", {}, {}, 1.0, 20.0, 4.0, 1, {}, 0));
        manager->setParam (2, new DiscreteParameter ("Mode", {}, {}, 0, 2, 0, "a|b|c", 0));
        manager->finaliseValueLists();
        return manager;
    }

    // Parses the file on disk afresh, so assertions see what was really written rather than the
    // hub's in-memory tree; juce::parseXML returns null when the text is not well-formed XML.
    std::unique_ptr<juce::XmlElement> readFile (const juce::File& file)
    {
        return juce::parseXML (file);
    }

    juce::String attributeInFile (const juce::File& file, const juce::String& section, const juce::String& key)
    {
        const auto xml = readFile (file);
        // The sentinel is what comes back when getConfigAttribute does not overwrite value, so an
        // absent entry never equals a real expected value.
        juce::String value ("<missing>");
        getConfigAttribute (xml.get(), section, key, value);
        return value;
    }

    /** Another writer changes the file within the same second, keeping its time as it was. */
    void writeBehindTheHubsBack (const juce::File& file, const juce::String& text)
    {
        // Keeping the old modification time, and in the tests the same length, leaves only the
        // content to reveal the change to a hub.
        const auto time = file.getLastModificationTime();
        file.replaceWithText (text, false, false, nullptr);
        file.setLastModificationTime (time);
    }
}

class ParamHubConfigTest : public ::testing::Test
{
protected:
    // Declared first because the initialisers of file, ready and go use it, and members are
    // initialised in declaration order.
    ConfigTestProfile profile;
    juce::File file { profile.getFile (configName) };
    // The writer creates ready once it has loaded the file; the test creates go to release it.
    juce::File ready { profile.home.getChildFile ("ready") };
    juce::File go { profile.home.getChildFile ("go") };

    /** Starts vnl_config_writer with these arguments after HOME and waits until it has loaded
        the file; the test then creates go to let it act. */
    void startWriter (juce::ChildProcess& other, const juce::StringArray& arguments)
    {
        // The argument order is the writer's executable, the home folder, the caller's arguments,
        // then the ready and go paths.
        juce::StringArray command { VNL_CONFIG_WRITER_PATH, profile.home.getFullPathName() };
        command.addArray (arguments);
        command.addArray ({ ready.getFullPathName(), go.getFullPathName() });
        ASSERT_TRUE (other.start (command));

        // Polls up to 2000 times at 5 ms, about 10 s, before giving up.
        for (int i = 0; i < 2000 && ! ready.exists(); ++i)
            juce::Thread::sleep (5);

        // On a timeout the child's output is attached to the failure. An ASSERT inside a helper
        // only returns from the helper, which is why callers check HasFatalFailure afterwards.
        ASSERT_TRUE (ready.exists()) << other.readAllProcessOutput();
    }

    /** Waits for the writer that has been let go; true when it finished and succeeded. */
    static bool writerSucceeded (juce::ChildProcess& other)
    {
        // Returns false when the child has not finished within 20 s or exits with a nonzero code.
        return other.waitForProcessToFinish (20000) && other.getExitCode() == 0u;
    }
};

TEST_F (ParamHubConfigTest, FreshProfileCreatesFolderAndFileOnTheFirstWrite)
{
    ParamHub hub (makeManager(), configName);
    EXPECT_EQ (hub.getConfigFile(), file);
    EXPECT_EQ (hub.getConfigFileName(), configName);

    juce::String value ("unchanged");
    // A miss returns false and leaves value as it was.
    EXPECT_FALSE (hub.getConfigValue ("rendering", "always_highest_quality", value));
    EXPECT_EQ (value, "unchanged");
    // The data folder already exists here, though no file has been written yet.
    EXPECT_TRUE (profile.getDataFolder().isDirectory());
    EXPECT_FALSE (file.exists()) << "reading writes nothing";

    EXPECT_TRUE (hub.setConfigValue ("rendering", "always_highest_quality", "no"));
    EXPECT_TRUE (hub.setConfigValue ("on_load", "AAX_stepped_force_old_behavior", "0"));
    EXPECT_TRUE (hub.setConfigValue ("on_load", "AAX_useLegacyPluginID", "0"));

    EXPECT_TRUE (hasConfigTextFormat (file.loadFileAsString()));
    EXPECT_EQ (attributeInFile (file, "rendering", "always_highest_quality"), "no");
    EXPECT_EQ (attributeInFile (file, "on_load", "AAX_stepped_force_old_behavior"), "0");
    EXPECT_EQ (attributeInFile (file, "on_load", "AAX_useLegacyPluginID"), "0");

    // Section names compare without regard to case, while keys must match exactly.
    EXPECT_TRUE (hub.getConfigValue ("Rendering", "always_highest_quality", value)) << "sections match in any case";
    EXPECT_EQ (value, "no");
    EXPECT_FALSE (hub.getConfigValue ("rendering", "Always_Highest_Quality", value)) << "keys match exactly";
}

TEST_F (ParamHubConfigTest, SettingTheSameValueWritesAndCountsNothing)
{
    ParamHub hub (makeManager(), configName);
    ASSERT_TRUE (hub.setConfigValue ("ui_scale", "scale", "1.25"));
    // The hub re-reads its own write and counts that as a change; the next call consumes the flag,
    // so the assert below starts from a clean state.
    hub.reloadConfigIfChanged();   // the re-read of its own write, which counts
    hub.hasConfigChanged();
    ASSERT_FALSE (hub.hasConfigChanged());

    // Every write replaces the file with a new one: the same bytes within the same second still show.
    const auto identity = file.getFileIdentifier();

    // The call still reports success. Since every real write replaces the file, an unchanged
    // identifier proves that nothing was written.
    EXPECT_TRUE (hub.setConfigValue ("ui_scale", "scale", "1.25"));
    EXPECT_EQ (file.getFileIdentifier(), identity) << "nothing written";
    EXPECT_FALSE (hub.hasConfigChanged()) << "nothing counted";
}

TEST_F (ParamHubConfigTest, SettingAValueTheFileHoldsDoesNotWaitForTheSettingsLock)
{
    ParamHub hub (makeManager(), configName);
    ASSERT_TRUE (hub.setConfigValue ("section", "key", "value"));
    const auto before = file.loadFileAsString();

    // Another module or process holds the lock; nothing needs writing, so nothing waits for it
    // (its wait is 2 s: well within 1 s means it was never asked for).
    const SettingsLockHolder other;
    ASSERT_TRUE (other.isHeld());
    const auto start = juce::Time::getMillisecondCounterHiRes();
    EXPECT_TRUE (hub.setConfigValue ("section", "key", "value"));
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 1000.0) << "it waited for the lock";
    EXPECT_EQ (file.loadFileAsString(), before);
}

TEST_F (ParamHubConfigTest, SettingTheSameValueAfterTheFileWentWritesItBack)
{
    ParamHub hub (makeManager(), configName);
    ASSERT_TRUE (hub.setConfigValue ("ui_scale", "scale", "1.25"));

    // Once the file is gone, the same value must be written again: the skip depends on the file
    // still holding the value, not only on the tree.
    ASSERT_TRUE (file.deleteFile());
    EXPECT_TRUE (hub.setConfigValue ("ui_scale", "scale", "1.25"));
    EXPECT_EQ (attributeInFile (file, "ui_scale", "scale"), "1.25") << "the value set is in the file";
}

TEST_F (ParamHubConfigTest, EveryHubSeesAChangeOnceAtItsNextCall)
{
    ParamHub first (makeManager(), configName);
    ParamHub second (makeManager(), configName);
    juce::String value;
    // Loads the shared tree. The two hasConfigChanged calls then clear any earlier flags, so the
    // checks below see only the write.
    first.getConfigValue ("x", "y", value);
    first.hasConfigChanged();
    second.hasConfigChanged();

    ASSERT_TRUE (first.setConfigValue ("ui_scale", "scale", "1.5"));

    EXPECT_TRUE (first.hasConfigChanged());
    EXPECT_FALSE (first.hasConfigChanged());
    EXPECT_TRUE (second.hasConfigChanged());
    EXPECT_FALSE (second.hasConfigChanged());

    // The second hub never set this value, yet reads it: both hubs share one tree.
    EXPECT_TRUE (second.getConfigValue ("ui_scale", "scale", value)) << "one tree for the whole process";
    EXPECT_EQ (value, "1.5");
}

TEST_F (ParamHubConfigTest, TwoInstancesKeepEachOthersSettings)
{
    ParamHub first (makeManager(), configName);
    ParamHub second (makeManager(), configName);

    ASSERT_TRUE (first.setConfigValue ("ui_scale", "scale", "1.5"));
    ASSERT_TRUE (second.setConfigValue ("rendering", "always_highest_quality", "yes"));
    // Interleaved writes from two hubs: each write must carry the other's section along.
    ASSERT_TRUE (first.setConfigValue ("ui_scale", "scale", "1.25"));

    EXPECT_EQ (attributeInFile (file, "ui_scale", "scale"), "1.25");
    EXPECT_EQ (attributeInFile (file, "rendering", "always_highest_quality"), "yes");
}

TEST_F (ParamHubConfigTest, AnotherWriterInTheSameSecondIsReadBeforeTheNextWrite)
{
    // writeRaw puts the text on disk before the hub exists, so the hub loads it as it stands.
    profile.writeRaw (configName, "<VantrelLabs><a k1=\"0\" k2=\"0\"/></VantrelLabs>");
    ParamHub hub (makeManager(), configName);
    juce::String value;
    ASSERT_TRUE (hub.getConfigValue ("a", "k1", value));

    // Same size, same time: only the content tells.
    writeBehindTheHubsBack (file, "<VantrelLabs><a k1=\"1\" k2=\"0\"/></VantrelLabs>");

    // Reads keep serving the tree loaded earlier; only a write compares against the file and
    // re-reads it.
    ASSERT_TRUE (hub.getConfigValue ("a", "k1", value));
    EXPECT_EQ (value, "0") << "reads keep the tree until the next write";

    // The write re-reads the file first, so k1 = 1 from the other writer is merged rather than
    // overwritten with the stale 0.
    ASSERT_TRUE (hub.setConfigValue ("a", "k2", "1"));
    EXPECT_EQ (attributeInFile (file, "a", "k1"), "1") << "the other writer's change survives";
    EXPECT_EQ (attributeInFile (file, "a", "k2"), "1");
    ASSERT_TRUE (hub.getConfigValue ("a", "k1", value));
    EXPECT_EQ (value, "1");
}

TEST_F (ParamHubConfigTest, TwoProcessesWritingInTurnLoseNothing)
{
    profile.writeRaw (configName, "<VantrelLabs><a k1=\"0\" k2=\"0\" k3=\"0\"/></VantrelLabs>");

    // The other process loads, then this one writes, then the other writes: it must re-read first.
    // This one loaded before the other's write, so its next write must re-read as well. The
    // writes follow each other within milliseconds, normally inside one second of file time.
    ParamHub hub (makeManager(), configName);
    juce::String value;
    ASSERT_TRUE (hub.getConfigValue ("a", "k1", value));

    juce::ChildProcess other;
    // The writer loads the file now and, once released, sets a.k2 = 1.
    startWriter (other, { "a", "k2", "1" });

    // A failed assert inside startWriter leaves this test running, so it stops here.
    if (HasFatalFailure())
        return;

    // This write lands while the writer is still holding its stale copy. Only then is go created,
    // so the writer must re-read before writing.
    ASSERT_TRUE (hub.setConfigValue ("a", "k1", "1"));
    ASSERT_TRUE (go.create());
    EXPECT_TRUE (writerSucceeded (other));

    EXPECT_EQ (attributeInFile (file, "a", "k1"), "1") << "the other process re-read this one's write";
    EXPECT_EQ (attributeInFile (file, "a", "k2"), "1");

    // This hub loaded before the writer's change, so this write must also pick up k2 = 1 from the
    // file.
    ASSERT_TRUE (hub.setConfigValue ("a", "k3", "1"));
    EXPECT_EQ (attributeInFile (file, "a", "k1"), "1");
    EXPECT_EQ (attributeInFile (file, "a", "k2"), "1") << "this process re-read the other's write";
    EXPECT_EQ (attributeInFile (file, "a", "k3"), "1");
}

TEST_F (ParamHubConfigTest, AValueEqualToTheStaleCopyIsStillWrittenOverAnotherProcesssChange)
{
    // This instance loaded 100 %, another process then stored 150 %; the user picks 100 % here.
    profile.writeRaw (configName, "<VantrelLabs><ui_scale scale=\"1.0\"/></VantrelLabs>");
    ParamHub hub (makeManager(), configName);
    juce::String value;
    ASSERT_TRUE (hub.getConfigValue ("ui_scale", "scale", value));

    juce::ChildProcess other;
    startWriter (other, { "ui_scale", "scale", "1.5" });

    if (HasFatalFailure())
        return;

    ASSERT_TRUE (go.create());
    ASSERT_TRUE (writerSucceeded (other));
    ASSERT_EQ (attributeInFile (file, "ui_scale", "scale"), juce::String ("1.5"));

    // The value equals what this hub loaded (1.0), but the file now holds 1.5. The same-value skip
    // must therefore compare against the current file and write.
    EXPECT_TRUE (hub.setConfigValue ("ui_scale", "scale", "1.0"));
    EXPECT_EQ (attributeInFile (file, "ui_scale", "scale"), juce::String ("1.0")) << "the next session must open at 100 %";
}

TEST_F (ParamHubConfigTest, TwoProcessesSavingUserPresetsAtOnceKeepEveryPreset)
{
    constexpr int perProcess = 15;
    ParamHub hub (sharedbank::makeManager(), configName);

    juce::ChildProcess other;
    // In --presets mode the writer stores perProcess presets named with the prefix "Other ", while
    // this process stores its own at the same time.
    startWriter (other, { "--presets", juce::String (perProcess), "Other " });

    if (HasFatalFailure())
        return;

    ASSERT_TRUE (go.create());
    sharedbank::storeNumberedPresets (hub, "This ", perProcess);
    ASSERT_TRUE (writerSucceeded (other));

    juce::StringArray names;
    const auto xml = readFile (file);
    ASSERT_NE (xml, nullptr);

    // Deleted presets are flagged with _Deleted_ rather than removed, so they are left out of the
    // count.
    if (const auto* presets = xml->getChildByName ("presets"))
        for (const auto* entry : presets->getChildIterator())
            if (! entry->getBoolAttribute ("_Deleted_"))
                names.add (entry->getStringAttribute ("_Name_"));

    for (const juce::String prefix : { "This ", "Other " })
        for (int i = 0; i < perProcess; ++i)
            EXPECT_TRUE (names.contains (prefix + juce::String (i))) << prefix << i << " is missing";

    // Exactly 30 names: every preset from both processes, and no duplicates.
    EXPECT_EQ (names.size(), 2 * perProcess) << names.joinIntoString (", ");
}

TEST_F (ParamHubConfigTest, AFileWithAnotherRootIsUsedUnderItsRootAndNotCounted)
{
    // A root tag other than VantrelLabs is still read; its children are used as the sections.
    profile.writeRaw (configName, "<Other><ui_scale scale=\"2\"/></Other>");
    ParamHub hub (makeManager(), configName);
    hub.hasConfigChanged();

    juce::String value;
    ASSERT_TRUE (hub.getConfigValue ("ui_scale", "scale", value));
    EXPECT_EQ (value, "2");
    // Loading the file is not counted as a change.
    EXPECT_FALSE (hub.hasConfigChanged()) << "the load does not count";

    ASSERT_TRUE (hub.setConfigValue ("ui_scale", "scale", "1"));
    const auto xml = readFile (file);
    ASSERT_NE (xml, nullptr);
    // The write keeps the foreign root tag, and no file is set aside as .bad.
    EXPECT_EQ (xml->getTagName(), "Other");
    EXPECT_EQ (attributeInFile (file, "ui_scale", "scale"), "1");
    EXPECT_EQ (profile.getDataFolder().findChildFiles (juce::File::findFiles, false, "*.bad").size(), 0);
}

TEST_F (ParamHubConfigTest, TheFileIsReadAgainAfterTheLastInstanceFreedTheTree)
{
    {
        ParamHub hub (makeManager(), configName);
        ASSERT_TRUE (hub.setConfigValue ("ui_scale", "scale", "1"));
    }
    // Frees the shared tree once the last hub is gone. Without this, the next hub would reuse the
    // old tree and never see the rewrite made behind its back.
    freeConfigXml();
    writeBehindTheHubsBack (file, "<VantrelLabs><ui_scale scale=\"3\"/></VantrelLabs>");

    ParamHub hub (makeManager(), configName);
    juce::String value;
    ASSERT_TRUE (hub.getConfigValue ("ui_scale", "scale", value));
    EXPECT_EQ (value, "3");
}

TEST_F (ParamHubConfigTest, ADamagedFileIsKeptAsideBeforeTheFirstWrite)
{
    // The text is cut off inside an attribute, so it does not parse.
    const juce::String damaged ("<VantrelLabs><presets><preset _No_=\"1000\" _Name_=\"Mine\" Threshold=\"-30");
    profile.writeRaw (configName, damaged);
    ParamHub hub (makeManager(), configName);

    juce::String value;
    EXPECT_FALSE (hub.getConfigValue ("rendering", "always_highest_quality", value));
    EXPECT_EQ (file.loadFileAsString(), damaged) << "reading never rewrites";

    // The first write moves the damaged text to configName + ".bad", then writes a fresh file.
    EXPECT_TRUE (hub.setConfigValue ("rendering", "always_highest_quality", "no"));
    EXPECT_EQ (profile.getFile (configName + ".bad").loadFileAsString(), damaged);
    EXPECT_EQ (attributeInFile (file, "rendering", "always_highest_quality"), "no");
}

TEST_F (ParamHubConfigTest, AVanishedOrUnwritableFileNeverWipesSettingsInMemory)
{
    ParamHub hub (makeManager(), configName);
    ASSERT_TRUE (hub.setConfigValue ("ui_scale", "scale", "1.25"));

    // The file vanishes: the next write puts everything back.
    ASSERT_TRUE (file.deleteFile());
    // The write rebuilds the file from the tree in memory, so the earlier scale value reappears.
    ASSERT_TRUE (hub.setConfigValue ("rendering", "always_highest_quality", "yes"));
    EXPECT_EQ (attributeInFile (file, "ui_scale", "scale"), "1.25");
    EXPECT_EQ (attributeInFile (file, "rendering", "always_highest_quality"), "yes");

    // Nowhere to write: the failure is reported and the values stay in memory.
    profile.blockDataFolder();
    // With the data folder blocked, the write reports failure but keeps the new value in the tree.
    EXPECT_FALSE (hub.setConfigValue ("ui_scale", "scale", "1.5"));

    juce::String value;
    ASSERT_TRUE (hub.getConfigValue ("ui_scale", "scale", value));
    EXPECT_EQ (value, "1.5");
    ASSERT_TRUE (hub.getConfigValue ("rendering", "always_highest_quality", value));
    EXPECT_EQ (value, "yes");
    EXPECT_FALSE (hub.publishValueLists()) << "a failed write is never reported as success";
}

TEST_F (ParamHubConfigTest, SnapListsFromTheFileOverrideTheBuiltInOnes)
{
    // The file supplies Threshold under its primary id, and Ratio only under its alternate
    // OldRatio.
    profile.writeRaw (configName, "<VantrelLabs><snap Threshold=\"-60,-40,-20,0\" OldRatio=\"1,2,20\"/></VantrelLabs>");
    ParamHub hub (makeManager(), configName);
    auto& manager = hub.getParamManager();

    // The file's Threshold entry replaces the built-in list. Ratio keeps its built-in list because
    // only the primary id is looked up.
    hub.setValueList (0, "-60,-30,0");
    hub.setValueList (1, "1,4,20");
    EXPECT_EQ (manager.getParam (0)->getValueList(), juce::Array<double> ({ -60.0, -40.0, -20.0, 0.0 }));
    EXPECT_EQ (manager.getParam (1)->getValueList(), juce::Array<double> ({ 1.0, 4.0, 20.0 }))
        << "only the primary id is read";

    // Publishing leaves existing entries alone and adds none here: OldRatio already counts for
    // Ratio, and the discrete Mode has no list.
    ASSERT_TRUE (hub.publishValueLists());
    const auto xml = readFile (file);
    const auto* snap = findFirstChild (*xml, "snap");
    ASSERT_NE (snap, nullptr);
    EXPECT_EQ (snap->getStringAttribute ("Threshold"), "-60,-40,-20,0");
    EXPECT_FALSE (snap->hasAttribute ("Ratio")) << "the alternate id counts as present";
    EXPECT_FALSE (snap->hasAttribute ("Mode")) << "stepped parameters have no list";
}

TEST_F (ParamHubConfigTest, MissingSnapListsAreWrittenOutOnce)
{
    ParamHub hub (makeManager(), configName);
    hub.setValueList (0, "-60,-30,0");
    hub.setValueList (1, "1,4,20");

    ASSERT_TRUE (hub.publishValueLists());
    // Missing lists are written from the parsed doubles, giving one decimal on each value:
    // "-60,-30,0" is written as "-60.0,-30.0,0.0".
    EXPECT_EQ (attributeInFile (file, "snap", "Threshold"), "-60.0,-30.0,0.0");
    EXPECT_EQ (attributeInFile (file, "snap", "Ratio"), "1.0,4.0,20.0");

    // Clears the flag from the first write. The second publish then picks up that write on
    // re-reading the file, and the third finds nothing.
    hub.hasConfigChanged();
    ASSERT_TRUE (hub.publishValueLists());
    EXPECT_TRUE (hub.hasConfigChanged()) << "the re-read of its own write counts";
    ASSERT_TRUE (hub.publishValueLists());
    EXPECT_FALSE (hub.hasConfigChanged()) << "nothing left to write";
}

TEST_F (ParamHubConfigTest, DamagedSnapEntriesGiveTheBuiltInListAndKeepTheRest)
{
    // maxValueListTextLength repetitions of the three-character "-1," make text three times the
    // limit.
    const auto longText = juce::String::repeatedString ("-1,", ParamHub::maxValueListTextLength);
    profile.writeRaw (configName, "<VantrelLabs><snap Threshold=\"" + longText + "\" Ratio=\"garbage\"/></VantrelLabs>");

    struct Case { int index; const char* builtIn; juce::Array<double> expected; };
    const Case cases[] = {
        { 0, "-60,-30,0", { -60.0, -30.0, 0.0 } },   // far too long
        { 1, "1,4,20", { 1.0, 4.0, 20.0 } },        // nothing readable
    };

    ParamHub hub (makeManager(), configName);

    for (const auto& c : cases)
    {
        // Each damaged entry falls back to the built-in list given here.
        hub.setValueList (c.index, c.builtIn);
        EXPECT_EQ (hub.getParamManager().getParam (c.index)->getValueList(), c.expected) << c.builtIn;
    }

    // A bad index reaches the shared "invalid" parameter and harms nothing.
    hub.setValueList (99, "1,2");
    // A damaged entry is left as it stands in the file rather than overwritten.
    EXPECT_EQ (attributeInFile (file, "snap", "Ratio"), "garbage") << "the entry itself is the user's";
}

TEST_F (ParamHubConfigTest, ADirectFileWriterUnderTheFileLockIsNeverOverwritten)
{
    // The preset code reads and rewrites the file directly under configFileLock while another
    // thread changes settings: every preset written must still be in the file at the end.
    ParamHub hub (makeManager(), configName);
    ASSERT_TRUE (hub.setConfigValue ("ui_scale", "scale", "1"));
    constexpr int rounds = 40;

    // Each round reads, appends one preset and writes the file under configFileLock, while the
    // main thread keeps writing settings through the hub.
    std::thread presets ([this]
    {
        for (int i = 0; i < rounds; ++i)
        {
            const OrderedLock::ScopedLockType lock (configFileLock);
            auto xml = readConfigXmlFile (file);

            if (xml == nullptr)
                continue;

            auto* bank = findFirstChild (*xml, "presets");

            if (bank == nullptr)
                bank = xml->createNewChildElement ("presets");

            // _No_ values 1000 to 1039 keep each round's preset distinct.
            bank->createNewChildElement ("preset")->setAttribute ("_No_", 1000 + i);
            writeConfigXml (file, *xml);
        }
    });

    for (int i = 0; i < rounds; ++i)
        hub.setConfigValue ("ui_scale", "scale", juce::String (i + 2));

    presets.join();

    const auto xml = readFile (file);
    ASSERT_NE (xml, nullptr);
    const auto* bank = findFirstChild (*xml, "presets");
    ASSERT_NE (bank, nullptr);
    EXPECT_EQ (bank->getNumChildElements(), rounds);
    // The last setting written is i = 39, so the scale is 39 + 2 = 41 = rounds + 1.
    EXPECT_EQ (attributeInFile (file, "ui_scale", "scale"), juce::String (rounds + 1));
}
