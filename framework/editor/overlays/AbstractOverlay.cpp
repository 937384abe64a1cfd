/*
 * The shared base for overlay components. It renders to a cached image and relays itself out and
 * repaints when its scale changes. It draws text twice with the shared fonts: a light copy one
 * pixel lower, then the real colour on top.
 */
#include "framework/editor/overlays/AbstractOverlay.h"

#include "framework/editor/lookandfeel/SharedFonts.h"

AbstractOverlay::AbstractOverlay()
{
    // Painting is cached in an image, so visible changes need a repaint to invalidate it.
    setBufferedToImage (true);
}

AbstractOverlay::~AbstractOverlay()
{
    // Children may still point at our looks while they are being torn down.
    for (auto* child : getChildren())
        child->setLookAndFeel (nullptr);
}

void AbstractOverlay::setScale (float s)
{
    // An exact float compare: setting the same value again skips the relayout and repaint.
    if (s == scale)
        return;

    scale = s;
    // Layout is redone before the repaint so that the cached image is redrawn at the new sizes.
    resized();
    repaint();
}

void AbstractOverlay::drawShadowedText (juce::Graphics& g, const juce::String& text, int x, int y, int width,
                                        int height, bool semiBold, juce::Justification justification,
                                        bool useColour, juce::uint32 colour, float fontHeight)
{
    // The first call in the process, or the first after the holder was freed, builds the shared
    // fonts here.
    auto* fonts = SharedFonts::getInstance();
    g.setFont (semiBold ? fonts->getSemiBoldFont (fontHeight) : fonts->getRegularFont (fontHeight));

    g.setColour (juce::Colour (0x7fffffffu));
    g.drawText (text, x, y + 1, width, height, justification, true);

    // Without useColour the text is a faint 0x55000000 black over the half-transparent white copy.
    g.setColour (juce::Colour (useColour ? colour : 0x55000000u));
    g.drawText (text, x, y, width, height, justification, true);
}

void AbstractOverlay::drawShadowedLabel (juce::Graphics& g, const juce::String& text, int x, int baselineY,
                                         int maxLineWidth, juce::uint32 colour)
{
    // The label's font height follows scale: 14 at scale 1.0, 21 at scale 1.5.
    g.setFont (SharedFonts::getInstance()->getRegularFont (14.0f * scale));

    g.setColour (juce::Colour (0x99ffffffu));
    g.drawMultiLineText (text, x, baselineY + 1, maxLineWidth, juce::Justification::left, 0.0f);

    g.setColour (juce::Colour (colour));
    g.drawMultiLineText (text, x, baselineY, maxLineWidth, juce::Justification::left, 0.0f);
}
