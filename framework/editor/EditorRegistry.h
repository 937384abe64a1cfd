#pragma once

#include "framework/processor/LockedPointerSet.h"

class VantrelLabsEditor;

/**
    The process-wide set of live editors. A frame message reaches its editor only while the
    editor is in here: the destructor takes it out before anything is torn down, so a message
    still queued for a closed editor finds nothing and leaves it alone.

    Lives as long as the module. Nothing else is locked while its lock is held.
*/
class EditorRegistry : public LockedPointerSet<VantrelLabsEditor>
{
public:
    static EditorRegistry& getInstance();

private:
    EditorRegistry() = default;
};
