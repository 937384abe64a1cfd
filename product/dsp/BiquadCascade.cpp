/*
 * Runs a chain of Biquad sections over a mono block, each section's output feeding the next.
 * setSectionCount clamps the count and clears newly enabled sections. processBlockTo picks a
 * template sized to the count, so the per-section arrays have a fixed length. resetTo seeds every
 * section with the steady state for a constant input.
 */
#include "BiquadCascade.h"

namespace kavor
{

void BiquadCascade::setSectionCount (int count) noexcept
{
    // Clamped to 1..maxSections: a request of 0 runs one section, and an oversized one runs
    // maxSections.
    count = count < 1 ? 1 : (count > maxSections ? maxSections : count);

    // Only sections past the old count become pass-through (b0 = 1) with zeroed state; sections
    // already running keep their coefficients and state.
    for (int i = sectionCount; i < count; ++i)
        sections[i] = Biquad {};

    sectionCount = count;
}

namespace
{
    // All sections in one pass over the block: each sample runs through the whole cascade before
    // the next, so the sections' recursions overlap in the pipeline instead of each waiting out
    // its own chain of multiply-adds. Every section computes exactly what it would alone.
    template <int sectionsInUse>
    void runCascade (Biquad* sections, const double* src, double* dst, int count) noexcept
    {
        // Copied into fixed-size locals once per block so the inner loop can stay in registers.
        double b0[sectionsInUse], b1[sectionsInUse], b2[sectionsInUse], a1[sectionsInUse], a2[sectionsInUse];
        double s1[sectionsInUse], s2[sectionsInUse], t1[sectionsInUse], t2[sectionsInUse];

        for (int k = 0; k < sectionsInUse; ++k)
        {
            const Biquad& b = sections[k];
            b0[k] = b.b0;
            b1[k] = b.b1;
            b2[k] = b.b2;
            a1[k] = b.a1;
            a2[k] = b.a2;
            s1[k] = b.x1;
            s2[k] = b.x2;
            t1[k] = b.y1;
            t2[k] = b.y2;
        }

        for (int i = 0; i < count; ++i)
        {
            double x = src[i];

            for (int k = 0; k < sectionsInUse; ++k)
            {
                const double y = b0[k] * x + b1[k] * s1[k] + b2[k] * s2[k] + a1[k] * t1[k] + a2[k] * t2[k];
                s2[k] = s1[k];
                s1[k] = x;
                t2[k] = t1[k];
                t1[k] = y;
                x = y;
            }

            // Only the last section's output reaches dst, so src and dst may be the same array.
            dst[i] = x;
        }

        // Only the state is written back; the coefficients were read-only here.
        for (int k = 0; k < sectionsInUse; ++k)
        {
            Biquad& b = sections[k];
            b.x1 = s1[k];
            b.x2 = s2[k];
            b.y1 = t1[k];
            b.y2 = t2[k];
        }
    }
} // namespace

void BiquadCascade::processBlockTo (const double* src, double* dst, int count) noexcept
{
    if (count <= 0)
        return;

    switch (sectionCount)
    {
        case 1: runCascade<1> (sections, src, dst, count); break;
        case 2: runCascade<2> (sections, src, dst, count); break;
        case 3: runCascade<3> (sections, src, dst, count); break;
        case 4: runCascade<4> (sections, src, dst, count); break;
        case 5: runCascade<5> (sections, src, dst, count); break;
        // Any count of 6 or more runs six sections.
        default: runCascade<6> (sections, src, dst, count); break;
    }
}

void BiquadCascade::processBlock (MonoBlock& block) noexcept
{
    if (block.count > 0)
        processBlockTo (block.samples, block.samples, block.count);
}

void BiquadCascade::reset() noexcept
{
    for (int i = 0; i < sectionCount; ++i)
        sections[i].reset();
}

void BiquadCascade::resetTo (double v) noexcept
{
    double input = v;

    for (int i = 0; i < sectionCount; ++i)
    {
        Biquad& s = sections[i];
        // Steady-state output of this section for its input, using the sign convention y = … +
        // a1·y1 + a2·y2. Example: b0+b1+b2 = 0.2, a1 = 1.6, a2 = -0.8 gives 0.2 / 0.2 = 1, so an
        // input of 0.5 gives 0.5.
        const double output = input * (s.b0 + s.b1 + s.b2) / (1.0 - s.a1 - s.a2);
        // Both past inputs and both past outputs are set, so the next sample equal to v reproduces
        // output exactly with no transient.
        s.x1 = s.x2 = input;
        s.y1 = s.y2 = output;
        input = output;
    }
}

} // namespace kavor
