#pragma once

#include "filters/Biquad.h"
#include "Decibels.h"
#include "filters/FilterDesign.h"

#include <algorithm>
#include <cmath>

namespace kavor
{

// What the loudness matcher's mono and stereo forms share: the weighting designs, the level gate
// and the ratio smoother's set-up.
namespace loudness
{
    constexpr double weightingQ = 0.7071067811865476;
    constexpr double highpassQ = 0.5;
    constexpr double smootherQ = 0.5;
    constexpr double smootherHz = 0.3333333333333333;

    inline BiquadCoefficients lowpassFor (double rate) noexcept { return designLowpass (20.0 / rate, weightingQ); }

    inline BiquadCoefficients highShelfFor (double rate) noexcept
    {
        return designHighShelf (1500.0 / rate, weightingQ, decibelsToGain (4.0));
    }

    inline BiquadCoefficients highpassFor (double rate) noexcept { return designHighpass (45.0 / rate, highpassQ); }

    inline BiquadCoefficients smootherFor (double rate) noexcept { return designLowpass (smootherHz / rate, smootherQ); }

    // Below -60 dB either level is too quiet to judge; the ratio then holds.
    inline double gate() noexcept
    {
        static const double g = decibelsToGain (-60.0);
        return g;
    }

    inline double levelFromMeanSquare (double meanSquare) noexcept { return std::sqrt (std::max (0.0, meanSquare)); }

    // Steady state for a constant ratio of 1, so the gain starts at 1 without a transient.
    inline void settleOnUnity (Biquad& smoother) noexcept
    {
        smoother.x1 = smoother.x2 = 1.0;
        smoother.y1 = smoother.y2 = smoother.dcGain();
    }
} // namespace loudness

} // namespace kavor
