#include "FirstOrderSection.h"

namespace kavor
{

void FirstOrderSection::processBlock (MonoBlock& block) noexcept
{
    double s = x1, t = y1;

    for (int i = 0; i < block.count; ++i)
    {
        const double x = block.samples[i];
        t = b0 * x + b1 * s + a1 * t;
        s = x;
        block.samples[i] = t;
    }

    x1 = s;
    y1 = t;
}

} // namespace kavor
