#pragma once

namespace kavor
{

// Sum of a[i]·b[i] for i < count. Callers pad their arrays with zeros to a multiple of 8; the
// summation order (four pairs of partial sums) is fixed so results match across builds.
double dotProduct (const double* a, const double* b, int count) noexcept;

} // namespace kavor
