/*
 * Rotary sliders draw as the chicken-head knob at the look's scale, and JUCE's position and angle
 * arguments are ignored.
 */
#include "product/editor/lookandfeel/LookAndFeelChickenHead.h"

#include "product/editor/lookandfeel/KnobDrawing.h"

void LookAndFeelChickenHead::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float, float, float,
                                               juce::Slider& slider)
{
    drawChickenHeadKnob (g, x, y, width, height, slider, scale);
}
