#pragma once

#include "framework/params/InterModuleLock.h"

/**
    Spans one read-modify-write of the configuration file: takes configFileLock (this module's
    threads) and then the data folder's InterModuleLock (other modules and processes). Nested
    guards of one module share the outer one's lock.

    The wait is bounded (waitLimitMs): a module that hangs while holding the lock must not freeze
    every other editor. When the lock cannot be had in time, the write goes ahead unguarded, as
    it always did before the lock existed; the file is still replaced whole, so the worst case is
    a concurrent change lost, never a damaged file. Once a wait has run out, the guards of the
    next waitLimitMs only try once: a burst of writes waits at most one wait, not one each.
    Never used on the audio thread.
*/
class ConfigFileGuard
{
public:
    ConfigFileGuard();
    ~ConfigFileGuard();

    /** Whether the other modules and processes are locked out (false after a time-out). */
    bool isHeld() const noexcept;

    static constexpr int waitLimitMs = 2000;

    /** The lock file in the data folder (Linux): everything the plug-in writes stays in that
        folder; the folder's export leaves this file out. */
    static constexpr const char* lockFileName = ".lock";

private:
    JUCE_DECLARE_NON_COPYABLE (ConfigFileGuard)
};
