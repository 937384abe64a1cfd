/*
 * A time parameter that keeps TimeParameter's text handling but maps to and from the normalised
 * form through LogScale, using logs of the range ends cached at construction and updated in
 * setRange.
 */
#include "framework/params/LogTimeParameter.h"
#include "framework/params/LogScale.h"

#include <cmath>

LogTimeParameter::LogTimeParameter (const juce::String& idArgument, const juce::String& nameArgument,
                                    double minimumArgument, double maximumArgument, double defaultArgument,
                                    const juce::String& valueNamesArgument)
    : TimeParameter (idArgument, nameArgument, minimumArgument, maximumArgument, defaultArgument, valueNamesArgument),
      logMinimum (std::log (minimumArgument)),
      logMaximum (std::log (maximumArgument))
{
    typeName = "LogTimeParameter";
    // During the base constructor this class's log conversion does not yet apply, so the
    // normalised value is computed again here.
    recomputeNormalisedValue();
}

void LogTimeParameter::setRange (double newMinimum, double newMaximum)
{
    logMinimum = std::log (newMinimum);
    logMaximum = std::log (newMaximum);
    // Logs first, so any remapping the base does uses the new ends.
    Parameter::setRange (newMinimum, newMaximum);
}

double LogTimeParameter::convertFrom0to1 (float normalised) const
{
    return LogScale::from0to1 (normalised, minimum, maximum, logMinimum, logMaximum);
}

float LogTimeParameter::convertTo0to1 (double x) const
{
    return LogScale::to0to1 (x, minimum, maximum, logMinimum, logMaximum);
}

bool LogTimeParameter::isLinearScale() const
{
    return false;
}
