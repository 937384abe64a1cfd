/*
 * Filters stereo frames in place with each channel's state in locals for the whole block, storing
 * it back at the end. The second method lets falling values through at once.
 */
#include "StereoFirstOrderSection.h"

namespace kavor
{

void StereoFirstOrderSection::processBlock (StereoBlock& block) noexcept
{
    double sl = x1.left, tl = y1.left, sr = x1.right, tr = y1.right;

    for (int i = 0; i < block.count; ++i)
    {
        StereoFrame& f = block.frames[i];
        tl = b0 * f.left + b1 * sl + a1 * tl;
        tr = b0 * f.right + b1 * sr + a1 * tr;
        sl = f.left;
        sr = f.right;
        f.left = tl;
        f.right = tr;
    }

    x1 = { sl, sr };
    y1 = { tl, tr };
}

void StereoFirstOrderSection::processBlockFollowingFalls (StereoBlock& block) noexcept
{
    double sl = x1.left, tl = y1.left, sr = x1.right, tr = y1.right;

    for (int i = 0; i < block.count; ++i)
    {
        StereoFrame& f = block.frames[i];
        const double xl = f.left;
        const double xr = f.right;
        // For example, a previous output of 0.8 and an input of 0.3 give 0.3 straight away, while
        // an input of 0.9 goes through the filter.
        tl = xl < tl ? xl : b0 * xl + b1 * sl + a1 * tl;
        tr = xr < tr ? xr : b0 * xr + b1 * sr + a1 * tr;
        sl = xl;
        sr = xr;
        f.left = tl;
        f.right = tr;
    }

    x1 = { sl, sr };
    y1 = { tl, tr };
}

} // namespace kavor
