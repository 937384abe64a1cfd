#pragma once

#include <juce_core/juce_core.h>

/**
    Reads text as juce::String::getDoubleValue does (locale-free, leading blanks skipped, the
    rest ignored), for texts from files users edit. False, and value unchanged, when the result
    is not finite or when an exponent has more significant digits than an int holds: JUCE's
    reader gathers exponent digits into an int without a bound, which is undefined behaviour
    (such an exponent means 0 or infinity anyway).
*/
bool readDecimalText (const juce::String& text, double& value);
