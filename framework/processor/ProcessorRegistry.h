#pragma once

#include <juce_core/juce_core.h>

#include <set>

class VantrelLabsAudioProcessor;

/**
    The live processor instances of the loaded module, ordered by address, and the re-entrant lock
    around them. Instance names are unique among these instances, and the last one to go frees
    what the module's instances share (fonts, configuration tree).

    Lock order: this lock comes before the shared-font lock and before configXmlLock; nothing
    takes it while holding either of those.
*/
class ProcessorRegistry
{
public:
    /** The module's registry; it exists for as long as the module is loaded. */
    static ProcessorRegistry& getInstance();

    /** Held by the callers below for compound steps (naming together with insertion, removal
        together with the last-instance cleanup); every method takes it as well. */
    const juce::CriticalSection& getLock() const noexcept   { return lock; }

    void add (VantrelLabsAudioProcessor* processor);

    /** True when the registry is empty afterwards. */
    bool remove (VantrelLabsAudioProcessor* processor);

    bool contains (const VantrelLabsAudioProcessor* processor) const;
    int size() const;

    /** Calls f (processor) for every live instance, in address order, under the lock. */
    template <typename Function>
    void forEach (Function&& f) const
    {
        const juce::ScopedLock sl (lock);

        for (auto* processor : instances)
            f (processor);
    }

private:
    ProcessorRegistry() = default;

    juce::CriticalSection lock;
    std::set<VantrelLabsAudioProcessor*> instances;

    JUCE_DECLARE_NON_COPYABLE (ProcessorRegistry)
};
