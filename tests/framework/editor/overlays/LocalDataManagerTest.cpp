/*
 * Exercises the manager of the user's local data folder. It imports a zip package into the live
 * folder and keeps the previous contents as a backup, exports the live folder as a package,
 * deletes it and shows it. Every test works under a temporary root that holds an application-data
 * folder and a separate outside folder for packages. Reading the whole root before and after
 * therefore shows that a refused import changed nothing anywhere. Each result value names where
 * the work stopped: an invalid or unsafe package, too large a package, unpacking, backup or
 * replacement. The scratch folder must be gone afterwards in every case.
 */
#include "LocalDataTestSupport.h"

#include "framework/editor/overlays/LocalDataManager.h"
#include "framework/params/ConfigFileGuard.h"

using ImportResult = LocalDataManager::ImportResult;
using ExportResult = LocalDataManager::ExportResult;
using ldtest::Entry;

namespace
{
    class LocalDataManagerTest : public ::testing::Test
    {
    protected:
        // Declared first because the next members are built from its folder; members are
        // initialised in declaration order.
        ldtest::TemporaryRoot root;
        juce::File appData = root.folder.getChildFile ("appdata");
        juce::File outside = root.folder.getChildFile ("outside");
        // Built on appData, which does not exist yet; one test asserts that.
        LocalDataManager manager { appData };

        // Only outside is made up front; the tests that need live data create it themselves.
        void SetUp() override   { outside.createDirectory(); }

        juce::File live() const     { return manager.getLiveFolder(); }
        juce::File backup() const   { return manager.getBackupFolder(); }
        juce::File scratch() const  { return manager.getScratchFolder(); }

        juce::File writePackage (const std::vector<Entry>& entries, const juce::String& name = "package.zip")
        {
            return ldtest::writeFile (outside.getChildFile (name), ldtest::makePackage (entries));
        }

        /** Everything under the test's root except the given package files. */
        std::map<juce::String, juce::String> everything() const   { return ldtest::readTree (root.folder); }
    };

    // The top-level global.conf is the marker the manager requires. "Presets/" is a folder entry
    // with no content.
    const std::vector<Entry> goodPackage { { "global.conf", "<VantrelLabs prefs=\"package\"/>" },
                                           { "VNL Kavor XQ.conf", "<VantrelLabs conf=\"package\"/>" },
                                           { "Presets/", "" },
                                           { "Presets/Drums/kick.xml", "<preset name=\"kick\"/>" } };

    // The folder entry leaves no line of its own, since readTree maps files to their contents.
    const std::map<juce::String, juce::String> goodPackageTree { { "global.conf", "<VantrelLabs prefs=\"package\"/>" },
                                                                 { "VNL Kavor XQ.conf", "<VantrelLabs conf=\"package\"/>" },
                                                                 { "Presets/Drums/kick.xml", "<preset name=\"kick\"/>" } };
}

TEST_F (LocalDataManagerTest, FoldersSitSideBySideUnderTheApplicationDataFolder)
{
    EXPECT_EQ (live(), appData.getChildFile ("Vantrel Labs"));
    EXPECT_EQ (scratch(), appData.getChildFile ("Vantrel Labs.temp"));
    EXPECT_EQ (backup(), appData.getChildFile ("Vantrel Labs.old"));

    // By default the user's own folder: the one the configuration files live in (~/.config here).
    const LocalDataManager user;
    // Built without an argument, the manager uses the folder the configuration files live in.
    EXPECT_EQ (user.getLiveFolder(), juce::File ("~/.config/Vantrel Labs"));
}

TEST_F (LocalDataManagerTest, ImportReplacesTheLiveFolderAndKeepsThePreviousOneAsOld)
{
    ldtest::writeLiveData (live(), "previous");
    const auto previous = ldtest::readTree (live());

    ASSERT_EQ (manager.importPackage (writePackage (goodPackage)), ImportResult::imported);

    EXPECT_EQ (ldtest::readTree (live()), goodPackageTree);
    // The backup holds exactly the previous live tree, and nothing of the package.
    EXPECT_EQ (ldtest::readTree (backup()), previous);
    EXPECT_FALSE (scratch().exists());
}

TEST_F (LocalDataManagerTest, ImportWorksWhenNoDataFolderExistsYet)
{
    ASSERT_FALSE (appData.exists());

    ASSERT_EQ (manager.importPackage (writePackage (goodPackage)), ImportResult::imported);

    EXPECT_EQ (ldtest::readTree (live()), goodPackageTree);
    EXPECT_FALSE (backup().exists());
    EXPECT_FALSE (scratch().exists());
}

TEST_F (LocalDataManagerTest, ASecondImportCopiesOverTheBackupAndKeepsWhatOnlyTheOlderBackupHad)
{
    ldtest::writeLiveData (live(), "first");
    ASSERT_EQ (manager.importPackage (writePackage (goodPackage)), ImportResult::imported);

    ldtest::writeFile (live().getChildFile ("global.conf"), "<VantrelLabs prefs=\"edited\"/>");
    // The second import copies the edited live folder over the existing backup without clearing it
    // first. Files only the older backup had therefore stay in it.
    ASSERT_EQ (manager.importPackage (writePackage ({ { "global.conf", "third" } }, "third.zip")), ImportResult::imported);

    const auto kept = ldtest::readTree (backup());
    EXPECT_EQ (kept.at ("global.conf"), "<VantrelLabs prefs=\"edited\"/>");   // replaced by the second backup
    EXPECT_EQ (kept.at ("Presets/first.xml"), "<preset name=\"first\"/>");    // only the first backup had it
    EXPECT_EQ (kept.at ("Presets/Drums/kick.xml"), "<preset name=\"kick\"/>");
    EXPECT_EQ (ldtest::readTree (live()), (std::map<juce::String, juce::String> { { "global.conf", "third" } }));
}

TEST_F (LocalDataManagerTest, ALeftoverScratchFolderDoesNotMixIntoTheImport)
{
    // A file left in scratch by an interrupted import.
    ldtest::writeFile (scratch().getChildFile ("stray.conf"), "left by an interrupted import");

    ASSERT_EQ (manager.importPackage (writePackage (goodPackage)), ImportResult::imported);

    // stray.conf must not appear in the live folder afterwards.
    EXPECT_EQ (ldtest::readTree (live()), goodPackageTree);
    EXPECT_FALSE (scratch().exists());
}

TEST_F (LocalDataManagerTest, PackagesThatAreNotOursLeaveEverythingAsItWas)
{
    struct Case
    {
        const char* what;
        std::function<juce::File()> make;
        ImportResult expected;
    };

    // The marker counts only as a top-level file. In the last case the package names "a" both as a
    // file and as a folder, which is noticed only while unpacking, hence unzipFailed rather than
    // invalidPackage.
    const std::vector<Case> cases {
        { "no marker", [&] { return writePackage ({ { "VNL Kavor XQ.conf", "x" } }); }, ImportResult::invalidPackage },
        { "marker in a subfolder (a zip of the folder itself)",
          [&] { return writePackage ({ { "Vantrel Labs/global.conf", "x" } }); }, ImportResult::invalidPackage },
        { "marker as a folder", [&] { return writePackage ({ { "global.conf/", "" }, { "global.conf/x", "x" } }); },
          ImportResult::invalidPackage },
        { "not a zip", [&] { return ldtest::writeFile (outside.getChildFile ("text.zip"), "just some text"); },
          ImportResult::invalidPackage },
        { "no such file", [&] { return outside.getChildFile ("missing.zip"); }, ImportResult::invalidPackage },
        { "a file where the package needs a folder",
          [&] { return writePackage ({ { "global.conf", "x" }, { "a", "file" }, { "a/b", "under a file" } }); },
          ImportResult::unzipFailed },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Deleting the root removes outside and the live data too, so both are rebuilt for each
        // case.
        root.folder.deleteRecursively();
        outside.createDirectory();
        ldtest::writeLiveData (live(), "previous");
        const auto package = c.make();
        // Taken after the package is written, so the package file is part of both snapshots and
        // only the import's own changes can differ.
        const auto before = everything();

        EXPECT_EQ (manager.importPackage (package), c.expected);
        EXPECT_EQ (everything(), before);
    }
}

TEST_F (LocalDataManagerTest, UnsafeEntryNamesAreRefusedBeforeAnythingIsWritten)
{
    // Parent steps, both slash kinds, absolute and drive paths, names made only of dots, and "~"
    // segments must all be refused.
    const char* const names[] = { "../x.conf", "../../x.conf", "Presets/../../x.conf", "..", "a/..",
                                  "..\\x.conf", "Presets\\..\\..\\x.conf", "/tmp/vnl-absolute-entry.conf",
                                  "\\x.conf", "~/x.conf", "C:/x.conf", "C:\\x.conf",
                                  // Dots only: a name no directory listing shows, so it could never be removed.
                                  "...", "Presets/....", ".../x.conf",
                                  // A home folder to JUCE wherever it stands alone.
                                  "Presets/~", "Presets/~root/x.conf", "a/~/x.conf" };

    for (const auto* name : names)
    {
        SCOPED_TRACE (name);
        root.folder.deleteRecursively();
        outside.createDirectory();
        ldtest::writeLiveData (live(), "previous");
        // The hostile entry comes last: nothing of the package may be written at all.
        const auto package = writePackage ({ { "global.conf", "package" }, { name, "escaped" } });
        const auto before = everything();

        EXPECT_EQ (manager.importPackage (package), ImportResult::unsafeEntry);
        EXPECT_EQ (everything(), before);
        // These two paths lie outside the root, so the tree comparison could not see them; they
        // are checked directly.
        EXPECT_FALSE (juce::File ("/tmp/vnl-absolute-entry.conf").exists());
        EXPECT_FALSE (juce::File ("~/x.conf").exists());
    }
}

TEST_F (LocalDataManagerTest, LinkEntriesAreRefused)
{
    const auto target = ldtest::writeFile (outside.getChildFile ("secret.txt"), "outside");
    const auto link = outside.getChildFile ("packing/link.conf");
    link.getParentDirectory().createDirectory();
    ASSERT_TRUE (juce::File::createSymbolicLink (link, target.getFullPathName(), true));

    // The zip builder stores a link as a link entry (its target as content).
    juce::ZipFile::Builder builder;
    builder.addFile (ldtest::writeFile (outside.getChildFile ("packing/global.conf"), "package"), 0, "global.conf");
    // The link is added under the name link.conf, next to a regular marker file.
    builder.addFile (link, 0, "link.conf");
    juce::MemoryOutputStream bytes;
    ASSERT_TRUE (builder.writeToStream (bytes, nullptr));
    const auto package = ldtest::writeFile (outside.getChildFile ("link.zip"), bytes.getMemoryBlock());

    // Confirms that the zip really holds entry 1 as a link; otherwise the refusal below would
    // prove nothing.
    ASSERT_TRUE (juce::ZipFile (package).getEntry (1)->isSymbolicLink);
    ldtest::writeLiveData (live(), "previous");
    const auto before = everything();

    EXPECT_EQ (manager.importPackage (package), ImportResult::unsafeEntry);
    EXPECT_EQ (everything(), before);
}

TEST_F (LocalDataManagerTest, PackagesBeyondTheLimitsAreRefused)
{
    // The "too many entries" case has four entries against 3, and the byte cases go past the 1000
    // limit.
    const LocalDataManager::Limits limits { 1000, 3 };
    const LocalDataManager limited (appData, limits);
    ldtest::writeLiveData (live(), "previous");

    // Compressed, so that the package file itself stays small: the declared sizes must tell.
    const std::vector<std::pair<const char*, std::vector<Entry>>> cases {
        { "one entry above the limit", { { "global.conf", juce::String::repeatedString ("a", 1001) } } },
        { "above the limit only together",
          { { "global.conf", juce::String::repeatedString ("a", 600) }, { "b", juce::String::repeatedString ("b", 401) } } },
        { "far above the limit", { { "global.conf", juce::String::repeatedString ("0", 100000) } } },
        { "too many entries", { { "global.conf", "x" }, { "a", "" }, { "b", "" }, { "c", "" } } },
    };

    for (const auto& [what, entries] : cases)
    {
        SCOPED_TRACE (what);
        // The second argument asks for compression, so the package file stays small while its
        // declared sizes are large.
        const auto package = ldtest::writeFile (outside.getChildFile ("big.zip"), ldtest::makePackage (entries, 9));
        // The file itself is under the byte limit, so only the declared entry sizes can make the
        // import refuse it.
        ASSERT_LT (package.getSize(), limits.maxUnpackedBytes);
        const auto before = everything();

        EXPECT_EQ (limited.importPackage (package), ImportResult::tooLarge);
        EXPECT_EQ (everything(), before);
    }

    // A package file larger than anything it may unpack to is not read at all.
    auto padded = ldtest::makePackage ({ { "global.conf", "x" } });
    // Appending 1000 bytes makes the file larger than 1000, the most it may unpack to, so it is
    // refused before being read.
    padded.append (juce::String::repeatedString (" ", 1000).toRawUTF8(), 1000);
    EXPECT_EQ (limited.importPackage (ldtest::writeFile (outside.getChildFile ("padded.zip"), padded)), ImportResult::tooLarge);
}

TEST_F (LocalDataManagerTest, EachEntryMustUnpackToExactlyItsDeclaredSize)
{
    const LocalDataManager::Limits limits { 1000, 10 };
    const LocalDataManager limited (appData, limits);
    const auto content = juce::String::repeatedString ("0", 200000);

    struct Case
    {
        const char* what;
        juce::uint32 declaredSize;
    };

    // A forged small size must not let 200 kB through a 1000-byte limit; a larger one than the
    // data holds means a damaged archive.
    for (const auto& c : { Case { "understated", 10 }, Case { "overstated", 500 } })
    {
        SCOPED_TRACE (c.what);
        root.folder.deleteRecursively();
        outside.createDirectory();
        ldtest::writeLiveData (live(), "previous");

        // Understated: 200000 real bytes declared as 10. Overstated: the 5 bytes of "short"
        // declared as 500.
        auto zip = ldtest::makePackage ({ { "global.conf", c.declaredSize == 10 ? content : juce::String ("short") } }, 9);
        // These are the standard zip signatures for central directory headers and local file
        // headers; there is one of each for the single entry.
        const auto central = ldtest::findHeaders (zip, 0x02014b50);
        const auto local = ldtest::findHeaders (zip, 0x04034b50);
        ASSERT_EQ (central.size(), 1u);
        ASSERT_EQ (local.size(), 1u);
        // Offset 24 in the central header and offset 22 in the local header hold the entry's
        // uncompressed size; both are forged so that they agree with each other.
        ldtest::setLittleEndianInt (zip, central[0] + 24, c.declaredSize);
        ldtest::setLittleEndianInt (zip, local[0] + 22, c.declaredSize);
        const auto package = ldtest::writeFile (outside.getChildFile ("forged.zip"), zip);
        const auto before = everything();

        // Both declared sizes are within the limits, so the refusal comes while unpacking, as
        // unzipFailed and not tooLarge.
        EXPECT_EQ (limited.importPackage (package), ImportResult::unzipFailed);
        EXPECT_EQ (everything(), before);
    }
}

TEST_F (LocalDataManagerTest, AFailedBackupLeavesTheLiveFolderAsItWas)
{
    ldtest::writeLiveData (live(), "previous");
    // The backup cannot hold the live folder's preset folder: a file of that name is in the way.
    ldtest::writeFile (backup().getChildFile ("Presets"), "in the way");
    const auto before = ldtest::readTree (live());

    EXPECT_EQ (manager.importPackage (writePackage (goodPackage)), ImportResult::backupFailed);
    EXPECT_EQ (ldtest::readTree (live()), before);
    // The file blocking the backup is left untouched.
    EXPECT_EQ (backup().getChildFile ("Presets").loadFileAsString(), "in the way");
    EXPECT_FALSE (scratch().exists());
}

TEST_F (LocalDataManagerTest, AFailedReplacementIsReportedAndTheBackupHoldsThePreviousData)
{
    ldtest::writeLiveData (live(), "previous");
    const auto previous = ldtest::readTree (live());
    const auto package = writePackage (goodPackage);
    // Makes one live file impossible to delete for this scope, so replacing the live folder fails;
    // some systems cannot do this, hence the skip.
    const ldtest::ScopedUndeletable stuck (live().getChildFile ("Presets/previous.xml"));

    if (! stuck.available())
        GTEST_SKIP() << "no way to make a file undeletable here";

    // The backup was completed before the replacement failed, so the previous data survives there.
    EXPECT_EQ (manager.importPackage (package), ImportResult::replaceFailed);
    EXPECT_EQ (ldtest::readTree (backup()), previous);
    EXPECT_FALSE (scratch().exists());
}

TEST_F (LocalDataManagerTest, ImportCopiesNeverFollowLinks)
{
    // A link in the live folder to a folder outside: the backup gets neither the link nor the
    // folder's content, and replacing the live folder removes the link, not what it points to.
    ldtest::writeLiveData (live(), "previous");
    const auto elsewhere = ldtest::writeFile (outside.getChildFile ("elsewhere/keep.txt"), "outside");
    ASSERT_TRUE (juce::File::createSymbolicLink (live().getChildFile ("linked"), elsewhere.getParentDirectory().getFullPathName(), true));

    ASSERT_EQ (manager.importPackage (writePackage (goodPackage)), ImportResult::imported);

    // A dangling link may not report that it exists, so the test also checks that no link was
    // made.
    EXPECT_FALSE (backup().getChildFile ("linked").exists());
    EXPECT_FALSE (backup().getChildFile ("linked").isSymbolicLink());
    // Replacing the live folder removed only the link; the folder it pointed to keeps its content.
    EXPECT_EQ (elsewhere.loadFileAsString(), "outside");
    EXPECT_EQ (ldtest::readTree (live()), goodPackageTree);
}

TEST_F (LocalDataManagerTest, TheBackupTakesNamesLiterally)
{
    // A folder named "~" in the live folder is the user's home to JUCE's getChildFile: its copy
    // must still land in the backup, not in the home folder.
    ldtest::writeLiveData (live(), "previous");
    ldtest::writeFile (juce::File (live().getFullPathName() + "/~/tilde.conf"), "under a tilde");
    const auto home = juce::File ("~");
    // The home folder holds no such file before the import, so the check after it has meaning.
    ASSERT_FALSE (home.getChildFile ("tilde.conf").exists());

    ASSERT_EQ (manager.importPackage (writePackage (goodPackage)), ImportResult::imported);

    EXPECT_EQ (juce::File (backup().getFullPathName() + "/~/tilde.conf").loadFileAsString(), "under a tilde");
    EXPECT_FALSE (home.getChildFile ("tilde.conf").exists());
}

TEST_F (LocalDataManagerTest, ExportPacksEveryFileUncompressedUnderItsRelativePath)
{
    ldtest::writeLiveData (live(), "mine");
    ldtest::writeFile (live().getChildFile ("Presets/Deep/Deeper/bass.xml"), "<preset name=\"bass\"/>");
    // An empty folder has no files, so the export gives it no entry.
    live().getChildFile ("Empty").createDirectory();
    // The lock file instances hold while they write the configuration is no data of the user's.
    ldtest::writeFile (live().getChildFile (ConfigFileGuard::lockFileName), "");
    const auto linkTarget = ldtest::writeFile (outside.getChildFile ("secret.txt"), "outside");
    // A link in the live folder is neither packed as a link nor followed.
    ASSERT_TRUE (juce::File::createSymbolicLink (live().getChildFile ("link.conf"), linkTarget.getFullPathName(), true));
    const auto target = outside.getChildFile ("export.zip");

    ASSERT_EQ (manager.exportPackage (target), ExportResult::exported);

    juce::ZipFile zip (target);
    juce::StringArray names;

    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry (i);
        names.add (entry->filename);
        EXPECT_FALSE (entry->isSymbolicLink) << entry->filename;
    }

    // A case-sensitive sort puts upper-case names first, hence "VNL Kavor XQ.conf" before
    // "global.conf".
    names.sort (false);
    EXPECT_EQ (names, juce::StringArray ({ "Presets/Deep/Deeper/bass.xml", "Presets/mine.xml", "VNL Kavor XQ.conf", "global.conf" }));

    // Stored: compression method 0 in every local header.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (target.loadFileAsData (bytes));

    // The compression method is the short at offset 8 of each local header.
    for (auto offset : ldtest::findHeaders (bytes, 0x04034b50))
        EXPECT_EQ (juce::ByteOrder::littleEndianShort (static_cast<const char*> (bytes.getData()) + offset + 8), 0);
}

TEST_F (LocalDataManagerTest, AFolderHoldingOnlyTheMarkerGivesOneEntry)
{
    // Only the marker file, so the package holds exactly one entry.
    ldtest::writeFile (live().getChildFile ("global.conf"), "prefs");
    const auto target = outside.getChildFile ("one.zip");

    ASSERT_EQ (manager.exportPackage (target), ExportResult::exported);
    EXPECT_EQ (juce::ZipFile (target).getNumEntries(), 1);
}

TEST_F (LocalDataManagerTest, ExportRoundTripsThroughDeleteAndImport)
{
    ldtest::writeLiveData (live(), "mine");
    ldtest::writeFile (live().getChildFile ("Presets/Deep/bass.xml"), "<preset name=\"bass\"/>");
    const auto original = ldtest::readTree (live());
    const auto target = outside.getChildFile ("round trip.zip");

    ASSERT_EQ (manager.exportPackage (target), ExportResult::exported);
    // Deleting removes the whole live folder, and the import then rebuilds it from the exported
    // package alone.
    ASSERT_TRUE (manager.deleteLocalData());
    EXPECT_FALSE (live().exists());
    ASSERT_EQ (manager.importPackage (target), ImportResult::imported);

    EXPECT_EQ (ldtest::readTree (live()), original);
}

TEST_F (LocalDataManagerTest, ExportWithoutTheMarkerWritesNothing)
{
    // A folder without global.conf counts as having no local data, so nothing is written.
    ldtest::writeFile (live().getChildFile ("VNL Kavor XQ.conf"), "conf");
    const auto target = outside.getChildFile ("none.zip");

    EXPECT_EQ (manager.exportPackage (target), ExportResult::noLocalData);
    EXPECT_FALSE (target.exists());
    EXPECT_FALSE (LocalDataManager (root.folder.getChildFile ("empty")).hasLocalData());
}

TEST_F (LocalDataManagerTest, ExportReplacesAnExistingFileOnlyWithACompletePackage)
{
    ldtest::writeLiveData (live(), "mine");
    const auto target = ldtest::writeFile (outside.getChildFile ("existing.zip"), juce::String::repeatedString ("old ", 10000));

    ASSERT_EQ (manager.exportPackage (target), ExportResult::exported);
    // Three entries: the files writeLiveData made (global.conf, VNL Kavor XQ.conf and
    // Presets/mine.xml).
    EXPECT_EQ (juce::ZipFile (target).getNumEntries(), 3);
    // Only existing.zip remains in outside, so the package was written elsewhere first and then
    // put in place.
    EXPECT_EQ (outside.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "no temporary file left";

    // When the new package cannot be put in place, the old file stays as it was.
    const auto before = target.loadFileAsString();
    const ldtest::ScopedUndeletable stuck (target);

    if (! stuck.available())
        GTEST_SKIP() << "no way to make a file undeletable here";

    // Changes the live data so that the new package would differ from the file it cannot replace.
    ldtest::writeFile (live().getChildFile ("more.conf"), "more");
    EXPECT_EQ (manager.exportPackage (target), ExportResult::writeFailed);
    EXPECT_EQ (target.loadFileAsString(), before);
}

TEST_F (LocalDataManagerTest, ExportFailuresAreReported)
{
    ldtest::writeLiveData (live(), "mine");

    // Into a folder that does not exist, and onto a folder.
    EXPECT_EQ (manager.exportPackage (outside.getChildFile ("missing/export.zip")), ExportResult::writeFailed);
    // folder.zip is a folder with a file in it; exporting onto it must fail and keep that file.
    ldtest::writeFile (outside.getChildFile ("folder.zip/inside.txt"), "kept");
    EXPECT_EQ (manager.exportPackage (outside.getChildFile ("folder.zip")), ExportResult::writeFailed);
    EXPECT_EQ (outside.getChildFile ("folder.zip/inside.txt").loadFileAsString(), "kept");
}

TEST_F (LocalDataManagerTest, ExportClearsALeftoverScratchFolder)
{
    ldtest::writeLiveData (live(), "mine");
    ldtest::writeFile (scratch().getChildFile ("stray.conf"), "left over");

    ASSERT_EQ (manager.exportPackage (outside.getChildFile ("export.zip")), ExportResult::exported);
    EXPECT_FALSE (scratch().exists());
}

TEST_F (LocalDataManagerTest, DeleteRemovesTheFolderButNothingALinkPointsTo)
{
    ldtest::writeLiveData (live(), "mine");
    const auto elsewhere = ldtest::writeFile (outside.getChildFile ("elsewhere/keep.txt"), "outside");
    ASSERT_TRUE (juce::File::createSymbolicLink (live().getChildFile ("linked"), elsewhere.getParentDirectory().getFullPathName(), true));

    // Deleting removes the link itself, not the folder it points to.
    EXPECT_TRUE (manager.deleteLocalData());
    EXPECT_FALSE (live().exists());
    EXPECT_EQ (elsewhere.loadFileAsString(), "outside");
    // A second call, with nothing left to delete, still reports success.
    EXPECT_TRUE (manager.deleteLocalData()) << "nothing to delete is no failure";
}

TEST_F (LocalDataManagerTest, AFailedDeletionIsReported)
{
    ldtest::writeLiveData (live(), "mine");
    const ldtest::ScopedUndeletable stuck (live().getChildFile ("Presets/mine.xml"));

    if (! stuck.available())
        GTEST_SKIP() << "no way to make a file undeletable here";

    EXPECT_FALSE (manager.deleteLocalData());
}

TEST_F (LocalDataManagerTest, ShowOpensTheLiveFolderOnlyWhenItExists)
{
    juce::Array<juce::File> opened;
    const auto opener = [&opened] (const juce::File& folder) { opened.add (folder); return true; };

    // While the live folder is absent, the opener is never called and the result is false.
    EXPECT_FALSE (manager.showLocalData (opener));
    EXPECT_TRUE (opened.isEmpty());

    live().createDirectory();
    EXPECT_TRUE (manager.showLocalData (opener));
    EXPECT_EQ (opened, juce::Array<juce::File> { live() });
}
