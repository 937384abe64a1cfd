// The run-time chosen half-band kernels: each wide kernel must give the baseline's bits for every
// output of a run (any run length, any tap count the stages use), and the baseline must be the
// plain convolution within rounding. Kernels the processor lacks are left out.

#include "oversampling/HalfbandDecimator.h"
#include "oversampling/HalfbandFir.h"
#include "oversampling/HalfbandKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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
    // Putting back the set captured at construction keeps one test's kernel choice from carrying
    // into later tests.
    void TearDown() override { halfband::useKernels (initial); }

    const halfband::KernelSet initial = halfband::activeKernels();
};

// Bitwise comparison: +0.0 and -0.0 differ here, though == calls them equal.
bool sameBits (const StereoFrame& a, const StereoFrame& b)
{
    return std::memcmp (&a, &b, sizeof (StereoFrame)) == 0;
}

struct Arrays
{
    std::vector<double> paired;      // each coefficient twice
    std::vector<double> plain;
    std::vector<StereoFrame> history;
};

// Seeded, so each tap count gets the same coefficients and history on every run; all values lie in
// [-1, 1).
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

    for (int i = 0; i < count + headroom + 8; ++i)
        a.history.push_back ({ dist (rng), dist (rng) });

    return a;
}

const halfband::KernelSet wideSets[] = { halfband::KernelSet::avx2, halfband::KernelSet::avx512 };

TEST_F (HalfbandKernels, EveryRunLengthMatchesBaselineBitsAndTheConvolution)
{
    // newest sits 40 frames into the history because output q reads newest[k - q], down to
    // newest[-31] for a run of 32. The history extends to newest[count + 7], past the highest
    // index read, count - 1.
    constexpr int headroom = 40;

    for (const halfband::KernelSet wide : wideSets)
    {
        if (! halfband::useKernels (wide))
        {
            std::printf ("kernel set %d not available on this processor\n", static_cast<int> (wide));
            continue;
        }

        for (const int count : { 8, 16, 88 })
        {
            const Arrays a = randomArrays (count, headroom, 7u + static_cast<unsigned> (count));
            const StereoFrame* const newest = a.history.data() + headroom;

            for (int run = 1; run <= 32; ++run)
            {
                std::vector<StereoFrame> baseline (static_cast<size_t> (run)), chosen (static_cast<size_t> (run));
                // The set is switched before each call, and the baseline must always be accepted,
                // so both results come from the same inputs and only the kernel differs.
                ASSERT_TRUE (halfband::useKernels (halfband::KernelSet::baseline));
                halfband::branchRun (a.paired.data(), newest, count, baseline.data(), run);
                ASSERT_TRUE (halfband::useKernels (wide));
                halfband::branchRun (a.paired.data(), newest, count, chosen.data(), run);

                for (int q = 0; q < run; ++q)
                {
                    const auto& b = baseline[static_cast<size_t> (q)];
                    const auto& w = chosen[static_cast<size_t> (q)];
                    EXPECT_TRUE (sameBits (b, w)) << "set " << static_cast<int> (wide) << " taps " << count << " run "
                                                  << run << " output " << q;

                    // out[q] = sum over k of c[k] · newest[k - q]
                    long double left = 0.0L, right = 0.0L;

                    for (int k = 0; k < count; ++k)
                    {
                        left += static_cast<long double> (a.plain[static_cast<size_t> (k)]) * newest[k - q].left;
                        right += static_cast<long double> (a.plain[static_cast<size_t> (k)]) * newest[k - q].right;
                    }

                    // Only the baseline is checked against the sum; a wide set is tied to it
                    // through the bitwise check above.
                    EXPECT_NEAR (b.left, static_cast<double> (left), 1e-13);
                    EXPECT_NEAR (b.right, static_cast<double> (right), 1e-13);
                }
            }
        }
    }
}

// Runs an interpolator-then-decimator chain at each tap count with the baseline first. Every
// available wide set must then reproduce each upsampled and downsampled frame exactly.
TEST_F (HalfbandKernels, StagesGiveTheSameBitsWithEveryKernel)
{
    std::mt19937 rng (99u);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    std::vector<StereoFrame> input (1000);

    for (auto& f : input)
        f = { dist (rng), dist (rng) };

    // New stages are built on every call, so no history carries over from a run with another
    // kernel set.
    const auto run = [&input] (int taps, std::vector<StereoFrame>& up, std::vector<StereoFrame>& down)
    {
        HalfbandFirPair interpolator (taps, 2.0);
        HalfbandDecimatorPair decimator (taps);
        up.resize (2 * input.size());
        down.resize (input.size());

        // Uneven slices, so runs of every length and carried histories are crossed.
        for (size_t done = 0, slice = 1; done < input.size(); done += slice, slice = slice % 37 + 5)
        {
            // Slices run 1, 6, 11, ... 41, then 9, 14, ... as slice % 37 + 5 wraps; the last one
            // is clipped to what remains.
            const int n = static_cast<int> (std::min (slice, input.size() - done));
            // The interpolator writes 2n frames at 2 * done, and the decimator reads exactly those
            // back in the same slice, turning them into n frames at done.
            interpolator.interpolate (input.data() + done, up.data() + 2 * done, n);
            decimator.decimate (up.data() + 2 * done, down.data() + done, n);
        }
    };

    for (const int taps : { 345, 51, 23 })
    {
        std::vector<StereoFrame> up, down;
        ASSERT_TRUE (halfband::useKernels (halfband::KernelSet::baseline));
        run (taps, up, down);

        for (const halfband::KernelSet wide : wideSets)
        {
            if (! halfband::useKernels (wide))
                continue;

            std::vector<StereoFrame> wideUp, wideDown;
            run (taps, wideUp, wideDown);

            // ASSERT stops at the first differing frame instead of reporting every later one.
            for (size_t i = 0; i < up.size(); ++i)
                ASSERT_TRUE (sameBits (up[i], wideUp[i])) << "set " << static_cast<int> (wide) << " taps " << taps
                                                          << " interpolated " << i;

            for (size_t i = 0; i < down.size(); ++i)
                ASSERT_TRUE (sameBits (down[i], wideDown[i])) << "set " << static_cast<int> (wide) << " taps " << taps
                                                              << " decimated " << i;
        }
    }
}

} // namespace
} // namespace kavor
