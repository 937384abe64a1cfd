#pragma once

#include "framework/processor/LockedPointerSet.h"

class VantrelLabsAudioProcessor;

/**
    The live processor instances of the loaded module, ordered by address, and the re-entrant lock
    around them. Instance names are unique among these instances, and the last one to go frees
    what the module's instances share (fonts, configuration tree).

    Callers hold the lock for compound steps (naming together with insertion, removal together
    with the last-instance cleanup). Lock order: this lock comes before the shared-font lock and
    before configXmlLock; nothing takes it while holding either of those.
*/
class ProcessorRegistry : public LockedPointerSet<VantrelLabsAudioProcessor>
{
public:
    /** The module's registry; it exists for as long as the module is loaded. */
    static ProcessorRegistry& getInstance();

private:
    ProcessorRegistry() = default;
};
