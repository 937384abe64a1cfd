#include "ChebyshevLowpass.h"

#include "DoublePair.h"
#include "FilterDesign.h"

#include <algorithm>

namespace kavor
{

namespace
{
    constexpr int designCapacity = std::max (ChebyshevLowpass::maxSections, BiquadCascade::maxSections);
}

void ChebyshevLowpass::setSectionCount (int count) noexcept
{
    count = std::clamp (count, 1, maxSections);

    for (int i = sectionCount; i < count; ++i)
        sections[i] = StereoBiquad {};

    sectionCount = count;
}

void ChebyshevLowpass::design (double edge, double rippleDb) noexcept
{
    AnalogSection prototype[designCapacity];
    designChebyshevSections (sectionCount, rippleDb, prototype);

    for (int i = 0; i < sectionCount; ++i)
        sections[i].setCoefficients (bilinearBiquad (prototype[i], edge));
}

namespace
{
    // The sections run as a wavefront: in step i section k works on frame i - k, taking what
    // section k - 1 produced in the step before. The sections of one step are independent, so
    // their recursions overlap in the pipeline; each section still sees its frames in order and
    // computes exactly what it would over the block on its own. Output lags input by
    // sectionsInUse - 1 steps, so in and out may be the same array.
    template <int sectionsInUse>
    void runSections (StereoBiquad* sections, const StereoFrame* in, StereoFrame* out, int count) noexcept
    {
        constexpr int K = sectionsInUse;
        DoublePair b0[K], b1[K], b2[K], a1[K], a2[K];
        DoublePair s1[K], s2[K], t1[K], t2[K];

        for (int k = 0; k < K; ++k)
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

        const auto section = [&] (int k, DoublePair x) noexcept
        {
            const DoublePair y = b0[k] * x + b1[k] * s1[k] + b2[k] * s2[k] + a1[k] * t1[k] + a2[k] * t2[k];
            s2[k] = s1[k];
            s1[k] = x;
            t2[k] = t1[k];
            t1[k] = y;
        };

        // Section k's newest output is t1[k]; a step reads the previous step's outputs, so the
        // sections are run from the last to the first.
        const auto step = [&] (int i, bool edges) noexcept
        {
            for (int k = K - 1; k >= 0; --k)
            {
                const int frame = i - k;

                if (edges && (frame < 0 || frame >= count))
                    continue;

                section (k, k == 0 ? DoublePair::load (in[frame]) : t1[k - 1]);

                if (k == K - 1)
                    t1[k].store (out[frame]);
            }
        };

        const int steps = count + K - 1;
        const int fullStart = K - 1;
        const int fullEnd = count; // steps in [fullStart, fullEnd) have every section working
        int i = 0;

        for (; i < steps && (i < fullStart || i >= fullEnd); ++i)
            step (i, true);

        // Full steps two at a time: the first leaves each section's newest input and output in
        // the older slots and the second reads them there and writes back, so shifting the
        // states costs no copies; each section computes the same expression as in step.
        const auto swappedPair = [&] (int first) noexcept
        {
            for (int k = K - 1; k >= 0; --k)
            {
                const DoublePair x = k == 0 ? DoublePair::load (in[first]) : t1[k - 1];
                const DoublePair y = b0[k] * x + b1[k] * s1[k] + b2[k] * s2[k] + a1[k] * t1[k] + a2[k] * t2[k];
                s2[k] = x;
                t2[k] = y;

                if (k == K - 1)
                    y.store (out[first - k]);
            }

            for (int k = K - 1; k >= 0; --k)
            {
                const DoublePair x = k == 0 ? DoublePair::load (in[first + 1]) : t2[k - 1];
                const DoublePair y = b0[k] * x + b1[k] * s2[k] + b2[k] * s1[k] + a1[k] * t2[k] + a2[k] * t1[k];
                s1[k] = x;
                t1[k] = y;

                if (k == K - 1)
                    y.store (out[first + 1 - k]);
            }
        };

        for (; i + 1 < fullEnd; i += 2)
            swappedPair (i);

        for (; i < fullEnd; ++i)
            step (i, false);

        for (; i < steps; ++i)
            step (i, true);

        for (int k = 0; k < K; ++k)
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
    for (auto& s : sections)
        s.reset();
}

void ChebyshevLowpass::resetTo (double v) noexcept
{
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
    designChebyshevSections (count, rippleDb, prototype);

    for (int i = 0; i < count; ++i)
        cascade.setCoefficients (i, bilinearBiquad (prototype[i], edge));
}

} // namespace kavor
