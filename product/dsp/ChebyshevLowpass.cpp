#include "ChebyshevLowpass.h"

#include "FilterDesign.h"

#include <algorithm>

namespace kavor
{

namespace
{
    constexpr int designCapacity = std::max (ChebyshevLowpass::maxSections, BiquadCascade::maxSections);

    double dcGainOf (const StereoBiquad& s) noexcept
    {
        return (s.b0 + s.b1 + s.b2) / (1.0 - s.a1 - s.a2);
    }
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

void ChebyshevLowpass::process (const StereoFrame* in, StereoFrame* out, int count) noexcept
{
    if (count <= 0)
        return;

    sections[0].processBlockTo (in, out, count);

    for (int i = 1; i < sectionCount; ++i)
        sections[i].processBlockTo (out, out, count);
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
        const double y = x * dcGainOf (s);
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
