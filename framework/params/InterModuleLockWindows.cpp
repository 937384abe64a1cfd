#include "framework/params/InterModuleLock.h"

#include <windows.h>

namespace InterModuleLock
{
    Handle acquire (const juce::String& key, int timeoutMs)
    {
        // Paths are not case-sensitive here; a mutex name may not contain a backslash after "Local\".
        const auto name = "Local\\VantrelLabsConfig-" + juce::String::toHexString (key.toLowerCase().hashCode64());
        const auto mutex = CreateMutexW (nullptr, FALSE, name.toWideCharPointer());

        if (mutex == nullptr)
            return none;

        // An abandoned mutex (its owner died) is ours now, as a released one would be.
        const auto waited = WaitForSingleObject (mutex, (DWORD) juce::jmax (0, timeoutMs));

        if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED)
            return reinterpret_cast<Handle> (mutex);

        CloseHandle (mutex);
        return none;
    }

    void release (Handle handle)
    {
        if (handle == none)
            return;

        const auto mutex = reinterpret_cast<HANDLE> (handle);
        ReleaseMutex (mutex);
        CloseHandle (mutex);
    }
}
