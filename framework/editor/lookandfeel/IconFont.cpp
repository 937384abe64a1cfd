#include "framework/editor/lookandfeel/IconFont.h"

#include "IconFontData.h"

juce::Typeface::Ptr IconFont::getTypeface()
{
    // A function-local static: made exactly once, even when two threads ask at the same moment.
    static const juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor (IconFontData::FontAwesome_otf,
                                                                                       (size_t) IconFontData::FontAwesome_otfSize);
    return typeface;
}

void drawIconGlyph (juce::Graphics& g, int codePoint, float height, juce::Rectangle<float> area)
{
    juce::Font font (IconFont::getTypeface());
    font.setHeight (height);
    g.setFont (font);
    g.drawText (juce::String::charToString ((juce::juce_wchar) codePoint), area, juce::Justification::centred, false);
}
