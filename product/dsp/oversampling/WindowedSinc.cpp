/*
 * Samples a sinc centred on the kernel at steps of 2/divisor, multiplies each tap by a 7-term
 * Blackman-Harris window over 0 to 1, and divides by the tap sum. For example, n = 5 and divisor 4
 * give u = -1, -0.5, 0, 0.5, 1. The outer taps are exact zeros.
 */
#include "WindowedSinc.h"

#include "MathConstants.h"

#include <cmath>

namespace kavor
{

namespace
{
    double blackmanHarris7 (double t) noexcept
    {
        return 0.2712203605850388
             - 0.4334446123274422 * std::cos (twoPi * t)
             + 0.2180041228929303 * std::cos (2.0 * twoPi * t)
             - 0.06578534329560609 * std::cos (3.0 * twoPi * t)
             + 0.01076186730534183 * std::cos (4.0 * twoPi * t)
             - 0.0007700127105808265 * std::cos (5.0 * twoPi * t)
             + 0.00001368088305992921 * std::cos (6.0 * twoPi * t);
    }
}

std::vector<double> makeWindowedSinc (int n, double divisor)
{
    // A count of zero or less returns an empty kernel.
    std::vector<double> kernel (n > 0 ? static_cast<std::size_t> (n) : 0u, 0.0);

    if (n <= 0)
        return kernel;

    // The centre falls between two taps when n is even.
    const double m = (n - 1) / 2.0;
    const double halfDivisor = divisor / 2.0;
    double sum = 0.0;

    for (int i = 0; i < n; ++i)
    {
        const double u = (i - m) / halfDivisor;
        double s;

        // Whole-number arguments are exact zeros of the sinc; computing sin(pi * u) there would
        // leave rounding noise where the half-band structure needs true zeros.
        if (u == 0.0)
            s = 1.0;
        else if (u == std::floor (u))
            s = 0.0;
        else
            s = std::sin (pi * u) / (pi * u);

        // A single tap gets t = 0 because n - 1 would be zero.
        const double t = n > 1 ? static_cast<double> (i) / (n - 1) : 0.0;
        kernel[static_cast<std::size_t> (i)] = s * blackmanHarris7 (t);
        sum += kernel[static_cast<std::size_t> (i)];
    }

    for (auto& tap : kernel)
        tap /= sum;

    return kernel;
}

} // namespace kavor
