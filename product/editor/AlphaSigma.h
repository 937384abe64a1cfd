#pragma once

#include "product/editor/meters/ScalableComp.h"

/**
    The attack-shape indicator above the attack-mode knob: "α - σ" with a soft light that slides
    from the alpha sign (value 0) to the sigma sign (value 1) as the attack mode changes.
*/
class AlphaSigma : public ScalableComp
{
public:
    AlphaSigma() = default;
    ~AlphaSigma() override = default;

    /** The normalised attack-mode value (0 .. 1); the editor repaints after a change. */
    void setAttackModeValue (double newValue) noexcept { attackModeValue = newValue; }
    double getAttackModeValue() const noexcept { return attackModeValue; }

    /** Where the light is centred, in the component's own x. */
    float getGlowCentreX() const noexcept;

    void paint (juce::Graphics& g) override;

private:
    double attackModeValue = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AlphaSigma)
};
