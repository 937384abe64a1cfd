#pragma once

#include <juce_core/juce_core.h>

/**
    The two file-system steps of the settings folder check that differ between platforms.
    FilePermissionsLinux.cpp works with POSIX modes, FilePermissionsWindows.cpp with the
    read-only attribute; the build picks one.
*/
namespace FilePermissions
{
    /** Creates file only when nothing of that name exists yet; true when this call made it. */
    bool createNewFile (const juce::File& file);

    /** Gives the owner write access to path itself (not to what is below it). False when path
        is missing or a link (a symbolic link or, on Windows, any reparse point), which is left
        as it is and must not be followed. */
    bool addOwnerWrite (const juce::File& path);
}
