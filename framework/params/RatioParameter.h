#pragma once

#include "framework/params/Parameter.h"

/** A compression ratio (":1", one decimal), mapped linearly in 1/ratio on each side of 2:1,
    which sits at the middle. */
class RatioParameter : public Parameter
{
public:
    /** Note the argument order: maximum before default before minimum. */
    RatioParameter (const juce::String& id, const juce::String& name,
                    double maximum, double defaultValue, double minimum);

    double convertFrom0to1 (float normalised) const override;
    float convertTo0to1 (double value) const override;
    juce::String getTextWithUnit (double value) const override;
    /** Accepts "4", "4:1", "4,0"; the result is clamped into the range. */
    bool getValueFromText (const juce::String& text, double& value) const override;
    bool isLinearScale() const override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RatioParameter)
};
