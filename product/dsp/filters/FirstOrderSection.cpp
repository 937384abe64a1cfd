/*
 * Processes blocks in place for BasicFirstOrderSection. Both methods go through runInPlace, which
 * keeps the state in locals, replaces each frame by the step's output and stores the last input
 * and output back; the two differ only in the step. The template is built here for double and
 * StereoFrame.
 */
#include "FirstOrderSection.h"

namespace kavor
{

namespace
{
    // One step of processBlockFollowingFalls, lane by lane.
    double fallOrFilter (double x, double s, double t, double b0, double b1, double a1) noexcept
    {
        // A falling input becomes the output at once, while the previous input is still recorded;
        // StereoFrame applies this to each lane separately.
        return x < t ? x : b0 * x + b1 * s + a1 * t;
    }

    StereoFrame fallOrFilter (const StereoFrame& x, const StereoFrame& s, const StereoFrame& t, double b0, double b1,
                              double a1) noexcept
    {
        return { fallOrFilter (x.left, s.left, t.left, b0, b1, a1), fallOrFilter (x.right, s.right, t.right, b0, b1, a1) };
    }

    // The section over the block in place, its state and (in step) its coefficients in locals;
    // step (x, x1, y1) gives y.
    template <typename Section, typename Step>
    void runInPlace (Section& section, typename Section::Block& block, Step step) noexcept
    {
        // The state lives in locals during the loop, so the frame writes can never touch it.
        auto s = section.x1;
        auto t = section.y1;
        auto* const frames = framesOf (block);

        for (int i = 0; i < block.count; ++i)
        {
            const auto x = frames[i];
            t = step (x, s, t);
            // s moves on only after the step, which needs the previous input.
            s = x;
            frames[i] = t;
        }

        section.x1 = s;
        section.y1 = t;
    }
} // namespace

template <typename Frame>
void BasicFirstOrderSection<Frame>::processBlock (Block& block) noexcept
{
    // The coefficients are captured by value, so the loop reads copies rather than members.
    runInPlace (*this, block, [b0 = b0, b1 = b1, a1 = a1] (const Frame& x, const Frame& s, const Frame& t) noexcept
    {
        return sum (sum (scaled (x, b0), scaled (s, b1)), scaled (t, a1));
    });
}

template <typename Frame>
void BasicFirstOrderSection<Frame>::processBlockFollowingFalls (Block& block) noexcept
{
    runInPlace (*this, block, [b0 = b0, b1 = b1, a1 = a1] (const Frame& x, const Frame& s, const Frame& t) noexcept
    {
        return fallOrFilter (x, s, t, b0, b1, a1);
    });
}

// These explicit instances match the extern declarations in the header.
template struct BasicFirstOrderSection<double>;
template struct BasicFirstOrderSection<StereoFrame>;

} // namespace kavor
