#pragma once

#include "DspBlocks.h"
#include "FilterCoefficients.h"

namespace kavor
{

// One-channel first-order section: y = b0·x + b1·x1 + a1·y1.
struct FirstOrderSection
{
    double b0 = 1.0;
    double b1 = 0.0;
    double a1 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;

    void setCoefficients (const FirstOrderCoefficients& c) noexcept
    {
        b0 = c.b0;
        b1 = c.b1;
        a1 = c.a1;
    }

    FirstOrderCoefficients getCoefficients() const noexcept { return { b0, b1, a1 }; }

    void reset() noexcept { x1 = y1 = 0.0; }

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
