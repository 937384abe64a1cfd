#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The tick ring behind a rotary knob: tickCount + 1 ticks over the knob's travel, a longer mark
    at each end and, where the knob has one, a mark at the parameter's default. The ticks are
    shaded from one side so that the ring looks lit like the knobs above it.

    Angles are degrees with 0 at 12 o'clock, clockwise positive; a normalised position v sits at
    startAngle + v * span, the same angles the knobs and their level rings use.
*/
class RotaryRuler : public juce::Component
{
public:
    RotaryRuler();
    ~RotaryRuler() override;

    void setTickCount (int newTickCount);
    void setTickColours (juce::Colour light, juce::Colour shadow);
    /** 0: light side left; 1: light side right; anything else: uniform. */
    void setShadingMode (int newShadingMode);
    /** Inset of the drawing square on every side, in unscaled pixels. */
    void setInset (float newInset);
    /** Normalised position of the default mark; no mark unless above 0. */
    void setDefaultPosition (float newDefaultPosition);
    /** A new UI scale: the drawing square follows it at once. */
    void setScale (float newScale);

    int getTickCount() const noexcept               { return tickCount; }
    float getDefaultPosition() const noexcept       { return defaultPosition; }
    float getScale() const noexcept                 { return scale; }
    float getStartAngle() const noexcept            { return startAngle; }
    float getSpan() const noexcept                  { return span; }
    /** The square the ring is drawn in. */
    juce::Rectangle<float> getDrawArea() const noexcept   { return drawArea; }

    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    float startAngle = -132.0f;
    float span = 264.0f;
    float insetFactor = 0.0f;
    float defaultPosition = -1.0f;
    int tickCount = 48;
    float scale = 1.0f;
    juce::Colour lightColour { 0xddffffff };
    juce::Colour shadowColour { 0x55000000 };
    int shadingMode = 0;
    juce::Rectangle<float> drawArea;

    void updateDrawArea();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotaryRuler)
};
