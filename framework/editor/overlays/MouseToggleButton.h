#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The Sliders page's picture of a mouse with a caption on each side: which button drags
    continuously and which one steps. Each click flips the toggle state, and the captions swap.
*/
class MouseToggleButton : public juce::ToggleButton
{
public:
    MouseToggleButton();

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** The captions left and right of the mouse for the current state. */
    juce::String getLeftCaption() const;
    juce::String getRightCaption() const;

private:
    juce::Path mouseShape;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MouseToggleButton)
};
