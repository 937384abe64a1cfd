// Half-band kernels and stages, checked against a direct evaluation of the windowed-sinc formula
// and against plain convolution; frequency figures come from tools/halfband/halfband_response.py.

#include "product/dsp/DspTestSupport.h"

#include "oversampling/HalfbandCascade.h"
#include "oversampling/HalfbandDecimator.h"
#include "oversampling/HalfbandFir.h"
#include "oversampling/WindowedSinc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace kavor
{
namespace
{

// Builds the reference kernel straight from the formula: a sinc sampled at half-sample steps, zero
// at even nonzero distances from the centre, times a seven-term cosine-sum window. The result is
// divided by its total so the taps sum to 1.
std::vector<double> referenceKernel (int n)
{
    const double bh[] = { 0.2712203605850388, -0.4334446123274422, 0.2180041228929303, -0.06578534329560609,
                          0.01076186730534183, -0.0007700127105808265, 0.00001368088305992921 };
    std::vector<double> k (static_cast<size_t> (n));
    double total = 0.0;
    // Centre index; for 23 taps it is 11.
    const int m = (n - 1) / 2;

    for (int i = 0; i < n; ++i)
    {
        const int d = i - m; // u = d / 2
        double s = 1.0;

        // Odd distances give sin(pi d/2)/(pi d/2): about 0.6366 at d = 1 and -0.2122 at d = 3.
        if (d != 0)
            s = (d % 2 == 0) ? 0.0 : std::sin (test::testPi * d / 2.0) / (test::testPi * d / 2.0);

        double w = 0.0;

        // The window spans one full period across indices 0 to n - 1.
        for (int j = 0; j < 7; ++j)
            w += bh[j] * std::cos (2.0 * test::testPi * j * i / (n - 1));

        k[static_cast<size_t> (i)] = s * w;
        total += s * w;
    }

    // Normalising gives unity DC gain, which the tests below check puts the centre tap near 0.5.
    for (auto& v : k)
        v /= total;

    return k;
}

// Seeded, so each test sees the same signal on every run; samples lie in [-1, 1).
std::vector<double> randomSignal (int length, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    std::vector<double> x (static_cast<size_t> (length));

    for (auto& v : x)
        v = dist (rng);

    return x;
}

// Amplitude of the component at bin/N over x[start .. start + N).
double amplitudeAt (const std::vector<double>& x, int start, int n, int bin)
{
    return std::abs (test::sineAmplitude (x.data() + start, n, static_cast<double> (bin) / n));
}

// Feeds a stage in calls of varying length so both the 32-sample runs and their seams are used:
// call (done, length) for consecutive runs that cover [0, total).
template <typename Call>
void inVaryingCalls (int total, Call&& call)
{
    // The lengths sum to 203 and cycle every nine calls. They include 1 and 2 as well as 32, 33,
    // 40 and 64, at and across the 32-sample run size.
    const int callLengths[] = { 1, 7, 32, 33, 5, 64, 19, 2, 40 };

    for (int run = 0, done = 0; done < total; ++run)
    {
        // The final call is clipped: for a total of 700 the 33rd call would be 64 but gets 13.
        const int length = std::min (callLengths[run % 9], total - done);
        call (done, length);
        done += length;
    }
}

struct KernelCase
{
    int taps;
    // Kernel taps at odd distance from the centre, the only nonzero ones besides the centre: 172
    // for 345 taps, 26 for 51 and 12 for 23.
    int tapCount;
    int historyLength;
    int interpolationDelay; // output samples
    int decimationDelay;    // output samples
    int passBin;            // of 2048 at the higher rate
    double passMagnitude;   // |H| at passBin / 2048
    double imageMagnitude;  // |H| at (1024 - passBin) / 2048
};

// Magnitudes from tools/halfband/halfband_response.py.
const KernelCase kernelCases[] = {
    { 345, 172, 173, 172, 85, 410, 1.0000000000280402, 7.008412010323813e-11 },
    { 51, 26, 26, 26, 12, 205, 0.9999999985012961, 7.239105112707083e-10 },
    { 23, 12, 12, 12, 5, 102, 0.9993033735336079, 0.0007261312224733158 },
};

class HalfbandKernel : public ::testing::TestWithParam<KernelCase>
{
};

TEST_P (HalfbandKernel, WindowedSincMatchesFormulaAndIsHalfband)
{
    const auto c = GetParam();
    const auto kernel = makeWindowedSinc (c.taps, 4.0);
    const auto ref = referenceKernel (c.taps);
    ASSERT_EQ (kernel.size(), ref.size());

    const int centre = c.taps >> 1;
    double sum = 0.0;

    for (int i = 0; i < c.taps; ++i)
    {
        const auto ui = static_cast<size_t> (i);
        sum += kernel[ui];
        EXPECT_NEAR (kernel[ui], ref[ui], 1e-15) << c.taps << " taps, index " << i;
        EXPECT_NEAR (kernel[ui], kernel[static_cast<size_t> (c.taps - 1 - i)], 1e-15) << "symmetry at " << i;

        const int distance = std::abs (i - centre);

        // The half-band property: every even nonzero distance from the centre must hold exactly
        // 0.0, not merely a small value.
        if (distance != 0 && distance % 2 == 0)
            EXPECT_EQ (kernel[ui], 0.0) << c.taps << " taps, index " << i;
    }

    EXPECT_NEAR (sum, 1.0, 1e-14) << c.taps << " taps";
    EXPECT_NEAR (kernel[static_cast<size_t> (centre)], 0.5, 0.00002) << c.taps << " taps";

    // At 345 taps the end taps lie 172 from the centre, an even distance, so they must be zero as
    // well.
    if (c.taps == 345)
    {
        EXPECT_EQ (kernel.front(), 0.0);
        EXPECT_EQ (kernel.back(), 0.0);
    }
}

TEST_P (HalfbandKernel, InterpolatorKeepsOddDistanceTapsTimesGain)
{
    const auto c = GetParam();
    const HalfbandFir fir (c.taps, 2.0);
    const auto ref = referenceKernel (c.taps);
    const int centre = c.taps >> 1;

    EXPECT_EQ (fir.getTapCount(), c.tapCount);
    EXPECT_EQ (fir.getHistoryLength(), c.historyLength);
    // The centre is kept apart from the odd-distance taps and is also scaled by 2, so it comes out
    // near 1.
    EXPECT_NEAR (fir.getCentre(), 2.0 * ref[static_cast<size_t> (centre)], 1e-15);

    int k = 0;

    // Odd-distance taps are read in index order, so getCoefficient(k) is the k-th of them counting
    // from the first kernel tap.
    for (int i = 0; i < c.taps; ++i)
        if ((i - centre) % 2 != 0)
            EXPECT_NEAR (fir.getCoefficient (k++), 2.0 * ref[static_cast<size_t> (i)], 1e-15) << "kernel index " << i;

    EXPECT_EQ (k, c.tapCount);
}

TEST_P (HalfbandKernel, InterpolatedConstantSettlesNearUnity)
{
    const auto c = GetParam();
    HalfbandFir fir (c.taps, 2.0);
    // The 400 inputs exceed the longest history (173), so the last outputs are in steady state.
    std::vector<double> in (400, 1.0), out (800);
    fir.interpolate (in.data(), out.data(), 400);

    double coefficientSum = 0.0;

    for (int k = 0; k < fir.getTapCount(); ++k)
        coefficientSum += fir.getCoefficient (k);

    // With a constant input, the even output of each pair is the centre tap alone and the odd
    // output is the sum of all odd-distance taps. Both are near 1 because each part of the
    // normalised kernel sums to about 0.5 before doubling.
    EXPECT_NEAR (out[798], fir.getCentre(), 1e-15);
    EXPECT_NEAR (out[799], coefficientSum, 1e-14);
    EXPECT_NEAR (out[798], 1.0, 0.0001);
    EXPECT_NEAR (out[799], 1.0, 0.0001);
}

// The interpolator is the zero-stuffed input filtered by 2 * kernel, delayed so the whole stage
// lags by an even number of output samples.
TEST_P (HalfbandKernel, InterpolatorEqualsZeroStuffedConvolution)
{
    const auto c = GetParam();
    const auto ref = referenceKernel (c.taps);
    const auto x = randomSignal (700, 11u);
    HalfbandFir fir (c.taps, 2.0);

    std::vector<double> out (1400);
    inVaryingCalls (700, [&] (int done, int length) { fir.interpolate (x.data() + done, out.data() + 2 * done, length); });

    const int shift = c.interpolationDelay - (c.taps >> 1); // 0 for 345 taps, 1 otherwise

    for (int j = 0; j < 1400; ++j)
    {
        double y = 0.0;

        for (int i = 0; i < c.taps; ++i)
        {
            // z indexes the zero-stuffed stream: even z holds x[z/2], while odd z and anything
            // before the start are zero.
            const int z = j - shift - i;

            if (z >= 0 && z % 2 == 0)
                y += 2.0 * ref[static_cast<size_t> (i)] * x[static_cast<size_t> (z / 2)];
        }

        ASSERT_NEAR (out[static_cast<size_t> (j)], y, 1e-13) << c.taps << " taps, output " << j;
    }
}

// The decimator is the full-rate convolution with the kernel, taken every other sample so the
// output lags its input pair by the centre delay.
TEST_P (HalfbandKernel, DecimatorEqualsSubsampledConvolution)
{
    const auto c = GetParam();
    const auto ref = referenceKernel (c.taps);
    const auto u = randomSignal (1400, 23u);
    HalfbandDecimator dec (c.taps);
    EXPECT_EQ (dec.getCentreDelay(), c.decimationDelay);

    std::vector<double> out (700);
    inVaryingCalls (700, [&] (int done, int length) { dec.decimate (u.data() + 2 * done, out.data() + done, length); });

    for (int p = 0; p < 700; ++p)
    {
        // The filtered sample whose centre tap meets input 2 * (p - D). Its newest tap can fall one
        // sample past the input, where a half-band kernel's outer coefficient is zero anyway.
        const int j = 2 * (p - c.decimationDelay) + (c.taps >> 1);
        double y = 0.0;

        for (int i = 0; i < c.taps; ++i)
            if (j - i >= 0 && j - i < (int) u.size())
                y += ref[static_cast<size_t> (i)] * u[static_cast<size_t> (j - i)];

        ASSERT_NEAR (out[static_cast<size_t> (p)], y, 1e-13) << c.taps << " taps, output " << p;
    }
}

TEST_P (HalfbandKernel, InterpolatorPassesBandAndRejectsImageOnSines)
{
    const auto c = GetParam();
    const int settle = 200;
    // settle inputs are skipped before measuring, and 1024 more give exactly the 2048 upsampled
    // samples analysed, a whole number of cycles at each bin.
    std::vector<double> x (static_cast<size_t> (1024 + settle));

    for (size_t p = 0; p < x.size(); ++p)
        x[p] = std::sin (2.0 * test::testPi * c.passBin * static_cast<double> (p) / 1024.0);

    HalfbandFir fir (c.taps, 2.0);
    std::vector<double> up (2 * x.size());
    fir.interpolate (x.data(), up.data(), static_cast<int> (x.size()));

    EXPECT_NEAR (amplitudeAt (up, 2 * settle, 2048, c.passBin), c.passMagnitude, 1e-9) << c.taps << " taps";
    // Tolerance is 0.1 percent of the expected image level plus a 1e-13 floor for the strongly
    // rejected cases.
    EXPECT_NEAR (amplitudeAt (up, 2 * settle, 2048, 1024 - c.passBin), c.imageMagnitude,
                 1e-3 * c.imageMagnitude + 1e-13) << c.taps << " taps";
}

TEST_P (HalfbandKernel, DecimatorPassesBandAndRejectsAliasOnSines)
{
    const auto c = GetParam();
    const int settle = 200;

    // The second tone is the mirror of passBin above the lower rate's Nyquist and folds onto
    // passBin after decimation, e.g. 614 of 2048 onto 410 of 1024, so both tones are measured at
    // passBin.
    for (const int bin : { c.passBin, 1024 - c.passBin })
    {
        std::vector<double> u (static_cast<size_t> (2 * (1024 + settle)));

        for (size_t t = 0; t < u.size(); ++t)
            u[t] = std::sin (2.0 * test::testPi * bin * static_cast<double> (t) / 2048.0);

        HalfbandDecimator dec (c.taps);
        std::vector<double> down (u.size() / 2);
        dec.decimate (u.data(), down.data(), static_cast<int> (down.size()));

        const double expected = bin == c.passBin ? c.passMagnitude : c.imageMagnitude;
        EXPECT_NEAR (amplitudeAt (down, settle, 1024, c.passBin), expected, 1e-3 * expected + 1e-13)
            << c.taps << " taps, input bin " << bin;

        // The passband tone is also held to 1e-9 absolute, far tighter than the relative check
        // above.
        if (bin == c.passBin)
            EXPECT_NEAR (amplitudeAt (down, settle, 1024, c.passBin), expected, 1e-9) << c.taps << " taps";
    }
}

// Stereo stages must track two mono stages to within 1e-14 per channel, not bit for bit.
TEST_P (HalfbandKernel, PairStagesMatchSingleChannelStagesPerChannel)
{
    const auto c = GetParam();
    const auto l = randomSignal (300, 5u);
    const auto r = randomSignal (300, 6u);

    std::vector<StereoFrame> pairs (300);

    for (size_t i = 0; i < 300; ++i)
        pairs[i] = { l[i], r[i] };

    HalfbandFirPair firPair (c.taps, 2.0);
    HalfbandFir firL (c.taps, 2.0), firR (c.taps, 2.0);
    std::vector<StereoFrame> upPair (600);
    std::vector<double> upL (600), upR (600);
    firPair.interpolate (pairs.data(), upPair.data(), 300);
    firL.interpolate (l.data(), upL.data(), 300);
    firR.interpolate (r.data(), upR.data(), 300);

    HalfbandDecimatorPair decPair (c.taps);
    HalfbandDecimator decL (c.taps), decR (c.taps);
    std::vector<StereoFrame> downPair (300);
    std::vector<double> downL (300), downR (300);
    decPair.decimate (upPair.data(), downPair.data(), 300);
    decL.decimate (upL.data(), downL.data(), 300);
    decR.decimate (upR.data(), downR.data(), 300);

    for (size_t i = 0; i < 600; ++i)
    {
        ASSERT_NEAR (upPair[i].left, upL[i], 1e-14) << c.taps << " taps, frame " << i;
        ASSERT_NEAR (upPair[i].right, upR[i], 1e-14) << c.taps << " taps, frame " << i;
    }

    for (size_t i = 0; i < 300; ++i)
    {
        ASSERT_NEAR (downPair[i].left, downL[i], 1e-14) << c.taps << " taps, frame " << i;
        ASSERT_NEAR (downPair[i].right, downR[i], 1e-14) << c.taps << " taps, frame " << i;
    }
}

// Reset must reproduce a new stage exactly: the used and fresh outputs are compared whole with ==.
TEST_P (HalfbandKernel, ResetReturnsToTheStateOfANewStage)
{
    const auto c = GetParam();
    const auto x = randomSignal (100, 9u);
    HalfbandFir used (c.taps, 2.0), fresh (c.taps, 2.0);
    HalfbandDecimator usedDec (c.taps), freshDec (c.taps);
    std::vector<double> a (200), b (200), da (100), db (100);

    used.interpolate (x.data(), a.data(), 100);
    usedDec.decimate (a.data(), da.data(), 100);
    used.reset();
    usedDec.reset();

    used.interpolate (x.data(), a.data(), 100);
    fresh.interpolate (x.data(), b.data(), 100);
    usedDec.decimate (a.data(), da.data(), 100);
    freshDec.decimate (b.data(), db.data(), 100);
    EXPECT_EQ (a, b);
    EXPECT_EQ (da, db);
}

// Names each case by its length, such as 345Taps.
INSTANTIATE_TEST_SUITE_P (Kernels, HalfbandKernel, ::testing::ValuesIn (kernelCases),
                          [] (const auto& info) { return std::to_string (info.param.taps) + "Taps"; });

TEST (HalfbandFir, InterpolatesIntoABufferThatOverlapsItsInput)
{
    // Output starting count samples before the input: the in-place layout an engine uses to go
    // from 2x to 4x in one buffer.
    const int count = 70;
    const auto x = randomSignal (count, 3u);
    std::vector<double> shared (2 * count);
    // The input sits in the upper half. Output pair i lands at 2i and 2i + 1, over inputs 2i -
    // count and 2i + 1 - count, never past input i, so only inputs already read are overwritten;
    // e.g. with count 70, i = 50 writes over inputs 30 and 31.
    std::copy (x.begin(), x.end(), shared.begin() + count);

    HalfbandFir inPlace (51, 2.0), separate (51, 2.0);
    std::vector<double> expected (2 * count);
    separate.interpolate (x.data(), expected.data(), count);
    inPlace.interpolate (shared.data() + count, shared.data(), count);
    EXPECT_EQ (shared, expected);
}

TEST (HalfbandDecimator, DecimatesInPlace)
{
    const auto u = randomSignal (180, 4u);
    std::vector<double> buffer = u, expected (90);
    HalfbandDecimator inPlace (345), separate (345);
    // Output p needs inputs 2p and 2p + 1, both at or past index p, so writing it in place covers
    // only input already consumed; only the first 90 entries are compared.
    separate.decimate (u.data(), expected.data(), 90);
    inPlace.decimate (buffer.data(), buffer.data(), 90);
    EXPECT_EQ (std::vector<double> (buffer.begin(), buffer.begin() + 90), expected);
}

// The cascade equals its two decimators with a one-sample hold between them.
TEST (HalfbandCascade, EqualsFirstStageThenOneSampleHoldThenFinalStage)
{
    for (const auto& taps : { std::pair<int, int> { 345, 51 }, std::pair<int, int> { 51, 23 } })
    {
        const auto u = randomSignal (4 * 300, 8u);
        // The reference runs taps.second at the full rate and taps.first at the final rate, so the
        // cascade's first argument sizes its final stage.
        HalfbandCascade cascade (taps.first, taps.second);
        HalfbandDecimator first (taps.second), last (taps.first);

        std::vector<double> out (300);
        inVaryingCalls (300, [&] (int done, int length)
                        { cascade.decimate (u.data() + 4 * done, out.data() + done, length); });

        // mid[0] stays 0 and the first stage writes from mid[1], so the final stage sees its input
        // one sample late; 1200 inputs give 600 and then 300 outputs.
        std::vector<double> mid (601, 0.0), expected (300);
        first.decimate (u.data(), mid.data() + 1, 600);
        last.decimate (mid.data(), expected.data(), 300);

        for (size_t i = 0; i < 300; ++i)
            ASSERT_EQ (out[i], expected[i]) << taps.first << "/" << taps.second << ", output " << i;
    }
}

} // namespace
} // namespace kavor
