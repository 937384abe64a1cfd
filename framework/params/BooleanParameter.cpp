/*
 * Fixes a Parameter to the range 0 to 1 with no decimals; a true default becomes 1, and each value
 * shows the label of its nearer end.
 */
#include "framework/params/BooleanParameter.h"

BooleanParameter::BooleanParameter (const juce::String& idArgument, const juce::String& nameArgument,
                                    const juce::String& unitArgument, bool defaultArgument,
                                    const juce::String& valueNamesArgument, juce::int32 flagsArgument)
    : Parameter (idArgument, nameArgument, unitArgument, 0.0, 1.0, defaultArgument ? 1.0 : 0.0, 0,
                 valueNamesArgument, flagsArgument)
{
    typeName = "BooleanParameter";
}

juce::int32 BooleanParameter::getNumSteps() const
{
    return 2;
}

void BooleanParameter::setRange (double, double)
{
    Parameter::setRange (0.0, 1.0);
}

juce::String BooleanParameter::getText (double x) const
{
    // Values below 0.5 count as off, so 0.49 shows minimumLabel and 0.5 shows maximumLabel.
    return x < 0.5 ? minimumLabel : maximumLabel;
}
