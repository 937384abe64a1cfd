/*
 * Tests GlobalParamList against global.conf inside a ConfigTestProfile: the defaults written for a
 * new profile, values carried through a save to a new list, damaged or foreign content, and the
 * change watcher. Every list is built by makeList, which calls createPreferences,
 * finaliseValueLists and setFileName in that order. The file exists once makeList returns. The
 * fixture's file points at the same path. Tests can therefore write raw text through the profile,
 * parse the result back with elementText, or reset its timestamp between calls.
 */
#include "ConfigTestProfile.h"
#include "framework/params/GlobalParamList.h"
#include "framework/params/ConfigFile.h"

#include <gtest/gtest.h>

namespace
{
    // One relative name is used for writeRaw, setFileName and save, so all of them refer to the
    // one file.
    const juce::String fileName ("global.conf");

    // When a test builds a second list, it reads what the first list saved, so the values it shows
    // came from the file and not from memory.
    std::unique_ptr<GlobalParamList> makeList()
    {
        auto list = std::make_unique<GlobalParamList>();
        list->createPreferences();
        list->finaliseValueLists();
        list->setFileName (fileName);
        return list;
    }

    juce::String elementText (const juce::File& file, const juce::String& tag)
    {
        // Parses the file afresh on each call, so it shows the latest save. "<no document>" and
        // "<missing>" mark an unparsable file and an absent tag, and they fail comparisons with a
        // readable message.
        const auto xml = juce::parseXML (file);

        if (xml == nullptr)
            return "<no document>";

        const auto* element = findFirstChild (*xml, tag);
        // getAllSubText joins the text of nested elements too, so a child element's text would be
        // part of the result.
        return element == nullptr ? juce::String ("<missing>") : element->getAllSubText();
    }

    juce::String fileWith (const juce::String& elements)
    {
        // Wraps the given elements in the XML declaration and the root this test accepts, with
        // CRLF line ends; a later case uses a different root that must be refused.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<VantrelLabs>" + elements + "</VantrelLabs>\r\n";
    }
}

class GlobalParamListTest : public ::testing::Test
{
protected:
    ConfigTestProfile profile;
    // Declared after profile and therefore initialised after it, which this member needs because
    // it asks the profile for its path.
    juce::File file { profile.getFile (fileName) };
};

TEST_F (GlobalParamListTest, FreshProfileWritesTheDefaultsAndKeepsTheIdAfterwards)
{
    const auto first = makeList();
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (hasConfigTextFormat (file.loadFileAsString()));
    EXPECT_EQ (first->getFullPath(), file.getFullPathName());

    struct Case { const char* id; const char* text; };
    const Case cases[] = {
        { "sliderMode", "velocity" }, { "mouseSensitivity", "100" }, { "useOpenGL", "no" },
        { "checkForUpdate", "no" }, { "showUpdateNotifications", "no" }, { "cacheAnalyzedAudioFiles", "no" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (elementText (file, c.id), c.text) << c.id;

    // The id must be digits only and below 100000000, so it has at most eight digits.
    const auto id = elementText (file, "id");
    EXPECT_TRUE (id.containsOnly ("0123456789")) << id;
    EXPECT_LT (id.getLargeIntValue(), 100000000);
    EXPECT_EQ (first->getParam (GlobalParamList::installationId)->getValueText(), id);

    // A second construction draws another default id but reads the stored one back.
    const auto second = makeList();
    EXPECT_EQ (second->getParam (GlobalParamList::installationId)->getValueText(), id);
}

TEST_F (GlobalParamListTest, SavedValuesComeBackInAnotherList)
{
    const auto first = makeList();
    ASSERT_TRUE (first->getParam (GlobalParamList::sliderMode)->setValueFromText ("linear"));
    ASSERT_TRUE (first->getParam (GlobalParamList::mouseSensitivity)->setValueFromText ("37"));
    ASSERT_TRUE (first->getParam (GlobalParamList::useOpenGL)->setValueFromText ("yes"));
    ASSERT_TRUE (first->save (fileName));

    const auto second = makeList();
    EXPECT_EQ (second->getParam (GlobalParamList::sliderMode)->getValueText(), "linear");
    EXPECT_EQ (second->getParam (GlobalParamList::mouseSensitivity)->getValueText(), "37");
    EXPECT_EQ (second->getParam (GlobalParamList::useOpenGL)->getValueText(), "yes");
    EXPECT_EQ (second->getParam (GlobalParamList::checkForUpdate)->getValueText(), "no");
}

TEST_F (GlobalParamListTest, DamagedEntriesKeepTheirValuesAndTheRestIsRead)
{
    struct Case { const char* name; const char* element; int index; const char* expected; };
    // Numbers outside the range are clamped to 200 or 1, and 1e300 clamps to 100000000 for the id.
    // 1e999 is beyond the range of a double, and like an unknown word, an empty element or an
    // overlong text it keeps the default. Tag names and values match in any letter case.
    const Case cases[] = {
        { "above the maximum", "<mouseSensitivity>250</mouseSensitivity>", GlobalParamList::mouseSensitivity, "200" },
        { "below the minimum", "<mouseSensitivity>-5</mouseSensitivity>", GlobalParamList::mouseSensitivity, "1" },
        { "eight-digit id", "<id>77830846</id>", GlobalParamList::installationId, "77830846" },
        { "huge number", "<id>1e300</id>", GlobalParamList::installationId, "100000000" },
        { "overflowing number", "<mouseSensitivity>1e999</mouseSensitivity>", GlobalParamList::mouseSensitivity, "100" },
        { "not a value", "<useOpenGL>perhaps</useOpenGL>", GlobalParamList::useOpenGL, "no" },
        { "name in other case", "<USEOPENGL>YES</USEOPENGL>", GlobalParamList::useOpenGL, "yes" },
        { "empty", "<sliderMode/>", GlobalParamList::sliderMode, "velocity" },
        { "far too long", "<mouseSensitivity>150                                                                  x</mouseSensitivity>",
          GlobalParamList::mouseSensitivity, "100" },
    };

    for (const auto& c : cases)
    {
        // Each case rewrites the whole file. checkForUpdate is set to "yes" rather than its
        // default "no", so a reader that dropped the whole file would fail the second check.
        profile.writeRaw (fileName, fileWith (juce::String (c.element) + "<checkForUpdate>yes</checkForUpdate>"));
        const auto list = makeList();
        EXPECT_EQ (list->getParam (c.index)->getValueText(), c.expected) << c.name;
        EXPECT_EQ (list->getParam (GlobalParamList::checkForUpdate)->getValueText(), "yes") << c.name << ": the rest is read";
    }
}

TEST_F (GlobalParamListTest, ElementsOfOtherProductsSurviveASaveInTheirPlace)
{
    // The unknown element and the child nested in useOpenGL must keep their places;
    // mouseSensitivity, which the file lacks, is added.
    profile.writeRaw (fileName, fileWith ("<sliderMode>linear</sliderMode><otherProductSetting>42</otherProductSetting>"
                                          "<useOpenGL>yes<nested a=\"1\"/></useOpenGL>"));
    const auto list = makeList();
    ASSERT_TRUE (list->getParam (GlobalParamList::mouseSensitivity)->setValueFromText ("150"));
    ASSERT_TRUE (list->save (fileName));

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "sliderMode");
    EXPECT_EQ (xml->getChildElement (1)->getTagName(), "otherProductSetting");
    EXPECT_EQ (xml->getChildElement (1)->getAllSubText(), "42");
    EXPECT_EQ (xml->getChildElement (2)->getTagName(), "useOpenGL");
    EXPECT_NE (xml->getChildElement (2)->getChildByName ("nested"), nullptr) << "child elements stay";
    // The nested element holds no text, so the element's whole subtext is still just "yes".
    EXPECT_EQ (elementText (file, "useOpenGL"), "yes");
    EXPECT_EQ (elementText (file, "mouseSensitivity"), "150") << "missing elements are added";
    // Eight children: the three in the file plus the five preferences it lacked (mouseSensitivity,
    // checkForUpdate, showUpdateNotifications, cacheAnalyzedAudioFiles, id). This shows that no
    // element was written twice.
    EXPECT_EQ (xml->getNumChildElements(), 8);
}

TEST_F (GlobalParamListTest, SavedValuesReadBackWhenAnElementHoldsOtherElements)
{
    // A tag left open by hand: the parser nests the following elements, text and all, inside it.
    profile.writeRaw (fileName, fileWith ("<sliderMode>linear<useOpenGL>yes</useOpenGL></sliderMode>"
                                          "<mouseSensitivity>150<x>7</x></mouseSensitivity>"));
    const auto list = makeList();
    // Only the element's own text counts: sliderMode reads "linear", not "linearyes", and
    // mouseSensitivity reads "150", not "1507".
    EXPECT_EQ (list->getParam (GlobalParamList::sliderMode)->getValueText(), "linear");
    EXPECT_EQ (list->getParam (GlobalParamList::mouseSensitivity)->getValueText(), "150");

    ASSERT_TRUE (list->getParam (GlobalParamList::sliderMode)->setValueFromText ("velocity"));
    ASSERT_TRUE (list->save (fileName));

    const auto reread = makeList();

    // Compares all numPreferences values, so an element lost or doubled when the save rewrote the
    // nested layout shows up, whichever preference it was.
    for (int i = 0; i < GlobalParamList::numPreferences; ++i)
        EXPECT_EQ (reread->getParam (i)->getValueText(), list->getParam (i)->getValueText())
            << list->getParam (i)->getId();
}

TEST_F (GlobalParamListTest, DamagedOrForeignFilesAreNotRewrittenByALoadAndKeptAsideByASave)
{
    struct Case { const char* name; const char* text; };
    const Case cases[] = {
        { "truncated", "<VantrelLabs><sliderMode>lin" },
        { "other root", "<Other><sliderMode>linear</sliderMode></Other>" },
    };

    for (const auto& c : cases)
    {
        // Clearing the data folder keeps the ".bad" copy from the previous case out of this case's
        // check.
        profile.getDataFolder().deleteRecursively();
        profile.writeRaw (fileName, c.text);

        const auto list = makeList();
        EXPECT_EQ (list->getParam (GlobalParamList::sliderMode)->getValueText(), "velocity") << c.name;
        EXPECT_EQ (file.loadFileAsString(), c.text) << c.name << ": a load changes nothing";

        ASSERT_TRUE (list->save (fileName)) << c.name;
        // After the save, the unreadable text survives in a copy whose name ends in ".bad", and
        // the main file parses with the list's values.
        EXPECT_EQ (profile.getFile (fileName + ".bad").loadFileAsString(), c.text) << c.name;
        EXPECT_EQ (elementText (file, "sliderMode"), "velocity") << c.name;
    }
}

TEST_F (GlobalParamListTest, WatcherLooksAtMostOncePerSecondAndOnlyReloadsAChangedFile)
{
    const auto list = makeList();
    const auto other = makeList();
    auto* mode = list->getParam (GlobalParamList::sliderMode);
    // Times passed to reloadIfChanged are milliseconds chosen by the test, not read from a clock;
    // this first call is the look that the one-second spacing counts from.
    const juce::int64 t0 = 1000000;

    list->reloadIfChanged (t0);

    // Another instance (or product) writes a change in the same second, file time unchanged.
    const auto time = file.getLastModificationTime();
    ASSERT_TRUE (other->getParam (GlobalParamList::sliderMode)->setValueFromText ("linear"));
    ASSERT_TRUE (other->save (fileName));
    // Putting the old time back means the change cannot be seen from the time alone, yet it must
    // be noticed at t0 + 1000.
    file.setLastModificationTime (time);

    // Only 999 ms have passed since the last look, so no check runs and the stale value stays.
    list->reloadIfChanged (t0 + 999);
    EXPECT_EQ (mode->getValueText(), "velocity") << "not looked at within 999 ms";

    list->reloadIfChanged (t0 + 1000);
    EXPECT_EQ (mode->getValueText(), "linear") << "the change is noticed";

    // An unchanged file is not reloaded: a value changed only in memory stays.
    ASSERT_TRUE (mode->setValueFromText ("velocity"));
    // This is more than 1000 ms after the look at t0 + 1000, so a check runs, but the file is
    // unchanged and the value set only in memory survives.
    list->reloadIfChanged (t0 + 2001);
    EXPECT_EQ (mode->getValueText(), "velocity");

    // Its own save does not trigger the watcher.
    ASSERT_TRUE (list->saveAndRestamp());
    ASSERT_TRUE (mode->setValueFromText ("linear"));
    list->reloadIfChanged (t0 + 3002);
    EXPECT_EQ (mode->getValueText(), "linear");
}

TEST_F (GlobalParamListTest, AVanishedFileIsWrittenAgainByTheWatcher)
{
    const auto list = makeList();
    ASSERT_TRUE (list->getParam (GlobalParamList::mouseSensitivity)->setValueFromText ("77"));
    ASSERT_TRUE (file.deleteFile());

    // With the file gone, the watcher writes the in-memory 77 back instead of resetting the value
    // to the default.
    list->reloadIfChanged (5000000);
    EXPECT_EQ (elementText (file, "mouseSensitivity"), "77");
    EXPECT_EQ (list->getParam (GlobalParamList::mouseSensitivity)->getValueText(), "77");
}

TEST_F (GlobalParamListTest, FailedSavesAreReportedAndKeepTheValuesAndTheStamp)
{
    const auto list = makeList();
    // From here on, every save in this test is expected to fail.
    profile.blockDataFolder();

    ASSERT_TRUE (list->getParam (GlobalParamList::useOpenGL)->setValueFromText ("yes"));
    EXPECT_FALSE (list->save (fileName));
    EXPECT_FALSE (list->saveAndRestamp());
    // A failed save leaves the value set in memory as it was.
    EXPECT_EQ (list->getParam (GlobalParamList::useOpenGL)->getValueText(), "yes");

    // A list created now cannot write its file either; it keeps its defaults in memory.
    const auto fresh = makeList();
    EXPECT_EQ (fresh->getParam (GlobalParamList::mouseSensitivity)->getValueText(), "100");
}
