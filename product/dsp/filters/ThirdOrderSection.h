#pragma once

#include "DspBlocks.h"
#include "FilterCoefficients.h"

namespace kavor
{

// Third-order sections for the limiter's Bessel low-passes:
// y = b0·x + b1·x1 + b2·x2 + b3·x3 + a1·y1 + a2·y2 + a3·y3.
struct ThirdOrderSection : ThirdOrderFields<double>
{
    // src and dst may be the same array; count >= 1.
    void processBlockTo (const double* src, double* dst, int count) noexcept;
};

// Left/right states under one coefficient set; the stereo limiter runs them in its own pass.
using StereoThirdOrderSection = ThirdOrderFields<StereoFrame>;

} // namespace kavor
