/*
 * A frequency parameter whose normalised position follows the logarithm of the value, using logs
 * of the range ends cached at construction and in setRange and handed to LogScale. Every text goes
 * through getRoundedText: plain Hz up to 2500, above that either kHz with one decimal (unit form)
 * or Hz rounded to 100, with the end labels standing in at the range ends. Parsing goes through
 * readNumberOrLabel with a conversion that turns a "k", or in the unit form a too-small bare
 * number, into Hz.
 */
#include "framework/params/FrequencyParameter.h"
#include "framework/params/LogScale.h"

#include <cmath>

FrequencyParameter::FrequencyParameter (const juce::String& idArgument, const juce::String& nameArgument,
                                        double minimumArgument, double maximumArgument, double defaultArgument,
                                        double, const juce::String& valueNamesArgument)
    : Parameter (idArgument, nameArgument, "Hz", minimumArgument, maximumArgument, defaultArgument, 0,
                 valueNamesArgument, ParameterFlags::sampleRateDependent),
      logMinimum (std::log (minimumArgument)),
      logMaximum (std::log (maximumArgument))
{
    typeName = "FrequencyParameter";
    // Done again here because, while the base constructor runs, this class's log conversion does
    // not yet apply.
    recomputeNormalisedValue();
}

void FrequencyParameter::setRange (double newMinimum, double newMaximum)
{
    logMinimum = std::log (newMinimum);
    logMaximum = std::log (newMaximum);
    // The logs change before the base call so that any remapping it does uses the new ends.
    Parameter::setRange (newMinimum, newMaximum);
}

double FrequencyParameter::getDspValue() const
{
    const auto v = getValue();

    // Example: 1234.6 Hz reaches the DSP as 1235, and 12345 Hz becomes 12.3 kHz, so 12300.
    if (v <= 2500.0)
        return roundToDecimals (v, 0);

    // Above 2.5 kHz the DSP moves in the 100 Hz steps the display shows.
    return roundToDecimals (v / 1000.0, 1) * 1000.0;
}

double FrequencyParameter::convertFrom0to1 (float normalised) const
{
    return LogScale::from0to1 (normalised, minimum, maximum, logMinimum, logMaximum);
}

float FrequencyParameter::convertTo0to1 (double x) const
{
    return LogScale::to0to1 (x, minimum, maximum, logMinimum, logMaximum);
}

juce::String FrequencyParameter::getRoundedText (double x, bool kiloForm) const
{
    if (x <= minimum && minimumLabel.isNotEmpty())
        return minimumLabel;

    if (x >= maximum && maximumLabel.isNotEmpty())
        return maximumLabel;

    if (x <= 2500.0)
        return formatRounded (x);

    // 12345 gives "12.3"; getTextWithUnit adds the unit.
    if (kiloForm)
        return juce::String::formatted ("%.*f", 1, roundToDecimals (x / 1000.0, 1));

    return formatRounded (roundToDecimals (x / 1000.0, 1) * 1000.0);
}

juce::String FrequencyParameter::getText (double x) const
{
    return getRoundedText (x, false);
}

juce::String FrequencyParameter::getTextWithUnit (double x) const
{
    const auto atLabelledEnd = (x <= minimum && minimumLabel.isNotEmpty())
                               || (x >= maximum && maximumLabel.isNotEmpty());

    // At a labelled end the label stands alone, with no unit.
    if (unit.isEmpty() || atLabelledEnd)
        return getRoundedText (x, true);

    // The unit switches at the same 2500 Hz as the number's form, so "2500 Hz" and "2.6 kHz" agree
    // with getRoundedText.
    return getRoundedText (x, true) + (x <= 2500.0 ? " Hz" : " kHz");
}

bool FrequencyParameter::parseFrequency (const juce::String& text, double& result, bool unitForm) const
{
    return readNumberOrLabel (text, result, false, [&] (double v)
    {
        // Any "k" means kHz, so "1.5k" reads as 1500; with a range of 20 to 20000, a unit-form "5"
        // reads as 5000.
        if (text.containsChar ('k'))
            return v * 1000.0;

        // A bare number below the range that fits as kHz was meant as kHz.
        if (unitForm && v < minimum && minimum <= v * 1000.0 && v * 1000.0 <= maximum)
            return v * 1000.0;

        return v;
    });
}

bool FrequencyParameter::getValueFromText (const juce::String& text, double& result) const
{
    return parseFrequency (text, result, false);
}

bool FrequencyParameter::getValueFromTextWithUnit (const juce::String& text, double& result) const
{
    return parseFrequency (text, result, true);
}

bool FrequencyParameter::isLinearScale() const
{
    // Tells callers that equal steps of the normalised form are not equal steps in Hz.
    return false;
}
