/*
 * Draws the small rotary knob through the shared standard-knob routine, sized from the look's
 * scale.
 */
#include "product/editor/lookandfeel/LookAndFeelSmallSlider.h"

#include "product/editor/lookandfeel/KnobDrawing.h"

void LookAndFeelSmallSlider::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float, float, float,
                                               juce::Slider& slider)
{
    // The cast truncates: at 1.25 the size 68.125 becomes 68. The slider's position and angles are
    // not passed on.
    drawStandardKnob (g, x, y, width, height, (int) (54.5f * scale), slider, scale);
}
