#pragma once

#include "framework/params/Parameter.h"

/** A frequency in Hz on a logarithmic scale (the minimum must be above 0); shown in kHz above
    2500 Hz in the unit form, and read with a "k" as kHz. */
class FrequencyParameter : public Parameter
{
public:
    /** unusedArgument is accepted for the product table's sake and ignored. */
    FrequencyParameter (const juce::String& id, const juce::String& name,
                        double minimum, double maximum, double defaultValue, double unusedArgument,
                        const juce::String& valueNames);

    void setRange (double minimum, double maximum) override;
    double getDspValue() const override;
    double convertFrom0to1 (float normalised) const override;
    float convertTo0to1 (double value) const override;
    juce::String getText (double value) const override;
    juce::String getTextWithUnit (double value) const override;
    bool getValueFromText (const juce::String& text, double& value) const override;
    bool getValueFromTextWithUnit (const juce::String& text, double& value) const override;
    bool isLinearScale() const override;

    /** Hz up to 2500; above, kHz with one decimal (kiloForm) or Hz rounded to 100. */
    virtual juce::String getRoundedText (double value, bool kiloForm) const;

protected:
    double logMinimum;
    double logMaximum;

    bool parseFrequency (const juce::String& text, double& value, bool unitForm) const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrequencyParameter)
};
