#include "DotProduct.h"

namespace kavor
{

double dotProduct (const double* a, const double* b, int count) noexcept
{
    // sums[pair][lane]: elements 8i and 8i+1 go to pair 0, 8i+2 and 8i+3 to pair 1, and so on.
    double sums[4][2] = { { 0.0, 0.0 }, { 0.0, 0.0 }, { 0.0, 0.0 }, { 0.0, 0.0 } };
    const int whole = count - count % 8;
    int i = 0;

    for (; i < whole; i += 8)
    {
        sums[0][0] += a[i] * b[i];
        sums[0][1] += a[i + 1] * b[i + 1];
        sums[1][0] += a[i + 2] * b[i + 2];
        sums[1][1] += a[i + 3] * b[i + 3];
        sums[2][0] += a[i + 4] * b[i + 4];
        sums[2][1] += a[i + 5] * b[i + 5];
        sums[3][0] += a[i + 6] * b[i + 6];
        sums[3][1] += a[i + 7] * b[i + 7];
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
