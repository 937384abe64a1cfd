#pragma once

#include "AnalogSection.h"
#include "FilterCoefficients.h"
#include "MathConstants.h"

namespace kavor
{

// Coefficient designs. Frequencies are fractions of the rate the section runs at (0.5 is the
// Nyquist frequency). The designs only compute coefficients; sections keep their state when
// they take new ones, and only a section's reset clears it.

// Designs without a neutral answer above the band (high-pass, the bilinear mappings) are moved
// just below Nyquist instead: at 0.5 they would put a pole pair on the unit circle, which low
// host rates can ask for.
constexpr double maxDesignFrequency = 0.4999;

// Second-order low-pass, bilinear with tangent prewarp; passes the signal at f >= 0.5.
BiquadCoefficients designLowpass (double f, double q) noexcept;

// Cookbook high-pass; f is held at most maxDesignFrequency.
BiquadCoefficients designHighpass (double f, double q) noexcept;

// Cookbook high shelf, gain a linear amplitude ratio; passes the signal at f >= 0.5.
BiquadCoefficients designHighShelf (double f, double q, double gain) noexcept;

// Cookbook low shelf, gain a linear amplitude ratio; a flat gain at f >= 0.5.
BiquadCoefficients designLowShelf (double f, double q, double gain) noexcept;

// Cookbook second-order all-pass; passes the signal at f >= 0.5.
BiquadCoefficients designAllpass (double f, double q) noexcept;

// Bilinear one-pole low-pass: K = tan(π·f); passes the signal at f >= 0.5.
FirstOrderCoefficients designOnePoleLowpass (double f) noexcept;

// Third-order Bessel low-pass, -3 dB at f; passes the signal at f >= 0.5.
ThirdOrderCoefficients designBessel3Lowpass (double f) noexcept;

// Analog Chebyshev type I low-pass of order 2·sectionCount, one pole pair per section with unit
// gain at DC, written into sections[0 .. sectionCount - 1] (caller storage, nothing allocated).
void designChebyshevSections (int sectionCount, double rippleDb, AnalogSection* sections) noexcept;

// Bilinear transform placing s = j·1 at f; f is held at most maxDesignFrequency.
BiquadCoefficients bilinearBiquad (const AnalogSection& section, double f) noexcept;
FirstOrderCoefficients bilinearFirstOrder (const AnalogFirstOrderSection& section, double f) noexcept;

} // namespace kavor
