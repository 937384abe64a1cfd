#pragma once

#include "SkinScale.h"

// Where the editor puts its controls at each scale, in editor pixels (the toolbar included). The panel art
// lines its wells and slots up with the controls that keep their place in the Sum Diff layout; those that
// move with the stereo configuration sit on plain strips instead.
namespace SkinLayout
{
    enum class Kind
    {
        largeKnob,      // knob over a value box
        smallKnob,
        button,
        bar,            // value bar with its box above
        panel           // a component drawn by code (VU panel, logo, attack-shape display)
    };

    struct Control
    {
        const char* name;
        Kind kind;
        int bounds[SkinScale::count][4];    // x, y, width, height at 100, 125 and 150 % (normal layout)
        bool moves = false;                 // placed elsewhere, or drawn otherwise, in the Sum Diff layout
    };

    // A table of controls, walkable with a range-for.
    struct Table
    {
        const Control* first;
        const Control* last;

        const Control* begin() const noexcept  { return first; }
        const Control* end() const noexcept    { return last; }
    };

    // Every control in the normal layout.
    Table normalLayout() noexcept;

    // The controls that the Sum Diff layout moves or adds, where it puts them (the others stay).
    Table sumDiffChanges() noexcept;

    // Bounds of a named control at a scale in the background picture's pixels (the toolbar removed);
    // empty for a name that is not in the table.
    juce::Rectangle<int> inBackground (const char* name, SkinScale scale);

    juce::Rectangle<int> inBackground (const Control& control, SkinScale scale);

    // Height of a slider's value box at a scale: twice R(11.5).
    int valueBoxHeight (SkinScale scale) noexcept;

    // Width of a slider's value box at a scale: R(64).
    int valueBoxWidth (SkinScale scale) noexcept;

    // The square the editor's knob and its tick ring are drawn in (the slider area above the value box).
    juce::Rectangle<float> knobSquare (juce::Rectangle<int> sliderBounds, SkinScale scale) noexcept;
}
