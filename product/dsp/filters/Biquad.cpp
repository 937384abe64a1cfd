#include "Biquad.h"

#include "DoublePair.h"

namespace kavor
{

namespace
{
    // State in locals: the recursion is latency bound, so the point is keeping it in registers.
    template <bool writeOutput>
    void runSection (Biquad& f, const double* src, double* dst, int count) noexcept
    {
        double s1 = f.x1, s2 = f.x2, t1 = f.y1, t2 = f.y2;

        for (int i = 0; i < count; ++i)
        {
            const double x = src[i];
            const double y = f.b0 * x + f.b1 * s1 + f.b2 * s2 + f.a1 * t1 + f.a2 * t2;
            s2 = s1;
            s1 = x;
            t2 = t1;
            t1 = y;

            if (writeOutput)
                dst[i] = y;
        }

        f.x1 = s1;
        f.x2 = s2;
        f.y1 = t1;
        f.y2 = t2;
    }

    // The stereo form stays apart: both channels in one register pair, two frames per step with the state slots swapping
    // roles so shifting them costs no copies; each lane computes exactly the scalar expression.
    template <bool writeOutput>
    void runSection (StereoBiquad& f, const StereoFrame* src, StereoFrame* dst, int count) noexcept
    {
        const DoublePair b0 = DoublePair::both (f.b0), b1 = DoublePair::both (f.b1), b2 = DoublePair::both (f.b2);
        const DoublePair a1 = DoublePair::both (f.a1), a2 = DoublePair::both (f.a2);
        DoublePair s1 = DoublePair::load (f.x1), s2 = DoublePair::load (f.x2);
        DoublePair t1 = DoublePair::load (f.y1), t2 = DoublePair::load (f.y2);
        int i = 0;

        for (; i + 1 < count; i += 2)
        {
            const DoublePair x = DoublePair::load (src[i]);
            const DoublePair y = b0 * x + b1 * s1 + b2 * s2 + a1 * t1 + a2 * t2;
            s2 = x;
            t2 = y;

            if (writeOutput)
                y.store (dst[i]);

            const DoublePair xn = DoublePair::load (src[i + 1]);
            const DoublePair yn = b0 * xn + b1 * s2 + b2 * s1 + a1 * t2 + a2 * t1;
            s1 = xn;
            t1 = yn;

            if (writeOutput)
                yn.store (dst[i + 1]);
        }

        if (i < count)
        {
            const DoublePair x = DoublePair::load (src[i]);
            const DoublePair y = b0 * x + b1 * s1 + b2 * s2 + a1 * t1 + a2 * t2;
            s2 = s1;
            s1 = x;
            t2 = t1;
            t1 = y;

            if (writeOutput)
                y.store (dst[i]);
        }

        s1.store (f.x1);
        s2.store (f.x2);
        t1.store (f.y1);
        t2.store (f.y2);
    }
} // namespace

template <typename Frame>
void BasicBiquad<Frame>::processBlockTo (const Frame* src, Frame* dst, int count) noexcept
{
    runSection<true> (*this, src, dst, count);
}

template <typename Frame>
void BasicBiquad<Frame>::advance (const Frame* data, int count) noexcept
{
    runSection<false> (*this, data, nullptr, count);
}

template struct BasicBiquad<double>;
template struct BasicBiquad<StereoFrame>;

} // namespace kavor
