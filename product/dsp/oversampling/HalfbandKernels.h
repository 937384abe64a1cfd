#pragma once

#include "DspBlocks.h"

namespace kavor
{
namespace halfband
{
    // The stereo polyphase branch of every output of a run in one call: out[q] is the branch sum
    // of coefficients against newest - q (as branchSum in HalfbandMath.h) for q < run. count is
    // a multiple of 8, both arrays 16-byte aligned. Every kernel takes each output's products
    // in exactly the order of the two-lane branchSum and never contracts a multiply and an add,
    // so all of them give the same bits.
    void branchRun (const double* pairedCoefficients, const StereoFrame* newest, int count, StereoFrame* out,
                    int run) noexcept;

    enum class KernelSet
    {
        baseline, // SSE2, which every x86-64 processor has
        avx2,     // four outputs per pass in 256-bit registers
        avx512    // eight outputs per pass in 512-bit registers
    };

    // Chosen once at start: the widest the processor has, unless the environment sets
    // KAVOR_DSP_BASELINE (to run and test the baseline on any machine).
    KernelSet activeKernels() noexcept;

    // Tests switch between the sets; a set the processor lacks is refused (returns false).
    bool useKernels (KernelSet set) noexcept;

    namespace detail
    {
        void branchRunBaseline (const double* pairedCoefficients, const StereoFrame* newest, int count,
                                StereoFrame* out, int run) noexcept;
        void branchRunAvx2 (const double* pairedCoefficients, const StereoFrame* newest, int count, StereoFrame* out,
                            int run) noexcept;
        void branchRunAvx512 (const double* pairedCoefficients, const StereoFrame* newest, int count,
                              StereoFrame* out, int run) noexcept;
        bool processorHasAvx2() noexcept;
        bool processorHasAvx512() noexcept;
    }
} // namespace halfband
} // namespace kavor
