/*
 * Holds a gain in decibels, passing 1 as the decimal count whatever is asked, and hands the DSP
 * the linear gain of the rounded shown value, not of the stored one.
 */
#include "framework/params/DecibelParameter.h"

#include "framework/params/Decibels.h"

DecibelParameter::DecibelParameter (const juce::String& idArgument, const juce::String& nameArgument,
                                    const juce::String& unitArgument, double minimumArgument,
                                    double maximumArgument, double defaultArgument, juce::int32,
                                    const juce::String& valueNamesArgument, juce::int32 flagsArgument)
    : Parameter (idArgument, nameArgument, unitArgument, minimumArgument, maximumArgument, defaultArgument,
                 1, valueNamesArgument, flagsArgument)
{
    typeName = "DecibelParameter";
}

// For example, a stored 0.04 dB shows as 0.0 and so reaches the DSP as a gain of exactly 1.
double DecibelParameter::getDspValue() const
{
    // The DSP hears exactly the gain the display shows.
    return vnl::decibelsToGain (roundForDisplay (getValue()));
}

bool DecibelParameter::isLinearScale() const
{
    return false;
}
