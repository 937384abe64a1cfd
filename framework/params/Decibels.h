#pragma once

#include <cmath>

/** The framework's decibel conversion for parameter values handed to a product's DSP: the same
    arithmetic every product's engine uses (exp of dB times ln(10)/20), so a parameter's linear
    value equals what the engine would compute from its dB. */
namespace vnl
{
    inline double decibelsToGain (double decibels) noexcept
    {
        static const double k = std::log (10.0) * 0.05;
        return std::exp (decibels * k);
    }
}
