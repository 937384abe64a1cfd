/*
 * Windows versions: CREATE_NEW creates the file only when none of that name exists, and the
 * read-only attribute stands in for owner write access.
 */
#include "framework/editor/overlays/FilePermissions.h"

#include <windows.h>

namespace FilePermissions
{
    bool createNewFile (const juce::File& file)
    {
        const auto handle = CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_WRITE, 0, nullptr,
                                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);

        if (handle == INVALID_HANDLE_VALUE)
            return false;

        CloseHandle (handle);
        return true;
    }

    bool addOwnerWrite (const juce::File& path)
    {
        const auto name = path.getFullPathName();
        const auto attributes = GetFileAttributesW (name.toWideCharPointer());

        // Reparse points, links among them, are refused before any attribute is changed.
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
            return false;

        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
            SetFileAttributesW (name.toWideCharPointer(), attributes & ~(DWORD) FILE_ATTRIBUTE_READONLY);

        return true;
    }
}
