/*
 * Draws each label through the overlay buttons' embossed-label painter, with SemiBold 24 times
 * this look's scale, in fixed near-black.
 */
#include "framework/editor/lookandfeel/LookAndFeelBigLabel.h"

#include "framework/editor/lookandfeel/LookAndFeelOverlayButton.h"
#include "framework/editor/lookandfeel/SharedFonts.h"

void LookAndFeelBigLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    LookAndFeelOverlayButton::drawEmbossedLabel (g, label, SharedFonts::getInstance()->getSemiBoldFont (24.0f * scale),
                                                 juce::Colour (0xff111111));
}
