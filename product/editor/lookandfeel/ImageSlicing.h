#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** The fixed edges of a skin image, in image pixels: they keep their size while the rest stretches. */
struct ImageBorders
{
    int left = 0, top = 0, right = 0, bottom = 0;
};

/** One piece of a sliced image: the part of the image and where it goes. */
struct SlicePart
{
    juce::Rectangle<int> source;
    juce::Rectangle<int> destination;
};

/** Left cap, stretched middle and right cap of an image of iw x ih pixels across dest. Every piece
    keeps the image's own height at dest's top: a button image is as tall as the designs want it,
    whatever height the control was given. Only the left and right borders are used. */
std::array<SlicePart, 3> threeSliceParts (int imageWidth, int imageHeight, juce::Rectangle<int> dest, ImageBorders borders);

/** The four corners, four edges and the centre of an image spread over the whole of dest, row by
    row from the top left; corners keep their size, edges and the centre stretch. */
std::array<SlicePart, 9> nineSliceParts (int imageWidth, int imageHeight, juce::Rectangle<int> dest, ImageBorders borders);

/** True when the piece would put pixels on screen: a destination or source of zero or negative
    width or height (a control narrower than its two caps) draws nothing. */
bool isDrawable (const SlicePart& part) noexcept;

/** Draws each drawable piece, scaling its source part onto its destination. */
template <size_t count>
void drawSliceParts (juce::Graphics& g, const juce::Image& image, const std::array<SlicePart, count>& parts)
{
    if (! image.isValid())
        return;

    for (const auto& part : parts)
        if (isDrawable (part))
            g.drawImage (image,
                         part.destination.getX(), part.destination.getY(), part.destination.getWidth(), part.destination.getHeight(),
                         part.source.getX(), part.source.getY(), part.source.getWidth(), part.source.getHeight());
}

/** The embedded PNG (decoded once through the image cache), three-sliced over dest. */
void drawThreeSliceImage (juce::Graphics&, const void* imageData, int dataSize, juce::Rectangle<int> dest, ImageBorders);

/** The embedded PNG (decoded once through the image cache), nine-sliced over dest. */
void drawNineSliceImage (juce::Graphics&, const void* imageData, int dataSize, juce::Rectangle<int> dest, ImageBorders);
