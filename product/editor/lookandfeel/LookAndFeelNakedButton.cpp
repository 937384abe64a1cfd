/*
 * Draws plain text buttons with no background, and captions with a one-pixel offset shadow, both
 * in the shared fonts. The button text stays 14 pixels at every scale, while the caption font
 * grows with the look's UI scale.
 */
#include "product/editor/lookandfeel/LookAndFeelNakedButton.h"

#include "framework/editor/lookandfeel/SharedFonts.h"

// Paints nothing, so only the button's text shows.
void LookAndFeelNakedButton::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool)
{
}

void LookAndFeelNakedButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The plain buttons keep one size at every scale and read the same on or off.
    g.setFont (SharedFonts::getInstance()->getRegularFont (14.0f));
    g.setColour (button.findColour (juce::TextButton::textColourOnId));

    // The vertical inset is 30 % of the height, capped at 4. A 10-pixel button gets 3, and a
    // 20-pixel one gets 4 instead of 6.
    const auto yIndent = juce::jmin (4, juce::roundToInt (0.3f * (float) button.getHeight()));
    // Right-aligned, one pixel in from each side, and wrapped onto at most two lines.
    g.drawFittedText (button.getButtonText(), 1, yIndent, button.getWidth() - 2, button.getHeight() - 2 * yIndent,
                      juce::Justification::right, 2, 0.0f);
}

// Scales the 14-pixel SemiBold size, so it is 14 at 1.0 and 21 at 1.5.
juce::Font LookAndFeelNakedButton::captionFont (float uiScale)
{
    return SharedFonts::getInstance()->getSemiBoldFont (14.0f * uiScale);
}

// The caption is drawn twice: a half-transparent black copy one pixel right and one down, then the
// label's own colour on top. Disabled labels halve both alphas, so the shadow drops to 0.25.
void LookAndFeelNakedButton::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
    const auto border = label.getBorderSize();
    const auto left = border.getLeft();
    // The left inset is taken off both sides and the top inset off top and bottom. The text is
    // placed at y 1 and 2, not at the top border.
    const auto width = label.getWidth() - 2 * left;
    const auto height = label.getHeight() - 2 * border.getTop();
    const auto text = label.getText();
    const auto justification = label.getJustificationType();

    g.setFont (captionFont (scale));
    g.setColour (juce::Colours::black.withAlpha (0.5f * alpha));
    g.drawFittedText (text, left + 1, 2, width, height, justification, 1, narrowestCaptionScale);
    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
    g.drawFittedText (text, left, 1, width, height, justification, 1, narrowestCaptionScale);
}
