/*
 * Declares the logarithmic variant of TimeParameter, which overrides only the range and the
 * normalised mapping.
 */
#pragma once

#include "framework/params/TimeParameter.h"

/** A time parameter on a logarithmic scale (the minimum must be above 0). */
class LogTimeParameter : public TimeParameter
{
public:
    LogTimeParameter (const juce::String& id, const juce::String& name,
                      double minimum, double maximum, double defaultValue, const juce::String& valueNames);

    void setRange (double minimum, double maximum) override;
    double convertFrom0to1 (float normalised) const override;
    float convertTo0to1 (double value) const override;
    bool isLinearScale() const override;

protected:
    /* Natural logs of minimum and maximum, kept in step with them by setRange. */
    double logMinimum;
    double logMaximum;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LogTimeParameter)
};
