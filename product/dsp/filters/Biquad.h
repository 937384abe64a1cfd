#pragma once

#include "DspBlocks.h"
#include "FilterCoefficients.h"

namespace kavor
{

// Second-order section on one channel (Frame double) or on left/right pairs (Frame StereoFrame:
// one coefficient set, a state per channel). The fields are public because neighbouring stages
// read the state directly (current value, steady-state seeding).
template <typename Frame>
struct BasicBiquad : BiquadFields<Frame>
{
    // src and dst may be the same array; count >= 1.
    void processBlockTo (const Frame* src, Frame* dst, int count) noexcept;

    // Runs the section without writing output; afterwards y1 is the last output.
    void advance (const Frame* data, int count) noexcept;
};

using Biquad = BasicBiquad<double>;
using StereoBiquad = BasicBiquad<StereoFrame>;

extern template struct BasicBiquad<double>;
extern template struct BasicBiquad<StereoFrame>;

} // namespace kavor
