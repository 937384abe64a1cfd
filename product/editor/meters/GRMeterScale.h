#pragma once

#include "ScalableView.h"

/**
    The decibel scale that belongs to the bar meter: ticks and numbers down the right edge.
*/
class GRMeterScale : public ScalableView
{
public:
    GRMeterScale() = default;
    ~GRMeterScale() override = default;

    /** Sets the range shown (low < high, in dB) and repaints. */
    void setRange (float low, float high);

    void paint (juce::Graphics& g) override;

    void setTextColour (juce::Colour newColour) { textColour = newColour; }
    juce::Colour getTextColour() const noexcept { return textColour; }

protected:
    juce::Colour textColour { 0xee000000 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GRMeterScale)
};
