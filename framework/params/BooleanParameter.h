#pragma once

#include "framework/params/Parameter.h"

/** Off (0) and on (1); shown with its two value names. */
class BooleanParameter : public Parameter
{
public:
    BooleanParameter (const juce::String& id, const juce::String& name, const juce::String& unit,
                      bool defaultValue, const juce::String& valueNames, juce::int32 flags);

    juce::int32 getNumSteps() const override;
    /** The range stays 0 to 1 whatever is asked. */
    void setRange (double minimum, double maximum) override;
    juce::String getText (double value) const override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BooleanParameter)
};
