#pragma once

#include "SkinScale.h"

#include <vector>

// The large pictures: the front panel below the toolbar and the two faces of the VU meter.
namespace PanelArt
{
    // Brushed dark front panel with recessed sections, knob wells, key slots, a vent grille and the
    // plate behind the logo, lined up with the editor's layout at the scale.
    juce::Image renderBackground (SkinScale scale);

    // The VU meter: bezel, glass and face. lit: the warm, lamp-lit face; otherwise the same meter with its
    // lamp off. The dial area is left plain for the scale and needle that the editor draws.
    juce::Image renderVuFace (bool lit, SkinScale scale);

    // The recessed sections and the logo plate, in the background's pixels: every control of either
    // layout sits inside one of them.
    std::vector<juce::Rectangle<float>> controlAreas (SkinScale scale);

    juce::Point<int> backgroundSize (SkinScale scale) noexcept;
    juce::Point<int> vuFaceSize (SkinScale scale) noexcept;
}
