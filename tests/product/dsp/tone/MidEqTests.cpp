/*
 * Checks MidEq against an independent model. The reference builds each band set, evaluates it
 * through prewarped analog prototypes and derives the loudness normalisation. measureStereo feeds
 * steady sines through the real filter block by block and demodulates the output to a complex
 * gain, which is compared with the model to about one part in a million for static, seeded, mono
 * and dynamic modes. Each test sets the sample rate first, then the seed where one is used, then
 * the gain. The last test checks that reset() after extreme input leaves the filter matching a
 * fresh one.
 */
#include "product/dsp/DspTestSupport.h"

#include "tone/MidEq.h"
#include "DspFunctions.h"
#include "tone/MidEqVariationTables.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace kavor
{
namespace
{

using C = std::complex<double>;
// All reference formulas and measurements assume this rate, and each MidEq under test is set to
// it.
constexpr double rate = 48000.0;
using test::testPi;

// ---------------------------------------------------------------------------------------------
// Independent reference: each band is its analog prototype evaluated where the prewarped
// bilinear transform puts the signal frequency, s = j·tan(π·f)/tan(π·fc); boosts add (g - 1)·R,
// cuts divide by 1 + (1/g - 1)·R. The loudness normalisation uses the cookbook K-weighting pair.

struct Band
{
    // 0 selects the shelf-like prototype, whose corner moves with r^(1/4); any other value selects
    // the peaking band-pass prototype.
    int type;
    double frequency; // Hz
    double q;
    double gainDb;
};

// Returns the band's unit-peak shape R at signalHz, using the magnitude ratio r ≥ 1 of its gain
// whether it boosts or cuts. For a type-1 band at its centre, s = j, so k·j / (−1 + k·j + 1) = 1
// and R peaks at exactly 1 there.
C bandPrototype (const Band& b, double signalHz)
{
    const double g = std::pow (10.0, b.gainDb / 20.0);
    // Cuts use 1/g, so −6 dB and +6 dB give the same r and the same shape.
    const double r = g >= 1.0 ? g : 1.0 / g;
    const double e = r == 1.0 ? 0.5 : 1.0 / (1.0 + std::sqrt (r));
    // For type 0 the corner drops as the gain grows: r = 4, about 12 dB, puts it at frequency/√2.
    const double corner = b.type == 0 ? b.frequency / std::pow (r, 0.25) : b.frequency;
    const C s (0.0, std::tan (testPi * signalHz / rate) / std::tan (testPi * corner / rate));

    if (b.type == 0)
        return (e / b.q * s + 1.0) / (s * s + s / b.q + 1.0);

    const double k = 1.0 / (std::sqrt (r) * b.q);
    return k * s / (s * s + k * s + 1.0);
}

// Combines the bands into one ratio. A boost with g = 2 at a type-1 centre adds 1 to the
// numerator, giving 2 (+6 dB). A cut with g = 0.5 there adds 1 to the denominator, giving 0.5. A
// band at exactly 0 dB changes neither.
C bandSetResponse (const std::array<Band, 4>& bands, double signalHz)
{
    C num = 1.0, den = 1.0;

    for (const Band& b : bands)
    {
        const double g = std::pow (10.0, b.gainDb / 20.0);

        if (g > 1.0)
            num += (g - 1.0) * bandPrototype (b, signalHz);
        else if (g < 1.0)
            den += (1.0 / g - 1.0) * bandPrototype (b, signalHz);
    }

    return num / den;
}

// Evaluates a biquad at f, in cycles per sample, by substituting e^(−j2πf) for z^−1.
C cookbook (double b0, double b1, double b2, double a0, double a1, double a2, double f)
{
    const C zi = std::polar (1.0, -2.0 * testPi * f);
    return (b0 + b1 * zi + b2 * zi * zi) / (a0 + a1 * zi + a2 * zi * zi);
}

// Returns the magnitude of the loudness weighting at hz. Its coefficients are laid out for 192
// kHz, so hz is normalised to that rate rather than to the test rate.
double kWeighting (double hz)
{
    const double f = hz / 192000.0;
    // High shelf +4 dB near 1.5 kHz (at 192 kHz), Q 1/√2.
    const double A = std::pow (10.0, 4.0 / 40.0);
    double w = 2.0 * testPi * 0.007832937864583334;
    double alpha = std::sin (w) / (2.0 * 0.7071067811865476);
    double c = std::cos (w);
    const C shelf = cookbook (A * ((A + 1) + (A - 1) * c + 2 * std::sqrt (A) * alpha), -2 * A * ((A - 1) + (A + 1) * c),
                              A * ((A + 1) + (A - 1) * c - 2 * std::sqrt (A) * alpha), (A + 1) - (A - 1) * c + 2 * std::sqrt (A) * alpha,
                              2 * ((A - 1) - (A + 1) * c), (A + 1) - (A - 1) * c - 2 * std::sqrt (A) * alpha, f);
    // High-pass near 38 Hz, Q 0.5.
    w = 2.0 * testPi * 0.00019808003124999998;
    alpha = std::sin (w) / (2.0 * 0.5);
    c = std::cos (w);
    const C highpass = cookbook ((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha, f);
    return std::abs (shelf * highpass);
}

// 1 / loudness-weighted RMS of a response over 31 third-octave points from 20 Hz.
template <typename Response>
double normalisation (Response response)
{
    // f holds the probe frequency, w its weight, and p the weighted power of the response there.
    double f[31], p[31], w[31];

    for (int k = 0; k < 31; ++k)
    {
        // 20·2^(k/3) runs from 20 Hz to 20·2^10 = 20480 Hz over k = 0..30.
        f[k] = 20.0 * std::pow (2.0, k / 3.0);
        // Dividing the squared weighting by f makes the trapezoid sums over linear hertz act as
        // sums over log frequency.
        w[k] = kWeighting (f[k]) * kWeighting (f[k]) / f[k];
        // The cap at half the rate (24 kHz) leaves every point unchanged at 48 kHz, since the
        // highest point is 20480 Hz.
        p[k] = std::norm (response (std::min (f[k], rate / 2.0))) * w[k];
    }

    double sp = 0.0, sw = 0.0;

    for (int k = 0; k < 30; ++k)
    {
        sp += (f[k + 1] - f[k]) * (p[k] + p[k + 1]) / 2.0;
        sw += (f[k + 1] - f[k]) * (w[k] + w[k + 1]) / 2.0;
    }

    // A response of exactly 1 everywhere makes sp equal sw and returns 1, as the 0 dB test
    // expects.
    return 1.0 / std::sqrt (sp / sw);
}

// Gains scale linearly with the setting: 12 dB gives the listed gains, 3 dB a quarter of them, and
// 20 dB 5/3 of them. 0 dB takes the boost set with all gains 0, which bandSetResponse turns into
// exactly 1. Types, frequencies and Qs are fixed per set.
std::array<Band, 4> nominalBands (double midEqDb)
{
    // Boost set at 0 dB and above, cut set below; gains scale with |MidEQ| / 12.
    const double s = std::abs (midEqDb) / 12.0;

    if (midEqDb >= 0.0)
        return { Band { 0, 586, 0.726981, 4.8 * s }, Band { 1, 1291, 0.46746, 5.6 * s },
                 Band { 1, 3400, 1.663146, -8.0 * s }, Band { 1, 8900, 0.366046, 7.0 * s } };

    return { Band { 0, 468, 0.512964, -8.0 * s }, Band { 1, 1656, 0.461602, -7.4 * s },
             Band { 1, 3200, 0.461602, 3.4 * s }, Band { 1, 8200, 0.740285, -7.2 * s } };
}

// ---------------------------------------------------------------------------------------------
// Measurement: a steady sine per channel, demodulated over one second (whole cycles).

struct Measured
{
    C left, right;
};

// Runs settle + 48000 frames of a unit sine, identical on both channels, through process in blocks
// of maxBlockFrames. It keeps only blocks that start at frame settle or later and demodulates one
// second of them. settle gives the filter time to get past its start-up, and process also receives
// each block's first frame index.
template <typename Process>
Measured measureStereo (double hz, Process&& process, int settle = 24000)
{
    const int length = 48000;
    std::vector<double> left, right;
    left.reserve (length);
    right.reserve (length);
    StereoBlock block;

    for (int start = 0; start < settle + length; start += maxBlockFrames)
    {
        block.count = maxBlockFrames;

        for (int i = 0; i < maxBlockFrames; ++i)
        {
            // Phase comes from the absolute frame index, so consecutive blocks join into one
            // continuous sine.
            const double x = std::sin (2.0 * testPi * hz * (start + i) / rate);
            block.frames[i] = { x, x };
        }

        process (block, start);

        if (start >= settle)
        {
            for (int i = 0; i < maxBlockFrames; ++i)
            {
                left.push_back (block.frames[i].left);
                right.push_back (block.frames[i].right);
            }
        }
    }

    // Left and right are demodulated separately over the same frames, so their results can be
    // compared exactly.
    return { test::sineAmplitude (left.data(), length, hz / rate, settle),
             test::sineAmplitude (right.data(), length, hz / rate, settle) };
}

// Resets first, so each probe frequency starts from rest rather than from the previous sine's
// state.
Measured measureStatic (MidEq& eq, double hz)
{
    eq.reset();
    return measureStereo (hz, [&] (StereoBlock& b, int) { eq.process (b); });
}

// Every probe is a whole number of hertz, so each one completes whole cycles in one second at 48
// kHz. The list covers every band frequency of both sets plus 60 Hz, 1 kHz and 16 kHz.
constexpr double probeFrequencies[] = { 60.0, 468.0, 586.0, 1000.0, 1291.0, 1656.0, 3200.0, 3400.0, 8200.0, 8900.0, 16000.0 };

TEST (MidEq, StaticResponseFollowsTheDesignFormulas)
{
    for (double midEqDb : { 12.0, -12.0, -6.0, 3.0, 20.0 })
    {
        MidEq eq;
        eq.setSampleRate (rate);
        eq.setGain (std::pow (10.0, midEqDb / 20.0));

        const auto bands = nominalBands (midEqDb);
        const double norm = normalisation ([&] (double hz) { return bandSetResponse (bands, hz); });
        // The relative tolerance of 1e-9 means the filter must derive the same normalisation as
        // the reference, not merely a close one.
        EXPECT_NEAR (eq.getNormalisationGain(), norm, 1e-9 * norm) << "MidEQ " << midEqDb;

        for (double hz : probeFrequencies)
        {
            const C expected = norm * bandSetResponse (bands, hz);
            const Measured m = measureStatic (eq, hz);
            const std::string name = "MidEQ " + std::to_string (midEqDb) + " dB at " + std::to_string (hz) + " Hz";
            EXPECT_LT (std::abs (m.left - expected), 1e-6 * std::abs (expected)) << name;
            // Without a seed both channels share one design, so they must agree exactly.
            EXPECT_EQ (m.left, m.right) << name << ": one shared design";
        }
    }
}

// At 0 dB the normalisation and the output must be exact: the output frames are compared with the
// input, not within a tolerance.
TEST (MidEq, ZeroDecibelsPassesTheSignalUnchanged)
{
    MidEq eq;
    eq.setSampleRate (rate);
    eq.setGain (1.0);
    EXPECT_EQ (eq.getNormalisationGain(), 1.0);

    StereoBlock block;
    block.count = maxBlockFrames;

    for (int i = 0; i < maxBlockFrames; ++i)
        block.frames[i] = { std::sin (0.1 * i), std::cos (0.37 * i) };

    const StereoBlock input = block;
    eq.process (block);
    EXPECT_TRUE (test::sameFrames (block, input));
}

// Drives the filter at +12 dB, rests it at 0 dB on silence for one second, then returns to +12 dB.
// If the resting bands had held their states instead of letting them run down, the leftover state
// would appear in the final silent block.
TEST (MidEq, BandsRestingAtUnityKeepDecaying)
{
    MidEq eq;
    eq.setSampleRate (rate);
    eq.setGain (std::pow (10.0, 12.0 / 20.0));
    StereoBlock block;
    block.count = maxBlockFrames;

    for (int start = 0; start < 4800; start += maxBlockFrames)
    {
        for (int i = 0; i < maxBlockFrames; ++i)
            block.frames[i] = { std::sin (0.3 * (start + i)), std::sin (0.05 * (start + i)) };

        eq.process (block);
    }

    // At 0 dB every band rests; fed nothing, their states must still run down.
    eq.setGain (1.0);

    for (int start = 0; start < 48000; start += maxBlockFrames)
    {
        block = test::constantStereoBlock ({ 0.0, 0.0 });
        eq.process (block);
    }

    eq.setGain (std::pow (10.0, 12.0 / 20.0));
    block = test::constantStereoBlock ({ 0.0, 0.0 });
    eq.process (block);

    for (int i = 0; i < maxBlockFrames; ++i)
    {
        EXPECT_LT (std::abs (block.frames[i].left), 1e-12) << i;
        EXPECT_LT (std::abs (block.frames[i].right), 1e-12) << i;
    }
}

// ---------------------------------------------------------------------------------------------
// Seeded variation: rows from the seed read as unsigned (left s mod n, right (s div n) mod n, the
// next row when both agree), band values read through both rows.

struct Rows
{
    int left, right;
};

// Reads the seed as unsigned, so negative seeds still give rows inside the table. With n = 12 and
// seed 1234567: 1234567 mod 12 = 7, 1234567 div 12 = 102880, and 102880 mod 12 = 4. Seed 0 gives 0
// and 0, so right moves to row 1.
Rows rowsFor (int32_t seed, int n)
{
    const uint32_t u = static_cast<uint32_t> (seed);
    const int left = static_cast<int> (u % static_cast<uint32_t> (n));
    int right = static_cast<int> ((u / static_cast<uint32_t> (n)) % static_cast<uint32_t> (n));

    if (right == left)
        right = (left + 1) % n;

    return { left, right };
}

struct VariedBands
{
    std::array<Band, 4> left, right;
};

// Builds the left and right band sets for a seed. Each band's frequency and gain are read through
// the two seeded rows of their tables, while type and Q keep their nominal values.
VariedBands variedBands (int32_t seed, double midEqDb)
{
    const MidEqVariationTables tables;
    const auto nominal = nominalBands (midEqDb);
    // Band 0's frequency uses table 1 and the other bands use table 3; the gains use tables 0, 2,
    // 2 and 4.
    const int frequencyTables[4] = { 1, 3, 3, 3 };
    const double frequencyHigh[4] = { 700.0, 10000.0, 10000.0, 10000.0 };
    const int gainTables[4] = { 0, 2, 2, 4 };
    VariedBands v { nominal, nominal };

    for (int i = 0; i < 4; ++i)
    {
        const VariationTable& ft = tables[frequencyTables[i]];
        const Rows fr = rowsFor (seed, ft.rowCount);
        // Frequencies are interpolated logarithmically between 100 Hz and a per-band top of 700 or
        // 10000 Hz; gains are interpolated linearly over −12..12 dB.
        const VariationPair f = interpolateVariation (nominal[i].frequency, ft.rows[fr.left], ft.rows[fr.right],
                                                      100.0, frequencyHigh[i], true);
        const VariationTable& gt = tables[gainTables[i]];
        const Rows gr = rowsFor (seed, gt.rowCount);
        const VariationPair g = interpolateVariation (nominal[i].gainDb, gt.rows[gr.left], gt.rows[gr.right],
                                                      -12.0, 12.0, false);
        v.left[i].frequency = f.left;
        v.right[i].frequency = f.right;
        v.left[i].gainDb = g.left;
        v.right[i].gainDb = g.right;
    }

    return v;
}

TEST (MidEq, SeedRowsReadTheSeedAsUnsigned)
{
    // The published rows for seed 1234567.
    EXPECT_EQ (rowsFor (1234567, 12).left, 7);
    EXPECT_EQ (rowsFor (1234567, 12).right, 4);
    // With 11 rows: 1234567 mod 11 = 4, and 1234567 div 11 = 112233, which is an exact multiple of
    // 11, so right is 0. With 19 rows, the same steps give 4 and 16.
    EXPECT_EQ (rowsFor (1234567, 11).left, 4);
    EXPECT_EQ (rowsFor (1234567, 11).right, 0);
    EXPECT_EQ (rowsFor (1234567, 19).left, 4);
    EXPECT_EQ (rowsFor (1234567, 19).right, 16);
    EXPECT_EQ (rowsFor (0, 12).left, 0);
    EXPECT_EQ (rowsFor (0, 12).right, 1);
}

TEST (MidEq, SeededChannelsVaryAndShareOneNormalisation)
{
    // Includes −1 and both int32 limits, which exercise the unsigned reading of the seed.
    const int32_t seeds[] = { 0, 1234567, -1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max() };

    for (int32_t seed : seeds)
    {
        for (double midEqDb : { 12.0, -9.0 })
        {
            const std::string name = "seed " + std::to_string (seed) + " MidEQ " + std::to_string (midEqDb);
            MidEq eq;
            eq.setSampleRate (rate);
            eq.setSeed (seed);
            ASSERT_TRUE (eq.isSeedValid());
            eq.setGain (std::pow (10.0, midEqDb / 20.0));

            const VariedBands v = variedBands (seed, midEqDb);
            // Uses one normalisation for both channels, taken from the mean of their complex
            // responses, so the channels differ only through their bands and not through separate
            // level scaling.
            const double norm = normalisation ([&] (double hz)
                                               { return (bandSetResponse (v.left, hz) + bandSetResponse (v.right, hz)) * 0.5; });
            EXPECT_NEAR (eq.getNormalisationGain(), norm, 1e-9 * norm) << name;

            double largestDifference = 0.0;

            for (double hz : { 468.0, 1291.0, 3400.0, 8900.0 })
            {
                const Measured m = measureStatic (eq, hz);
                const C expectedLeft = norm * bandSetResponse (v.left, hz);
                const C expectedRight = norm * bandSetResponse (v.right, hz);
                EXPECT_LT (std::abs (m.left - expectedLeft), 1e-6 * std::abs (expectedLeft)) << name << " left " << hz;
                EXPECT_LT (std::abs (m.right - expectedRight), 1e-6 * std::abs (expectedRight)) << name << " right " << hz;
                largestDifference = std::max (largestDifference, std::abs (m.left - m.right));
            }

            // Requires the channels to differ by more than 1e-3 at some probe, so a seed that left
            // both channels nominal would fail.
            EXPECT_GT (largestDifference, 1e-3) << name << ": left and right differ";
        }
    }
}

// With setGainMono, the expected response and normalisation come from the nominal bands even
// though a seed is set.
TEST (MidEq, MonoIgnoresTheSeed)
{
    for (double midEqDb : { 12.0, -6.0 })
    {
        MidEq eq;
        eq.setSampleRate (rate);
        eq.setSeed (1234567);
        eq.setGainMono (std::pow (10.0, midEqDb / 20.0));

        const auto bands = nominalBands (midEqDb);
        const double norm = normalisation ([&] (double hz) { return bandSetResponse (bands, hz); });
        EXPECT_NEAR (eq.getNormalisationGain(), norm, 1e-9 * norm) << midEqDb;

        for (double hz : { 586.0, 1656.0, 8200.0 })
        {
            eq.reset();
            // Feeds the left channel as mono and copies the result to both sides, so measureStereo
            // can demodulate it.
            const Measured m = measureStereo (hz, [&] (StereoBlock& b, int)
            {
                MonoBlock mono;
                mono.count = b.count;

                for (int i = 0; i < b.count; ++i)
                    mono.samples[i] = b.frames[i].left;

                eq.process (mono);

                for (int i = 0; i < b.count; ++i)
                    b.frames[i] = { mono.samples[i], mono.samples[i] };
            });

            const C expected = norm * bandSetResponse (bands, hz);
            EXPECT_LT (std::abs (m.left - expected), 1e-6 * std::abs (expected)) << midEqDb << " dB at " << hz;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Dynamic: the blend amount padeTanh(d / -6) and the high-pass at (15·u + 1) Hz, u = d / -12
// held to 0..1, follow the gain reduction d (dB) of each frame.

TEST (MidEq, DynamicModeFollowsTheGainReduction)
{
    const double midEqDb = 12.0;
    const auto bands = nominalBands (midEqDb);
    const double norm = normalisation ([&] (double hz) { return bandSetResponse (bands, hz); });

    for (double gain : { 1.0, 0.7, 0.5, 0.25, 1e-9 })
    {
        MidEq eq;
        eq.setSampleRate (rate);
        eq.setGain (std::pow (10.0, midEqDb / 20.0));

        // Gains are floored at 1e-6, so 1e-9 reads as −120 dB rather than −180 dB; gain 1 gives d
        // = 0.
        const double d = 20.0 * std::log10 (std::max (gain, 1e-6));
        const double amount = padeTanh (d / -6.0);
        // u clamps at 1 from −12 dB down. Gain 0.25 gives d ≈ −12.04 and a 16 Hz high-pass. Gain
        // 0.5 gives u ≈ 0.50 and about 8.5 Hz. Gain 1 gives 1 Hz.
        const double u = std::min (1.0, std::max (0.0, d / -12.0));
        // Computes the bilinear constant without prewarping, k = 1/(π·fc/rate). The high-pass
        // below is k/(k+1)·(1 − z⁻¹)/(1 − (k−1)/(k+1)·z⁻¹).
        const double k = 1.0 / (testPi * (15.0 * u + 1.0) / rate);

        for (double hz : { 40.0, 1291.0, 3400.0 })
        {
            const C equalised = norm * bandSetResponse (bands, hz);
            const C zi = std::polar (1.0, -2.0 * testPi * hz / rate);
            const C highpass = (k / (k + 1.0)) * (1.0 - zi) / (1.0 - (k - 1.0) / (k + 1.0) * zi);
            // Blends the equalised response with the dry signal by amount and then applies the
            // high-pass. The 40 Hz probe is where the high-pass matters most.
            const C expected = highpass * (1.0 + amount * (equalised - 1.0));

            // The gain is constant across frames, so d stays the same for the whole measurement.
            const StereoBlock gains = test::constantStereoBlock ({ gain, gain });

            // The 1 Hz high-pass needs a few seconds to forget the start.
            const Measured m = measureStereo (hz, [&] (StereoBlock& b, int) { eq.processDynamic (b, gains); }, 3 * 48000);
            EXPECT_LT (std::abs (m.left - expected), 1e-6 * std::abs (expected)) << "gain " << gain << " at " << hz;
            EXPECT_EQ (m.left, m.right);
        }
    }
}

// Left and right gains of 0.2 and 0.6 have the same linear mean as 0.4 and 0.4. Identical output
// shows that, for these values, the blend follows that mean rather than each channel's own gain.
TEST (MidEq, DynamicBlendUsesTheMeanOfBothChannelGains)
{
    MidEq a, b;

    for (MidEq* eq : { &a, &b })
    {
        eq->setSampleRate (rate);
        eq->setGain (std::pow (10.0, -12.0 / 20.0));
    }

    StereoBlock x, y;
    x.count = maxBlockFrames;

    for (int i = 0; i < maxBlockFrames; ++i)
        x.frames[i] = { std::sin (0.2 * i), std::sin (0.11 * i) };

    const StereoBlock gainsA = test::constantStereoBlock ({ 0.2, 0.6 });
    const StereoBlock gainsB = test::constantStereoBlock ({ 0.4, 0.4 });

    y = x;
    a.processDynamic (x, gainsA);
    b.processDynamic (y, gainsB);
    EXPECT_TRUE (test::sameFrames (x, y));
}

// ---------------------------------------------------------------------------------------------

TEST (MidEq, HostileInputLeavesFiniteOutputAfterAReset)
{
    // Feeds NaN, ±1e300 and the subnormal 1e-310, ten blocks of each, with the left channel
    // alternating in sign. It then checks that reset() leaves the filter indistinguishable from
    // one that never saw this input.
    const double nan = std::numeric_limits<double>::quiet_NaN();

    for (bool seeded : { false, true })
    {
        for (bool dynamic : { false, true })
        {
            const std::string name = std::string (seeded ? "seeded" : "shared") + (dynamic ? " dynamic" : " static");
            MidEq eq, fresh;

            for (MidEq* e : { &eq, &fresh })
            {
                e->setSampleRate (rate);

                if (seeded)
                    e->setSeed (-123456789);

                e->setGain (std::pow (10.0, -7.0 / 20.0));
            }

            StereoBlock block;
            block.count = maxBlockFrames;
            const StereoBlock gains = test::constantStereoBlock ({ 0.5, 0.5 });

            for (double value : { nan, 1e300, -1e300, 1e-310 })
            {
                for (int i = 0; i < maxBlockFrames; ++i)
                    block.frames[i] = { i % 2 ? value : -value, value };

                for (int n = 0; n < 10; ++n)
                {
                    // Each run works on a copy, so all ten blocks start from the same extreme
                    // input rather than from the previous output.
                    StereoBlock copy = block;

                    if (dynamic)
                        eq.processDynamic (copy, gains);
                    else
                        eq.process (copy);
                }
            }

            // A NaN gain reads as the deepest reduction, never as a NaN blend.
            if (dynamic)
            {
                const StereoBlock badGains = test::constantStereoBlock ({ nan, nan });
                StereoBlock audio = test::constantStereoBlock ({ 0.5, -0.5 });

                // Uses a separate instance, so the NaN gains are judged from a rest state, apart
                // from the extreme audio.
                MidEq clean;
                clean.setSampleRate (rate);
                clean.setGain (std::pow (10.0, -7.0 / 20.0));
                clean.processDynamic (audio, badGains);

                for (int i = 0; i < maxBlockFrames; ++i)
                    ASSERT_TRUE (std::isfinite (audio.frames[i].left) && std::isfinite (audio.frames[i].right)) << name;
            }

            // Both instances are reset, so they must produce bit-identical output for the next
            // 4800 frames. Any state that survived reset would show up as a difference.
            eq.reset();
            fresh.reset();
            StereoBlock other;

            for (int start = 0; start < 4800; start += maxBlockFrames)
            {
                for (int i = 0; i < maxBlockFrames; ++i)
                    block.frames[i] = { std::sin (0.07 * (start + i)), std::cos (0.13 * (start + i)) };

                other = block;

                if (dynamic)
                {
                    eq.processDynamic (block, gains);
                    fresh.processDynamic (other, gains);
                }
                else
                {
                    eq.process (block);
                    fresh.process (other);
                }

                for (int i = 0; i < maxBlockFrames; ++i)
                {
                    ASSERT_TRUE (std::isfinite (block.frames[i].left)) << name;
                    // Requires exact equality, not equality within a tolerance.
                    ASSERT_EQ (block.frames[i].left, other.frames[i].left) << name << " frame " << start + i;
                    ASSERT_EQ (block.frames[i].right, other.frames[i].right) << name << " frame " << start + i;
                }
            }
        }
    }
}

} // namespace
} // namespace kavor
