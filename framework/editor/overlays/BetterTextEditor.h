#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The dialogs' single-line text field. Taking the focus neither selects the text nor starts the
    caret timer: it runs the same handling as losing it (JUCE's focusLost), so what the user typed
    or what the dialog prefilled stays as it is and the listeners hear a focus-lost notification
    either way.

    Return and Escape are not consumed here: they travel on to the dialog, which confirms or
    cancels (WindowOverlay::keyPressed). Listeners still hear textEditorReturnKeyPressed.
*/
class BetterTextEditor : public juce::TextEditor
{
public:
    explicit BetterTextEditor (const juce::String& componentName);

    /** What the dialogs' name fields accept (instance and preset names): short, and nothing that
        could break the XML or the menus the names end up in. */
    static constexpr int maxNameLength = 32;
    static constexpr const char* nameCharacters
        = "1234567890abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ()-+,";

    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BetterTextEditor)
};
