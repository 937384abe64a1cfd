#pragma once

#include "DspBlocks.h"
#include "FilterCoefficients.h"

namespace kavor
{

// Second-order section over left/right pairs: one coefficient set, a state per channel.
struct StereoBiquad : BiquadFields<StereoFrame>
{
    // src and dst may be the same array; count >= 1.
    void processBlockTo (const StereoFrame* src, StereoFrame* dst, int count) noexcept;
    void advance (const StereoFrame* data, int count) noexcept;
};

} // namespace kavor
