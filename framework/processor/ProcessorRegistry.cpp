/*
 * Builds the module-wide registry on first use and keeps a list of function pointers that runs
 * under the registry's lock; std::find keeps a pointer from being listed twice.
 */
#include "framework/processor/ProcessorRegistry.h"

#include <algorithm>

ProcessorRegistry& ProcessorRegistry::getInstance()
{
    static ProcessorRegistry registry;
    return registry;
}

void ProcessorRegistry::addLastInstanceAction (void (*action)())
{
    const juce::ScopedLock sl (getLock());

    if (std::find (lastInstanceActions.begin(), lastInstanceActions.end(), action) == lastInstanceActions.end())
        lastInstanceActions.push_back (action);
}

void ProcessorRegistry::runLastInstanceActions()
{
    const juce::ScopedLock sl (getLock());

    for (auto* action : lastInstanceActions)
        action();
}
