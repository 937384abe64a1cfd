#pragma once

#include "framework/editor/lookandfeel/LookAndFeelToolbar.h"

/**
    The state button shown while state B is active: a dim "A" beside a bright "B". The button carries no text: the look draws both letters around its centre. Its toggle
    state never presses the face; only the mouse does.
*/
class LookAndFeelToolbarBA : public LookAndFeelToolbar
{
public:
    LookAndFeelToolbarBA() = default;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelToolbarBA)
};
