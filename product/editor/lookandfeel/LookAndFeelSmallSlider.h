#pragma once

#include "product/editor/lookandfeel/LookAndFeelCustom.h"

/** The small rotary knobs: the standard knob narrowed to its design size of 54.5 pixels, so it
    keeps its size in a wider slot. */
class LookAndFeelSmallSlider : public LookAndFeelCustom
{
public:
    LookAndFeelSmallSlider() = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelSmallSlider)
};
