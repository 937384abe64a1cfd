#pragma once

#include "product/editor/lookandfeel/LookAndFeelCustom.h"

/** The bypass and trim buttons: the tall grey picture, sliced on all four sides so it fills the
    whole button. */
class LookAndFeelBigButton : public LookAndFeelCustom
{
public:
    LookAndFeelBigButton() = default;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelBigButton)
};
