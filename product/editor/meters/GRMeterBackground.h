#pragma once

#include "MeterBackground.h"

/**
    The meter background the editor uses: the same mouse actions, plus a "-" or "+" glyph that
    shows which way a click in the upper or lower half would step the range.
*/
class GRMeterBackground : public MeterBackground
{
public:
    GRMeterBackground() = default;
    ~GRMeterBackground() override = default;

    void setGlyphColour (juce::Colour newColour) { glyphColour = newColour; }
    void setBackgroundImage (const juce::Image& image) { backgroundImage = image; }
    void setActive (bool shouldBeActive) { active = shouldBeActive; }

    bool isUpperHovered() const noexcept { return upperHover; }
    bool isLowerHovered() const noexcept { return lowerHover; }

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;

private:
    juce::Rectangle<int> upperGlyphArea() const noexcept;
    juce::Rectangle<int> lowerGlyphArea() const noexcept;

    juce::Colour glyphColour { 0x00000000 };
    juce::Image backgroundImage;
    bool active = false;
    bool upperHover = false;
    bool lowerHover = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GRMeterBackground)
};
