#pragma once

#include "framework/params/Parameter.h"

/** A time in milliseconds ("ms", two decimals, sample-rate dependent); shown in seconds above
    500 ms in the unit form, and read with an "s"/"sec" suffix as seconds. */
class TimeParameter : public Parameter
{
public:
    TimeParameter (const juce::String& id, const juce::String& name,
                   double minimum, double maximum, double defaultValue, const juce::String& valueNames);

    double getDspValue() const override;
    juce::String getText (double value) const override;
    juce::String getTextWithUnit (double value) const override;
    bool getValueFromText (const juce::String& text, double& value) const override;
    bool getValueFromTextWithUnit (const juce::String& text, double& value) const override;

protected:
    juce::String getTimeText (double x, bool unitForm) const;
    bool parseTime (const juce::String& text, double& value, bool unitForm) const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimeParameter)
};
