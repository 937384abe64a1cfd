#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    The vector drawings of the settings dialog, filled in one colour: the computer mouse of the
    Sliders page and the maker's logo of the About page. Both are built in their own unit
    coordinates; callers scale them to fit.
*/
namespace OverlayShapes
{
    /** A mouse seen from above: body, the two buttons' parting line and the wheel (even-odd). */
    juce::Path makeMouseOutline();

    /** The maker's mark: a ring holding a V whose right arm turns into an L (even-odd). */
    juce::Path makeMakerLogo();
}
