#pragma once

#include "DspBlocks.h"
#include "FilterCoefficients.h"

namespace kavor
{

// First-order section over left/right pairs: shared coefficients, a state per channel.
struct StereoFirstOrderSection
{
    double b0 = 1.0;
    double b1 = 0.0;
    double a1 = 0.0;
    StereoFrame x1 { 0.0, 0.0 };
    StereoFrame y1 { 0.0, 0.0 };

    void setCoefficients (const FirstOrderCoefficients& c) noexcept
    {
        b0 = c.b0;
        b1 = c.b1;
        a1 = c.a1;
    }

    FirstOrderCoefficients getCoefficients() const noexcept { return { b0, b1, a1 }; }

    void reset() noexcept { x1 = y1 = StereoFrame { 0.0, 0.0 }; }

    // Plain first-order filtering in place.
    void processBlock (StereoBlock& block) noexcept;

    // A value below the previous output is taken at once, a rising one goes through the filter:
    // the limiter's release stages hold peaks this way.
    void processBlockFollowingFalls (StereoBlock& block) noexcept;
};

} // namespace kavor
