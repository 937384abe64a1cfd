#include "framework/processor/ProcessorRegistry.h"

#include <algorithm>

ProcessorRegistry& ProcessorRegistry::getInstance()
{
    static ProcessorRegistry registry;
    return registry;
}

void ProcessorRegistry::add (VantrelLabsAudioProcessor* processor)
{
    const juce::ScopedLock sl (lock);
    instances.insert (processor);
}

bool ProcessorRegistry::remove (VantrelLabsAudioProcessor* processor)
{
    const juce::ScopedLock sl (lock);
    instances.erase (processor);
    return instances.empty();
}

bool ProcessorRegistry::contains (const VantrelLabsAudioProcessor* processor) const
{
    const juce::ScopedLock sl (lock);
    return instances.count (const_cast<VantrelLabsAudioProcessor*> (processor)) != 0;
}

int ProcessorRegistry::size() const
{
    const juce::ScopedLock sl (lock);
    return (int) instances.size();
}

void ProcessorRegistry::addLastInstanceAction (void (*action)())
{
    const juce::ScopedLock sl (lock);

    if (std::find (lastInstanceActions.begin(), lastInstanceActions.end(), action) == lastInstanceActions.end())
        lastInstanceActions.push_back (action);
}

void ProcessorRegistry::runLastInstanceActions()
{
    const juce::ScopedLock sl (lock);

    for (auto* action : lastInstanceActions)
        action();
}
