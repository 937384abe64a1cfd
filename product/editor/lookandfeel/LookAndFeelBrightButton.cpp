/*
 * Toggle buttons draw the three-sliced bright picture; the highlight flag goes unused.
 */
#include "product/editor/lookandfeel/LookAndFeelBrightButton.h"

void LookAndFeelBrightButton::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool shouldDrawButtonAsDown)
{
    drawImageToggleButton (g, button, shouldDrawButtonAsDown, ButtonKind::bright);
}
