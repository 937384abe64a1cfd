/*
 * Toggle buttons draw the nine-sliced big grey picture; the highlight flag goes unused.
 */
#include "product/editor/lookandfeel/LookAndFeelBigButton.h"

void LookAndFeelBigButton::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool shouldDrawButtonAsDown)
{
    drawImageToggleButton (g, button, shouldDrawButtonAsDown, ButtonKind::bigGrey);
}
