#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A combo box that can also be worked like a slider: dragging up or down steps through the
    items, the wheel over its text steps through them, Alt-click jumps to the first item, and the
    item list opens only for a plain click, at mouse-up. Every change it makes reaches the
    listeners asynchronously, like a choice from the list.
*/
class ComboSlider : public juce::ComboBox
{
public:
    ComboSlider();
    ~ComboSlider() override;

    /** Vertical distance a drag must exceed, from the press or the last step, to take a step. */
    static constexpr int dragStepPixels = 50;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;

private:
    juce::Point<int> dragAnchor;
    juce::Point<int> lastPosition;
    bool mouseIsDown = false;
    bool stepped = false;
    bool resetByAlt = false;

    /** Moves the selection one item towards the end (+1) or the start (-1); false at either end. */
    bool stepSelection (int direction);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboSlider)
};
