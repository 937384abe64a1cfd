/*
 * Runs up to six second-order sections in series on one channel, or two equal-length cascades side
 * by side. Both run paths copy the sections' coefficients and states into a fixed-size
 * WavefrontSections, hand them to runWavefront and write only the states back. A switch on the
 * section count picks that size, so the count is a compile-time constant. setSectionCount decides
 * which sections are live; reset and resetTo touch only those, and sections outside the count are
 * cleared when setSectionCount brings them back.
 */
#include "BiquadCascade.h"

#include "CascadeWavefront.h"
#include "DoublePair.h"

namespace kavor
{

void BiquadCascade::setSectionCount (int count) noexcept
{
    // Out-of-range counts are clamped: 0 becomes 1 and 9 becomes 6.
    count = count < 1 ? 1 : (count > maxSections ? maxSections : count);

    // Only sections that join are cleared: going from 4 to 2 and back to 4 clears sections 2 and
    // 3, while sections 0 and 1 run on.
    for (int i = sectionCount; i < count; ++i)
        sections[i] = Biquad {};

    sectionCount = count;
}

namespace
{
    // One cascade's sections in scalar locals (see runWavefront); src and dst may be the same
    // array.
    template <int sectionsInUse>
    void runCascade (Biquad* sections, const double* src, double* dst, int count) noexcept
    {
        constexpr int K = sectionsInUse;
        WavefrontSections<double, K> c;

        // Coefficients and both state pairs are copied in, so the inner loop reads no Biquad
        // members.
        for (int k = 0; k < K; ++k)
        {
            const Biquad& b = sections[k];
            c.b0[k] = b.b0;
            c.b1[k] = b.b1;
            c.b2[k] = b.b2;
            c.a1[k] = b.a1;
            c.a2[k] = b.a2;
            c.s1[k] = b.x1;
            c.s2[k] = b.x2;
            c.t1[k] = b.y1;
            c.t2[k] = b.y2;
        }

        const auto load = [src] (int i) noexcept { return src[i]; };
        const auto store = [dst] (int i, double y) noexcept { dst[i] = y; };
        runWavefront<false> (c, count, load, store);

        // Only the four state values go back; the coefficients were only read and stay as they
        // are.
        for (int k = 0; k < K; ++k)
        {
            Biquad& b = sections[k];
            b.x1 = c.s1[k];
            b.x2 = c.s2[k];
            b.y1 = c.t1[k];
            b.y2 = c.t2[k];
        }
    }

    // Two cascades of equal length, one in each lane of a register pair, each lane with its own
    // coefficients and states (see runWavefront); in place on both arrays.
    template <int sectionsInUse>
    void runCascadePair (Biquad* left, Biquad* right, double* leftSamples, double* rightSamples, int count) noexcept
    {
        constexpr int K = sectionsInUse;
        WavefrontSections<DoublePair, K> c;

        for (int k = 0; k < K; ++k)
        {
            const Biquad& l = left[k];
            const Biquad& r = right[k];
            c.b0[k] = DoublePair::of (l.b0, r.b0);
            c.b1[k] = DoublePair::of (l.b1, r.b1);
            c.b2[k] = DoublePair::of (l.b2, r.b2);
            c.a1[k] = DoublePair::of (l.a1, r.a1);
            c.a2[k] = DoublePair::of (l.a2, r.a2);
            c.s1[k] = DoublePair::of (l.x1, r.x1);
            c.s2[k] = DoublePair::of (l.x2, r.x2);
            c.t1[k] = DoublePair::of (l.y1, r.y1);
            c.t2[k] = DoublePair::of (l.y2, r.y2);
        }

        const auto load = [leftSamples, rightSamples] (int i) noexcept
        {
            return loadLanes (leftSamples + i, rightSamples + i);
        };

        const auto store = [leftSamples, rightSamples] (int i, DoublePair y) noexcept
        {
            storeLanes (y, leftSamples + i, rightSamples + i);
        };

        runWavefront<true> (c, count, load, store);

        // The states go back to each channel's sections lane by lane.
        for (int k = 0; k < K; ++k)
        {
            storeLanes (c.s1[k], &left[k].x1, &right[k].x1);
            storeLanes (c.s2[k], &left[k].x2, &right[k].x2);
            storeLanes (c.t1[k], &left[k].y1, &right[k].y1);
            storeLanes (c.t2[k], &left[k].y2, &right[k].y2);
        }
    }
} // namespace

void BiquadCascade::processBlockTo (const double* src, double* dst, int count) noexcept
{
    // An empty or negative count leaves the states as they are.
    if (count <= 0)
        return;

    // setSectionCount holds the count to 1..6, so the default case only ever sees 6.
    switch (sectionCount)
    {
        case 1: runCascade<1> (sections, src, dst, count); break;
        case 2: runCascade<2> (sections, src, dst, count); break;
        case 3: runCascade<3> (sections, src, dst, count); break;
        case 4: runCascade<4> (sections, src, dst, count); break;
        case 5: runCascade<5> (sections, src, dst, count); break;
        default: runCascade<6> (sections, src, dst, count); break;
    }
}

void BiquadCascade::processBlock (MonoBlock& block) noexcept
{
    if (block.count > 0)
        processBlockTo (block.samples, block.samples, block.count);
}

void BiquadCascade::processPair (BiquadCascade& left, BiquadCascade& right, double* leftSamples, double* rightSamples,
                                 int count) noexcept
{
    if (count <= 0)
        return;

    // With unequal counts the two cascades cannot share one template instance, so each runs on its
    // own with the same result.
    if (left.sectionCount != right.sectionCount)
    {
        left.processBlockTo (leftSamples, leftSamples, count);
        right.processBlockTo (rightSamples, rightSamples, count);
        return;
    }

    Biquad* const l = left.sections;
    Biquad* const r = right.sections;

    switch (left.sectionCount)
    {
        case 1: runCascadePair<1> (l, r, leftSamples, rightSamples, count); break;
        case 2: runCascadePair<2> (l, r, leftSamples, rightSamples, count); break;
        case 3: runCascadePair<3> (l, r, leftSamples, rightSamples, count); break;
        case 4: runCascadePair<4> (l, r, leftSamples, rightSamples, count); break;
        case 5: runCascadePair<5> (l, r, leftSamples, rightSamples, count); break;
        default: runCascadePair<6> (l, r, leftSamples, rightSamples, count); break;
    }
}

void BiquadCascade::reset() noexcept
{
    // Only sections in use are cleared; the others are cleared when setSectionCount brings them
    // back.
    for (int i = 0; i < sectionCount; ++i)
        sections[i].reset();
}

void BiquadCascade::resetTo (double v) noexcept
{
    double input = v;

    for (int i = 0; i < sectionCount; ++i)
    {
        Biquad& s = sections[i];
        // For a constant input the section settles at input times its DC gain (b0 + b1 + b2) / (1
        // - a1 - a2), since the recursion adds the feedback terms; b0 = b1 = b2 = 0.25 with a1 =
        // 0.5 and a2 = 0 gives 0.75 / 0.5 = 1.5, so an input of 1 gives 1.5.
        const double output = input * (s.b0 + s.b1 + s.b2) / (1.0 - s.a1 - s.a2);
        s.x1 = s.x2 = input;
        s.y1 = s.y2 = output;
        // Each section's steady output is the next section's constant input, so the whole chain
        // starts as if v had always been present.
        input = output;
    }
}

} // namespace kavor
