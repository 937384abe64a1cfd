#pragma once

#include "product/editor/meters/ScalableComp.h"

/**
    The VU panel behind the meter group. It fades between its lit and its dimmed picture with the
    processor's bypass state, and takes the meter, its scale and the two read-out labels along:
    dimmed, the meter and the scale sink to alpha 0.2 and the labels hide.
*/
class VUBackground : public ScalableComp,
                     private juce::Timer
{
public:
    VUBackground() = default;
    ~VUBackground() override = default;

    /** The components the fade carries along (none owned). Gives the scale and the meter the
        dimmed alpha that matches the panel's start. */
    void setChildren (juce::Component* scaleComponent, juce::Component* meterComponent,
                      juce::Label* firstReadout, juce::Label* secondReadout);

    /** The state the panel fades to; the editor starts the fade with startFade. */
    void setDimmed (bool shouldBeDimmed) noexcept { dimmed = shouldBeDimmed; }
    bool isDimmed() const noexcept { return dimmed; }

    /** 0 fully lit, 1 fully dimmed. */
    float getDimLevel() const noexcept { return dimLevel; }

    /** Starts (or restarts) the 20 ms fade towards the current target. */
    void startFade() { startTimer (20); }
    bool isFading() const { return isTimerRunning(); }

    /** One fade step: 1/12 of the remaining way; the timer stops once the end is reached. */
    void timerCallback() override;

    void paint (juce::Graphics& g) override;

private:
    void applyChildAlpha();

    juce::Component* scaleChild = nullptr;
    juce::Component* meterChild = nullptr;
    juce::Label* firstLabel = nullptr;
    juce::Label* secondLabel = nullptr;
    bool dimmed = true;
    float dimLevel = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VUBackground)
};
