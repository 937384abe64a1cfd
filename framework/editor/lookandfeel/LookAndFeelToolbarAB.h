#pragma once

#include "framework/editor/lookandfeel/LookAndFeelToolbar.h"

/**
    The state button shown while state A is active: a bright "A" beside a dim "B". The button carries no text: the look draws both letters around its centre. Its toggle
    state never presses the face; only the mouse does.
*/
class LookAndFeelToolbarAB : public LookAndFeelToolbar
{
public:
    LookAndFeelToolbarAB() = default;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelToolbarAB)
};
