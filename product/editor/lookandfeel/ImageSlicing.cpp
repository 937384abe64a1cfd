/*
 * Cuts a skin image into fixed caps and stretched middles and pairs each source piece with a
 * destination rectangle. The two draw helpers decode an embedded PNG through the image cache and
 * pass the pieces to the header's drawSliceParts, which skips the pieces isDrawable rejects. Apart
 * from the nine-slice middle height, the part builders do no clamping. A destination narrower than
 * its two caps therefore yields pieces of zero or negative width, and those simply draw nothing.
 */
#include "product/editor/lookandfeel/ImageSlicing.h"

// Example: an image of 40 x 24 with left and right borders of 10, over dest (100, 50, 200, 30).
// The left cap maps (0, 0, 10, 24) to (100, 50, 10, 24). The middle maps (10, 0, 20, 24) to (110,
// 50, 180, 24). The right cap maps (30, 0, 10, 24) to (290, 50, 10, 24). The destination's height
// of 30 is never read.
std::array<SlicePart, 3> threeSliceParts (int iw, int ih, juce::Rectangle<int> dest, ImageBorders b)
{
    const auto x = dest.getX();
    const auto y = dest.getY();
    const auto w = dest.getWidth();

    return { {
        { { 0, 0, b.left, ih }, { x, y, b.left, ih } },
        { { b.left, 0, iw - b.left - b.right, ih }, { x + b.left, y, w - b.left - b.right, ih } },
        { { iw - b.right, 0, b.right, ih }, { x + w - b.right, y, b.right, ih } },
    } };
}

std::array<SlicePart, 9> nineSliceParts (int iw, int ih, juce::Rectangle<int> dest, ImageBorders b)
{
    const auto x = dest.getX();
    const auto y = dest.getY();
    const auto w = dest.getWidth();
    const auto h = dest.getHeight();
    const auto middleWidth = w - b.left - b.right;
    const auto imageMiddleWidth = iw - b.left - b.right;
    // A destination shorter than the top and bottom borders gets a middle row of zero height
    // rather than a negative one. The middle widths are not clamped and rely on isDrawable.
    const auto middleHeight = juce::jmax (0, h - b.top - b.bottom);
    const auto imageMiddleHeight = ih - b.top - b.bottom;

    return { {
        { { 0, 0, b.left, b.top }, { x, y, b.left, b.top } },
        { { b.left, 0, imageMiddleWidth, b.top }, { x + b.left, y, middleWidth, b.top } },
        { { iw - b.right, 0, b.right, b.top }, { x + w - b.right, y, b.right, b.top } },

        { { 0, b.top, b.left, imageMiddleHeight }, { x, y + b.top, b.left, middleHeight } },
        { { b.left, b.top, imageMiddleWidth, imageMiddleHeight }, { x + b.left, y + b.top, middleWidth, middleHeight } },
        { { iw - b.right, b.top, b.right, imageMiddleHeight }, { x + w - b.right, y + b.top, b.right, middleHeight } },

        { { 0, ih - b.bottom, b.left, b.bottom }, { x, y + h - b.bottom, b.left, b.bottom } },
        { { b.left, ih - b.bottom, imageMiddleWidth, b.bottom }, { x + b.left, y + h - b.bottom, middleWidth, b.bottom } },
        { { iw - b.right, ih - b.bottom, b.right, b.bottom }, { x + w - b.right, y + h - b.bottom, b.right, b.bottom } },
    } };
}

bool isDrawable (const SlicePart& part) noexcept
{
    // Rectangle::isEmpty is true for zero and negative sizes alike.
    return ! part.destination.isEmpty() && ! part.source.isEmpty();
}

void drawThreeSliceImage (juce::Graphics& g, const void* imageData, int dataSize, juce::Rectangle<int> dest, ImageBorders borders)
{
    // When the data does not decode, the image is invalid and drawSliceParts returns without
    // drawing anything.
    const auto image = juce::ImageCache::getFromMemory (imageData, dataSize);
    drawSliceParts (g, image, threeSliceParts (image.getWidth(), image.getHeight(), dest, borders));
}

void drawNineSliceImage (juce::Graphics& g, const void* imageData, int dataSize, juce::Rectangle<int> dest, ImageBorders borders)
{
    const auto image = juce::ImageCache::getFromMemory (imageData, dataSize);
    drawSliceParts (g, image, nineSliceParts (image.getWidth(), image.getHeight(), dest, borders));
}
