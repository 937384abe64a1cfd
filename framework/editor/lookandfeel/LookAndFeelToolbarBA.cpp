/*
 * Draws the toggle button through the base's drawStateButton with the last flag false, ignoring
 * the highlight flag.
 */
#include "framework/editor/lookandfeel/LookAndFeelToolbarBA.h"

void LookAndFeelToolbarBA::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool,
                                             bool shouldDrawButtonAsDown)
{
    drawStateButton (g, button, shouldDrawButtonAsDown, false);
}
