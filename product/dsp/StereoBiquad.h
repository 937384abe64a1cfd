#pragma once

#include "DspBlocks.h"
#include "FilterCoefficients.h"

namespace kavor
{

// Second-order section over left/right pairs: one coefficient set, a state per channel.
struct StereoBiquad
{
    StereoFrame x1 { 0.0, 0.0 };
    StereoFrame x2 { 0.0, 0.0 };
    StereoFrame y1 { 0.0, 0.0 };
    StereoFrame y2 { 0.0, 0.0 };
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a0 = 1.0; // kept at 1, never read
    double a1 = 0.0;
    double a2 = 0.0;

    void setCoefficients (const BiquadCoefficients& c) noexcept;
    BiquadCoefficients getCoefficients() const noexcept;
    void reset() noexcept;

    // src and dst may be the same array; count >= 1.
    void processBlockTo (const StereoFrame* src, StereoFrame* dst, int count) noexcept;
    void advance (const StereoFrame* data, int count) noexcept;
};

} // namespace kavor
