#include "framework/editor/overlays/LocalDataManager.h"

#include "framework/editor/DesktopOpener.h"
#include "framework/params/ConfigFile.h"
#include "framework/params/ConfigFileGuard.h"
#include "framework/processor/VantrelLabsAudioProcessor.h"

#include <memory>

const juce::String LocalDataManager::markerFileName (VantrelLabsAudioProcessor::preferencesFileName);

namespace
{
    /** The data folder's own name, as the configuration code names it. */
    juce::String liveFolderName()
    {
        return juce::File (getConfigFilePath ({})).getFileName();
    }

    /** Where a package entry belongs below folder, or a default File when the name may not be
        unpacked at all: absolute paths (also "~" and drive letters, which JUCE or Windows would
        take as absolute), any step of two or more dots and any step starting with '~'. Both separators count, as zip tools
        write either. Empty and "." steps are dropped. folder itself is returned for a name with no step left. */
    juce::File placeEntry (const juce::File& folder, const juce::String& entryName)
    {
        const auto path = entryName.replaceCharacter ('\\', '/');

        if (path.startsWithChar ('/') || path.startsWithChar ('~') || (path.length() > 1 && path[1] == ':'))
            return {};

        juce::StringArray steps;
        steps.addTokens (path, "/", {});
        steps.removeEmptyStrings (false);
        steps.removeString (".");

        // ".." climbs; longer runs of dots ("...") are names the file system takes but JUCE's
        // directory listing never shows, so such a file could neither be copied nor deleted
        // (the scratch folder would stay behind and block every later import). A name starting
        // with '~' is a home folder to JUCE wherever it is given alone ("~" or "~user").
        for (const auto& step : steps)
            if (step.containsOnly (".") || step.startsWithChar ('~'))
                return {};

        if (steps.isEmpty())
            return folder;

        const auto place = folder.getChildFile (steps.joinIntoString ("/"));
        return place.isAChildOf (folder) ? place : juce::File();
    }

    bool isFolderEntry (const juce::String& entryName)
    {
        return entryName.endsWithChar ('/') || entryName.endsWithChar ('\\');
    }

    /** Every entry checked before anything is written: places, links and the limits. The
        declared sizes are only a first bound; unpackEntry holds each entry to its own. */
    LocalDataManager::ImportResult checkEntries (const juce::ZipFile& zip, const juce::File& folder,
                                                 const LocalDataManager::Limits& limits)
    {
        if (zip.getNumEntries() > limits.maxEntries)
            return LocalDataManager::ImportResult::tooLarge;

        juce::int64 total = 0;

        for (int i = 0; i < zip.getNumEntries(); ++i)
        {
            const auto* entry = zip.getEntry (i);

            if (entry->isSymbolicLink || placeEntry (folder, entry->filename) == juce::File())
                return LocalDataManager::ImportResult::unsafeEntry;

            total += entry->uncompressedSize;

            if (total > limits.maxUnpackedBytes)
                return LocalDataManager::ImportResult::tooLarge;
        }

        return LocalDataManager::ImportResult::imported;
    }

    /** One entry into its place; the bytes must come out exactly as many as declared (more means
        a forged header, fewer a damaged archive). A file of the same name is replaced. */
    bool unpackEntry (juce::ZipFile& zip, int index, const juce::File& folder)
    {
        const auto& entry = *zip.getEntry (index);
        const auto place = placeEntry (folder, entry.filename);

        if (isFolderEntry (entry.filename) || place == folder)
            return place.createDirectory().wasOk();

        if (! place.getParentDirectory().createDirectory().wasOk() || place.isDirectory() || ! place.deleteFile())
            return false;

        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (index));

        if (in == nullptr)
            return false;

        juce::FileOutputStream out (place);

        if (out.failedToOpen())
            return false;

        const auto written = out.writeFromInputStream (*in, entry.uncompressedSize + 1);
        out.flush();
        return written == entry.uncompressedSize && out.getStatus().wasOk();
    }

    /** The file called name inside folder, taken literally: getChildFile would read a name
        starting with '~' as a home folder ("~" is the user's, "~root" root's). */
    juce::File literalChild (const juce::File& folder, const juce::String& name)
    {
        return juce::File (juce::File::addTrailingSeparator (folder.getFullPathName()) + name);
    }

    /** Copies the folder's files and folders into target (created when missing), replacing files
        of the same name and keeping the rest of target. Links are left out and never followed,
        neither in the source nor in the target. False when anything could not be copied. */
    bool copyFolder (const juce::File& source, const juce::File& target)
    {
        if (! source.isDirectory() || source.isSymbolicLink() || target.isSymbolicLink()
            || ! target.createDirectory().wasOk())
            return false;

        bool copied = true;

        for (const auto& entry : juce::RangedDirectoryIterator (source, false, "*", juce::File::findFilesAndDirectories,
                                                                juce::File::FollowSymlinks::no))
        {
            const auto& file = entry.getFile();

            if (file.isSymbolicLink())
                continue;

            const auto copy = literalChild (target, file.getFileName());

            if (file.isDirectory())
                copied = copyFolder (file, copy) && copied;
            else
                copied = ! copy.isDirectory() && file.copyFileTo (copy) && copied;
        }

        return copied;
    }

    /** The builder's archive into file; true only when every byte reached it. */
    bool writePackage (const juce::ZipFile::Builder& builder, const juce::File& file)
    {
        juce::FileOutputStream out (file, 16384);

        if (out.failedToOpen() || ! builder.writeToStream (out, nullptr))
            return false;

        out.flush();
        return out.getStatus().wasOk();
    }

    /** The files below folder, at any depth, links left out (and not entered), and the lock file
        that instances use while they write the configuration (it belongs to no package). */
    void collectFiles (const juce::File& folder, juce::Array<juce::File>& files)
    {
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories,
                                                                juce::File::FollowSymlinks::no))
        {
            const auto& file = entry.getFile();

            if (file.isSymbolicLink())
                continue;

            if (file.isDirectory())
                collectFiles (file, files);
            else if (file.getFileName() != ConfigFileGuard::lockFileName)
                files.add (file);
        }
    }
}

LocalDataManager::LocalDataManager (const juce::File& folder)
    : LocalDataManager (folder, Limits())
{
}

LocalDataManager::LocalDataManager (const juce::File& folder, Limits limitsToUse)
    : applicationDataFolder (folder), limits (limitsToUse)
{
}

juce::File LocalDataManager::getDefaultApplicationDataFolder()
{
    return juce::File (getConfigFilePath ({})).getParentDirectory();
}

juce::File LocalDataManager::getLiveFolder() const     { return applicationDataFolder.getChildFile (liveFolderName()); }
juce::File LocalDataManager::getScratchFolder() const  { return applicationDataFolder.getChildFile (liveFolderName() + ".temp"); }
juce::File LocalDataManager::getBackupFolder() const   { return applicationDataFolder.getChildFile (getBackupFolderName()); }

juce::String LocalDataManager::getBackupFolderName()
{
    return liveFolderName() + ".old";
}

bool LocalDataManager::hasLocalData() const
{
    return getLiveFolder().getChildFile (markerFileName).exists();
}

LocalDataManager::ImportResult LocalDataManager::importPackage (const juce::File& package) const
{
    // Stored uncompressed, a package is about as large as what it unpacks to: a far larger file
    // is not one of ours (and the zip reader would load much of it into memory).
    if (package.getSize() > limits.maxUnpackedBytes)
        return ImportResult::tooLarge;

    juce::ZipFile zip (package);

    if (zip.getNumEntries() == 0)
        return ImportResult::invalidPackage;

    const auto scratch = getScratchFolder();
    auto result = checkEntries (zip, scratch, limits);

    if (result != ImportResult::imported)
        return result;

    // A scratch folder left by an interrupted import must not mix into this package.
    if (! scratch.deleteRecursively() || ! scratch.createDirectory().wasOk())
    {
        scratch.deleteRecursively();
        return ImportResult::unzipFailed;
    }

    for (int i = 0; i < zip.getNumEntries() && result == ImportResult::imported; ++i)
        if (! unpackEntry (zip, i, scratch))
            result = ImportResult::unzipFailed;

    if (result == ImportResult::imported && ! scratch.getChildFile (markerFileName).existsAsFile())
        result = ImportResult::invalidPackage;

    if (result == ImportResult::imported)
    {
        const auto live = getLiveFolder();

        // The previous data must be safe in the backup before the live folder goes.
        if (live.exists() && ! copyFolder (live, getBackupFolder()))
            result = ImportResult::backupFailed;
        else if (! live.deleteRecursively() || ! copyFolder (scratch, live))
            result = ImportResult::replaceFailed;
    }

    scratch.deleteRecursively();
    return result;
}

LocalDataManager::ExportResult LocalDataManager::exportPackage (const juce::File& target) const
{
    const auto live = getLiveFolder();

    if (! hasLocalData())
        return ExportResult::noLocalData;

    juce::Array<juce::File> files;
    collectFiles (live, files);

    juce::ZipFile::Builder builder;

    for (const auto& file : files)
        builder.addFile (file, 0, file.getRelativePathFrom (live).replaceCharacter ('\\', '/'));

    // Written beside the target first: an existing package is replaced only by a complete one.
    juce::TemporaryFile written (target);
    const auto result = writePackage (builder, written.getFile()) && written.overwriteTargetFileWithTemporary()
                            ? ExportResult::exported
                            : ExportResult::writeFailed;

    getScratchFolder().deleteRecursively();
    return result;
}

bool LocalDataManager::deleteLocalData() const
{
    const auto live = getLiveFolder();
    live.deleteRecursively();
    return ! live.exists();
}

bool LocalDataManager::showLocalData (const FolderOpener& opener) const
{
    const auto live = getLiveFolder();
    return live.isDirectory() && opener != nullptr && opener (live);
}

bool LocalDataManager::openInFileManager (const juce::File& folder)
{
    return DesktopOpener::openFolder (folder);
}
