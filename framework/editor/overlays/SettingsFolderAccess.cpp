#include "framework/editor/overlays/SettingsFolderAccess.h"

#include "framework/processor/VantrelLabsAudioProcessor.h"

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
    /** Creates probe only when it does not exist yet; true when this call made it. */
    bool createFreshFile (const juce::File& probe)
    {
       #if JUCE_LINUX || JUCE_BSD || JUCE_MAC
        const int fd = ::open (probe.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);

        if (fd < 0)
            return false;

        ::close (fd);
        return true;
       #else
        return ! probe.exists() && probe.create().wasOk() && probe.existsAsFile();
       #endif
    }

    bool probeFolder (const juce::File& folder)
    {
        const auto probe = folder.getChildFile (SettingsFolderAccess::probeName);

        // A probe left behind (a crash between creating and deleting it) is cleared first. It
        // proves nothing: only a file made now shows that the folder takes new files.
        if (probe.existsAsFile() && ! probe.isSymbolicLink())
            probe.deleteFile();

        if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
            return false;

        if (! createFreshFile (probe))
            return false;

        probe.deleteFile();
        return true;
    }

    void openInFileManager (const juce::File& folder)
    {
       #if JUCE_LINUX || JUCE_BSD
        // Started without a shell, the path as one argument: JUCE's own reveal hands the path to
        // /bin/sh inside double quotes.
        juce::ChildProcess opener;
        opener.start (juce::StringArray { "xdg-open", folder.getFullPathName() }, 0);
       #else
        folder.revealToUser();
       #endif
    }

    void showWarning (const juce::MessageBoxOptions& options, const juce::File& folder)
    {
        juce::AlertWindow::showAsync (options, nullptr);
        openInFileManager (folder);
    }

    SettingsFolderAccess::Warner& currentWarner()
    {
        static SettingsFolderAccess::Warner warner { showWarning };
        return warner;
    }
}

namespace SettingsFolderAccess
{
    bool ensureWritable (const juce::File& folder)
    {
        if (folder.exists() && ! folder.hasWriteAccess())
            addOwnerWritePermission (folder);

        if (probeFolder (folder))
            return true;

        addOwnerWritePermission (folder);
        return probeFolder (folder);
    }

    void addOwnerWritePermission (const juce::File& path)
    {
       #if JUCE_LINUX || JUCE_BSD || JUCE_MAC
        struct stat info;

        if (::lstat (path.getFullPathName().toRawUTF8(), &info) != 0 || S_ISLNK (info.st_mode))
            return;

        if ((info.st_mode & S_IWUSR) == 0)
            ::chmod (path.getFullPathName().toRawUTF8(), (info.st_mode & 07777) | S_IWUSR);

        if (S_ISDIR (info.st_mode))
            for (const auto& child : path.findChildFiles (juce::File::findFilesAndDirectories, false, "*",
                                                          juce::File::FollowSymlinks::no))
                addOwnerWritePermission (child);
       #else
        path.setReadOnly (false, true);
       #endif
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
