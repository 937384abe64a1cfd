// The settings folder's write test on a real file system. Permission checks need a user without
// root's rights: when the tests run as root, those cases run in a child process that has become
// the unprivileged user "nobody".

#include "framework/editor/overlays/SettingsFolderAccess.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    // Used both as the user id and as the group id, in chownTree and in the child's setgid/setuid.
    constexpr uid_t nobodyId = 65534;

    // lstat reads a symbolic link's own mode, not its target's. The mask keeps permission, setuid,
    // setgid and sticky bits, and a failed lstat gives -1, which matches no expected mode.
    int modeOf (const juce::File& file)
    {
        struct stat info;
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 07777) : -1;
    }

    // ASSERT_EQ inside a void helper returns only from the helper; the calling test goes on
    // running.
    void setMode (const juce::File& file, int mode)
    {
        ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), (mode_t) mode), 0) << file.getFullPathName();
    }

    class SettingsFolderAccessTest : public ::testing::Test
    {
    protected:
        // root gets a unique temp folder with mode 0755 so "nobody" can pass through it. folder is
        // only named here: each test either creates it or relies on its absence.
        void SetUp() override
        {
            // A name of its own: ctest runs these tests as parallel processes, and a shared prefix
            // let two of them pick the same folder and remove it under each other.
            root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getNonexistentChildFile ("kavor-folder-test-" + juce::Uuid().toString(), {}, false);
            ASSERT_TRUE (root.createDirectory().wasOk());
            setMode (root, 0755);
            folder = root.getChildFile ("Vantrel Labs");
        }

        void TearDown() override
        {
            // Give everything back to us so that it can be removed.
            if (isRoot())
                chownTree (root, 0);

            // Write permission is restored on root before deleteRecursively, which could otherwise
            // fail on a read-only tree. When running as root, ownership is first handed back to
            // user id 0.
            SettingsFolderAccess::addOwnerWritePermission (root);
            root.deleteRecursively (false);
        }

        static bool isRoot()   { return ::geteuid() == 0; }

        // lchown changes a link itself and never its target. Linked directories are not descended
        // into, so the walk stays inside root.
        static void chownTree (const juce::File& path, uid_t user)
        {
            ASSERT_EQ (::lchown (path.getFullPathName().toRawUTF8(), user, user), 0);

            if (path.isDirectory() && ! path.isSymbolicLink())
                for (const auto& child : path.findChildFiles (juce::File::findFilesAndDirectories, false, "*",
                                                              juce::File::FollowSymlinks::no))
                    chownTree (child, user);
        }

        /** Runs check as a user without root's rights and gives its result. As root: in a child
            process that became "nobody", after the tree below root was handed to it when
            handOver is true. */
        bool runUnprivileged (std::function<bool()> check, bool handOver)
        {
            // Without root's rights the check runs in-process as the current user, and handOver is
            // ignored.
            if (! isRoot())
                return check();

            // Handing the tree to "nobody" makes it that user's own, so the check may repair
            // permissions the way an owner can.
            if (handOver)
                chownTree (root, nobodyId);

            const pid_t child = ::fork();

            // setgid must come before setuid: once the user id is dropped, the group can no longer
            // be changed. _exit reports the result as 0 or 1 and skips the parent's exit handlers
            // and gtest teardown in the child.
            if (child == 0)
            {
                const bool dropped = ::setgid (nobodyId) == 0 && ::setuid (nobodyId) == 0;
                ::_exit (dropped && check() ? 0 : 1);
            }

            int status = 0;
            ::waitpid (child, &status, 0);
            // Only a normal exit with status 0 counts as success. A crash or a failed privilege
            // drop reads as false.
            return WIFEXITED (status) && WEXITSTATUS (status) == 0;
        }

        juce::File root, folder;
    };
}

TEST_F (SettingsFolderAccessTest, AWritableFolderPassesAndKeepsNoProbe)
{
    ASSERT_TRUE (folder.createDirectory().wasOk());
    // 0700 is already writable by its owner, so no repair should be needed.
    setMode (folder, 0700);

    EXPECT_TRUE (SettingsFolderAccess::ensureWritable (folder));
    // Writability is tested through a probe file, which must be gone afterwards.
    EXPECT_FALSE (folder.getChildFile (SettingsFolderAccess::probeName).exists());
    EXPECT_EQ (modeOf (folder), 0700) << "a writable folder is left as it is";
}

TEST_F (SettingsFolderAccessTest, AMissingFolderIsCreated)
{
    EXPECT_TRUE (SettingsFolderAccess::ensureWritable (folder));
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_FALSE (folder.getChildFile (SettingsFolderAccess::probeName).exists());
}

TEST_F (SettingsFolderAccessTest, ALeftoverProbeInAWritableFolderIsRemoved)
{
    ASSERT_TRUE (folder.createDirectory().wasOk());
    // The probe is left over as if from an interrupted earlier run.
    ASSERT_TRUE (folder.getChildFile (SettingsFolderAccess::probeName).replaceWithText ("left behind"));

    EXPECT_TRUE (SettingsFolderAccess::ensureWritable (folder));
    EXPECT_FALSE (folder.getChildFile (SettingsFolderAccess::probeName).exists());
}

TEST_F (SettingsFolderAccessTest, AFileWhereTheFolderBelongsFails)
{
    // A regular file sits at the folder's path: the call fails and leaves the file's contents
    // untouched.
    ASSERT_TRUE (folder.replaceWithText ("not a folder"));
    EXPECT_FALSE (SettingsFolderAccess::ensureWritable (folder));
    EXPECT_EQ (folder.loadFileAsString(), "not a folder");
}

// Every entry in the tree should gain the owner write bit 0200 and nothing else: 0555 becomes 0755
// and 0444 becomes 0644, down into sub and inner.
TEST_F (SettingsFolderAccessTest, AReadOnlyFolderGetsOnlyItsOwnersWritePermissionBack)
{
    const auto settings = folder.getChildFile ("VNL Kavor XQ.conf");
    const auto sub = folder.getChildFile ("sub");
    const auto inner = sub.getChildFile ("inner.conf");
    ASSERT_TRUE (sub.createDirectory().wasOk());
    ASSERT_TRUE (settings.replaceWithText ("<VantrelLabs/>"));
    ASSERT_TRUE (inner.replaceWithText ("<VantrelLabs/>"));
    setMode (inner, 0444);
    setMode (settings, 0444);
    setMode (sub, 0555);
    setMode (folder, 0555);

    const auto folderAccessOk = runUnprivileged ([this] { return SettingsFolderAccess::ensureWritable (folder); }, true);

    EXPECT_TRUE (folderAccessOk);
    // Owner write added; the group's and the others' bits exactly as they were.
    EXPECT_EQ (modeOf (folder), 0755);
    EXPECT_EQ (modeOf (settings), 0644);
    EXPECT_EQ (modeOf (sub), 0755);
    EXPECT_EQ (modeOf (inner), 0644);
    EXPECT_FALSE (folder.getChildFile (SettingsFolderAccess::probeName).exists());
}

// link.conf inside the folder points at outside.conf, one level up in root.
TEST_F (SettingsFolderAccessTest, TheRepairNeitherChangesNorFollowsSymbolicLinks)
{
    const auto outside = root.getChildFile ("outside.conf");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    ASSERT_TRUE (outside.replaceWithText ("someone else's"));
    setMode (outside, 0444);
    ASSERT_TRUE (outside.createSymbolicLink (folder.getChildFile ("link.conf"), true));
    setMode (folder, 0555);

    EXPECT_TRUE (runUnprivileged ([this] { return SettingsFolderAccess::ensureWritable (folder); }, true));
    EXPECT_EQ (modeOf (folder), 0755);
    // The target keeps 0444 even though it is reachable through a link inside the repaired folder.
    EXPECT_EQ (modeOf (outside), 0444) << "the link's target is not ours to change";
}

TEST_F (SettingsFolderAccessTest, ALeftoverProbeDoesNotHideAFolderThatCannotBeWritten)
{
    // The folder stays root's (handOver is false) at 0755. "nobody" can read it but neither write
    // to it nor chmod it, while the old probe in it is writable by everyone.
    if (! isRoot())
        GTEST_SKIP() << "needs a folder owned by another user, which only root can make";

    // A folder of root's that "nobody" can read but neither write nor repair, holding an old probe.
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto probe = folder.getChildFile (SettingsFolderAccess::probeName);
    ASSERT_TRUE (probe.replaceWithText ({}));
    setMode (probe, 0666);
    setMode (folder, 0755);

    // Finding a writable probe must not count as proof that the folder itself can be written.
    EXPECT_FALSE (runUnprivileged ([this] { return SettingsFolderAccess::ensureWritable (folder); }, false));
    EXPECT_TRUE (probe.existsAsFile());
    EXPECT_EQ (modeOf (folder), 0755) << "nothing opened to the group or others";
}

TEST (SettingsFolderAccessWarning, NamesTheFolderAndAsksToCheckTheRights)
{
    // The path is only formatted into the message; nothing on disk is touched.
    const juce::File folder ("/home/someone/.config/Vantrel Labs");
    const auto options = SettingsFolderAccess::makeWarningOptions (folder);

    EXPECT_EQ (options.getTitle(), "VNL Kavor XQ");
    EXPECT_EQ (options.getMessage(), "Can't get write access to config directory: /home/someone/.config/Vantrel Labs\n"
                                     "Please verify the access rights for your computer user.");
    EXPECT_EQ (options.getIconType(), juce::MessageBoxIconType::WarningIcon);
    ASSERT_EQ (options.getNumButtons(), 1);
    EXPECT_EQ (options.getButtonText (0), "OK");
    EXPECT_EQ (options.getAssociatedComponent(), nullptr);
}

TEST (SettingsFolderAccessWarning, GoesThroughTheReplaceableWarner)
{
    juce::StringArray warned;
    // warnNotWritable hands its options and folder to this callback, which records the title and
    // path instead of showing anything.
    SettingsFolderAccess::ScopedWarnerForTests catcher ([&warned] (const juce::MessageBoxOptions& options,
                                                                   const juce::File& folder)
    {
        warned.add (options.getTitle() + "|" + folder.getFullPathName());
    });

    SettingsFolderAccess::warnNotWritable (juce::File ("/tmp/unwritable"));
    EXPECT_EQ (warned, juce::StringArray ("VNL Kavor XQ|/tmp/unwritable"));
}
