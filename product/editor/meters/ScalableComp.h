#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A component that draws at the editor's UI scale (1.0, 1.25 or 1.5): the root of the meter
    group and of the editor's drawn decorations.
*/
class ScalableComp : public juce::Component
{
public:
    ScalableComp() = default;
    ~ScalableComp() override = default;

    /** Applies a new scale: only a different value lays the component out again (resized). */
    virtual void setScale (float newScale);

    float getScale() const noexcept { return scale; }

    /** The skin picture drawn at this scale: "<stem>_125_png" exactly at 1.25, "<stem>_150_png"
        exactly at 1.5, "<stem>_100_png" at any other scale. Decoded once through the image cache. */
    static juce::Image getPictureForScale (const juce::String& stem, float scaleToUse);

protected:
    float scale = 1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScalableComp)
};
