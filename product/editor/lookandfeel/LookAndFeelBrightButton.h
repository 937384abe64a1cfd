#pragma once

#include "product/editor/lookandfeel/LookAndFeelCustom.h"

/** The side-chain filter and rotator buttons: the bright button pictures. */
class LookAndFeelBrightButton : public LookAndFeelCustom
{
public:
    LookAndFeelBrightButton() = default;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelBrightButton)
};
