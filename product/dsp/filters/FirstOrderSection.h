#pragma once

#include "DspBlocks.h"
#include "FilterCoefficients.h"

namespace kavor
{

// One-channel first-order section: y = b0·x + b1·x1 + a1·y1.
struct FirstOrderSection : FirstOrderFields<double>
{
    double processSample (double x) noexcept
    {
        const double y = b0 * x + b1 * x1 + a1 * y1;
        x1 = x;
        y1 = y;
        return y;
    }

    // In place over the block's frames.
    void processBlock (MonoBlock& block) noexcept;
};

} // namespace kavor
