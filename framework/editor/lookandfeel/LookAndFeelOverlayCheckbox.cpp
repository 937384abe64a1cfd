/*
 * Draws the settings check box as the overlay's control box lowered 3 px. When ticked, it adds a
 * black tick glyph over a faint shadow copy. The constructor applies the text-field colour
 * changes.
 */
#include "framework/editor/lookandfeel/LookAndFeelOverlayCheckbox.h"

#include "framework/editor/lookandfeel/IconFont.h"
#include "framework/editor/lookandfeel/LookColourTables.h"

LookAndFeelOverlayCheckbox::LookAndFeelOverlayCheckbox()
{
    LookColourTables::apply (*this, LookColourTables::textFieldChanges);
}

void LookAndFeelOverlayCheckbox::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w,
                                              float h, bool ticked, bool, bool shouldDrawButtonAsHighlighted,
                                              bool shouldDrawButtonAsDown)
{
    // Both tick rectangles below are placed from this same boxY, so the glyph moves with the box.
    const auto boxY = y + 3.0f;
    LookAndFeelOverlay::drawControlBox (g, x, boxY, w, h, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown,
                                        component.isEnabled());

    if (! ticked)
        return;

    // The tick is larger than its box; its faint copy sits one pixel right of and below it.
    const auto grow = 10.0f * scale;
    const auto glyphHeight = 13.0f * scale;

    g.setColour (juce::Colour (0x22000000));
    // The shadow is drawn first, so the black tick covers it. expanded grows each side by 10 x
    // scale, so at scale 1 a 16 x 16 box gives a 36 x 36 glyph area.
    drawIconGlyph (g, IconFont::tick, glyphHeight, juce::Rectangle<float> (x + 2.0f, boxY - 1.0f, w, h).expanded (grow));
    g.setColour (juce::Colours::black);
    drawIconGlyph (g, IconFont::tick, glyphHeight, juce::Rectangle<float> (x + 1.0f, boxY - 2.0f, w, h).expanded (grow));
}
