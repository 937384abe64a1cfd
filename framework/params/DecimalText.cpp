/*
 * Screens text before juce::String::getDoubleValue reads it, rejecting overlong exponents and
 * non-finite results, so the caller's value changes only when a finite double is read.
 */
#include "framework/params/DecimalText.h"

#include <cmath>

namespace
{
    /** More than this many significant exponent digits could overflow JUCE's int. */
    constexpr int maxExponentDigits = 9;

    bool hasOverlongExponent (const juce::String& text)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();

            if (c != 'e' && c != 'E')
                continue;

            if (*p == '+' || *p == '-')
                ++p;

            // Leading zeros are not counted, so "1e0000000000002" passes with one significant
            // digit.
            while (*p == '0')
                ++p;

            int digits = 0;

            // Stops at the tenth significant exponent digit without reading further.
            for (; juce::CharacterFunctions::isDigit (*p); ++p)
                if (++digits > maxExponentDigits)
                    return true;
        }

        return false;
    }
}

bool readDecimalText (const juce::String& text, double& value)
{
    if (hasOverlongExponent (text))
        return false;

    const auto parsed = text.getDoubleValue();

    if (! std::isfinite (parsed))
        return false;

    value = parsed;
    return true;
}
