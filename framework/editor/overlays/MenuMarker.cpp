/*
 * Paints a filled square in the marker colour with a white exclamation glyph sized to the
 * component's full height.
 */
#include "framework/editor/overlays/MenuMarker.h"

#include "framework/editor/lookandfeel/IconFont.h"

MenuMarker::MenuMarker()
    : juce::Component (juce::String())
{
}

void MenuMarker::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
    g.setColour (juce::Colours::white);
    drawIconGlyph (g, exclamationGlyph, (float) getHeight(), getLocalBounds().toFloat());
}
