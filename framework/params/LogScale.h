#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

/** The logarithmic mapping shared by the log-time and frequency parameters. A range without
    a positive, increasing logarithm has no usable mapping; it maps everything to its start. */
namespace LogScale
{
    inline bool isUsable (double logMinimum, double logMaximum) noexcept
    {
        return std::isfinite (logMinimum) && std::isfinite (logMaximum) && logMaximum > logMinimum;
    }

    inline float to0to1 (double x, double minimum, double maximum, double logMinimum, double logMaximum) noexcept
    {
        if (! isUsable (logMinimum, logMaximum))
            return 0.0f;

        const auto v = juce::jmin (maximum, juce::jmax (minimum, x));
        return (float) ((std::log (v) - logMinimum) / (logMaximum - logMinimum));
    }

    inline double from0to1 (float normalised, double minimum, double maximum, double logMinimum, double logMaximum) noexcept
    {
        if (normalised <= 0.0f || ! isUsable (logMinimum, logMaximum))
            return minimum;

        if (normalised >= 1.0f)
            return maximum;

        return std::exp (logMinimum + (logMaximum - logMinimum) * (double) normalised);
    }
}
