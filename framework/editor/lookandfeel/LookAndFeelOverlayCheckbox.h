#pragma once

#include "framework/editor/lookandfeel/LookAndFeelOverlay.h"

/**
    The settings dialog's check boxes: the overlay's control box as tick box, showing a tick
    glyph with a faint shadow when on, in place of the overlay's round radio-style box.
*/
class LookAndFeelOverlayCheckbox : public LookAndFeelOverlay
{
public:
    LookAndFeelOverlayCheckbox();

    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelOverlayCheckbox)
};
