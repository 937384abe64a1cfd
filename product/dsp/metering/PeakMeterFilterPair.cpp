/*
 * Stereo peak meter: left and right are rectified and smoothed as a pair, their mean goes through
 * one shared release, and an inverted meter measures one minus that mean. processConstant feeds a
 * constant frame and stops after the first frame when that frame leaves every state unchanged.
 */
#include "PeakMeterFilterPair.h"

#include "DoublePair.h"
#include "filters/FilterDesign.h"

#include <cmath>
#include <cstring>

namespace kavor
{

void PeakMeterFilterPair::prepare (double sampleRate) noexcept
{
    // Same corners as firstOrderPair uses for the mono meter.
    smoothing.setCoefficients (designOnePoleLowpass (318.30988618379064 / sampleRate));
    release.setCoefficients (designOnePoleLowpass (0.5305164769729844 / sampleRate));
}

void PeakMeterFilterPair::process (const StereoBlock& block) noexcept
{
    // Rectifier, smoothing (left and right together) and release in one pass with the states in
    // locals; the same steps as running the smoothing over the block first.
    const DoublePair sb0 = DoublePair::both (smoothing.b0), sb1 = DoublePair::both (smoothing.b1),
                     sa1 = DoublePair::both (smoothing.a1);
    DoublePair sx = DoublePair::load (smoothing.x1), sy = DoublePair::load (smoothing.y1);
    const double rb0 = release.b0, rb1 = release.b1, ra1 = release.a1;
    double previous = release.x1;
    double output = release.y1;
    const bool inverted = invert;

    for (int i = 0; i < block.count; ++i)
    {
        const DoublePair a = abs (DoublePair::load (block.frames[i]));
        sy = sb0 * a + sb1 * sx + sa1 * sy;
        sx = a;

        // The channels are averaged after smoothing, so the release sees one value.
        double o = (sy.left() + sy.right()) * 0.5;

        if (inverted)
            o = 1.0 - o;

        output = o < output ? rb0 * o + rb1 * previous + ra1 * output : o;
        previous = o;
    }

    sx.store (smoothing.x1);
    sy.store (smoothing.y1);
    release.x1 = previous;
    release.y1 = output;
}

void PeakMeterFilterPair::processConstant (const StereoFrame& frame, int count) noexcept
{
    if (count <= 0)
        return;

    const StereoFirstOrderSection smoothingBefore = smoothing;
    const FirstOrderSection releaseBefore = release;
    StereoBlock one;
    one.count = 1;
    one.frames[0] = frame;
    process (one);

    // Bitwise-equal states mean a fixed point: every further identical frame would compute the
    // same result, so the rest can be skipped.
    if (std::memcmp (&smoothingBefore, &smoothing, sizeof (smoothing)) == 0
        && std::memcmp (&releaseBefore, &release, sizeof (release)) == 0)
        return;

    StereoBlock rest;
    // The first frame is already processed; count must not exceed the block capacity.
    rest.count = count - 1;

    for (int i = 0; i < rest.count; ++i)
        rest.frames[i] = frame;

    process (rest);
}

void PeakMeterFilterPair::reset() noexcept
{
    if (invert)
    {
        // Solves y = b0 + b1 + a1·y for a constant input of 1.
        const double steady = (smoothing.b0 + smoothing.b1) / (1.0 - smoothing.a1);
        smoothing.x1 = { 1.0, 1.0 };
        smoothing.y1 = { steady, steady };
    }
    else
    {
        smoothing.reset();
    }

    release.reset();
}

} // namespace kavor
