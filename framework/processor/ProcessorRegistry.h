#pragma once

#include <juce_core/juce_core.h>

#include <set>
#include <vector>

class VantrelLabsAudioProcessor;

/**
    The live processor instances of the loaded module, ordered by address, and the re-entrant lock
    around them. Instance names are unique among these instances, and the last one to go frees
    what the module's instances share (the editor layer's fonts, the configuration tree).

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

    /** What the editor layer shares among instances (the fonts) registers its release here, so
        that the last processor frees it without the processor knowing the editor. Actions run
        in the order they were added, once each, inside this lock. Adding one twice keeps one. */
    void addLastInstanceAction (void (*action)());

    /** Runs the registered actions; the processor base's last-instance step calls it under the lock. */
    void runLastInstanceActions();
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
    std::vector<void (*)()> lastInstanceActions;

    JUCE_DECLARE_NON_COPYABLE (ProcessorRegistry)
};
