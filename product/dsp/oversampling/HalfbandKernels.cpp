/*
 * Picks one stereo branch kernel at static initialisation, from the environment and the processor,
 * and keeps the chosen set and its function pointer in two atomics; branchRun calls through the
 * pointer, and useKernels replaces both after checking the processor has the set.
 */
#include "HalfbandKernels.h"

#include "HalfbandMath.h"

#include <atomic>
#include <cstdlib>

namespace kavor
{
namespace halfband
{
    namespace
    {
        using Kernel = void (*) (const double*, const StereoFrame*, int, StereoFrame*, int) noexcept;

        KernelSet initialKernels() noexcept
        {
            // The variable's presence alone, whatever its value, forces the baseline.
            if (std::getenv ("KAVOR_DSP_BASELINE") != nullptr)
                return KernelSet::baseline;

            if (detail::processorHasAvx512())
                return KernelSet::avx512;

            return detail::processorHasAvx2() ? KernelSet::avx2 : KernelSet::baseline;
        }

        Kernel kernelFor (KernelSet set) noexcept
        {
            switch (set)
            {
                case KernelSet::avx512: return &detail::branchRunAvx512;
                case KernelSet::avx2:   return &detail::branchRunAvx2;
                case KernelSet::baseline: break;
            }

            // Reached for the baseline and for any value outside the three named sets.
            return &detail::branchRunBaseline;
        }

        // Read once per run of up to 32 outputs, never per sample.
        std::atomic<KernelSet> active { initialKernels() };
        // Defined after active in this file, so it is initialised from the set already chosen.
        std::atomic<Kernel> kernel { kernelFor (active.load()) };
    }

    void branchRun (const double* pairedCoefficients, const StereoFrame* newest, int count, StereoFrame* out,
                    int run) noexcept
    {
        // A relaxed load is enough because every kernel gives the same bits.
        kernel.load (std::memory_order_relaxed) (pairedCoefficients, newest, count, out, run);
    }

    KernelSet activeKernels() noexcept
    {
        return active.load();
    }

    bool useKernels (KernelSet set) noexcept
    {
        // A refused set leaves both the active set and the kernel unchanged.
        if ((set == KernelSet::avx2 && ! detail::processorHasAvx2())
            || (set == KernelSet::avx512 && ! detail::processorHasAvx512()))
            return false;

        active.store (set);
        kernel.store (kernelFor (set));
        return true;
    }

    namespace detail
    {
        void branchRunBaseline (const double* pairedCoefficients, const StereoFrame* newest, int count,
                                StereoFrame* out, int run) noexcept
        {
            int q = 0;

            // Outputs q and q + 1 share their loads, newest - q being output q's newest history
            // sample; an odd last output goes through branchSum.
            for (; q + 1 < run; q += 2)
                branchSumTwo (pairedCoefficients, newest - q, count, out[q], out[q + 1]);

            for (; q < run; ++q)
                out[q] = branchSum (pairedCoefficients, newest - q, count);
        }
    }
} // namespace halfband
} // namespace kavor
