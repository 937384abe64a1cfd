#include "framework/params/DiscreteParameter.h"

#include <cmath>

DiscreteParameter::DiscreteParameter (const juce::String& idArgument, const juce::String& nameArgument,
                                      const juce::String& unitArgument, juce::int32 minimumArgument,
                                      juce::int32 maximumArgument, juce::int32 defaultArgument,
                                      const juce::String& valueNamesArgument, juce::int32 flagsArgument)
    : Parameter (idArgument, nameArgument, unitArgument, (double) minimumArgument, (double) maximumArgument,
                 (double) defaultArgument, 0, valueNamesArgument, flagsArgument)
{
    typeName = "DiscreteParameter";

    // The names name the steps; none of them stands for an end of the range.
    minimumLabel.clear();
    maximumLabel.clear();
    centreLabel.clear();
}

juce::int32 DiscreteParameter::getNumSteps() const
{
    return (juce::int32) std::floor (maximum - minimum + 1.0);
}

double DiscreteParameter::getDspValue() const
{
    return getValue();
}

juce::String DiscreteParameter::getText (double x) const
{
    if (valueNames.isEmpty())
        return formatRounded (x);

    const auto i = std::floor (x - minimum + 0.5);

    if (i >= 0.0 && i < (double) valueNames.size())
        return valueNames[(int) i];

    return {};
}

bool DiscreteParameter::getValueFromText (const juce::String& text, double& result) const
{
    auto v = getValue();
    auto ok = readLeadingNumber (text, v);

    // A step name wins over a number read from the same text ("3 dB" is a name, not 3).
    for (int i = 0; i < valueNames.size(); ++i)
    {
        if (valueNames[i].equalsIgnoreCase (text))
        {
            v = minimum + i;
            ok = true;
        }
    }

    result = v;
    return ok;
}
