#pragma once

#include "product/editor/controls/BetterSlider.h"

/**
    A rotary knob that also shows a live level: a coloured ring segment around (or under) the knob
    between two normalised positions of the knob's scale, at the ruler's angles. The editor feeds
    it every frame, so it is not buffered and repaints only the sectors by which the ring's ends
    moved.
*/
class RotaryVUSlider : public BetterSlider
{
public:
    RotaryVUSlider();
    ~RotaryVUSlider() override;

    /** Each end clamped to 0..1 and the pair sorted; an unchanged pair does nothing. */
    void setVuRange (float a, float b);
    void setRingColour (juce::Colour newColour);
    /** The ring's inner circle is at 1 - 0.12 x thickness of its outer one. Takes effect at the
        next layout or range change. */
    void setRingThickness (float newThickness);
    /** Inset of the ring's square on every side, in unscaled pixels; takes effect like the
        thickness. */
    void setRingInset (float newInset);
    /** Draw the knob over the ring instead of the ring over the knob. */
    void setKnobRingFlag();

    float getRingLow() const noexcept               { return ringLow; }
    float getRingHigh() const noexcept              { return ringHigh; }
    juce::Colour getRingColour() const noexcept     { return ringColour; }
    const juce::Path& getRingPath() const noexcept  { return ringPath; }
    /** The area the last rebuild of the ring asked to repaint (empty when nothing moved). */
    juce::Rectangle<int> getLastRepaintArea() const noexcept   { return lastRepaintArea; }

    /** Rebuilds the ring's path and repaints where its ends moved. */
    virtual void updateVuPath();

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    /** The angle of a normalised position on the knob's scale, in radians (0 at 12 o'clock). */
    static float angleOf (float normalised) noexcept;

private:
    float ringLow = 1.0f;
    float ringHigh = 1.0f;
    juce::Colour ringColour { 0xffff0000 };
    float ringThickness = 1.0f;
    float ringInset = 0.0f;
    bool knobOverRing = false;
    juce::Path ringPath;
    float previousLow = 0.0f;
    float previousHigh = 0.0f;
    juce::Rectangle<int> lastRepaintArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotaryVUSlider)
};
