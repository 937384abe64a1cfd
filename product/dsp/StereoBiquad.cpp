/*
 * Stereo second-order section. One coefficient set serves both channels, and each channel keeps
 * its own input and output history. processBlockTo filters into a destination. advance runs the
 * same recursion but discards the output, so the state moves as if the block had been filtered.
 * The feedback terms are added, so a1 and a2 hold the negated denominator coefficients of the
 * usual form.
 */
#include "StereoBiquad.h"

namespace kavor
{

void StereoBiquad::setCoefficients (const BiquadCoefficients& c) noexcept
{
    b0 = c.b0;
    b1 = c.b1;
    b2 = c.b2;
    // a0 is set to 1 and never read by the recursion.
    a0 = 1.0;
    a1 = c.a1;
    a2 = c.a2;
}

BiquadCoefficients StereoBiquad::getCoefficients() const noexcept
{
    // a0 is not part of the returned set.
    return { b0, b1, b2, a1, a2 };
}

void StereoBiquad::reset() noexcept
{
    x1 = x2 = y1 = y2 = StereoFrame { 0.0, 0.0 };
}

void StereoBiquad::processBlockTo (const StereoFrame* src, StereoFrame* dst, int count) noexcept
{
    // The histories are copied into locals for the loop and written back once after it; the left
    // and right recursions never mix.
    double l1 = x1.left, l2 = x2.left, m1 = y1.left, m2 = y2.left;
    double r1 = x1.right, r2 = x2.right, n1 = y1.right, n2 = y2.right;

    for (int i = 0; i < count; ++i)
    {
        // Both inputs are read before dst is written, which is why src and dst may be the same
        // array.
        const double xl = src[i].left;
        const double xr = src[i].right;
        const double yl = b0 * xl + b1 * l1 + b2 * l2 + a1 * m1 + a2 * m2;
        const double yr = b0 * xr + b1 * r1 + b2 * r2 + a1 * n1 + a2 * n2;
        l2 = l1;
        l1 = xl;
        m2 = m1;
        m1 = yl;
        r2 = r1;
        r1 = xr;
        n2 = n1;
        n1 = yr;
        dst[i].left = yl;
        dst[i].right = yr;
    }

    x1 = { l1, r1 };
    x2 = { l2, r2 };
    y1 = { m1, n1 };
    y2 = { m2, n2 };
}

// Keeps the state in step with a signal whose filtered output is not needed; with count 0 the
// state is written back unchanged.
void StereoBiquad::advance (const StereoFrame* data, int count) noexcept
{
    double l1 = x1.left, l2 = x2.left, m1 = y1.left, m2 = y2.left;
    double r1 = x1.right, r2 = x2.right, n1 = y1.right, n2 = y2.right;

    for (int i = 0; i < count; ++i)
    {
        const double xl = data[i].left;
        const double xr = data[i].right;
        const double yl = b0 * xl + b1 * l1 + b2 * l2 + a1 * m1 + a2 * m2;
        const double yr = b0 * xr + b1 * r1 + b2 * r2 + a1 * n1 + a2 * n2;
        l2 = l1;
        l1 = xl;
        m2 = m1;
        m1 = yl;
        r2 = r1;
        r1 = xr;
        n2 = n1;
        n1 = yr;
    }

    x1 = { l1, r1 };
    x2 = { l2, r2 };
    y1 = { m1, n1 };
    y2 = { m2, n2 };
}

} // namespace kavor
