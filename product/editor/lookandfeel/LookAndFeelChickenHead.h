/*
 * A LookAndFeelCustom whose rotary sliders draw the chicken-head knob instead of the standard one;
 * every other control keeps the base look.
 */
#pragma once

#include "product/editor/lookandfeel/LookAndFeelCustom.h"

/** The large rotary knobs, with the chicken-head pointer. */
class LookAndFeelChickenHead : public LookAndFeelCustom
{
public:
    LookAndFeelChickenHead() = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelChickenHead)
};
