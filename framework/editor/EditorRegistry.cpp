/*
 * Returns the single registry, constructed on first call and kept thereafter.
 */
#include "framework/editor/EditorRegistry.h"

EditorRegistry& EditorRegistry::getInstance()
{
    static EditorRegistry registry;
    return registry;
}
