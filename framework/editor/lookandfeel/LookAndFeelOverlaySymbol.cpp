/*
 * Draws icon buttons whose text is icon-font code points, using the icon typeface at a height
 * multiplied by scale. Push buttons hand their glyphs at height 11 to the overlay's embossed text
 * drawing. Toggle buttons draw the glyphs alone in the overlay's button text colour. They use
 * height 10 when the text is a single arrow or caret, and 11 otherwise.
 */
#include "framework/editor/lookandfeel/LookAndFeelOverlaySymbol.h"

#include "framework/editor/lookandfeel/IconFont.h"

// Builds a new font on each call from the icon typeface, with the height multiplied by scale: 11
// at scale 1.5 gives 16.5.
juce::Font LookAndFeelOverlaySymbol::iconFont (float height) const
{
    juce::Font font (IconFont::getTypeface());
    font.setHeight (height * scale);
    return font;
}

void LookAndFeelOverlaySymbol::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool,
                                               bool shouldDrawButtonAsDown)
{
    // The glyphs sit one pixel lower than the overlay's text.
    drawEmbossedButtonText (g, button, iconFont (11.0f), -1, shouldDrawButtonAsDown);
}

void LookAndFeelOverlaySymbol::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto glyphs = button.getButtonText();
    // Only an exact match to one single glyph picks 10; a string of several glyphs stays at 11
    // even if it contains an arrow.
    auto height = 11.0f;

    // Arrows and carets are drawn a size smaller than the other glyphs.
    for (const auto small : { IconFont::arrowLeft, IconFont::arrowRight, IconFont::arrowUp, IconFont::arrowDown,
                              IconFont::caretDown, IconFont::caretUp })
        if (glyphs == juce::String::charToString ((juce::juce_wchar) small))
            height = 10.0f;

    g.setFont (iconFont (height));
    g.setColour (getButtonTextColour (button));

    const auto yIndent = getButtonTextIndent (button.getHeight());
    // The glyphs are centred in up to 2 lines, inset 1 px on each side and by getButtonTextIndent
    // at top and bottom.
    g.drawFittedText (glyphs, 1, yIndent, button.getWidth() - 2, button.getHeight() - 2 * yIndent,
                      juce::Justification::centred, 2);
}
