#pragma once

// Typing into a preset dialog's name field and pressing keys in it, as a window delivers them.

#include "DialogTestSupport.h"

#include "framework/editor/overlays/BetterTextEditor.h"

namespace dlgtest
{
    /** A key as the window delivers it: to the focused field first, then up through its parents
        until one takes it. */
    inline bool pressKey (juce::Component& focused, const juce::KeyPress& key)
    {
        for (auto* c = &focused; c != nullptr; c = c->getParentComponent())
            if (c->keyPressed (key))
                return true;

        return false;
    }

    /** Replaces the field's text by typing, through its input filter, and lets the change
        notification arrive. */
    inline void typeName (BetterTextEditor& field, const juce::String& text)
    {
        field.clear();
        field.insertTextAtCaret (text);
        runMessageLoop (20);
    }
}
