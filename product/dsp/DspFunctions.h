#pragma once

#include "DspBlocks.h"
#include "FilterCoefficients.h"

namespace kavor
{

// [7/6] Padé approximant of tanh up to |x| = 5.187452781, continued by straight lines with the
// same value and slope, so it is odd, continuous and rises slowly without bound.
double padeTanh (double x) noexcept;

// Both values of a pair through padeTanh; the pair shares the rational form when both lie inside.
StereoFrame padeTanhPair (StereoFrame pair) noexcept;

// One-pole low-pass whose step response reaches 99 % after about the given time;
// pass-through when the corner would reach Nyquist.
FirstOrderCoefficients onePoleFromTime (double timeSeconds, double sampleRate) noexcept;

} // namespace kavor
