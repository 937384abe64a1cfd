#pragma once

#include "FilterCoefficients.h"

namespace kavor
{

// One-channel second-order section. The fields are public because neighbouring stages read
// the state directly (current value, steady-state seeding).
struct Biquad
{
    double x1 = 0.0;
    double x2 = 0.0;
    double y1 = 0.0;
    double y2 = 0.0;
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a0 = 1.0; // kept at 1, never read
    double a1 = 0.0;
    double a2 = 0.0;

    // Replaces the coefficients only; the state runs on so a redesign does not click.
    void setCoefficients (const BiquadCoefficients& c) noexcept;
    BiquadCoefficients getCoefficients() const noexcept;

    void reset() noexcept;

    // Gain at 0 Hz: (b0 + b1 + b2) / (1 - a1 - a2).
    double dcGain() const noexcept;

    // src and dst may be the same array; count >= 1.
    void processBlockTo (const double* src, double* dst, int count) noexcept;

    // Runs the section without writing output; afterwards y1 is the last output.
    void advance (const double* data, int count) noexcept;
};

} // namespace kavor
