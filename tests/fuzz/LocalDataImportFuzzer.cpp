// The local data import of the settings dialog: a zip package chosen by the user replaces the
// maker's data folder.
//
// Input: the first byte chooses the form of the rest. Even: the rest is the package file itself
// (any bytes: the zip reader and every check behind it). Odd: the rest lists entries that the
// zip builder packs, so names and contents reach the checks in a well-formed archive: records
// separated by a zero byte, each a name, a line feed and the content; a name starting with '@'
// becomes a link entry; bit 1 of the first byte compresses the entries.
//
// Nothing is thrown; nothing is written outside the data folder and its backup (the scratch
// folder is gone afterwards); an import that is not reported as done leaves the data folder as
// it was, a backup failure leaves it and its backup alone, and a done import leaves the marker
// file in the data folder and the previous folder in the backup.

#include "FuzzSupport.h"

#include "framework/editor/overlays/LocalDataManager.h"

#include <map>
#include <string>

namespace
{
    using ImportResult = LocalDataManager::ImportResult;
    using Tree = std::map<juce::String, std::string>;

    /** Small bounds keep every input fast; the checks behind them are the same at any size. */
    const LocalDataManager::Limits limits { 1 << 20, 64 };

    juce::File getApplicationDataFolder()   { return fuzzsupport::getHome().getChildFile ("appdata"); }
    juce::File getPackageFile()             { return fuzzsupport::getHome().getChildFile ("package.zip"); }
    juce::File getStagingFolder()           { return fuzzsupport::getHome().getChildFile ("staging"); }

    Tree readTree (const juce::File& folder)
    {
        Tree tree;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles,
                                                                juce::File::FollowSymlinks::no))
        {
            const auto& file = entry.getFile();
            juce::MemoryBlock bytes;

            if (! file.isSymbolicLink() && ! file.loadFileAsData (bytes))
                fuzzsupport::fail ("cannot read " + file.getFullPathName());

            tree[file.getRelativePathFrom (folder)]
                = file.isSymbolicLink() ? std::string ("-> link")
                  : bytes.isEmpty()     ? std::string()
                                        : std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
        }

        return tree;
    }

    void writeFile (const juce::File& file, const juce::String& text)
    {
        if (! file.getParentDirectory().createDirectory() || ! file.replaceWithText (text))
            fuzzsupport::fail ("cannot write " + file.getFullPathName());
    }

    /** The data folder every input replaces: a preferences file, a configuration, a preset folder. */
    void writeLiveFolder (const juce::File& live)
    {
        writeFile (live.getChildFile (LocalDataManager::markerFileName), "<VantrelLabs/>");
        writeFile (live.getChildFile ("VNL Kavor XQ.conf"), "<VantrelLabs><presets/></VantrelLabs>");
        writeFile (live.getChildFile ("Presets/Bus.xml"), "<preset/>");
    }

    /** Packs the records of an odd first byte into the package file. */
    void buildPackage (const std::uint8_t* data, size_t size, bool compressed)
    {
        juce::ZipFile::Builder builder;
        const auto staging = getStagingFolder();
        int links = 0;
        size_t start = 0;

        while (start < size)
        {
            auto end = start;

            while (end < size && data[end] != 0)
                ++end;

            const auto record = fuzzsupport::toText (data + start, end - start);
            start = end + 1;
            const auto name = record.upToFirstOccurrenceOf ("\n", false, false);
            const auto content = record.fromFirstOccurrenceOf ("\n", false, false);

            if (name.isEmpty())
                continue;  // the builder takes no nameless entry (the raw form covers those)

            if (name.startsWithChar ('@'))
            {
                // The builder stores a link as a link entry when the file it packs is one (and
                // reads what it points to, so the link points to a file of the staging folder).
                const auto target = staging.getChildFile ("target" + juce::String (links));
                const auto link = staging.getChildFile ("link" + juce::String (links++));

                if (staging.createDirectory() && target.replaceWithText (content)
                    && juce::File::createSymbolicLink (link, target.getFileName(), true))
                    builder.addFile (link, 0, name.substring (1));
            }
            else
            {
                builder.addEntry (new juce::MemoryInputStream (content.toRawUTF8(), content.getNumBytesAsUTF8(), true),
                                  compressed ? 9 : 0, name, juce::Time (2020, 0, 1, 0, 0));
            }

        }

        juce::FileOutputStream out (getPackageFile());

        if (out.failedToOpen() || ! builder.writeToStream (out, nullptr))
            fuzzsupport::fail ("cannot build the package");

        out.flush();
        staging.deleteRecursively();
    }

    void writePackage (const std::uint8_t* data, size_t size)
    {
        getPackageFile().deleteFile();

        if (size > 0 && (data[0] & 1) != 0)
            buildPackage (data + 1, size - 1, (data[0] & 2) != 0);
        else if (size > 1 && ! getPackageFile().replaceWithData (data + 1, size - 1))
            fuzzsupport::fail ("cannot write the package");
    }

    /** Every file and folder under HOME is the package, the data folder, the backup or inside
        one of them. The scratch folder must be gone. */
    void checkNothingElseWritten (const LocalDataManager& manager)
    {
        const auto home = fuzzsupport::getHome();
        const juce::File allowed[] = { manager.getLiveFolder(), manager.getBackupFolder() };

        for (const auto& entry : juce::RangedDirectoryIterator (home, true, "*", juce::File::findFilesAndDirectories,
                                                                juce::File::FollowSymlinks::no))
        {
            const auto& file = entry.getFile();

            if (file == getPackageFile() || file == getApplicationDataFolder())
                continue;

            // The temporary profile's own folders, made before any input.
            if (file == fuzzsupport::getDataFolder() || file == fuzzsupport::getDataFolder().getParentDirectory())
                continue;

            bool inside = false;

            for (const auto& folder : allowed)
                inside = inside || file == folder || file.isAChildOf (folder);

            if (! inside)
                fuzzsupport::fail ("file written outside the data folder: " + file.getFullPathName());
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    fuzzsupport::initialise();

    const auto appData = getApplicationDataFolder();
    appData.deleteRecursively();
    getStagingFolder().deleteRecursively();

    const LocalDataManager manager (appData, limits);
    writeLiveFolder (manager.getLiveFolder());
    writeFile (manager.getBackupFolder().getChildFile ("older.conf"), "older");
    const auto live = readTree (manager.getLiveFolder());
    const auto backup = readTree (manager.getBackupFolder());

    writePackage (data, size);

    ImportResult result = ImportResult::unzipFailed;

    try
    {
        result = manager.importPackage (getPackageFile());
    }
    catch (...)
    {
        fuzzsupport::fail ("the import threw");
    }

    checkNothingElseWritten (manager);
    fuzzsupport::check (! manager.getScratchFolder().exists(), "the scratch folder is left behind");

    switch (result)
    {
        case ImportResult::imported:
        {
            fuzzsupport::check (manager.getLiveFolder().getChildFile (LocalDataManager::markerFileName).existsAsFile(),
                                "an imported folder without the marker");
            auto kept = readTree (manager.getBackupFolder());

            for (const auto& [name, bytes] : live)
                fuzzsupport::check (kept.count (name) == 1 && kept[name] == bytes, "the previous data is not in the backup");

            fuzzsupport::check (kept.count ("older.conf") == 1, "the older backup lost a file");
            break;
        }

        case ImportResult::replaceFailed:
            fuzzsupport::fail ("the live folder could not be replaced in a temporary profile");

        case ImportResult::backupFailed:
        case ImportResult::invalidPackage:
        case ImportResult::unzipFailed:
        case ImportResult::unsafeEntry:
        case ImportResult::tooLarge:
        default:
            fuzzsupport::check (readTree (manager.getLiveFolder()) == live, "a refused import changed the data folder");
            fuzzsupport::check (result == ImportResult::backupFailed || readTree (manager.getBackupFolder()) == backup,
                                "a refused import changed the backup");
            break;
    }

    return 0;
}
