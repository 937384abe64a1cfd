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
    // Tells the compiler the value lives in a register it cannot reload from memory, so it is
    // loaded once and reused rather than loaded again into each multiply. No instruction.
    inline void keepInRegister (DoublePair& p) noexcept
    {
#if KAVOR_DOUBLE_PAIR_SSE2 && defined(__GNUC__)
        asm ("" : "+x" (p.v));
#else
        (void) p;
#endif
    }

    // One branch of the polyphase filter: coefficients against the newest history samples.
    // count is a multiple of 8 (the coefficient arrays are zero-padded).
    inline double branchSum (const double* coefficients, const double* history, int count) noexcept
    {
        return dotProduct (coefficients, history, count);
    }

    // The pair form (both arrays 16-byte aligned): four taps per step, each tap's products going to its own partial sum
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
                sums[j] = sums[j] + DoublePair::loadAligned (pairedCoefficients + 2 * (k + j))
                                        * DoublePair::loadAligned (&history[k + j].left);
        }

        return ((sums[3] + sums[2]) + (sums[1] + sums[0])).frame();
    }

    // Two neighbouring outputs at once: history (as in branchSum) for the first, history - 1 for
    // the second. Each output's partial sums take their products in the same order as
    // branchSum; the outputs share the coefficient loads and each history sample is loaded once
    // for both. The mono form simply runs branchSum twice.
    inline void branchSumTwo (const double* coefficients, const double* history, int count, double& first,
                              double& second) noexcept
    {
        first = dotProduct (coefficients, history, count);
        second = dotProduct (coefficients, history - 1, count);
    }

    inline void branchSumTwo (const double* pairedCoefficients, const StereoFrame* history, int count,
                              StereoFrame& first, StereoFrame& second) noexcept
    {
        const DoublePair zero = DoublePair::both (0.0);
        DoublePair a0 = zero, a1 = zero, a2 = zero, a3 = zero;
        DoublePair b0 = zero, b1 = zero, b2 = zero, b3 = zero;
        // Both arrays are 16-byte aligned: the history holds 16-byte frames from the start of an
        // aligned allocation, the paired coefficients likewise.
        const double* const h = &history[0].left;
        const double* const c = pairedCoefficients;
        DoublePair previous = DoublePair::loadAligned (h - 2);

        // Each coefficient and each history frame is loaded once and used from a register for
        // both outputs: the loads, not the arithmetic, limit this loop.
#pragma GCC unroll 2
        for (int k = 0; k < count; k += 4)
        {
            DoublePair c0 = DoublePair::loadAligned (c + 2 * k);
            DoublePair h0 = DoublePair::loadAligned (h + 2 * k);
            keepInRegister (c0);
            keepInRegister (h0);
            a0 = a0 + c0 * h0;
            b0 = b0 + c0 * previous;
            DoublePair c1 = DoublePair::loadAligned (c + 2 * k + 2);
            DoublePair h1 = DoublePair::loadAligned (h + 2 * k + 2);
            keepInRegister (c1);
            keepInRegister (h1);
            a1 = a1 + c1 * h1;
            b1 = b1 + c1 * h0;
            DoublePair c2 = DoublePair::loadAligned (c + 2 * k + 4);
            DoublePair h2 = DoublePair::loadAligned (h + 2 * k + 4);
            keepInRegister (c2);
            keepInRegister (h2);
            a2 = a2 + c2 * h2;
            b2 = b2 + c2 * h1;
            DoublePair c3 = DoublePair::loadAligned (c + 2 * k + 6);
            DoublePair h3 = DoublePair::loadAligned (h + 2 * k + 6);
            keepInRegister (c3);
            keepInRegister (h3);
            a3 = a3 + c3 * h3;
            b3 = b3 + c3 * h2;
            previous = h3;
        }

        first = ((a3 + a2) + (a1 + a0)).frame();
        second = ((b3 + b2) + (b1 + b0)).frame();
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
