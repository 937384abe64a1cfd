/*
 * Converts a ratio between its real value and a 0–1 position that is piecewise linear in 1/ratio,
 * with 2:1 fixed at 0.5. Text such as "4:1" is read back and clamped to the range.
 */
#include "framework/params/RatioParameter.h"

#include <cmath>

RatioParameter::RatioParameter (const juce::String& idArgument, const juce::String& nameArgument,
                                double maximumArgument, double defaultArgument, double minimumArgument)
    : Parameter (idArgument, nameArgument, ":1", minimumArgument, maximumArgument, defaultArgument, 1, {}, 0)
{
    typeName = "RatioParameter";
    recomputeNormalisedValue();
}

float RatioParameter::convertTo0to1 (double x) const
{
    // The input is clamped first. With range 1 to 20 and x = 4: 1/4 = 0.25, giving 1 − ((0.25 −
    // 0.5)/0.9 + 0.5) ≈ 0.778.
    const auto r = juce::jmin (maximum, juce::jmax (minimum, x));
    double n;

    if (r < 2.0)
    {
        // Linear in 1/ratio from the minimum (0) to 2:1 (0.5).
        n = 1.0 - 1.0 / r;

        if (minimum != 1.0)
        {
            const auto atMinimum = 1.0 - 1.0 / minimum;
            // Rescales so that the minimum maps to 0 while 2:1 stays at 0.5.
            n = (n - atMinimum) / (0.5 - atMinimum) * 0.5;
        }
    }
    else
    {
        // Linear in 1/ratio from 2:1 (0.5) to the maximum (1).
        n = 1.0 - ((1.0 / r - 0.5) / ((0.5 - 1.0 / maximum) * 2.0) + 0.5);
    }

    // A range with its maximum at or below 2, or its minimum at 2, has no usable mapping.
    return std::isfinite (n) ? (float) n : 0.0f;
}

double RatioParameter::convertFrom0to1 (float normalised) const
{
    if (normalised <= 0.0f)
        return minimum;

    if (normalised >= 1.0f)
        return maximum;

    const auto n = (double) normalised;

    // This inverts the upper branch. With maximum 20, n ≈ 0.778 gives 1/(0.5 − 0.45 × 0.556) =
    // 1/0.25 = 4.
    if (n >= 0.5)
        return roundForDisplay (1.0 / (0.5 - (0.5 - 1.0 / maximum) * ((n - 0.5) * 2.0)));

    auto a = n;

    if (minimum != 1.0)
    {
        const auto atMinimum = 1.0 - 1.0 / minimum;
        a = n * 2.0 * (0.5 - atMinimum) + atMinimum;
    }

    return roundForDisplay (1.0 / (1.0 - a));
}

juce::String RatioParameter::getTextWithUnit (double x) const
{
    return getText (x) + unit;
}

bool RatioParameter::getValueFromText (const juce::String& text, double& result) const
{
    // Removes ":1" and any other colon, and reads a comma as the decimal point. On failure, result
    // holds the current value.
    const auto cleaned = text.replace (":1", "").replace (":", "").replaceCharacter (',', '.');
    double number = 0.0;

    if (readLeadingNumber (cleaned, number))
    {
        result = juce::jmin (maximum, juce::jmax (minimum, number));
        return true;
    }

    result = getValue();
    return false;
}

bool RatioParameter::isLinearScale() const
{
    return false;
}
