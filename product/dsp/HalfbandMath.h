#pragma once

#include "DotProduct.h"
#include "DspBlocks.h"

namespace kavor
{

// The few sample operations the half-band stages need, for single samples and left/right pairs,
// so one piece of stage code serves both engines.
namespace halfband
{
    inline double scaled (double x, double g) noexcept { return x * g; }

    inline StereoFrame scaled (const StereoFrame& x, double g) noexcept
    {
        return { x.left * g, x.right * g };
    }

    inline double sum (double a, double b) noexcept { return a + b; }

    inline StereoFrame sum (const StereoFrame& a, const StereoFrame& b) noexcept
    {
        return { a.left + b.left, a.right + b.right };
    }

    // One branch of the polyphase filter: coefficients against the newest history samples.
    // count is a multiple of 8 (the coefficient arrays are zero-padded).
    inline double branchSum (const double* coefficients, const double* history, int count) noexcept
    {
        return dotProduct (coefficients, history, count);
    }

    // The pair form: four taps per step, each tap's products going to its own partial sum
    // (left and right side by side), combined as (sum 3 + sum 2) + (sum 1 + sum 0).
    inline StereoFrame branchSum (const double* coefficients, const StereoFrame* history, int count) noexcept
    {
        double left[4] = { 0.0, 0.0, 0.0, 0.0 };
        double right[4] = { 0.0, 0.0, 0.0, 0.0 };

        for (int k = 0; k < count; k += 4)
        {
            for (int j = 0; j < 4; ++j)
            {
                left[j] += coefficients[k + j] * history[k + j].left;
                right[j] += coefficients[k + j] * history[k + j].right;
            }
        }

        return { (left[3] + left[2]) + (left[1] + left[0]),
                 (right[3] + right[2]) + (right[1] + right[0]) };
    }
} // namespace halfband

} // namespace kavor
