#include "DotProduct.h"

#include "DoublePair.h"

namespace kavor
{

double dotProduct (const double* a, const double* b, int count) noexcept
{
    // sums[pair][lane]: elements 8i and 8i+1 go to pair 0, 8i+2 and 8i+3 to pair 1, and so on;
    // each pair is one two-lane register.
    DoublePair pairs[4] = { DoublePair::both (0.0), DoublePair::both (0.0), DoublePair::both (0.0),
                            DoublePair::both (0.0) };
    const int whole = count - count % 8;
    int i = 0;

    for (; i < whole; i += 8)
    {
        pairs[0] = pairs[0] + DoublePair::loadTwo (a + i) * DoublePair::loadTwo (b + i);
        pairs[1] = pairs[1] + DoublePair::loadTwo (a + i + 2) * DoublePair::loadTwo (b + i + 2);
        pairs[2] = pairs[2] + DoublePair::loadTwo (a + i + 4) * DoublePair::loadTwo (b + i + 4);
        pairs[3] = pairs[3] + DoublePair::loadTwo (a + i + 6) * DoublePair::loadTwo (b + i + 6);
    }

    double sums[4][2];

    for (int p = 0; p < 4; ++p)
    {
        sums[p][0] = pairs[p].left();
        sums[p][1] = pairs[p].right();
    }

    // A count that is not a multiple of 8 behaves as if padded with zeros.
    for (; i < count; ++i)
    {
        const int lane = i % 8;
        sums[lane / 2][lane % 2] += a[i] * b[i];
    }

    const double low = (sums[3][0] + sums[2][0]) + (sums[1][0] + sums[0][0]);
    const double high = (sums[3][1] + sums[2][1]) + (sums[1][1] + sums[0][1]);
    return high + low;
}

} // namespace kavor
