/*
 * Draws the picture made for the current scale, unscaled, at the component's origin.
 */
#include "Background.h"

void Background::paint (juce::Graphics& g)
{
    g.drawImageAt (getPictureForScale ("background", scale), 0, 0);
}
