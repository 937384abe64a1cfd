#include "framework/editor/DesktopOpener.h"
#include "framework/editor/overlays/FilePermissions.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace
{
    class PlatformSeamTest : public ::testing::Test
    {
    protected:
        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("kavor-platform-test", {}, false);

        void SetUp() override     { ASSERT_TRUE (folder.createDirectory().wasOk()); }
        void TearDown() override  { folder.setReadOnly (false, true); folder.deleteRecursively(); }

        static bool isReadOnly (const juce::File& path)
        {
            const auto attributes = GetFileAttributesW (path.getFullPathName().toWideCharPointer());
            return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
        }

        static void makeReadOnly (const juce::File& path)
        {
            const auto name = path.getFullPathName().toWideCharPointer();
            ASSERT_TRUE (SetFileAttributesW (name, GetFileAttributesW (name) | FILE_ATTRIBUTE_READONLY));
            ASSERT_TRUE (isReadOnly (path));
        }
    };
}

TEST_F (PlatformSeamTest, CreateNewFileMakesAFileOnlyWhenTheNameIsFree)
{
    const auto probe = folder.getChildFile (".tmp");

    EXPECT_TRUE (FilePermissions::createNewFile (probe));
    EXPECT_TRUE (probe.existsAsFile());
    // A second call, and a call on an existing folder, make nothing.
    EXPECT_FALSE (FilePermissions::createNewFile (probe));
    EXPECT_FALSE (FilePermissions::createNewFile (folder));
    // Nor where the folder is missing.
    EXPECT_FALSE (FilePermissions::createNewFile (folder.getChildFile ("missing").getChildFile (".tmp")));
}

TEST_F (PlatformSeamTest, AddOwnerWriteClearsTheReadOnlyAttributeOfTheGivenPathOnly)
{
    // Windows keeps no read-only attribute that matters on folders: the files carry it.
    const auto sub = folder.getChildFile ("presets");
    ASSERT_TRUE (sub.createDirectory().wasOk());
    const auto config = folder.getChildFile ("VNL Kavor XQ.conf");
    const auto inner = sub.getChildFile ("USER001.xml");
    ASSERT_TRUE (config.replaceWithText ("<VantrelLabs/>"));
    ASSERT_TRUE (inner.replaceWithText ("<Preset/>"));
    makeReadOnly (config);
    makeReadOnly (inner);

    // A read-only file cannot be replaced until its owner may write it again.
    EXPECT_FALSE (config.replaceWithText ("<VantrelLabs a=\"1\"/>"));
    EXPECT_TRUE (FilePermissions::addOwnerWrite (config));
    EXPECT_FALSE (isReadOnly (config));
    EXPECT_TRUE (config.replaceWithText ("<VantrelLabs a=\"1\"/>"));

    // A folder is reported as walkable, and what lies below it is the caller's to walk.
    EXPECT_TRUE (FilePermissions::addOwnerWrite (sub));
    EXPECT_TRUE (isReadOnly (inner));

    EXPECT_FALSE (FilePermissions::addOwnerWrite (folder.getChildFile ("missing")));
}

TEST_F (PlatformSeamTest, OpenFolderOpensFoldersOnly)
{
    const auto file = folder.getChildFile ("notes.txt");
    ASSERT_TRUE (file.replaceWithText ("x"));

    // A file, even one the shell could open, and a missing path are refused before the shell sees them.
    EXPECT_FALSE (DesktopOpener::openFolder (file));
    EXPECT_FALSE (DesktopOpener::openFolder (folder.getChildFile ("missing")));
    // A folder whose name would split a command line reaches the shell whole.
    const auto spaced = folder.getChildFile ("Vantrel Labs & more");
    ASSERT_TRUE (spaced.createDirectory().wasOk());
    EXPECT_TRUE (DesktopOpener::openFolder (spaced));
}
