/*
 * Builds the field with no password character and leaves Return and Escape unconsumed; both focus
 * overrides run TextEditor::focusLost.
 */
#include "framework/editor/overlays/BetterTextEditor.h"

BetterTextEditor::BetterTextEditor (const juce::String& componentName)
    : juce::TextEditor (componentName, 0)
{
    setEscapeAndReturnKeysConsumed (false);
}

void BetterTextEditor::focusGained (FocusChangeType cause)
{
    juce::TextEditor::focusLost (cause);
}

void BetterTextEditor::focusLost (FocusChangeType cause)
{
    juce::TextEditor::focusLost (cause);
}
