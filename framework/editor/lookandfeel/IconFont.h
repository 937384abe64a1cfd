#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    The embedded icon font (FontAwesome 4), whose glyphs sit at private-use code points: icon
    buttons carry the code point as their text and draw it with drawIconGlyph.
*/
namespace IconFont
{
    enum CodePoint
    {
        tick = 0xf00c,
        close = 0xf00d,
        gear = 0xf013,
        arrowLeft = 0xf060,
        arrowRight = 0xf061,
        arrowUp = 0xf062,
        arrowDown = 0xf063,
        folderOpen = 0xf07c,
        trash = 0xf1f8,
        question = 0xf128,
        caretDown = 0xf0d7,
        caretUp = 0xf0d8,
        productPage = 0xf13e
    };

    /** A new reference to the icon typeface, parsed once per process on the first call (from any
        thread) and kept until the module unloads. */
    juce::Typeface::Ptr getTypeface();
}

/** Draws the glyph at codePoint centred in area, in g's current colour. The icon font stays set
    on g afterwards. A glyph wider than area draws nothing (no ellipsis). */
void drawIconGlyph (juce::Graphics& g, int codePoint, float height, juce::Rectangle<float> area);
