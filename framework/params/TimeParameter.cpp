/*
 * Shows and reads a millisecond time. getText and getTextWithUnit both go through getTimeText,
 * which picks 2, 1 or 0 decimals for values below 1, below 10 or larger, and in the unit form
 * switches to seconds above 500. Both readers go through parseTime, which lets readNumberOrLabel
 * read the number and converts it to milliseconds when the text marks it as seconds. getDspValue
 * rounds with the same decimal tiers as the plain text.
 */
#include "framework/params/TimeParameter.h"

TimeParameter::TimeParameter (const juce::String& idArgument, const juce::String& nameArgument,
                              double minimumArgument, double maximumArgument, double defaultArgument,
                              const juce::String& valueNamesArgument)
    : Parameter (idArgument, nameArgument, "ms", minimumArgument, maximumArgument, defaultArgument, 2,
                 valueNamesArgument, ParameterFlags::sampleRateDependent)
{
    typeName = "TimeParameter";
}

double TimeParameter::getDspValue() const
{
    const auto v = getValue();

    if (v < 1.0)
        return roundToDecimals (v, 2);

    if (v < 10.0)
        return roundToDecimals (v, 1);

    return roundToDecimals (v, 0);
}

juce::String TimeParameter::getTimeText (double x, bool unitForm) const
{
    // An end label replaces the number only at or past its end, and only when one is set.
    if (x <= minimum && minimumLabel.isNotEmpty())
        return minimumLabel;

    if (x >= maximum && maximumLabel.isNotEmpty())
        return maximumLabel;

    const int d = x < 1.0 ? 2 : (x < 10.0 ? 1 : 0);

    // Above 500 the unit form prints seconds with one decimal, e.g. 2000 gives "2.0".
    if (unitForm && x > 500.0)
        return juce::String::formatted ("%.*f", 1, roundToDecimals (x / 1000.0, 1));

    if (unitForm && d == 0)
        return formatRounded (x);

    return juce::String::formatted ("%.*f", d, roundToDecimals (x, d));
}

juce::String TimeParameter::getText (double x) const
{
    return getTimeText (x, false);
}

juce::String TimeParameter::getTextWithUnit (double x) const
{
    if (unit.isEmpty())
        return getTimeText (x, false);

    if ((x <= minimum && minimumLabel.isNotEmpty()) || (x >= maximum && maximumLabel.isNotEmpty()))
        return getTimeText (x, true);

    // The suffix uses the same 500 threshold as getTimeText, so 2000 reads "2.0 sec"; the end
    // labels returned above get no suffix.
    return getTimeText (x, true) + (x <= 500.0 ? " ms" : " sec");
}

bool TimeParameter::parseTime (const juce::String& text, double& result, bool unitForm) const
{
    return readNumberOrLabel (text, result, false, [&] (double v)
    {
        juce::StringArray pieces;
        pieces.addTokens (text.trim(), " ", "\"");
        pieces.removeEmptyStrings (true);

        // Only the second space-separated piece is checked for "s" or "sec"; any other second
        // piece, such as "ms", leaves v as milliseconds.
        if (pieces.size() >= 2 && (pieces[1].equalsIgnoreCase ("s") || pieces[1].equalsIgnoreCase ("sec")))
            return v * 1000.0;

        // A bare number below the range that fits as seconds was meant as seconds.
        if (pieces.size() == 1 && unitForm && v < minimum && minimum <= v * 1000.0 && v * 1000.0 <= maximum)
            return v * 1000.0;

        return v;
    });
}

bool TimeParameter::getValueFromText (const juce::String& text, double& result) const
{
    return parseTime (text, result, false);
}

bool TimeParameter::getValueFromTextWithUnit (const juce::String& text, double& result) const
{
    return parseTime (text, result, true);
}
