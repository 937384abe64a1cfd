#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    One area of the editor that the inline help reacts to: the rectangle (in the help overlay's,
    that is the editor's, coordinates), the key of its text in the help resources and the side the
    bubble comes up on.
*/
struct HelpRegion
{
    /** Where the bubble goes relative to the region. */
    enum Placement
    {
        automatic = -1,
        below = 0,
        left = 1,
        above = 2,
        right = 3,
        belowCentreLine = 4
    };

    juce::Rectangle<int> bounds;
    juce::String text;          // always empty; the text comes from the help resources by helpId
    juce::String helpId;
    int placement = automatic;
    int extra = 0;              // kept for the registering editor; the help itself never reads it
};
