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

    /** A caption wider than its label (a long Russian one over a narrow control) is narrowed down
        to this fraction of its width rather than cut short; captions that fit keep their shape. */
    static constexpr float narrowestCaptionScale = 0.8f;

    /** The caption font at a UI scale. */
    static juce::Font captionFont (float uiScale);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelNakedButton)
};
