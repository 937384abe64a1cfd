#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

// Procedural grain for the skin. Every routine takes its own seed, so the same call always gives the
// same pixels: the pictures in resources/ can be drawn again bit for bit.
namespace SkinTexture
{
    // Lightens and darkens the pixels inside the area by horizontal streaks, like brushed aluminium.
    // strength is the largest change of a channel, in steps of 1/255.
    void addBrushedGrain (juce::Image& image, juce::Rectangle<int> area, std::uint32_t seed, float strength);

    // Fine, even grain (paper of a meter face, coating of a panel).
    void addFineGrain (juce::Image& image, juce::Rectangle<int> area, std::uint32_t seed, float strength);

    // The knob texture: an opaque, grey, mid-level grain of several octaves, side x side pixels.
    juce::Image makeKnobNoise (int side, std::uint32_t seed);
}
