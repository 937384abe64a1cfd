#pragma once

#include <juce_core/juce_core.h>

/** Number of steps of a round size (1, 2 or 5 times a power of ten) over low..high, after
    halving count until it is no more than limit. The result need not be whole. */
double niceStepCount (double count, double low, double high, double limit);

/**
    The text forms of a snap value list, read into plain pieces; the parameter turns them into
    values with its own parsing and mapping (Parameter::setValueList).

    Range form: ":" low ":" high ":" step, where the step token ends in "S" (that many equal
    normalised steps), in "L" (steps of that size in real units) or is a plain size.
    Value form: anything else, values separated by ",".

    The texts may come from a file the user edits, so every list is capped at maxValues and a
    step that does not advance ends the list.
*/
class SnapValueList
{
public:
    /** No list grows beyond this many values, whatever its text says. */
    static constexpr int maxValues = 1024;

    enum class StepKind
    {
        normalisedSteps,  // "S": count equal steps in normalised terms
        realSteps,        // "L": steps of size in real units
        plain             // a size: real units on a linear scale, else its normalised distance
    };

    struct RangeForm
    {
        juce::String low;        // empty when absent
        juce::String high;       // empty when absent
        StepKind kind = StepKind::plain;
        int count = 10;          // for normalisedSteps: 0 or unreadable gives 10; may be negative
        double size = 1.0;       // for realSteps and plain: 0, unreadable or not finite gives 1
    };

    static bool isRangeForm (const juce::String& text);

    /** Splits a range-form text (one starting with ":") into its pieces. */
    static RangeForm parseRangeForm (const juce::String& text);

    /** Splits a value-form text at "," (double quotes protect a ","). */
    static juce::StringArray splitValueForm (const juce::String& text);

    /** Appends v unless the list already holds maxValues values; false when it is full. */
    static bool append (juce::Array<double>& list, double v);

private:
    SnapValueList() = delete;
};
