/*
 * Spaces pointCount frequencies logarithmically between two limits and weights each by its squared
 * K-weighting magnitude divided by the frequency. weightedRms integrates a response's weighted
 * power with the trapezoid rule and divides by the weights' own root integral. A flat unit
 * response therefore comes out as exactly 1.
 */
#include "WeightedFrequencyGrid.h"

#include "Decibels.h"
#include "filters/FilterDesign.h"

#include <cmath>
#include <limits>

namespace kavor
{

Complex divideResponse (Complex numerator, Complex denominator) noexcept
{
    const double re = denominator.real(), im = denominator.imag();

    // re != re is true only for NaN; a zero or NaN denominator yields a NaN pair instead of an
    // infinity.
    if ((re == 0.0 && im == 0.0) || re != re || im != im)
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return { nan, nan };
    }

    return numerator / denominator;
}

Complex sectionResponse (const BiquadCoefficients& c, Complex z) noexcept
{
    // A pass-through section returns exactly 1 without any complex arithmetic.
    if (c.b0 == 1.0 && c.b1 == 0.0 && c.b2 == 0.0 && c.a1 == 0.0 && c.a2 == 0.0)
        return { 1.0, 0.0 };

    const Complex z2 = z * z;
    const Complex numerator = c.b0 + c.b1 * z + c.b2 * z2;
    const Complex denominator = 1.0 - c.a1 * z - c.a2 * z2;

    // A pole on the unit circle: take the limit by l'Hôpital instead of dividing by ~0.
    if (std::abs (denominator) <= 1e-9)
        return divideResponse (c.b1 + 2.0 * c.b2 * z, -c.a1 - 2.0 * c.a2 * z);

    return divideResponse (numerator, denominator);
}

double kWeightingMagnitude (double frequencyHz) noexcept
{
    // Designed for 192 kHz so the curve holds up to the top of the grid.
    constexpr double designRate = 192000.0;
    static const BiquadCoefficients shelf = designHighShelf (0.007832937864583334, 0.7071067811865476, decibelsToGain (4.0));
    static const BiquadCoefficients highpass = designHighpass (0.00019808003124999998, 0.5);

    // The section polynomials run in powers of z, so z here is e^(-jω) and plays the delay.
    const double w = -twoPi * (frequencyHz / designRate);
    const Complex z (std::cos (w), std::sin (w));
    return std::abs (sectionResponse (shelf, z) * sectionResponse (highpass, z));
}

WeightedFrequencyGrid::WeightedFrequencyGrid (double lowHz, double highHz) noexcept
{
    const double logLow = std::log (lowHz);
    const double logSpan = std::log (highHz) - logLow;

    for (int k = 0; k < pointCount; ++k)
    {
        frequencies[k] = std::exp (logLow + logSpan * k / (pointCount - 1));
        const double m = kWeightingMagnitude (frequencies[k]);
        // Dividing by f makes the trapezoid integral over linear frequency equal to an integral
        // over log frequency, so each octave weighs the same.
        weights[k] = m * m / frequencies[k];
    }

    norm = std::sqrt (trapezoid (weights));
}

double WeightedFrequencyGrid::trapezoid (const double* values) const noexcept
{
    double sum = 0.0;

    for (uint32_t k = 0; k + 1 < count; ++k)
        sum += (frequencies[k + 1] - frequencies[k]) * (values[k] + values[k + 1]) / 2.0;

    return sum;
}

double WeightedFrequencyGrid::weightedRms (const Response& response) const noexcept
{
    double power[pointCount];

    for (int k = 0; k < pointCount; ++k)
        power[k] = (response[k].real() * response[k].real() + response[k].imag() * response[k].imag()) * weights[k];

    return std::sqrt (trapezoid (power)) / norm;
}

} // namespace kavor
