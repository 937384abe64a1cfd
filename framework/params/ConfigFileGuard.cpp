#include "framework/params/ConfigFileGuard.h"

#include "framework/params/ConfigFile.h"

namespace
{
    // Both under configFileLock.
    int guardDepth = 0;
    InterModuleLock::Handle guardHandle = InterModuleLock::none;
}

ConfigFileGuard::ConfigFileGuard()
{
    configFileLock.enter();

    if (guardDepth++ == 0)
    {
        // The folder is made here when it is not there yet, as the first load would make it.
        const juce::File folder (getConfigFilePath ({}));
        folder.createDirectory();
        guardHandle = InterModuleLock::acquire (folder.getChildFile (lockFileName).getFullPathName(), waitLimitMs);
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
