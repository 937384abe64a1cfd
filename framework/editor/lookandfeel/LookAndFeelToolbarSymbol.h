#pragma once

#include "framework/editor/lookandfeel/LookAndFeelToolbar.h"

/**
    The toolbar's icon buttons (undo, redo, help, settings, product page, previous and next
    preset): the button text is one glyph of the icon font, drawn with a dark shadow. The toggle
    state changes only the glyph's colour (the help button turns orange), never the face.
*/
class LookAndFeelToolbarSymbol : public LookAndFeelToolbar
{
public:
    LookAndFeelToolbarSymbol() = default;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;

    /** The glyph height at scale 1 for a button text: arrows and carets are smaller, the
        help, settings and product-page glyphs larger. */
    static float getGlyphHeight (const juce::String& buttonText);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelToolbarSymbol)
};
