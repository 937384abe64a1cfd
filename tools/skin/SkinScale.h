#pragma once

#include <juce_graphics/juce_graphics.h>

// The three UI scales the skin is drawn for. Every picture exists once per scale so that nothing is
// resampled at paint time; the index picks the row of every size table below.
struct SkinScale
{
    int index = 0;      // 0: 100 %, 1: 125 %, 2: 150 %

    static constexpr int count = 3;

    float factor() const noexcept            { return factors[index]; }
    const char* percent() const noexcept     { return percents[index]; }

    // The strip the editor's toolbar takes above the background, in pixels.
    int toolbarHeight() const noexcept       { return toolbarHeights[index]; }

    // A design length at 100 % in pixels of this scale.
    float operator() (float designValue) const noexcept  { return designValue * factor(); }

    juce::Rectangle<float> scaled (juce::Rectangle<float> design) const noexcept
    {
        return { design.getX() * factor(), design.getY() * factor(), design.getWidth() * factor(), design.getHeight() * factor() };
    }

private:
    static constexpr float factors[count]       { 1.0f, 1.25f, 1.5f };
    static constexpr const char* percents[count] { "100", "125", "150" };
    static constexpr int toolbarHeights[count]  { 28, 35, 42 };
};
