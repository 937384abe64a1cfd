/*
 * Runs a Chebyshev low-pass over stereo frames. design turns the analog prototype from
 * designChebyshevSections into per-section coefficients through bilinearBiquad. process picks a
 * wavefront instance by section count; it loads every section's coefficients and both channels'
 * states into register pairs, runs runWavefront and writes the states back. design fills only the
 * sections in use, so setSectionCount has to come before it when the order changes.
 */
#include "ChebyshevLowpass.h"

#include "CascadeWavefront.h"
#include "DoublePair.h"
#include "FilterDesign.h"

#include <algorithm>

namespace kavor
{

namespace
{
    // The prototype buffers serve both this class and a BiquadCascade, so they are sized for the
    // larger of the two section limits.
    constexpr int designCapacity = std::max (ChebyshevLowpass::maxSections, BiquadCascade::maxSections);
}

void ChebyshevLowpass::setSectionCount (int count) noexcept
{
    // For example 0 becomes 1 and 7 becomes 4.
    count = std::clamp (count, 1, maxSections);

    // Only sections past the old count are cleared; shrinking leaves the dropped sections as they
    // were, and raising the count again starts them as pass-through at rest.
    for (int i = sectionCount; i < count; ++i)
        sections[i] = StereoBiquad {};

    sectionCount = count;
}

void ChebyshevLowpass::design (double edge, double rippleDb) noexcept
{
    AnalogSection prototype[designCapacity];
    // The prototype's order follows the current sectionCount, which is why a count change must
    // precede design.
    designChebyshevSections (sectionCount, rippleDb, prototype);

    for (int i = 0; i < sectionCount; ++i)
        sections[i].setCoefficients (bilinearBiquad (prototype[i], edge));
}

namespace
{
    // Both channels of each section in one register pair (see runWavefront).
    template <int sectionsInUse>
    void runSections (StereoBiquad* sections, const StereoFrame* in, StereoFrame* out, int count) noexcept
    {
        constexpr int K = sectionsInUse;
        // K is fixed at compile time, so the section arrays have a known size and the section
        // loops a fixed length.
        WavefrontSections<DoublePair, K> c;

        for (int k = 0; k < K; ++k)
        {
            const StereoBiquad& b = sections[k];
            // Coefficients are shared, so both lanes get the same value; the states are loaded per
            // channel from the StereoFrame fields.
            c.b0[k] = DoublePair::both (b.b0);
            c.b1[k] = DoublePair::both (b.b1);
            c.b2[k] = DoublePair::both (b.b2);
            c.a1[k] = DoublePair::both (b.a1);
            c.a2[k] = DoublePair::both (b.a2);
            c.s1[k] = DoublePair::load (b.x1);
            c.s2[k] = DoublePair::load (b.x2);
            c.t1[k] = DoublePair::load (b.y1);
            c.t2[k] = DoublePair::load (b.y2);
        }

        const auto load = [in] (int i) noexcept { return DoublePair::load (in[i]); };
        const auto store = [out] (int i, DoublePair y) noexcept { y.store (out[i]); };
        runWavefront<true> (c, count, load, store);

        // The states go back into the sections so the next block carries on where this one
        // stopped.
        for (int k = 0; k < K; ++k)
        {
            StereoBiquad& b = sections[k];
            c.s1[k].store (b.x1);
            c.s2[k].store (b.x2);
            c.t1[k].store (b.y1);
            c.t2[k].store (b.y2);
        }
    }
} // namespace

void ChebyshevLowpass::process (const StereoFrame* in, StereoFrame* out, int count) noexcept
{
    // An empty or negative count leaves the states untouched.
    if (count <= 0)
        return;

    switch (sectionCount)
    {
        case 1: runSections<1> (sections, in, out, count); break;
        case 2: runSections<2> (sections, in, out, count); break;
        case 3: runSections<3> (sections, in, out, count); break;
        // setSectionCount holds the count to 1 .. 4, so the default only ever handles 4.
        default: runSections<4> (sections, in, out, count); break;
    }
}

void ChebyshevLowpass::reset() noexcept
{
    // This clears all maxSections sections, including ones not in use.
    for (auto& s : sections)
        s.reset();
}

void ChebyshevLowpass::resetTo (double v) noexcept
{
    // x is the constant reaching each section, and that section's settled output y = x·dcGain
    // feeds the next one. For example, v = 0.5 through unit-gain sections puts 0.5 in every state.
    // Sections past sectionCount are left unchanged.
    double x = v;

    for (int i = 0; i < sectionCount; ++i)
    {
        auto& s = sections[i];
        const double y = x * s.dcGain();
        s.x1 = s.x2 = { x, x };
        s.y1 = s.y2 = { y, y };
        x = y;
    }
}

void designChebyshevLowpass (BiquadCascade& cascade, double edge, double rippleDb) noexcept
{
    AnalogSection prototype[designCapacity];
    const int count = cascade.getSectionCount();
    // The cascade's own count sets the order; designCapacity is large enough for
    // BiquadCascade::maxSections.
    designChebyshevSections (count, rippleDb, prototype);

    for (int i = 0; i < count; ++i)
        cascade.setCoefficients (i, bilinearBiquad (prototype[i], edge));
}

} // namespace kavor
