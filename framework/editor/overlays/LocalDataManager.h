#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/**
    The maker's data folder as a whole ("Vantrel Labs" under the application-data folder: the
    shared preferences, every product's configuration and presets): packed into a zip file,
    replaced by such a package, deleted, or shown in the file manager. Every operation acts on
    all of the maker's products at once and reads the folders afresh; nothing is cached.

    A package comes from outside, so unpacking trusts none of it: every entry must land inside
    the scratch folder as a plain file or folder (no absolute path, no "..", no link), the
    entries must fit the limits before anything is written, and each entry must unpack to
    exactly the size it declares. The live folder is only replaced once the package is fully
    unpacked, holds the marker file at its top, and the previous folder is safely copied aside.
    Copies never follow links.

    Message thread only; no lock is taken (other instances may write into the folder meanwhile).
*/
class LocalDataManager
{
public:
    enum class ImportResult
    {
        imported,        // the package replaced the live folder; the previous one is in the backup folder
        invalidPackage,  // no zip entries, or no marker file at the package's top: nothing changed
        unzipFailed,     // an entry could not be unpacked (or the scratch folder not be prepared): nothing changed
        unsafeEntry,     // an entry would land outside the folder or is a link: refused, nothing written
        tooLarge,        // more entries or bytes than local data can hold: refused, nothing written
        backupFailed,    // the live folder could not be copied aside, so it was left as it was
        replaceFailed    // the live folder could not be replaced completely; the backup holds the previous one
    };

    enum class ExportResult
    {
        exported,
        noLocalData,  // the live folder has no marker file
        writeFailed   // the package could not be written; an older file of that name is unchanged
    };

    /** Bounds on what a package may unpack to. The folder holds small text files (each read at
        most up to 16 MB), so the defaults leave plenty of room for any real package. */
    struct Limits
    {
        juce::int64 maxUnpackedBytes = 256 * 1024 * 1024;
        int maxEntries = 10000;
    };

    /** Opens a folder in the system's file manager; false when it could not. */
    using FolderOpener = std::function<bool (const juce::File&)>;

    /** The folders live under applicationDataFolder (the user's, by default). */
    explicit LocalDataManager (const juce::File& applicationDataFolder = getDefaultApplicationDataFolder());
    LocalDataManager (const juce::File& applicationDataFolder, Limits limits);

    static juce::File getDefaultApplicationDataFolder();

    /** The marker of a package and of a live folder: the shared preferences file at the top. */
    static const juce::String markerFileName;

    /** "Vantrel Labs.old": the folder an import keeps the replaced data in. */
    static juce::String getBackupFolderName();

    juce::File getLiveFolder() const;     // "Vantrel Labs"
    juce::File getScratchFolder() const;  // "Vantrel Labs.temp": a package is unpacked here first
    juce::File getBackupFolder() const;   // "Vantrel Labs.old": the folder an import replaced

    const Limits& getLimits() const noexcept   { return limits; }

    /** The live folder holds the marker (as anything: a folder counts, as it always has). */
    bool hasLocalData() const;

    /** Unpacks the package into the (emptied) scratch folder and, when it is a valid package,
        copies the live folder into the backup folder (files of the same name replaced, others
        kept), then replaces the live folder with the package's content. A missing live folder
        needs no backup. The scratch folder is gone afterwards in every case. */
    ImportResult importPackage (const juce::File& package) const;

    /** Packs every file below the live folder (links left out), uncompressed, under its path
        relative to the folder. The package is written beside the target and only then replaces
        it, so a failed export never costs an existing file. Clears a leftover scratch folder. */
    ExportResult exportPackage (const juce::File& target) const;

    /** Deletes the live folder and everything in it (links are removed, never followed). True
        when the folder is gone. */
    bool deleteLocalData() const;

    /** Opens the live folder with opener when it exists; false (and nothing opened) otherwise. */
    bool showLocalData (const FolderOpener& opener = openInFileManager) const;

    /** The system's default action for a folder: the file manager (never through a shell). */
    static bool openInFileManager (const juce::File& folder);

private:
    juce::File applicationDataFolder;
    Limits limits;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LocalDataManager)
};
