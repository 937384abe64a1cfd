#pragma once

#include "framework/editor/lookandfeel/LookAndFeelOverlay.h"

/**
    The overlays' and banners' icon buttons: the button text is a string of icon-font code points
    (close, arrows, carets) drawn instead of text. Push buttons keep the overlay's control box;
    toggle buttons draw their glyphs alone, without box or tick.
*/
class LookAndFeelOverlaySymbol : public LookAndFeelOverlay
{
public:
    LookAndFeelOverlaySymbol() = default;

    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;

private:
    /** The icon font at height x scale. */
    juce::Font iconFont (float height) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelOverlaySymbol)
};
