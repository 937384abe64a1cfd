#pragma once

#include "DspBlocks.h"
#include "FilterCoefficients.h"

namespace kavor
{

// First-order section over left/right pairs: shared coefficients, a state per channel.
struct StereoFirstOrderSection : FirstOrderFields<StereoFrame>
{
    // Plain first-order filtering in place.
    void processBlock (StereoBlock& block) noexcept;

    // A value below the previous output is taken at once, a rising one goes through the filter:
    // the limiter's release stages hold peaks this way.
    void processBlockFollowingFalls (StereoBlock& block) noexcept;
};

} // namespace kavor
