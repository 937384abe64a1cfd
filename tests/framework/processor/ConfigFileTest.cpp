/*
 * Tests the configuration-file helpers inside a throwaway profile, where HOME is a new temporary
 * folder, so every path, write and load lands in that folder's settings directory. The fixture
 * builds a ConfigTestProfile for each test, and it clears the process-wide tree and stamp both
 * before and after. The tests cover path building, the written XML text format and section lookup.
 * They also cover how loads treat missing, foreign and damaged files, the read size bound, file
 * stamps, and how writes set damaged files aside and clear stale temporary files. Any test that
 * uses sharedConfigXml holds configXmlLock for as long as it does.
 */
#include "ConfigTestProfile.h"
#include "framework/params/ConfigFile.h"

#include <gtest/gtest.h>

namespace
{
    // CRLF is folded to LF first, so a measured line never counts its trailing '\r'.
    juce::StringArray splitLines (const juce::String& text)
    {
        return juce::StringArray::fromTokens (text.replace ("\r\n", "\n"), "\n", {});
    }

    // Looks only directly inside folder, without descending into subfolders, and sorts
    // case-sensitively so the result does not depend on the order the file system lists files in.
    juce::StringArray badSiblings (const juce::File& folder)
    {
        juce::StringArray names;

        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*.bad"))
            names.add (f.getFileName());

        names.sort (false);
        return names;
    }
}

// A new fixture is built for each test, so each test body starts with its own HOME and an empty
// shared configuration state.
class ConfigFileTest : public ::testing::Test
{
protected:
    ConfigTestProfile profile;
};

TEST_F (ConfigFileTest, PathsLieInTheMakersFolderUnderTheApplicationDataFolder)
{
    // The expected folder is written out by hand from profile.home, so the test fails if the path
    // helper stops deriving it from HOME plus .config.
    const auto folder = profile.home.getFullPathName() + "/.config/Vantrel Labs";

    // An empty name gives the folder itself, with no trailing separator.
    EXPECT_EQ (getConfigFilePath ({}), folder);
    EXPECT_EQ (getConfigFilePath ("VNL Kavor XQ.conf"), folder + "/VNL Kavor XQ.conf");
    EXPECT_EQ (getConfigFilePath ("global.conf"), folder + "/global.conf");
}

TEST_F (ConfigFileTest, TextFormatIsUtf8WithLongLinesAndCrLf)
{
    // The format must ask for the standard declaration with no DTD or custom header, which is what
    // hasConfigTextFormat looks for at the start of the text.
    EXPECT_TRUE (configTextFormat.addDefaultHeader);
    EXPECT_TRUE (configTextFormat.dtd.isEmpty());
    EXPECT_TRUE (configTextFormat.customHeader.isEmpty());
    EXPECT_EQ (configTextFormat.customEncoding, "UTF-8");
    EXPECT_EQ (configTextFormat.lineWrapLength, 255u);
    EXPECT_STREQ (configTextFormat.newLineChars, "\r\n");

    // Forty attributes of 20 characters each: wrapped near 255 characters, not near 60.
    juce::XmlElement root ("VantrelLabs");
    // Each attribute is written as a space, an 11-character name such as attribute07, and
    // ="value", which makes 20 characters; forty of them give 800 characters if nothing were
    // wrapped.
    auto* section = root.createNewChildElement ("snap");

    for (int i = 0; i < 40; ++i)
        section->setAttribute ("attribute" + juce::String (i).paddedLeft ('0', 2), "value");

    // The folder is made first, so this test depends only on the text the write produces.
    profile.getDataFolder().createDirectory();
    const auto file = profile.getFile ("format.conf");
    ASSERT_TRUE (writeConfigXml (file, root));

    const auto text = file.loadFileAsString();
    // Streaming the text into the failure message shows the whole written file when a check fails.
    EXPECT_TRUE (hasConfigTextFormat (text)) << text;

    int longest = 0;

    for (const auto& line : splitLines (text))
        longest = juce::jmax (longest, line.length());

    // A longest line above 200 rules out wrapping near 60 characters; the upper bound lets one
    // 20-character attribute run past the 255 limit.
    EXPECT_GT (longest, 200) << text;
    EXPECT_LE (longest, 255 + 20) << text;
}

TEST_F (ConfigFileTest, AttributeLookupMatchesSectionsInAnyCaseAndKeysExactly)
{
    const auto root = juce::parseXML ("<VantrelLabs><Rendering always_highest_quality=\"yes\" old=\"o\"/>"
                                      "<rendering second=\"2\"/></VantrelLabs>");
    ASSERT_NE (root, nullptr);

    // found is the expected return value and value the expected out string, where "unchanged"
    // means out must be left as it was.
    struct Case { const char* section; const char* key; const char* fallback; bool found; const char* value; };
    // The fallback names a second key that is tried in the same section when the first key is
    // absent; an empty fallback means no second try.
    const Case cases[] = {
        { "rendering", "always_highest_quality", "", true, "yes" },
        { "RENDERING", "always_highest_quality", "", true, "yes" },
        { "rendering", "Always_Highest_Quality", "", false, "unchanged" },
        { "rendering", "second", "", false, "unchanged" },   // only the first matching section counts
        { "rendering", "missing", "old", true, "o" },
        { "rendering", "missing", "", false, "unchanged" },
        { "on_load", "always_highest_quality", "", false, "unchanged" },
    };

    for (const auto& c : cases)
    {
        juce::String out ("unchanged");
        // Every case starts from "unchanged", so a miss is caught if it writes to out and a hit is
        // caught if it fails to write.
        EXPECT_EQ (getConfigAttributeWithFallback (root.get(), c.section, c.key, c.fallback, out), c.found)
            << c.section << "/" << c.key;
        EXPECT_EQ (out, c.value) << c.section << "/" << c.key;
    }

    juce::String out ("unchanged");
    // A null tree is treated as a miss and leaves out untouched.
    EXPECT_FALSE (getConfigAttribute (nullptr, "rendering", "always_highest_quality", out));
    EXPECT_EQ (out, "unchanged");
}

TEST_F (ConfigFileTest, SetAttributeAppendsSectionsAndKeepsAttributeOrder)
{
    juce::XmlElement root ("VantrelLabs");
    root.createNewChildElement ("presets");
    setConfigAttribute (root, "rendering", "always_highest_quality", "no");
    setConfigAttribute (root, "on_load", "a", "0");
    setConfigAttribute (root, "on_load", "b", "0");
    // Sections match in any case, so "ON_LOAD" updates the existing on_load element rather than
    // adding a fourth; a key that is set again keeps its place before b.
    setConfigAttribute (root, "ON_LOAD", "a", "1");

    // The existing presets child stays first, and new sections follow in the order they were first
    // set.
    ASSERT_EQ (root.getNumChildElements(), 3);
    EXPECT_EQ (root.getChildElement (1)->getTagName(), "rendering");
    const auto* onLoad = root.getChildElement (2);
    EXPECT_EQ (onLoad->getAttributeName (0), "a");
    EXPECT_EQ (onLoad->getAttributeValue (0), "1");
    EXPECT_EQ (onLoad->getAttributeName (1), "b");
}

TEST_F (ConfigFileTest, LoadOfAMissingFileCreatesTheFolderAndAnEmptyTreeButNoFile)
{
    // loadConfigXml works on sharedConfigXml, so the lock is held across the call and across the
    // checks of the tree that follow it.
    const OrderedLock::ScopedLockType lock (configXmlLock);
    juce::File file;
    // A missing file still loads successfully: file names the path that would be used, the folder
    // gets created, and the tree becomes an empty root, but nothing is written to disk.
    EXPECT_TRUE (loadConfigXml ("VNL Kavor XQ.conf", file));
    EXPECT_EQ (file, profile.getFile ("VNL Kavor XQ.conf"));
    EXPECT_TRUE (profile.getDataFolder().isDirectory());
    EXPECT_FALSE (file.exists());
    ASSERT_NE (sharedConfigXml, nullptr);
    EXPECT_EQ (sharedConfigXml->getTagName(), "VantrelLabs");
    EXPECT_EQ (sharedConfigXml->getNumChildElements(), 0);
}

TEST_F (ConfigFileTest, LoadFailsWhenTheFolderCannotBeCreated)
{
    // A plain file where the folder belongs stops the folder from being created, so the load fails
    // and leaves no tree at all.
    profile.blockDataFolder();
    const OrderedLock::ScopedLockType lock (configXmlLock);
    juce::File file;
    EXPECT_FALSE (loadConfigXml ("VNL Kavor XQ.conf", file));
    EXPECT_EQ (sharedConfigXml, nullptr);
}

TEST_F (ConfigFileTest, LoadOfOtherRootsAndDamagedFiles)
{
    struct Case { const char* name; const char* text; bool loads; const char* tag; const char* keptValue; };
    // tag and keptValue describe the tree in memory after the load. A root whose tag differs only
    // in case is accepted. A foreign root still replaces the tree even though the load reports
    // false. Unparsable text keeps the tree that was in memory, whose x is "memory".
    const Case cases[] = {
        { "valid", "<VantrelLabs><rendering x=\"file\"/></VantrelLabs>", true, "VantrelLabs", "file" },
        { "root in other case", "<vantrellabs><rendering x=\"file\"/></vantrellabs>", true, "vantrellabs", "file" },
        { "other root", "<Other><rendering x=\"file\"/></Other>", false, "Other", "file" },
        { "truncated", "<VantrelLabs><rendering x=\"file\"/>", false, "VantrelLabs", "memory" },
        { "empty", "", false, "VantrelLabs", "memory" },
        { "garbage", "\x01\x02 not xml at all <<<", false, "VantrelLabs", "memory" },
        // JUCE's parser would never return from it.
        { "an instruction inside with text after it", "<VantrelLabs><rendering x=\"file\"/><?x?>t</VantrelLabs>",
          false, "VantrelLabs", "memory" },
    };

    for (const auto& c : cases)
    {
        // Resetting each round keeps a tree or stamp from the previous case from carrying over
        // into this one.
        ConfigTestProfile::resetProcessState();
        profile.writeRaw ("VNL Kavor XQ.conf", c.text);

        const OrderedLock::ScopedLockType lock (configXmlLock);
        // A tree holding x="memory" is put in place before the load, so the value read afterwards
        // tells whether the file replaced it.
        sharedConfigXml = std::make_unique<juce::XmlElement> ("VantrelLabs");
        setConfigAttribute (*sharedConfigXml, "rendering", "x", "memory");

        juce::File file;
        EXPECT_EQ (loadConfigXml ("VNL Kavor XQ.conf", file), c.loads) << c.name;
        ASSERT_NE (sharedConfigXml, nullptr) << c.name;
        EXPECT_EQ (sharedConfigXml->getTagName(), c.tag) << c.name;

        juce::String value;
        EXPECT_TRUE (getConfigAttribute (sharedConfigXml.get(), "rendering", "x", value)) << c.name;
        EXPECT_EQ (value, c.keptValue) << c.name;
        EXPECT_EQ (profile.getFile ("VNL Kavor XQ.conf").loadFileAsString(), c.text) << c.name << ": never rewritten by a load";
    }
}

TEST_F (ConfigFileTest, AVanishedFileNeverWipesTheTreeInMemory)
{
    const OrderedLock::ScopedLockType lock (configXmlLock);
    // No file is ever written here, so the load meets a missing file; it must succeed and keep
    // this tree rather than swap in an empty one.
    sharedConfigXml = std::make_unique<juce::XmlElement> ("VantrelLabs");
    setConfigAttribute (*sharedConfigXml, "ui_scale", "scale", "1.25");

    juce::File file;
    EXPECT_TRUE (loadConfigXml ("VNL Kavor XQ.conf", file));
    juce::String value;
    EXPECT_TRUE (getConfigAttribute (sharedConfigXml.get(), "ui_scale", "scale", value));
    EXPECT_EQ (value, "1.25");
}

TEST_F (ConfigFileTest, ReadingIsBoundedAndFetchesNoExternalEntities)
{
    profile.writeRaw ("secret.txt", "SECRET-CONTENT");
    const auto secret = profile.getFile ("secret.txt").getFullPathName();

    // The DOCTYPE declares an external entity that names the secret file's full path and then uses
    // it inside the root.
    profile.writeRaw ("entity.conf", "<!DOCTYPE VantrelLabs [<!ENTITY x SYSTEM \"" + secret + "\">]>"
                                     "<VantrelLabs><a>&x;</a></VantrelLabs>");
    ConfigFileState state;
    const auto xml = readConfigXmlFile (profile.getFile ("entity.conf"), nullptr, &state);

    // A null result is acceptable; the test fails only if the secret file's text shows up in the
    // tree.
    if (xml != nullptr)
        EXPECT_FALSE (xml->toString().contains ("SECRET-CONTENT"));

    // Larger than the bound: not parsed, however well-formed.
    {
        juce::FileOutputStream out (profile.getFile ("huge.conf"));
        ASSERT_TRUE (out.openedOk());
        out << "<VantrelLabs><a b=\"";
        // The file gets one more 65536-character block than maxConfigFileBytes / 65536, so it is
        // larger than the bound however the division rounds. The stream closes at the end of the
        // enclosing block, before the read.
        const juce::String block (juce::String::repeatedString ("x", 65536));

        for (int i = 0; i < (int) (maxConfigFileBytes / 65536) + 1; ++i)
            out << block;

        out << "\"/></VantrelLabs>";
    }

    ConfigFileStamp stamp;
    EXPECT_EQ (readConfigXmlFile (profile.getFile ("huge.conf"), &stamp, &state), nullptr);
    EXPECT_EQ (state, ConfigFileState::damaged);
    // The stamp is filled even for a file too large to parse, and its size counts the bytes read
    // rather than the file's length.
    EXPECT_EQ (stamp.size, maxConfigFileBytes + 1) << "reads stop right after the bound";

    // A path that does not exist is reported as missing, while a folder at the path is reported as
    // unreadable; both return null.
    EXPECT_EQ (readConfigXmlFile (profile.getFile ("missing.conf"), nullptr, &state), nullptr);
    EXPECT_EQ (state, ConfigFileState::missing);

    profile.getFile ("folder.conf").createDirectory();
    EXPECT_EQ (readConfigXmlFile (profile.getFile ("folder.conf"), nullptr, &state), nullptr);
    EXPECT_EQ (state, ConfigFileState::unreadable);
}

TEST_F (ConfigFileTest, StampsTellSameSecondWritesApart)
{
    const auto file = profile.getFile ("stamp.conf");
    profile.writeRaw ("stamp.conf", "<VantrelLabs a=\"0\"/>");
    const auto first = readConfigFileStamp (file);
    const auto time = file.getLastModificationTime();

    profile.writeRaw ("stamp.conf", "<VantrelLabs a=\"1\"/>");  // same size
    // The second text has the same length and its modification time is put back, so the stamps
    // differ in neither field.
    file.setLastModificationTime (time);
    const auto second = readConfigFileStamp (file);

    EXPECT_EQ (first.modificationTime, second.modificationTime);
    EXPECT_EQ (first.size, second.size);
    // The stamps must still differ, so a stamp carries more than the modification time and size.
    EXPECT_NE (first, second);
    // Reading an unchanged file twice gives equal stamps, and a missing file gives a default
    // stamp.
    EXPECT_EQ (second, readConfigFileStamp (file));
    EXPECT_EQ (readConfigFileStamp (profile.getFile ("missing.conf")), ConfigFileStamp());
}

TEST_F (ConfigFileTest, WriteKeepsDamagedAndForeignFilesAside)
{
    juce::XmlElement tree ("VantrelLabs");
    setConfigAttribute (tree, "rendering", "always_highest_quality", "no");
    const auto file = profile.getFile ("VNL Kavor XQ.conf");

    struct Case { const char* name; const char* text; const char* expectedBad; };
    // Each damaged or foreign file is moved aside before the write. When earlier .bad files exist,
    // the name takes a " (n)" count before .bad, so the second and third files get (2) and (3).
    const Case cases[] = {
        { "truncated", "<VantrelLabs><presets><preset _No_=\"1000\"", "VNL Kavor XQ.conf.bad" },
        { "truncated again", "<VantrelLabs><presets>", "VNL Kavor XQ.conf (2).bad" },
        { "other root", "<Something/>", "VNL Kavor XQ.conf (3).bad" },
    };

    for (const auto& c : cases)
    {
        profile.writeRaw ("VNL Kavor XQ.conf", c.text);
        // Each write succeeds and leaves a file in the shared text format where the damaged one
        // was.
        ASSERT_TRUE (writeConfigXml (file, tree)) << c.name;
        EXPECT_EQ (profile.getFile (c.expectedBad).loadFileAsString(), c.text) << c.name;
        EXPECT_TRUE (hasConfigTextFormat (file.loadFileAsString())) << c.name;
    }

    // An earlier damaged file is never replaced.
    EXPECT_EQ (profile.getFile ("VNL Kavor XQ.conf.bad").loadFileAsString(), cases[0].text);

    // A good file of the same kind is simply replaced.
    ASSERT_TRUE (writeConfigXml (file, tree));
    // The last write finds a good file, so the count of .bad files stays at three.
    EXPECT_EQ (badSiblings (profile.getDataFolder()).size(), 3);
}

TEST_F (ConfigFileTest, FailedWritesAreReportedAndLeaveTheOldFile)
{
    juce::XmlElement tree ("VantrelLabs");
    ConfigFileStamp stamp;
    // A known size shows whether a failed write touched the stamp.
    stamp.size = 1234;

    // The target is a folder: it cannot be read, so it is never written over.
    profile.getFile ("VNL Kavor XQ.conf").createDirectory();
    EXPECT_FALSE (writeConfigXml (profile.getFile ("VNL Kavor XQ.conf"), tree, &stamp));
    // The folder is still in place, so the write neither removed it nor moved it aside.
    EXPECT_TRUE (profile.getFile ("VNL Kavor XQ.conf").isDirectory());
    EXPECT_EQ (stamp.size, 1234) << "no stamp for a failed write";

    // No folder to write into.
    profile.blockDataFolder();
    EXPECT_FALSE (writeConfigXml (profile.getFile ("VNL Kavor XQ.conf"), tree));
}

TEST_F (ConfigFileTest, AWriteRemovesOnlyItsOwnTemporaryFilesThatAWriterLeftBehind)
{
    // A writer killed between writing its temporary file and putting it in place leaves the
    // temporary file; the next write clears away those of its own file that are over a minute old.
    struct Case { const char* name; bool folder; int ageSeconds; bool removed; };

    // folder makes a directory instead of a file, ageSeconds backdates the entry, and removed says
    // whether the write should delete it. The removed names are the base name, then "_temp", then
    // a run of hexadecimal digits, then .conf; each kept name breaks that pattern, is too recent,
    // or is a directory.
    const Case cases[] = {
        { "VNL Kavor XQ_temp1a2b3c4d.conf",  false, 120,  true },
        { "VNL Kavor XQ_tempFF09.conf",      false, 3600, true },
        { "VNL Kavor XQ_temp7a8b2.conf",     false, 120,  true },    // numbered when the name was taken
        { "VNL Kavor XQ_temp1a2b3c4e.conf",  false, 5,    false },   // another instance may be writing it now
        { "VNL Kavor XQ_tempnotes.conf",     false, 120,  false },   // not a name a writer gives
        { "VNL Kavor XQ_temp.conf",          false, 120,  false },
        { "VNL Kavor XQ_temp1a2b.txt",       false, 120,  false },
        { "VNL Kavor XQ_temp1a2b.conf.bad",  false, 120,  false },
        { "Other Product_temp1a2b.conf",     false, 120,  false },   // another file's, in the same folder
        { "VNL Kavor XQ_temp9a9b.conf",      true,  120,  false },   // a folder is never ours
    };

    const auto folder = profile.getDataFolder();
    ASSERT_TRUE (folder.createDirectory());
    // old(n) is the time n seconds before now.
    const auto old = [] (int seconds) { return juce::Time::getCurrentTime() - juce::RelativeTime::seconds (seconds); };

    for (const auto& c : cases)
    {
        const auto f = folder.getChildFile (c.name);
        // createDirectory returns a Result while replaceWithText returns a bool, so wasOk brings
        // both branches to a bool.
        ASSERT_TRUE (c.folder ? f.createDirectory().wasOk() : f.replaceWithText ("partial")) << c.name;
        ASSERT_TRUE (f.setLastModificationTime (old (c.ageSeconds))) << c.name;
    }

    // Only the settings folder itself is looked at.
    const auto nested = folder.getChildFile ("sub").getChildFile ("VNL Kavor XQ_temp1a2b.conf");
    ASSERT_TRUE (nested.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (nested.replaceWithText ("partial"));
    ASSERT_TRUE (nested.setLastModificationTime (old (120)));

    juce::XmlElement tree ("VantrelLabs");
    // Writing the real settings file is what triggers the cleanup; an empty root is enough.
    ASSERT_TRUE (writeConfigXml (profile.getFile ("VNL Kavor XQ.conf"), tree));

    for (const auto& c : cases)
        EXPECT_EQ (! folder.getChildFile (c.name).exists(), c.removed) << c.name;

    EXPECT_TRUE (nested.existsAsFile());
    EXPECT_TRUE (profile.getFile ("VNL Kavor XQ.conf").existsAsFile());
}
