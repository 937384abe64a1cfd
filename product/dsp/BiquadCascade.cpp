#include "BiquadCascade.h"

namespace kavor
{

void BiquadCascade::setSectionCount (int count) noexcept
{
    count = count < 1 ? 1 : (count > maxSections ? maxSections : count);

    for (int i = sectionCount; i < count; ++i)
        sections[i] = Biquad {};

    sectionCount = count;
}

void BiquadCascade::processBlockTo (const double* src, double* dst, int count) noexcept
{
    sections[0].processBlockTo (src, dst, count);

    for (int i = 1; i < sectionCount; ++i)
        sections[i].processBlockTo (dst, dst, count);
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
        const double output = input * (s.b0 + s.b1 + s.b2) / (1.0 - s.a1 - s.a2);
        s.x1 = s.x2 = input;
        s.y1 = s.y2 = output;
        input = output;
    }
}

} // namespace kavor
