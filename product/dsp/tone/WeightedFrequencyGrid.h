#pragma once

#include "filters/FilterCoefficients.h"

#include <array>
#include <complex>
#include <cstdint>

namespace kavor
{

using Complex = std::complex<double>;

// Loudness-weighted level of a frequency response: 31 points a third of an octave apart, each
// weighted by the K-weighting magnitude squared over its frequency, summed by the trapezoid rule.
class WeightedFrequencyGrid
{
public:
    static constexpr int pointCount = 31;
    using Response = std::array<Complex, pointCount>;

    WeightedFrequencyGrid (double lowHz, double highHz) noexcept;

    // sqrt (∫ |H|²·w df) / sqrt (∫ w df): exactly 1 for a flat response of magnitude 1.
    double weightedRms (const Response& response) const noexcept;

    double getFrequency (int index) const noexcept { return frequencies[index]; }
    double getWeight (int index) const noexcept { return weights[index]; }
    double getNorm() const noexcept { return norm; }

private:
    double trapezoid (const double* values) const noexcept;

    double frequencies[pointCount];
    uint32_t count = pointCount;
    double weights[pointCount];
    double norm = 1.0;
};

// Magnitude of the K-weighting filter pair (1.5 kHz +4 dB shelf, 38 Hz high-pass) at a frequency in Hz.
double kWeightingMagnitude (double frequencyHz) noexcept;

// Response of one section at z = e^(-jω): (b0 + b1·z + b2·z²) / (1 - a1·z - a2·z²). Where the
// denominator all but vanishes, the ratio of the derivatives stands in; an identity section
// gives exactly 1, and a zero or NaN denominator gives NaN.
Complex sectionResponse (const BiquadCoefficients& c, Complex z) noexcept;

// Complex division that answers NaN for a zero or NaN denominator.
Complex divideResponse (Complex numerator, Complex denominator) noexcept;

} // namespace kavor
