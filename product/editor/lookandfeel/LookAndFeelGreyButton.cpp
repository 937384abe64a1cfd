/*
 * Draws the delta button's toggle through the shared image-button routine with the grey pictures.
 */
#include "product/editor/lookandfeel/LookAndFeelGreyButton.h"

// Hover is not shown; only the down flag reaches the picture choice.
void LookAndFeelGreyButton::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool shouldDrawButtonAsDown)
{
    drawImageToggleButton (g, button, shouldDrawButtonAsDown, ButtonKind::grey);
}
