// The AVX2 and AVX-512 half-band kernels. Only the functions marked for them use those
// instructions, and they run only where the processor has them (chosen at start in
// HalfbandKernels.cpp); the rest of the library stays plain x86-64. No FMA: a fused multiply-add rounds once where the baseline rounds twice.

#include "HalfbandKernels.h"

#include "HalfbandMath.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define KAVOR_HALFBAND_AVX2 1
#endif

namespace kavor
{
namespace halfband
{
namespace detail
{
#if KAVOR_HALFBAND_AVX2

    bool processorHasAvx2() noexcept
    {
        return __builtin_cpu_supports ("avx2");
    }

    namespace
    {
        // Outputs q .. q + 3 (history h, h - 1, h - 2, h - 3). A 256-bit register holds two
        // neighbouring outputs' partial sums, left and right each: a loaded history pair
        // (frames m and m + 1) meets one coefficient for output q + 1 in its low half and for
        // output q in its high half. Each history pair serves two taps: as (m, m + 1) for outputs
        // q, q + 1 at tap m + 1 and for outputs q + 2, q + 3 at tap m + 3.
        __attribute__ ((target ("avx2"))) void branchSumFour (const double* c, const StereoFrame* history, int count,
                                                              StereoFrame* out) noexcept
        {
            const double* const h = &history[0].left;
            const __m256d zero = _mm256_setzero_pd();
            __m256d a0 = zero, a1 = zero, a2 = zero, a3 = zero; // outputs q + 1 | q
            __m256d b0 = zero, b1 = zero, b2 = zero, b3 = zero; // outputs q + 3 | q + 2

            // Frame pairs starting at k - 3 and k - 2, carried from the previous pass.
            __m256d pm3 = _mm256_loadu_pd (h - 6);
            __m256d pm2 = _mm256_loadu_pd (h - 4);

            for (int k = 0; k < count; k += 4)
            {
                const __m256d c0 = _mm256_broadcast_pd (reinterpret_cast<const __m128d*> (c + 2 * k));
                const __m256d c1 = _mm256_broadcast_pd (reinterpret_cast<const __m128d*> (c + 2 * k + 2));
                const __m256d c2 = _mm256_broadcast_pd (reinterpret_cast<const __m128d*> (c + 2 * k + 4));
                const __m256d c3 = _mm256_broadcast_pd (reinterpret_cast<const __m128d*> (c + 2 * k + 6));
                const __m256d pm1 = _mm256_loadu_pd (h + 2 * k - 2);
                const __m256d p0 = _mm256_loadu_pd (h + 2 * k);
                const __m256d p1 = _mm256_loadu_pd (h + 2 * k + 2);
                const __m256d p2 = _mm256_loadu_pd (h + 2 * k + 4);

                a0 = _mm256_add_pd (a0, _mm256_mul_pd (c0, pm1));
                b0 = _mm256_add_pd (b0, _mm256_mul_pd (c0, pm3));
                a1 = _mm256_add_pd (a1, _mm256_mul_pd (c1, p0));
                b1 = _mm256_add_pd (b1, _mm256_mul_pd (c1, pm2));
                a2 = _mm256_add_pd (a2, _mm256_mul_pd (c2, p1));
                b2 = _mm256_add_pd (b2, _mm256_mul_pd (c2, pm1));
                a3 = _mm256_add_pd (a3, _mm256_mul_pd (c3, p2));
                b3 = _mm256_add_pd (b3, _mm256_mul_pd (c3, p0));

                pm3 = p1;
                pm2 = p2;
            }

            const __m256d a = _mm256_add_pd (_mm256_add_pd (a3, a2), _mm256_add_pd (a1, a0));
            const __m256d b = _mm256_add_pd (_mm256_add_pd (b3, b2), _mm256_add_pd (b1, b0));
            _mm_storeu_pd (&out[0].left, _mm256_extractf128_pd (a, 1));
            _mm_storeu_pd (&out[1].left, _mm256_castpd256_pd128 (a));
            _mm_storeu_pd (&out[2].left, _mm256_extractf128_pd (b, 1));
            _mm_storeu_pd (&out[3].left, _mm256_castpd256_pd128 (b));
        }
    }

    namespace
    {
        // Outputs q .. q + 7 in 512-bit registers, four outputs' left/right sums each: a loaded
        // run of four history frames starting at m meets a coefficient for outputs q + 3 .. q at
        // tap m + 3 and, one pass later, for outputs q + 7 .. q + 4 at tap m + 7.
        __attribute__ ((target ("avx512f"))) void branchSumEight (const double* c, const StereoFrame* history, int count,
                                                                  StereoFrame* out) noexcept
        {
            const double* const h = &history[0].left;
            const __m512d zero = _mm512_setzero_pd();
            __m512d a0 = zero, a1 = zero, a2 = zero, a3 = zero; // outputs q + 3 .. q
            __m512d b0 = zero, b1 = zero, b2 = zero, b3 = zero; // outputs q + 7 .. q + 4

            // Frame runs starting at k + j - 7, carried from the previous pass.
            __m512d q0 = _mm512_loadu_pd (h - 14);
            __m512d q1 = _mm512_loadu_pd (h - 12);
            __m512d q2 = _mm512_loadu_pd (h - 10);
            __m512d q3 = _mm512_loadu_pd (h - 8);

            for (int k = 0; k < count; k += 4)
            {
                const __m512d c0 = _mm512_set1_pd (c[2 * k]);
                const __m512d c1 = _mm512_set1_pd (c[2 * k + 2]);
                const __m512d c2 = _mm512_set1_pd (c[2 * k + 4]);
                const __m512d c3 = _mm512_set1_pd (c[2 * k + 6]);
                const __m512d p0 = _mm512_loadu_pd (h + 2 * k - 6);
                const __m512d p1 = _mm512_loadu_pd (h + 2 * k - 4);
                const __m512d p2 = _mm512_loadu_pd (h + 2 * k - 2);
                const __m512d p3 = _mm512_loadu_pd (h + 2 * k);

                a0 = _mm512_add_pd (a0, _mm512_mul_pd (c0, p0));
                b0 = _mm512_add_pd (b0, _mm512_mul_pd (c0, q0));
                a1 = _mm512_add_pd (a1, _mm512_mul_pd (c1, p1));
                b1 = _mm512_add_pd (b1, _mm512_mul_pd (c1, q1));
                a2 = _mm512_add_pd (a2, _mm512_mul_pd (c2, p2));
                b2 = _mm512_add_pd (b2, _mm512_mul_pd (c2, q2));
                a3 = _mm512_add_pd (a3, _mm512_mul_pd (c3, p3));
                b3 = _mm512_add_pd (b3, _mm512_mul_pd (c3, q3));

                q0 = p0;
                q1 = p1;
                q2 = p2;
                q3 = p3;
            }

            alignas (64) double sums[2][8];
            _mm512_store_pd (sums[0], _mm512_add_pd (_mm512_add_pd (a3, a2), _mm512_add_pd (a1, a0)));
            _mm512_store_pd (sums[1], _mm512_add_pd (_mm512_add_pd (b3, b2), _mm512_add_pd (b1, b0)));

            for (int half = 0; half < 2; ++half)
                for (int f = 0; f < 4; ++f)
                    out[4 * half + 3 - f] = { sums[half][2 * f], sums[half][2 * f + 1] };
        }
    }

    bool processorHasAvx512() noexcept
    {
        return __builtin_cpu_supports ("avx512f");
    }

    __attribute__ ((target ("avx512f"))) void branchRunAvx512 (const double* pairedCoefficients, const StereoFrame* newest,
                                                               int count, StereoFrame* out, int run) noexcept
    {
        int q = 0;

        for (; q + 7 < run; q += 8)
            branchSumEight (pairedCoefficients, newest - q, count, out + q);

        branchRunAvx2 (pairedCoefficients, newest - q, count, out + q, run - q);
    }

    __attribute__ ((target ("avx2"))) void branchRunAvx2 (const double* pairedCoefficients, const StereoFrame* newest,
                                                          int count, StereoFrame* out, int run) noexcept
    {
        int q = 0;

        for (; q + 3 < run; q += 4)
            branchSumFour (pairedCoefficients, newest - q, count, out + q);

        branchRunBaseline (pairedCoefficients, newest - q, count, out + q, run - q);
    }

#else

    bool processorHasAvx2() noexcept
    {
        return false;
    }

    void branchRunAvx2 (const double* pairedCoefficients, const StereoFrame* newest, int count, StereoFrame* out,
                        int run) noexcept
    {
        branchRunBaseline (pairedCoefficients, newest, count, out, run);
    }

    bool processorHasAvx512() noexcept
    {
        return false;
    }

    void branchRunAvx512 (const double* pairedCoefficients, const StereoFrame* newest, int count, StereoFrame* out,
                          int run) noexcept
    {
        branchRunBaseline (pairedCoefficients, newest, count, out, run);
    }

#endif
} // namespace detail
} // namespace halfband
} // namespace kavor
