#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The product's two knobs, drawn as vectors over one shared base disc, with a faint noise
    texture that turns with the knob. Both take the pointer's angle from the slider's value and
    range (KnobGeometry::angleFor), not from JUCE's slider position, and leave the graphics
    context as they found it apart from the current fill. */

/** The shaded base disc in bounds with its drop shadows; shadow is the look's scale. */
void drawKnobBody (juce::Graphics&, juce::Rectangle<float> bounds, float shadow);

/** The notched knob with a cap and a white pointer in the slider's area; size 0 uses the whole
    area, another size narrows the knob to it when the area is wider. */
void drawStandardKnob (juce::Graphics&, int x, int y, int width, int height, int size, juce::Slider&, float scale);

/** The base disc with a tapered, facet-lit chicken-head pointer on top. */
void drawChickenHeadKnob (juce::Graphics&, int x, int y, int width, int height, juce::Slider&, float scale);
