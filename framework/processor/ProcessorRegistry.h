#pragma once

#include "framework/processor/LockedPointerSet.h"

#include <vector>

class VantrelLabsAudioProcessor;

/**
    The live processor instances of the loaded module, ordered by address, and the re-entrant lock
    around them. Instance names are unique among these instances, and the last one to go frees
    what the module's instances share (the editor layer's fonts, the configuration tree).

    Callers hold the lock for compound steps (naming together with insertion, removal together
    with the last-instance cleanup). Lock order: this lock comes before the shared-font lock and
    before configXmlLock; nothing takes it while holding either of those.
*/
class ProcessorRegistry : public LockedPointerSet<VantrelLabsAudioProcessor>
{
public:
    /** The module's registry; it exists for as long as the module is loaded. */
    static ProcessorRegistry& getInstance();

    /** What the editor layer shares among instances (the fonts) registers its release here, so
        that the last processor frees it without the processor knowing the editor. Actions run
        in the order they were added, once each, inside this lock. Adding one twice keeps one. */
    void addLastInstanceAction (void (*action)());

    /** Runs the registered actions; the processor base's last-instance step calls it under the lock. */
    void runLastInstanceActions();

private:
    ProcessorRegistry() = default;

    std::vector<void (*)()> lastInstanceActions;
};
