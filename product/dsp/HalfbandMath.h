#pragma once

#include "DotProduct.h"
#include "DoublePair.h"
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
    // (left and right side by side), combined as (sum 3 + sum 2) + (sum 1 + sum 0). It takes
    // each coefficient twice in a row (pairedCoefficients[2k] and [2k + 1] both hold coefficient
    // k), so a tap is one multiply of two lanes with no shuffle.
    inline StereoFrame branchSum (const double* pairedCoefficients, const StereoFrame* history, int count) noexcept
    {
        // Left and right of each partial sum share one register; each lane adds its products in
        // the same order as four separate sums would.
        DoublePair sums[4] = { DoublePair::both (0.0), DoublePair::both (0.0), DoublePair::both (0.0),
                               DoublePair::both (0.0) };

        for (int k = 0; k < count; k += 4)
        {
            for (int j = 0; j < 4; ++j)
                sums[j] = sums[j] + DoublePair::loadTwo (pairedCoefficients + 2 * (k + j)) * DoublePair::load (history[k + j]);
        }

        return ((sums[3] + sums[2]) + (sums[1] + sums[0])).frame();
    }

    // What branchSum wants as coefficients for a sample type.
    inline const double* branchCoefficients (const double* coefficients, const double*, double) noexcept
    {
        return coefficients;
    }

    inline const double* branchCoefficients (const double*, const double* pairedCoefficients, const StereoFrame&) noexcept
    {
        return pairedCoefficients;
    }
} // namespace halfband

} // namespace kavor
