#include "framework/processor/ProcessorRegistry.h"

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
