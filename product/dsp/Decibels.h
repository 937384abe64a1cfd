#pragma once

#include <cmath>

namespace kavor
{

// exp (dB * ln(10) / 20) == 10^(dB/20); the factor is folded once.
inline double decibelsToGain (double decibels) noexcept
{
    static const double k = std::log (10.0) * 0.05;
    return std::exp (decibels * k);
}

// Callers floor the gain first: meters report -200 dB below decibelsToGain (-200).
inline double gainToDecibels (double gain) noexcept
{
    static const double k = 20.0 / std::log (10.0);
    return std::log (gain) * k;
}

} // namespace kavor
