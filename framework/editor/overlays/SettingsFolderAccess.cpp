/*
 * Checks that a folder takes new files by creating and deleting a probe file, gives the owner's
 * write permission back through the whole tree when that check fails, and reports a folder that
 * stays unwritable. ensureWritable drives probeFolder and addOwnerWritePermission. warnNotWritable
 * goes through one function-local warner, which by default shows an alert box and opens the
 * folder; ScopedWarnerForTests swaps that warner out and restores it.
 */
#include "framework/editor/overlays/SettingsFolderAccess.h"

#include "framework/editor/DesktopOpener.h"
#include "framework/editor/overlays/FilePermissions.h"
#include "framework/processor/VantrelLabsAudioProcessor.h"

namespace
{
    bool probeFolder (const juce::File& folder)
    {
        const auto probe = folder.getChildFile (SettingsFolderAccess::probeName);

        // A probe left behind (a crash between creating and deleting it) is cleared first. It
        // proves nothing: only a file made now shows that the folder takes new files.
        if (probe.existsAsFile() && ! probe.isSymbolicLink())
            probe.deleteFile();

        // A missing folder is created; if that fails, the check fails without writing a probe.
        if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
            return false;

        if (! FilePermissions::createNewFile (probe))
            return false;

        // The probe is removed again once it has shown that the folder is writable.
        probe.deleteFile();
        return true;
    }

    void showWarning (const juce::MessageBoxOptions& options, const juce::File& folder)
    {
        // The box has no callback; its single button only closes it.
        juce::AlertWindow::showAsync (options, nullptr);
        DesktopOpener::openFolder (folder);
    }

    SettingsFolderAccess::Warner& currentWarner()
    {
        // Created on first use, with showWarning as the default.
        static SettingsFolderAccess::Warner warner { showWarning };
        return warner;
    }
}

namespace SettingsFolderAccess
{
    bool ensureWritable (const juce::File& folder)
    {
        // An existing folder without write access is repaired before the first probe. A failed
        // probe repairs once more and probes a second time, with no further retry.
        if (folder.exists() && ! folder.hasWriteAccess())
            addOwnerWritePermission (folder);

        if (probeFolder (folder))
            return true;

        addOwnerWritePermission (folder);
        return probeFolder (folder);
    }

    void addOwnerWritePermission (const juce::File& path)
    {
        // Recursion stops at a path whose permission cannot be added and at anything that is not a
        // folder. Children are listed one level at a time and recursion descends into each.
        if (! FilePermissions::addOwnerWrite (path) || ! path.isDirectory())
            return;

        for (const auto& child : path.findChildFiles (juce::File::findFilesAndDirectories, false, "*",
                                                      juce::File::FollowSymlinks::no))
            addOwnerWritePermission (child);
    }

    juce::MessageBoxOptions makeWarningOptions (const juce::File& folder)
    {
        return juce::MessageBoxOptions()
            .withIconType (juce::MessageBoxIconType::WarningIcon)
            .withTitle (VantrelLabsAudioProcessor::productName)
            .withMessage ("Can't get write access to config directory: " + folder.getFullPathName() + "\n"
                          + "Please verify the access rights for your computer user.")
            .withButton ("OK");
    }

    void warnNotWritable (const juce::File& folder)
    {
        // A null warner, which a test may install, makes the warning a no-op.
        if (currentWarner() != nullptr)
            currentWarner() (makeWarningOptions (folder), folder);
    }

    ScopedWarnerForTests::ScopedWarnerForTests (Warner replacement)
        : previous (std::move (currentWarner()))
    {
        currentWarner() = std::move (replacement);
    }

    ScopedWarnerForTests::~ScopedWarnerForTests()
    {
        currentWarner() = std::move (previous);
    }
}
