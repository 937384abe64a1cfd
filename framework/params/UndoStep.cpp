/*
 * Resets steps to a disabled, freshly stamped state and merges further parameter edits into a
 * value step, turning a single-value step into a multi-value one.
 */
#include "framework/params/UndoStep.h"

UndoStep::UndoStep()
{
    reset();
}

void UndoStep::reset()
{
    parameterIndex = 0;
    oldValue = 0.0f;
    values.clear();
    presetIndex = 0;
    abSelection = 0;
    abLinked = 0;
    parameterValues.clear();
    metadata.clear();
    kind = disabledStep;
    timestamp = juce::Time::getMillisecondCounter();
}

void UndoStep::addParameter (int index, float oldValueToAdd)
{
    if (kind == SingleValue)
    {
        // The same parameter again changes nothing, so the value from before its first change
        // stays.
        if (parameterIndex == index)
            return;

        parameterValues.clear();
        parameterValues.emplace (parameterIndex, oldValue);
        parameterIndex = 0;
        oldValue = 0.0f;
        kind = MultiValue;
    }

    // emplace leaves an existing entry alone: the value from before the first change wins.
    if (kind == MultiValue)
        parameterValues.emplace (index, oldValueToAdd);
}
