#pragma once

#include <juce_graphics/juce_graphics.h>

/** The knobs' geometry, apart from the drawing so it can be checked by itself. Angles are radians,
    0 pointing up and clockwise positive, as juce::Path's pie segments and rotations take them. */
namespace KnobGeometry
{
    /** The knobs turn through 264 degrees: a value's linear proportion p of [minimum, maximum]
        sits at p x 264 - 132 degrees, whatever skew the slider applies to its own position. An
        empty range points to the minimum. */
    double angleFor (double value, double minimum, double maximum) noexcept;

    /** ((cos phi + 1) / 2) squared: 1 facing the light, 0 facing away, for the pointer's facets. */
    float lightFalloff (float phi) noexcept;

    /** The standard knob's size class from the area's width at scale 1 (below 70, 77, 88: 0, 1, 2;
        else 3): smaller knobs get a wider pointer and a larger cap. */
    int standardSizeClass (int width, float scale) noexcept;

    /** The pointer's half-width in radians for a size class. */
    double standardPointerHalfWidth (int sizeClass) noexcept;

    /** The insets of the cap's two discs, as fractions of the knob's side, for a size class. */
    std::pair<float, float> standardCapInsets (int sizeClass) noexcept;

    /** The knobs' square: an area wider than high gives up its spare width, and the square then
        starts half of that width from the component's left edge (replacing x, not added to it). */
    juce::Rectangle<int> squareArea (int x, int y, int width, int height) noexcept;

    /** Where the standard knob sits in the slider's area: the area made square on its height (the
        square starts at the component's left half of the spare width, not offset by x), narrowed to
        size when 0 < size < width, reduced by D/11 and the scale and moved down by the scale.
        diameter receives D, the side of the square. */
    juce::Rectangle<float> standardKnobBounds (int x, int y, int width, int height, int size, float scale, int& diameter) noexcept;

    /** Where the chicken-head knob's base disc sits: the square area reduced by 0.2 D and the scale. */
    juce::Rectangle<float> chickenHeadKnobBounds (int x, int y, int width, int height, float scale, int& diameter) noexcept;

    /** The number of notches round the standard knob's edge: 35 x scale, at least one. */
    int notchCount (float scale) noexcept;
}
