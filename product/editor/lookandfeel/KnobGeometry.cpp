/*
 * The knobs' arithmetic, with no state. It maps a value to a pointer angle, grades facet lighting,
 * and picks the standard knob's size class with its pointer and cap proportions. It also places
 * each knob's disc inside a square cut from the slider's area. KnobDrawing calls all of these with
 * the look's scale.
 */
#include "product/editor/lookandfeel/KnobGeometry.h"

#include <cmath>

namespace KnobGeometry
{
    double angleFor (double value, double minimum, double maximum) noexcept
    {
        const auto range = maximum - minimum;
        // A zero range gives proportion 0, so the pointer sits at -132 degrees.
        const auto proportion = range != 0.0 ? (value - minimum) / range : 0.0;

        // The single-precision pi keeps the pointer exactly where the rulers and rings put it.
        constexpr double pi = (double) juce::MathConstants<float>::pi;
        // Example: value 0.5 in 0..1 gives 0 radians, straight up, and value 1 gives 132 degrees,
        // about 2.304 radians. The proportion is not clamped, so values outside the range turn
        // past either end.
        return ((proportion * 264.0 - 132.0) / 360.0) * 2.0 * pi;
    }

    float lightFalloff (float phi) noexcept
    {
        const auto half = (std::cos (phi) + 1.0f) * 0.5f;
        return half * half;
    }

    int standardSizeClass (int width, float scale) noexcept
    {
        // Example: width 150 at scale 2 gives 75, which is class 1.
        const auto designWidth = (float) width / scale;

        if (designWidth < 70.0f)
            return 0;

        if (designWidth < 77.0f)
            return 1;

        if (designWidth < 88.0f)
            return 2;

        return 3;
    }

    double standardPointerHalfWidth (int sizeClass) noexcept
    {
        return sizeClass == 0 ? 0.0585 : 0.039;
    }

    std::pair<float, float> standardCapInsets (int sizeClass) noexcept
    {
        switch (sizeClass)
        {
            case 0: return { 25.0f / 94.0f, 27.0f / 94.0f };
            case 1: return { 25.0f / 100.0f, 27.0f / 100.0f };
            default: break;
        }

        return { 25.0f / 105.0f, 27.0f / 105.0f };
    }

    juce::Rectangle<int> squareArea (int x, int y, int width, int height) noexcept
    {
        if (width > height)
        {
            // Example: width 120 and height 80 give x = (40 + 0.5) / 2 = 20.25, cut to 20, with
            // width 80.
            x = (int) (((float) (width - height) + 0.5f) / 2.0f);
            width = height;
        }

        return { x, y, width, height };
    }

    juce::Rectangle<float> standardKnobBounds (int x, int y, int width, int height, int size, float s, int& diameter) noexcept
    {
        const auto square = squareArea (x, y, width, height);
        x = square.getX();
        width = square.getWidth();

        if (size > 0 && size < width)
        {
            // Example: width 80 and size 60 move x by (int) (10 + 0.5) = 10.
            x += (int) ((float) (width - size) / 2.0f + 0.5f);
            width = size;
        }

        diameter = width;
        const auto d = (float) width;
        // Example: d = 88 at scale 1 gives 88 - 2 - 16 = 70. Both maxima stop a tiny area from
        // producing a negative side.
        const auto side = juce::jmax (0.0f, juce::jmax (0.0f, d - 2.0f * s) - 2.0f * d / 11.0f);
        return { (float) x + s + d / 11.0f, (float) y + 2.0f * s + d / 11.0f, side, side };
    }

    juce::Rectangle<float> chickenHeadKnobBounds (int x, int y, int width, int height, float s, int& diameter) noexcept
    {
        const auto square = squareArea (x, y, width, height);
        diameter = square.getWidth();
        const auto d = (float) diameter;
        // Example: d = 100 at scale 1 gives 98 - 40 = 58.
        const auto side = juce::jmax (0.0f, juce::jmax (0.0f, d - 2.0f * s) - 0.4f * d);
        return { (float) square.getX() + s + 0.2f * d, (float) y + s + 0.2f * d, side, side };
    }

    int notchCount (float scale) noexcept
    {
        // Notch i is drawn while i < 35 x scale, and the first one always.
        return juce::jmax (1, (int) std::ceil (35.0f * scale));
    }
}
