/*
 * POSIX versions: the file is created exclusively with owner-only mode 0600. Write access is
 * checked with lstat, so a symbolic link is refused, not followed.
 */
#include "framework/editor/overlays/FilePermissions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FilePermissions
{
    bool createNewFile (const juce::File& file)
    {
        // O_EXCL makes creation fail when any entry of that name already exists.
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);

        if (fd < 0)
            return false;

        ::close (fd);
        return true;
    }

    bool addOwnerWrite (const juce::File& path)
    {
        struct stat info;

        if (::lstat (path.getFullPathName().toRawUTF8(), &info) != 0 || S_ISLNK (info.st_mode))
            return false;

        if ((info.st_mode & S_IWUSR) == 0)
            ::chmod (path.getFullPathName().toRawUTF8(), (info.st_mode & 07777) | S_IWUSR);

        return true;
    }
}
