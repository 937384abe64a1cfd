/*
 * Evaluates one Hermite cubic segment from caller-held knot arrays.
 */
#include "CubicSpline.h"

namespace kavor
{

double CubicSpline::evaluate (double position, int index) const noexcept
{
    if (n < 2)
        return 0.0;

    const int b = index < n - 2 ? index : n - 2;
    const double t = position - x[b];
    const double h = x[b + 1] - x[b];
    const double d = y[b + 1] - y[b];
    const double m0 = m[b];
    const double m1 = m[b + 1];
    // Horner form in t; it gives y[b] and slope m0 at t = 0.
    return ((t / (h * h)) * ((m0 + m1 - 2.0 * d / h) * t - (2.0 * m0 + m1) * h + 3.0 * d) + m0) * t + y[b];
}

} // namespace kavor
