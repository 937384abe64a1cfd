/*
 * Turns a Chebyshev analog prototype into stereo biquad sections through the bilinear transform
 * and runs them as one cascade over stereo frames. process picks a fixed-size loop for the section
 * count in use. resetTo primes every section with the steady state a constant input would leave,
 * so a start at a nonzero level does not ring. designChebyshevLowpass writes the same design into
 * a BiquadCascade.
 */
#include "ChebyshevLowpass.h"

#include "DoublePair.h"
#include "FilterDesign.h"

#include <algorithm>

namespace kavor
{

namespace
{
    // The prototype buffer is sized for the larger of the two cascades, so both design paths can
    // share it.
    constexpr int designCapacity = std::max (ChebyshevLowpass::maxSections, BiquadCascade::maxSections);

    // Gain at z = 1 under the recursion used here, where a1 and a2 are added: y = b0·x + b1·x1 +
    // b2·x2 + a1·y1 + a2·y2.
    double dcGainOf (const StereoBiquad& s) noexcept
    {
        return (s.b0 + s.b1 + s.b2) / (1.0 - s.a1 - s.a2);
    }
}

void ChebyshevLowpass::setSectionCount (int count) noexcept
{
    // Counts are held to 1 .. maxSections; sections newly taken into use start as a default
    // StereoBiquad, while sections already in use keep their state.
    count = std::clamp (count, 1, maxSections);

    for (int i = sectionCount; i < count; ++i)
        sections[i] = StereoBiquad {};

    sectionCount = count;
}

void ChebyshevLowpass::design (double edge, double rippleDb) noexcept
{
    AnalogSection prototype[designCapacity];
    // Only the first sectionCount prototypes are filled and mapped; sections beyond that keep
    // whatever they held.
    designChebyshevSections (sectionCount, rippleDb, prototype);

    for (int i = 0; i < sectionCount; ++i)
        sections[i].setCoefficients (bilinearBiquad (prototype[i], edge));
}

namespace
{
    // Every frame runs through all sections before the next frame, so the sections' recursions
    // overlap in the pipeline; each section computes exactly what it would on its own. The
    // left/right pairs are kept side by side for the compiler to pair them in one register.
    template <int sectionsInUse>
    void runSections (StereoBiquad* sections, const StereoFrame* in, StereoFrame* out, int count) noexcept
    {
        DoublePair b0[sectionsInUse], b1[sectionsInUse], b2[sectionsInUse], a1[sectionsInUse], a2[sectionsInUse];
        DoublePair s1[sectionsInUse], s2[sectionsInUse], t1[sectionsInUse], t2[sectionsInUse];

        for (int k = 0; k < sectionsInUse; ++k)
        {
            const StereoBiquad& b = sections[k];
            b0[k] = DoublePair::both (b.b0);
            b1[k] = DoublePair::both (b.b1);
            b2[k] = DoublePair::both (b.b2);
            a1[k] = DoublePair::both (b.a1);
            a2[k] = DoublePair::both (b.a2);
            s1[k] = DoublePair::load (b.x1);
            s2[k] = DoublePair::load (b.x2);
            t1[k] = DoublePair::load (b.y1);
            t2[k] = DoublePair::load (b.y2);
        }

        for (int i = 0; i < count; ++i)
        {
            DoublePair x = DoublePair::load (in[i]);

            for (int k = 0; k < sectionsInUse; ++k)
            {
                // Feedback terms are added, so the a coefficients carry the sign of the recursion;
                // y becomes the next section's input within the same frame.
                const DoublePair y = b0[k] * x + b1[k] * s1[k] + b2[k] * s2[k] + a1[k] * t1[k] + a2[k] * t2[k];
                s2[k] = s1[k];
                s1[k] = x;
                t2[k] = t1[k];
                t1[k] = y;
                x = y;
            }

            x.store (out[i]);
        }

        for (int k = 0; k < sectionsInUse; ++k)
        {
            StereoBiquad& b = sections[k];
            s1[k].store (b.x1);
            s2[k].store (b.x2);
            t1[k].store (b.y1);
            t2[k].store (b.y2);
        }
    }
} // namespace

void ChebyshevLowpass::process (const StereoFrame* in, StereoFrame* out, int count) noexcept
{
    if (count <= 0)
        return;

    // Counts 1 to 3 get their own loop; any other count runs four sections.
    switch (sectionCount)
    {
        case 1: runSections<1> (sections, in, out, count); break;
        case 2: runSections<2> (sections, in, out, count); break;
        case 3: runSections<3> (sections, in, out, count); break;
        default: runSections<4> (sections, in, out, count); break;
    }
}

void ChebyshevLowpass::reset() noexcept
{
    // Clears every section, including any beyond the count in use.
    for (auto& s : sections)
        s.reset();
}

// Each section gets x1 = x2 = its input and y1 = y2 = input times its DC gain, which becomes the
// next section's input. For example, v = 0.5 with DC gains 1.0 and 0.9 gives 0.5/0.5 in the first
// section and 0.5/0.45 in the second.
void ChebyshevLowpass::resetTo (double v) noexcept
{
    double x = v;

    for (int i = 0; i < sectionCount; ++i)
    {
        auto& s = sections[i];
        const double y = x * dcGainOf (s);
        s.x1 = s.x2 = { x, x };
        s.y1 = s.y2 = { y, y };
        x = y;
    }
}

// The section count comes from the cascade itself, not from a ChebyshevLowpass.
void designChebyshevLowpass (BiquadCascade& cascade, double edge, double rippleDb) noexcept
{
    AnalogSection prototype[designCapacity];
    const int count = cascade.getSectionCount();
    designChebyshevSections (count, rippleDb, prototype);

    for (int i = 0; i < count; ++i)
        cascade.setCoefficients (i, bilinearBiquad (prototype[i], edge));
}

} // namespace kavor
