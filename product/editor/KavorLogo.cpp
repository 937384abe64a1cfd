/*
 * Paints the logo from a stored path, which is parsed and fitted into the bounds with its
 * proportions kept on every paint. A dark copy is filled first, shifted down by whole scaled
 * pixels. The gradient copy follows with a smaller shift, so a dark edge shows below it.
 */
#include "KavorLogo.h"

#include "OutlineData.h"

void KavorLogo::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto s = scale;

    juce::Path outline;
    outline.loadPathFromData (OutlineData::kavor_logo_path, (size_t) OutlineData::kavor_logo_pathSize);
    outline.applyTransform (outline.getTransformToScaleToFit (0.0f, 0.0f, w, h, true, juce::Justification::centred));

    g.setColour (juce::Colour (0xee000000));
    // (int) (2 s + 0.5) rounds the shadow offset to whole pixels: 2 at scale 1, 3 at 1.25 and 1.5.
    // The top copy's (int) (s + 0.5) gives 1, 1 and 2.
    g.fillPath (outline, juce::AffineTransform::translation (0.0f, (float) (int) (2.0f * s + 0.5f)));

    // 0xff686868 with its brightness multiplied by 1.3 (top) and 0.8 (bottom).
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff878787), 0.0f, 0.0f,
                                             juce::Colour (0xff535353), 0.0f, h, false));
    g.fillPath (outline, juce::AffineTransform::translation (0.0f, (float) (int) (s + 0.5f)));
}
