#include "framework/params/ConfigFileGuard.h"

#include "framework/params/ConfigFile.h"

namespace
{
    // All under configFileLock.
    int guardDepth = 0;
    InterModuleLock::Handle guardHandle = InterModuleLock::none;

    // When the lock last could not be had in time. A holder that kept it that long is likely to
    // keep it a while longer: the writes that follow at once (a new instance filling a new
    // folder makes several) try once instead of each waiting its full time.
    bool timedOut = false;
    juce::uint32 timedOutAt = 0;
}

ConfigFileGuard::ConfigFileGuard()
{
    configFileLock.enter();

    if (guardDepth++ == 0)
    {
        // The folder is made here when it is not there yet, as the first load would make it.
        const juce::File folder (getConfigFilePath ({}));
        folder.createDirectory();
        const bool recentlyTimedOut = timedOut && juce::Time::getMillisecondCounter() - timedOutAt < (juce::uint32) waitLimitMs;
        guardHandle = InterModuleLock::acquire (folder.getChildFile (lockFileName).getFullPathName(),
                                                recentlyTimedOut ? 0 : waitLimitMs);
        timedOut = guardHandle == InterModuleLock::none;

        if (timedOut && ! recentlyTimedOut)
            timedOutAt = juce::Time::getMillisecondCounter();
    }
}

ConfigFileGuard::~ConfigFileGuard()
{
    if (--guardDepth == 0)
    {
        InterModuleLock::release (guardHandle);
        guardHandle = InterModuleLock::none;
    }

    configFileLock.exit();
}

bool ConfigFileGuard::isHeld() const noexcept
{
    return guardHandle != InterModuleLock::none;
}
