/*
 * Declares a look that differs from LookAndFeelCustom only in how its toggle buttons are drawn,
 * using the grey pictures.
 */
#pragma once

#include "product/editor/lookandfeel/LookAndFeelCustom.h"

/** The delta button: the grey button pictures. */
class LookAndFeelGreyButton : public LookAndFeelCustom
{
public:
    LookAndFeelGreyButton() = default;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelGreyButton)
};
