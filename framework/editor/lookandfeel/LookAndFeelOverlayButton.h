#pragma once

#include "framework/editor/lookandfeel/ScalableLookAndFeel.h"

/**
    The overlays' flat, embossed text: push buttons as dark text over a white emboss with no
    background, text toggles that show their state (and the mouse over them) by turning from grey
    to black, and ordinary labels.
*/
class LookAndFeelOverlayButton : public juce::ScalableLookAndFeel
{
public:
    LookAndFeelOverlayButton();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;

    /** SemiBold 14 x scale. */
    virtual juce::Font getButtonFont();

    /** A label's background, then (unless it is being edited) its text in one unsqueezed line
        with the label's justification: a white copy one pixel low, then the text in textColour.
        The text box is the whole label moved by the left and top border, not shrunk by it. */
    static void drawEmbossedLabel (juce::Graphics&, juce::Label&, const juce::Font&, juce::Colour textColour);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelOverlayButton)
};
