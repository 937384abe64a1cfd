#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

/**
    A lock shared by every module and process of the user that names the same key: the VST2 and
    VST3 modules loaded in one host each have their own copies of every static, so a lock
    that only excludes other processes (fcntl locks, JUCE's InterProcessLock on Linux) is not
    enough. InterModuleLockLinux.cpp uses flock() on a lock file (one open file description per
    module), InterModuleLockWindows.cpp a named mutex; the build picks one.
*/
namespace InterModuleLock
{
    using Handle = std::intptr_t;
    constexpr Handle none = -1;

    /** Takes the lock of key (a file path: the lock file itself on Linux, the name of the mutex
        on Windows), trying until timeoutMs has passed. none when it could not be taken. */
    Handle acquire (const juce::String& key, int timeoutMs);

    /** Lets go of a handle acquire gave; none is ignored. */
    void release (Handle handle);
}
