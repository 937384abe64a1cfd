#pragma once

#include <cstddef>
#include <vector>

namespace kavor
{

// Blackman-Harris (7-term) windowed sinc of n taps, cut off at 1/divisor of the sample rate and
// normalised to unit sum (unit gain at 0 Hz). With divisor 4 it is a half-band kernel: every tap
// at an even, non-zero distance from the centre is exactly 0. Allocates; called when stages are
// built, never while audio runs.
std::vector<double> makeWindowedSinc (int n, double divisor);

} // namespace kavor
