#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    The colours the editor gives the VU meter group, and the one colour step the meter and its
    scale share.

    The two group colours are written as their final ARGB values. They were first designed as
    "red made brighter by 0.2 at alpha 0.9" and "red made darker by 0.15 at alpha 0.95"; JUCE 7
    rounds a float alpha where older JUCE truncated 0.95 x 255.9, so recomputing them would turn
    the scale's text alpha 0xf3 into 0xf2. The literals keep the face as designed.
*/
namespace MeterColours
{
    /** The needles' and arcs' colour (vuMeter's bar colour). */
    inline const juce::Colour meterColour { 0xe6ff2a2a };

    /** The VU scale's dots, numbers and captions. */
    inline const juce::Colour scaleTextColour { 0xf3dd0000 };

    /** Each of red, green and blue moved 23 % of the way to white (255 - (255 - x) / 1.3), alpha
        kept: the thin needle over the wide one, and the scale's caption. */
    inline juce::Colour lightened (juce::Colour colour) noexcept
    {
        return colour.brighter (0.3f);
    }
}
