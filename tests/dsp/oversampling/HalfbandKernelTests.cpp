// The run-time chosen half-band kernels: the wide kernel must give the baseline's bits for every
// output of a run (any run length, any tap count the stages use), and both must be the plain
// convolution within rounding. Where the processor lacks AVX2 only the baseline is checked.

#include "oversampling/HalfbandDecimator.h"
#include "oversampling/HalfbandFir.h"
#include "oversampling/HalfbandKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace kavor
{
namespace
{

// Restores the kernel set chosen at start when a test ends.
class HalfbandKernels : public ::testing::Test
{
protected:
    // Runs after every test, so a test that switches kernels and fails part-way still leaves the
    // next test on the start-up set.
    void TearDown() override { halfband::useKernels (initial); }

    // Captured when the fixture is constructed, before the test body selects any kernel.
    const halfband::KernelSet initial = halfband::activeKernels();
};

// Compares the stored bytes, which is stricter than ==: -0.0 and 0.0 differ here, and NaNs with
// identical bits match.
bool sameBits (const StereoFrame& a, const StereoFrame& b)
{
    return std::memcmp (&a, &b, sizeof (StereoFrame)) == 0;
}

// paired feeds branchRun and plain feeds the reference sum; both hold the same coefficients in the
// same order.
struct Arrays
{
    std::vector<double> paired;      // each coefficient twice
    std::vector<double> plain;
    std::vector<StereoFrame> history;
};

Arrays randomArrays (int count, int headroom, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    Arrays a;

    for (int k = 0; k < count; ++k)
    {
        const double c = dist (rng);
        a.plain.push_back (c);
        a.paired.push_back (c);
        a.paired.push_back (c);
    }

    // Output q reads newest[k - q]. With newest placed headroom (40) frames in and run up to 32,
    // the lowest index read is 40 - 31 = 9, and the highest is 40 + count - 1, so the extra 8
    // frames are never reached.
    for (int i = 0; i < count + headroom + 8; ++i)
        a.history.push_back ({ dist (rng), dist (rng) });

    return a;
}

TEST_F (HalfbandKernels, EveryRunLengthMatchesBaselineBitsAndTheConvolution)
{
    constexpr int headroom = 40;
    // Returns whether AVX2 could be selected. When it is false, both passes below run the
    // baseline, so the bit comparison can only pass and the convolution check carries the test.
    const bool wide = halfband::useKernels (halfband::KernelSet::avx2);

    if (! wide)
        std::printf ("AVX2 not available: the baseline alone is checked\n");

    for (const int count : { 8, 16, 88 })
    {
        // Each tap count gets its own seed and so its own coefficients and history.
        const Arrays a = randomArrays (count, headroom, 7u + static_cast<unsigned> (count));
        const StereoFrame* const newest = a.history.data() + headroom;

        for (int run = 1; run <= 32; ++run)
        {
            std::vector<StereoFrame> baseline (static_cast<size_t> (run)), chosen (static_cast<size_t> (run));
            // Reselected on every run because the previous iteration left AVX2 active.
            ASSERT_TRUE (halfband::useKernels (halfband::KernelSet::baseline));
            halfband::branchRun (a.paired.data(), newest, count, baseline.data(), run);

            if (wide)
                ASSERT_TRUE (halfband::useKernels (halfband::KernelSet::avx2));

            halfband::branchRun (a.paired.data(), newest, count, chosen.data(), run);

            for (int q = 0; q < run; ++q)
            {
                EXPECT_TRUE (sameBits (baseline[static_cast<size_t> (q)], chosen[static_cast<size_t> (q)]))
                    << "taps " << count << " run " << run << " output " << q;

                // out[q] = sum over k of c[k] · newest[k - q]
                long double left = 0.0L, right = 0.0L;

                // Summed in long double, which has at least double's precision, as a reference
                // independent of either kernel's summation order.
                for (int k = 0; k < count; ++k)
                {
                    left += static_cast<long double> (a.plain[static_cast<size_t> (k)]) * newest[k - q].left;
                    right += static_cast<long double> (a.plain[static_cast<size_t> (k)]) * newest[k - q].right;
                }

                EXPECT_NEAR (chosen[static_cast<size_t> (q)].left, static_cast<double> (left), 1e-13);
                EXPECT_NEAR (chosen[static_cast<size_t> (q)].right, static_cast<double> (right), 1e-13);
            }
        }
    }
}

TEST_F (HalfbandKernels, StagesGiveTheSameBitsWithEitherKernel)
{
    // Skipped without AVX2, since comparing the baseline with itself would prove nothing.
    if (! halfband::useKernels (halfband::KernelSet::avx2))
        GTEST_SKIP() << "AVX2 not available";

    std::mt19937 rng (99u);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    std::vector<StereoFrame> input (1000);

    for (auto& f : input)
        f = { dist (rng), dist (rng) };

    for (const int taps : { 345, 51, 23 })
    {
        // Index 0 holds the baseline pass and index 1 the AVX2 pass.
        std::vector<StereoFrame> up[2], down[2];

        for (int pass = 0; pass < 2; ++pass)
        {
            ASSERT_TRUE (halfband::useKernels (pass == 0 ? halfband::KernelSet::baseline : halfband::KernelSet::avx2));
            // Both filters are built after the kernel set is chosen, fresh for each pass, so both
            // passes start from identical empty histories.
            HalfbandFirPair interpolator (taps, 2.0);
            HalfbandDecimatorPair decimator (taps);
            // Interpolation doubles the frame count; the decimator reads each slice's 2 * n frames
            // starting at up + 2 * done.
            up[pass].resize (2 * input.size());
            down[pass].resize (input.size());

            // Uneven slices, so runs of every length and carried histories are crossed.
            for (size_t done = 0, slice = 1; done < input.size(); done += slice, slice = slice % 37 + 5)
            {
                // Slice lengths run 1, 6, 11, … 41, then wrap to 9 (41 % 37 + 5), 14, and so on;
                // the final slice is cut to what remains.
                const int n = static_cast<int> (std::min (slice, input.size() - done));
                interpolator.interpolate (input.data() + done, up[pass].data() + 2 * done, n);
                decimator.decimate (up[pass].data() + 2 * done, down[pass].data() + done, n);
            }
        }

        // Every interpolated frame must match, not only the decimated result, so a difference that
        // decimation might mask still fails.
        for (size_t i = 0; i < up[0].size(); ++i)
            ASSERT_TRUE (sameBits (up[0][i], up[1][i])) << "taps " << taps << " interpolated " << i;

        for (size_t i = 0; i < down[0].size(); ++i)
            ASSERT_TRUE (sameBits (down[0][i], down[1][i])) << "taps " << taps << " decimated " << i;
    }
}

} // namespace
} // namespace kavor
