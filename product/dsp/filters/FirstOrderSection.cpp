#include "FirstOrderSection.h"

namespace kavor
{

namespace
{
    // One step of processBlockFollowingFalls, lane by lane.
    double fallOrFilter (double x, double s, double t, double b0, double b1, double a1) noexcept
    {
        return x < t ? x : b0 * x + b1 * s + a1 * t;
    }

    StereoFrame fallOrFilter (const StereoFrame& x, const StereoFrame& s, const StereoFrame& t, double b0, double b1,
                              double a1) noexcept
    {
        return { fallOrFilter (x.left, s.left, t.left, b0, b1, a1), fallOrFilter (x.right, s.right, t.right, b0, b1, a1) };
    }
} // namespace

template <typename Frame>
void BasicFirstOrderSection<Frame>::processBlock (Block& block) noexcept
{
    Frame s = x1, t = y1;
    Frame* const frames = framesOf (block);

    for (int i = 0; i < block.count; ++i)
    {
        const Frame x = frames[i];
        t = sum (sum (scaled (x, b0), scaled (s, b1)), scaled (t, a1));
        s = x;
        frames[i] = t;
    }

    x1 = s;
    y1 = t;
}

template <typename Frame>
void BasicFirstOrderSection<Frame>::processBlockFollowingFalls (Block& block) noexcept
{
    Frame s = x1, t = y1;
    Frame* const frames = framesOf (block);

    for (int i = 0; i < block.count; ++i)
    {
        const Frame x = frames[i];
        t = fallOrFilter (x, s, t, b0, b1, a1);
        s = x;
        frames[i] = t;
    }

    x1 = s;
    y1 = t;
}

template struct BasicFirstOrderSection<double>;
template struct BasicFirstOrderSection<StereoFrame>;

} // namespace kavor
