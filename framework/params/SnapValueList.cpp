#include "framework/params/SnapValueList.h"

#include "framework/params/DecimalText.h"

#include <cmath>
#include <cstdlib>
#include <limits>

double niceStepCount (double count, double low, double high, double limit)
{
    const auto range = high - low;

    while (limit < count)
        count *= 0.5;

    auto e = std::abs (range) / count;

    // An empty or unbounded range has no round step; callers treat 0 as "no steps".
    if (! std::isfinite (e) || e <= 0.0)
        return 0.0;

    int p = 0;

    while (e >= 10.0)
    {
        e /= 10.0;
        ++p;
    }

    while (e < 1.0)
    {
        e *= 10.0;
        --p;
    }

    // On a tie the smaller member wins: a later one replaces only when strictly nearer.
    const double members[] = { 1.0, 2.0, 5.0, 10.0 };
    auto m = members[0];

    for (auto candidate : members)
        if (std::abs (candidate - e) < std::abs (m - e))
            m = candidate;

    return range / (std::pow (10.0, p) * m);
}

bool SnapValueList::isRangeForm (const juce::String& text)
{
    return text.startsWithChar (':');
}

SnapValueList::RangeForm SnapValueList::parseRangeForm (const juce::String& text)
{
    RangeForm form;

    juce::StringArray tokens;
    tokens.addTokens (text.substring (1), ":", "\"");

    if (tokens.size() > 0)
        form.low = tokens[0];

    if (tokens.size() > 1)
        form.high = tokens[1];

    const auto step = tokens.size() > 2 ? tokens[2] : juce::String();

    if (step.endsWithChar ('S'))
    {
        form.kind = StepKind::normalisedSteps;

        // atoi's reading, without its undefined behaviour on overflow.
        const auto parsed = std::strtol (step.toRawUTF8(), nullptr, 10);
        const auto count = (int) juce::jlimit ((long) std::numeric_limits<int>::min(),
                                               (long) std::numeric_limits<int>::max(), parsed);
        form.count = count == 0 ? 10 : count;
        return form;
    }

    form.kind = step.endsWithChar ('L') ? StepKind::realSteps : StepKind::plain;

    // nan and inf are no size; like an unreadable one they mean 1.
    double size = 0.0;
    form.size = (readDecimalText (step, size) && size != 0.0) ? size : 1.0;
    return form;
}

juce::StringArray SnapValueList::splitValueForm (const juce::String& text)
{
    juce::StringArray pieces;
    pieces.addTokens (text, ",", "\"");
    return pieces;
}

bool SnapValueList::append (juce::Array<double>& list, double v)
{
    if (list.size() >= maxValues)
        return false;

    list.add (v);
    return true;
}
