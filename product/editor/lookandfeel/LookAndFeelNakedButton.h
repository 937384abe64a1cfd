#pragma once

#include "product/editor/lookandfeel/LookAndFeelCustom.h"

/** The caption labels and plain text buttons: no background, text with a soft shadow. */
class LookAndFeelNakedButton : public LookAndFeelCustom
{
public:
    LookAndFeelNakedButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelNakedButton)
};
