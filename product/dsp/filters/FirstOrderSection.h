#pragma once

#include "DspBlocks.h"
#include "FilterCoefficients.h"

namespace kavor
{

// First-order section, y = b0·x + b1·x1 + a1·y1, on one channel (Frame double) or on left/right
// pairs (Frame StereoFrame: shared coefficients, a state per channel).
template <typename Frame>
struct BasicFirstOrderSection : FirstOrderFields<Frame>
{
    using Block = typename BlockOf<Frame>::Type;
    using FirstOrderFields<Frame>::b0;
    using FirstOrderFields<Frame>::b1;
    using FirstOrderFields<Frame>::a1;
    using FirstOrderFields<Frame>::x1;
    using FirstOrderFields<Frame>::y1;

    Frame processSample (Frame x) noexcept
    {
        const Frame y = sum (sum (scaled (x, b0), scaled (x1, b1)), scaled (y1, a1));
        x1 = x;
        y1 = y;
        return y;
    }

    // Plain first-order filtering in place over the block's frames.
    void processBlock (Block& block) noexcept;

    // A value below the previous output is taken at once, a rising one goes through the filter:
    // the limiter's release stages hold peaks this way.
    void processBlockFollowingFalls (Block& block) noexcept;
};

using FirstOrderSection = BasicFirstOrderSection<double>;
using StereoFirstOrderSection = BasicFirstOrderSection<StereoFrame>;

extern template struct BasicFirstOrderSection<double>;
extern template struct BasicFirstOrderSection<StereoFrame>;

} // namespace kavor
