#pragma once

namespace kavor
{

// Cubic Hermite spline over knots held by the caller (positions, values and tangents, n each).
// It only reads the arrays, so tables can own fixed storage and hand out views.
class CubicSpline
{
public:
    CubicSpline (const double* positions, const double* values, const double* tangents, int knotCount) noexcept
        : x (positions), y (values), m (tangents), n (knotCount)
    {
    }

    // Value at position in the interval starting at knot index (held to n - 2); positions outside
    // the interval extend the same cubic. Fewer than two knots give 0.
    double evaluate (double position, int index) const noexcept;

private:
    const double* x;
    const double* y;
    const double* m;
    int n;
};

} // namespace kavor
