#pragma once

#include "framework/params/Parameter.h"

/** Whole-numbered steps from minimum to maximum; the value names name the steps. */
class DiscreteParameter : public Parameter
{
public:
    DiscreteParameter (const juce::String& id, const juce::String& name, const juce::String& unit,
                       juce::int32 minimum, juce::int32 maximum, juce::int32 defaultValue,
                       const juce::String& valueNames, juce::int32 flags);

    juce::int32 getNumSteps() const override;
    double getDspValue() const override;
    juce::String getText (double value) const override;
    /** A number, or a step name (ignoring case); a matching name wins over the number. */
    bool getValueFromText (const juce::String& text, double& value) const override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DiscreteParameter)
};
