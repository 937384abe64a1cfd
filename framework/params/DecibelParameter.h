#pragma once

#include "framework/params/Parameter.h"

/** A gain in dB, always one decimal; the DSP receives the linear gain of the shown value. */
class DecibelParameter : public Parameter
{
public:
    /** decimals is ignored: a decibel parameter always shows one decimal. */
    DecibelParameter (const juce::String& id, const juce::String& name, const juce::String& unit,
                      double minimum, double maximum, double defaultValue, juce::int32 decimals,
                      const juce::String& valueNames, juce::int32 flags);

    double getDspValue() const override;
    bool isLinearScale() const override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DecibelParameter)
};
