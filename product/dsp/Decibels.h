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

// The same values as decibelsToGain and gainToDecibels, without the library call where its result
// is known exactly: exp rounds to 1 for |x| < 2^-54 (and |dB·ln(10)/20| <= |dB|), and log (1)
// is 0. For per-sample paths that mostly sit at unity (a limiter at rest, its long tails).
inline double decibelsToGainNearUnity (double decibels) noexcept
{
    return std::abs (decibels) < 0x1p-54 ? 1.0 : decibelsToGain (decibels);
}

inline double gainToDecibelsNearUnity (double gain) noexcept
{
    return gain == 1.0 ? 0.0 : gainToDecibels (gain);
}

} // namespace kavor
