/*
 * Draws icon-font toolbar buttons. First it draws a toolbar face shaped by the mouse-down and
 * enabled state. Then it draws the button text as an icon-font glyph, sized by a per-glyph table
 * times the look's scale. A dark shadow copy of the glyph is passed one pixel right of and below
 * the glyph's own position.
 */
#include "framework/editor/lookandfeel/LookAndFeelToolbarSymbol.h"

#include "framework/editor/lookandfeel/IconFont.h"

// A linear search that compares the whole button text with each single-character glyph. Text
// longer than one character, empty text or an unlisted glyph falls through to the default.
float LookAndFeelToolbarSymbol::getGlyphHeight (const juce::String& buttonText)
{
    // Two entries are given by raw code points rather than named IconFont constants.
    static constexpr struct
    {
        juce::juce_wchar glyph;
        float height;
    } sizes[] = {
        { IconFont::arrowLeft, 10.0f }, { IconFont::arrowRight, 10.0f }, { IconFont::arrowUp, 10.0f },
        { IconFont::arrowDown, 10.0f }, { IconFont::caretDown, 10.0f },  { IconFont::caretUp, 10.0f },
        { 0xf27e, 13.0f },              { 0xf004, 10.0f },
    };

    for (const auto& size : sizes)
        if (buttonText == juce::String::charToString (size.glyph))
            return size.height;

    // Every other glyph gets 12.4, which is 18.6 at scale 1.5.
    return 12.4f;
}

void LookAndFeelToolbarSymbol::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool,
                                                 bool shouldDrawButtonAsDown)
{
    const auto enabled = button.isEnabled();

    drawToolbarButtonShape (g, 0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight(), shouldDrawButtonAsDown,
                            enabled, button.findColour (juce::TextButton::buttonColourId));

    const auto& text = button.getButtonText();
    juce::Font font (IconFont::getTypeface());
    // At scale 1.25 an arrow's height of 10 becomes 12.5.
    font.setHeight (getGlyphHeight (text) * scale);
    g.setFont (font);

    const auto yIndent = getButtonTextIndent (button.getHeight());
    drawShadowedButtonText (g, button, text, juce::Colour (0x99000000), { 2, yIndent + 1 },
                            getButtonTextColour (button), { 1, yIndent });
}
