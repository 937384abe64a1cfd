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
        // The lock file sits beside the data folder: make sure the folder's parent exists.
        const juce::File folder (getConfigFilePath ({}));
        folder.getParentDirectory().createDirectory();
        guardHandle = InterModuleLock::acquire (folder.getFullPathName(), waitLimitMs);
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
