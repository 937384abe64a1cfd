/*
 * Draws the toggle button through the base's drawStateButton with the last flag true, ignoring the
 * highlight flag.
 */
#include "framework/editor/lookandfeel/LookAndFeelToolbarAB.h"

void LookAndFeelToolbarAB::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool,
                                             bool shouldDrawButtonAsDown)
{
    drawStateButton (g, button, shouldDrawButtonAsDown, true);
}
