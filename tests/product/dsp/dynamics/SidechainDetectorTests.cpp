/*
 * Checks the compressor's sidechain detector and the parts it is built from, all at 44.1 kHz: the
 * sidechain highpass (its Q, its response, and which states it keeps across redesigns), the
 * Hilbert pair's quadrature envelope, the peak meter's ballistics, and the full detector.
 * configure() sets up a detector the same way for each test, and sineBlock() feeds it a sine that
 * stays phase-continuous from one block to the next. Detector outputs are checked against one of
 * three things: a reference chain rebuilt from the parts, a twin running solo, or a freshly reset
 * twin.
 */
#include "product/dsp/DspTestSupport.h"
#include "product/dsp/FilterResponse.h"

#include "dynamics/Ballistics.h"
#include "filters/FilterDesign.h"
#include "filters/HilbertPair.h"
#include "metering/PeakMeterFilter.h"
#include "dynamics/SidechainDetector.h"
#include "dynamics/SidechainHighpass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kavor
{
namespace
{

// Every filter frequency below is passed normalised, as Hz divided by this rate, so 40 Hz becomes
// 40 / 44100 ≈ 9.07e-4 cycles per sample.
constexpr double rate = 44100.0;

// f is in cycles per sample, so f = 0 gives the cascade's DC gain and f = 5000 / rate gives its
// gain at 5 kHz.
double cascadeMagnitude (const BiquadCascade& cascade, double f)
{
    return std::abs (test::cascadeResponse (cascade, f));
}

// Amplitude to decibels: 1/√2 gives -3.0103, the half-power figure the highpass test checks for,
// and 0 gives -infinity.
double decibels (double x)
{
    return 20.0 * std::log10 (x);
}

TEST (SidechainHighpass, HighpassIsHalfPowerAtItsFrequency)
{
    // Expected section Q for each corner frequency, first checked against the closed-form formula
    // to 5e-6 and then used as the target for sectionQ.
    const struct
    {
        double frequency;
        double q;
    } cases[] = { { 40.0, 0.75288 }, { 120.0, 0.385133 }, { 260.0, 0.201436 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.frequency);
        // The Q formula from its meaning: F·f0 / sqrt((√2 - 1)·F⁴ + 2·f0²·F² - f0⁴).
        const double f0 = 35.15, F = c.frequency;
        const double q = F * f0 / std::sqrt ((std::sqrt (2.0) - 1.0) * std::pow (F, 4) + 2.0 * f0 * f0 * F * F - std::pow (f0, 4));
        EXPECT_NEAR (q, c.q, 5e-6);
        // The tolerance is relative (1e-6 × q), so it scales with the Q under test.
        EXPECT_NEAR (SidechainHighpass::sectionQ (F), q, 1e-6 * q); // the scaled constants carry 17 digits

        SidechainHighpass filter;
        filter.setSampleRate (rate);
        filter.design (F / rate, SidechainHighpass::modeHighpass);
        // The magnitude checks below assume a two-section cascade, so a wrong section count stops
        // the case here.
        ASSERT_EQ (filter.getCascade().getSectionCount(), 2);
        // Half power at the design frequency, to within 2 mdB, while the passband at 5 kHz stays
        // within 0.01 dB of unity.
        EXPECT_NEAR (decibels (cascadeMagnitude (filter.getCascade(), F / rate)), -3.0103, 2e-3);
        EXPECT_NEAR (decibels (cascadeMagnitude (filter.getCascade(), 5000.0 / rate)), 0.0, 0.01);
    }
}

TEST (SidechainHighpass, OffIsAGentleShelfAndDcBlocker)
{
    SidechainHighpass filter;
    filter.setSampleRate (rate);
    // Mode 0 is not a highpass here, but the cascade still gives exactly zero gain at DC, -3.02 dB
    // at 20 Hz, half that at 296 Hz and a flat response by 10 kHz.
    filter.design (100.0 / rate, 0);
    EXPECT_NEAR (cascadeMagnitude (filter.getCascade(), 0.0), 0.0, 1e-9);
    EXPECT_NEAR (decibels (cascadeMagnitude (filter.getCascade(), 20.0 / rate)), -3.02, 0.05);
    EXPECT_NEAR (decibels (cascadeMagnitude (filter.getCascade(), 296.0 / rate)), -1.51, 0.01);
    EXPECT_NEAR (decibels (cascadeMagnitude (filter.getCascade(), 10000.0 / rate)), 0.0, 0.01);

    // At a rate where 296 Hz is beyond Nyquist the shelf becomes a flat -3.02 dB.
    SidechainHighpass low;
    // At 500 Hz the Nyquist frequency is 250 Hz, below the shelf's 296 Hz. The design therefore
    // falls back to a pure gain b0 = 10^(-3.02/20) ≈ 0.7062 with no feedback (a1 = 0).
    low.setSampleRate (500.0);
    low.design (0.1, 0);
    EXPECT_NEAR (low.getCascade().section (0).b0, std::pow (10.0, -3.02 / 20.0), 1e-12);
    EXPECT_EQ (low.getCascade().section (0).a1, 0.0);
}

TEST (SidechainHighpass, RedesignKeepsStatesAndModeSwitchSeedsFromTheLastOutput)
{
    SidechainHighpass filter;
    filter.setSampleRate (rate);
    filter.design (40.0 / rate, 1);
    MonoBlock block {};
    // Runs 32 samples of a sine through the filter so its states are non-zero before the redesign.
    block.count = 32;
    for (int i = 0; i < 32; ++i)
        block.samples[i] = std::sin (0.3 * i);
    filter.process (block);

    const Biquad before0 = filter.getCascade().section (0);
    const Biquad before1 = filter.getCascade().section (1);
    filter.design (120.0 / rate, 1); // same mode: coefficients only
    // A redesign in the same mode must leave the delay states exactly as they were and change only
    // the coefficients.
    EXPECT_EQ (filter.getCascade().section (0).y1, before0.y1);
    EXPECT_EQ (filter.getCascade().section (1).x2, before1.x2);
    EXPECT_NE (filter.getCascade().section (0).b0, before0.b0);

    // The cascade's most recent output is the second section's y1.
    const double last = filter.getCascade().section (1).y1;
    filter.design (120.0 / rate, 0); // mode switch: steady state of the last output
    const Biquad& s0 = filter.getCascade().section (0);
    const Biquad& s1 = filter.getCascade().section (1);
    // After the mode switch, section 0's input history holds the last output and its y1 holds that
    // value times its DC gain. Section 1 then sees section 0's new y1 as its input, so the whole
    // cascade starts in the steady state it would reach for a constant input equal to that output.
    EXPECT_EQ (s0.x1, last);
    EXPECT_EQ (s0.x2, last);
    EXPECT_NEAR (s0.y1, last * test::dcGain (s0), 1e-15);
    EXPECT_EQ (s1.x1, s0.y1);
    EXPECT_EQ (filter.getMode(), 0);
}

TEST (HilbertPair, QuadratureEnvelopeOfASine)
{
    // Frequencies from 50 Hz up to 20 kHz, near Nyquist at this rate.
    for (double frequency : { 50.0, 200.0, 1000.0, 5000.0, 12000.0, 20000.0 })
    {
        SCOPED_TRACE (frequency);
        HilbertPair pair;
        // low starts above any expected envelope and high below it, so the first measured sample
        // replaces both.
        double low = 10.0, high = 0.0;
        double direct[32], delayed[32], input[32];

        for (int block = 0; block < 600; ++block)
        {
            for (int i = 0; i < 32; ++i)
                input[i] = std::sin (2.0 * test::testPi * frequency * (block * 32 + i) / rate + 0.3);
            pair.process (input, direct, delayed, 32);
            // Only the last 300 of the 600 blocks are measured: 300 × 32 = 9600 samples, about
            // 0.22 s, are left for the start-up transient.
            if (block >= 300)
                for (int i = 0; i < 32; ++i)
                {
                    // For a unit sine whose two outputs are in quadrature with equal gain, this
                    // magnitude is exactly 1. The bounds allow ±0.6% of ripple.
                    const double m = std::sqrt (direct[i] * direct[i] + delayed[i] * delayed[i]);
                    low = std::min (low, m);
                    high = std::max (high, m);
                }
        }

        EXPECT_GT (low, 0.994);
        EXPECT_LT (high, 1.006);
    }
}

TEST (PeakMeterFilter, InstantPeakAndThreeHundredMillisecondRelease)
{
    PeakMeterFilter meter;
    firstOrderPair (meter, rate);
    // A block of -1 drives the meter to +1, so the meter follows the magnitude of its input.
    const MonoBlock ones = test::constantMonoBlock (-1.0); // rectified
    for (int b = 0; b < 20; ++b)
        meter.process (ones);
    // The 500 µs smoother has settled; the release never slows a rise.
    EXPECT_NEAR (meter.getValue(), 1.0, 1e-6);
    // process must take the block read-only.
    EXPECT_EQ (ones.samples[0], -1.0) << "the block is only read";

    // 441 blocks of 30 samples make 13230 samples, which is 0.3 s at 44.1 kHz, one release time
    // constant.
    const MonoBlock zeros = test::constantMonoBlock (0.0, 30);
    for (int b = 0; b < 441; ++b) // 0.3 s
        meter.process (zeros);
    // One time constant of the release: about 1/e.
    EXPECT_NEAR (meter.getValue(), std::exp (-1.0), 0.01);

    // The inverted meter resets its smoothing state to 1 and reads 0 for a block of 1s.
    PeakMeterFilter inverted (true);
    firstOrderPair (inverted, rate);
    inverted.reset();
    EXPECT_NEAR (inverted.smoothing.y1, 1.0, 1e-12);
    inverted.process (test::constantMonoBlock (1.0));
    EXPECT_NEAR (inverted.getValue(), 0.0, 1e-12) << "gain 1 is no reduction";
}

// hilbert selects the Hilbert level path. rotator switches the allpass rotator on. mode is the
// sidechain filter mode (0 off, 1 highpass in these tests).
struct DetectorSetup
{
    bool hilbert;
    bool rotator;
    int mode;
};

// The sample rate is set before the stages are designed, because the stages and the sidechain
// filter are designed for `rate`. Only the fast stage's attack varies between tests; the main
// stage and the 40 Hz sidechain filter are the same for every test.
void configure (SidechainDetector& d, const DetectorSetup& s, double attack = 0.01)
{
    d.setSampleRate (rate);
    DetectorStage mainStage (0.1, 0.1, 0.1, 0.0, 1.0);
    d.setLevelGain (designDetectorStages (d.getFastStage(), mainStage, attack, 0.1, 0.0, 1.0, rate));
    d.setSidechainFilter (40.0 / rate, s.mode, s.rotator);
    d.setHilbertOn (s.hilbert);
}

// Block `block` of a sine running on from block 0.
MonoBlock sineBlock (double frequency, int block, double amplitude = 1.0)
{
    // Starts at sample block × maxBlockFrames, so block b continues the phase exactly where block
    // b-1 ended, as long as the blocks are full.
    return test::sineMonoBlock (amplitude, frequency, rate, block * maxBlockFrames);
}

TEST (SidechainDetector, HilbertLevelOfASine)
{
    for (double frequency : { 1000.0, 3000.0, 8000.0 })
    {
        SCOPED_TRACE (frequency);
        SidechainDetector detector;
        configure (detector, { true, false, 1 });
        // The detector sees the sine after the sidechain filter, so the expected level is the
        // amplitude times this filter gain.
        const double filterGain = cascadeMagnitude (detector.getSidechainFilter().getCascade(), frequency / rate);
        double low = 10.0, high = 0.0;
        MonoBlock out {};

        for (int b = 0; b < 800; ++b)
        {
            detector.process (sineBlock (frequency, b, 0.5), out);
            // Every block here is full, so the output must keep all 32 samples.
            ASSERT_EQ (out.count, 32);
            if (b >= 400)
                for (int i = 0; i < 32; ++i)
                {
                    low = std::min (low, out.samples[i]);
                    high = std::max (high, out.samples[i]);
                }
        }

        // After 400 blocks of settling, the minimum, maximum and meter level must all sit within
        // 0.003 of 0.5 × filterGain, so the Hilbert level shows almost no ripple at the signal
        // frequency.
        EXPECT_NEAR (low, 0.5 * filterGain, 0.5 * 0.006);
        EXPECT_NEAR (high, 0.5 * filterGain, 0.5 * 0.006);
        EXPECT_NEAR (detector.getMeterLevel(), 0.5 * filterGain, 0.5 * 0.006);
    }
}

// The rectifier path is the sidechain filter, an optional rotator, |x|, the fast stage and the
// level gain, in that order; rebuilt here from the parts.
TEST (SidechainDetector, RectifierPathComposition)
{
    for (bool rotator : { false, true })
    {
        SCOPED_TRACE (rotator);
        SidechainDetector detector;
        configure (detector, { false, rotator, 1 }, 0.003);
        // With a 3 ms attack, the level gain designed by configure is +0.547 dB, about 1.065.
        EXPECT_NEAR (detector.getLevelGain(), std::pow (10.0, 0.547 / 20.0), 1e-12);

        SidechainHighpass filter;
        filter.setSampleRate (rate);
        filter.design (40.0 / rate, 1);
        // The rotator is rebuilt as six allpass sections: three at 40 Hz with Q √3, then three at
        // 200 Hz with Q 0.5.
        BiquadCascade allpasses;
        allpasses.setSectionCount (6);
        for (int i = 0; i < 3; ++i)
        {
            allpasses.setCoefficients (i, designAllpass (40.0 / rate, std::sqrt (3.0)));
            allpasses.setCoefficients (i + 3, designAllpass (200.0 / rate, 0.5));
        }
        // The fast stage is rebuilt from 1 ms and 50 ms times at this rate.
        DetectorStage fast (normalisedFrequency (0.001, rate), normalisedFrequency (0.05, rate),
                            21600.0 / rate, 0.0, 1.0);

        for (int b = 0; b < 40; ++b)
        {
            const MonoBlock in = sineBlock (700.0, b);
            MonoBlock out {};
            detector.process (in, out);

            // The reference chain applies highpass, optional rotator, rectification and fast stage
            // to a copy of the input, in that order. The detector's output must then equal the
            // reference times the level gain, to within 1e-12.
            MonoBlock expected = in;
            filter.process (expected);
            if (rotator)
                allpasses.processBlock (expected);
            for (int i = 0; i < 32; ++i)
                expected.samples[i] = std::abs (expected.samples[i]);
            fast.process (expected);
            for (int i = 0; i < 32; ++i)
                ASSERT_NEAR (out.samples[i], expected.samples[i] * detector.getLevelGain(), 1e-12) << "block " << b << " sample " << i;
        }
    }
}

// Two channels' detectors run together must give each channel what it gets on its own: different
// settings per channel, the rotator, the off mode, a Hilbert channel (which runs apart) and
// partial blocks.
TEST (SidechainDetector, PairMatchesEachChannelOnItsOwn)
{
    const struct
    {
        const char* name;
        DetectorSetup left;
        DetectorSetup right;
    } cases[] = {
        { "rectifier both", { false, false, 1 }, { false, false, 1 } },
        { "rotator both", { false, true, 1 }, { false, true, 1 } },
        { "filter off both", { false, false, 0 }, { false, false, 0 } },
        { "rotator left only", { false, true, 1 }, { false, false, 1 } },
        { "filter modes differ", { false, false, 1 }, { false, false, 0 } },
        { "hilbert right", { false, false, 1 }, { true, false, 1 } },
    };
    // The counts cycle by b % 5, so full, 7-sample and single-sample blocks alternate, and phase
    // and state carry across blocks of different lengths.
    const int counts[] = { 32, 7, 1, 32, 19 };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SidechainDetector pairLeft, pairRight, soloLeft, soloRight;
        // Left and right get different attacks (2 ms and 20 ms), so the pair must keep the two
        // channels' stages apart. Each solo detector is configured exactly like its pair partner.
        configure (pairLeft, c.left, 0.002);
        configure (soloLeft, c.left, 0.002);
        configure (pairRight, c.right, 0.02);
        configure (soloRight, c.right, 0.02);

        for (int b = 0; b < 60; ++b)
        {
            // The left amplitude steps slowly through 0.20–0.26, while the right switches between
            // 0.9 and 0.05 every five blocks to exercise attack and release.
            MonoBlock inLeft = sineBlock (220.0, b, 0.2 + 0.01 * (b % 7));
            MonoBlock inRight = sineBlock (1300.0, b, b % 10 < 5 ? 0.9 : 0.05);
            // Both channels get the same count in each block, because processPair takes them
            // together.
            inLeft.count = inRight.count = counts[b % 5];

            MonoBlock outLeft {}, outRight {}, expectedLeft {}, expectedRight {};
            SidechainDetector::processPair (pairLeft, pairRight, inLeft, inRight, outLeft, outRight);
            soloLeft.process (inLeft, expectedLeft);
            soloRight.process (inRight, expectedRight);

            ASSERT_EQ (outLeft.count, inLeft.count);
            ASSERT_EQ (outRight.count, inRight.count);

            for (int i = 0; i < inLeft.count; ++i)
            {
                // The tolerance is relative to the expected sample, so an expected exact zero must
                // be matched exactly.
                ASSERT_NEAR (outLeft.samples[i], expectedLeft.samples[i], 1e-12 * std::abs (expectedLeft.samples[i]))
                    << "left, block " << b << " sample " << i;
                ASSERT_NEAR (outRight.samples[i], expectedRight.samples[i], 1e-12 * std::abs (expectedRight.samples[i]))
                    << "right, block " << b << " sample " << i;
            }

            ASSERT_NEAR (pairLeft.getMeterLevel(), soloLeft.getMeterLevel(), 1e-12 * soloLeft.getMeterLevel()) << "block " << b;
            ASSERT_NEAR (pairRight.getMeterLevel(), soloRight.getMeterLevel(), 1e-12 * soloRight.getMeterLevel()) << "block " << b;
        }

        // After all 60 blocks, the fast stages' follower states must also agree, not just the
        // outputs.
        EXPECT_NEAR (pairLeft.getFastStage().getFollower().getState(), soloLeft.getFastStage().getFollower().getState(), 1e-15);
        EXPECT_NEAR (pairRight.getFastStage().getFollower().getState(), soloRight.getFastStage().getFollower().getState(), 1e-15);
    }
}

TEST (SidechainDetector, RotatorKeepsItsStatesWhenTurnedOffAndOn)
{
    SidechainDetector detector;
    configure (detector, { false, true, 1 });
    MonoBlock out {};
    for (int b = 0; b < 10; ++b)
        detector.process (sineBlock (300.0, b), out);
    // The rotator's fifth section (one of the 200 Hz allpasses) must have a non-zero state after
    // 10 blocks of 300 Hz, or the equality check below would prove nothing.
    const double y1 = detector.getRotator().section (4).y1;
    ASSERT_NE (y1, 0.0);

    // The rotator is off for the next ten blocks, while the highpass keeps running.
    detector.setSidechainFilter (40.0 / rate, 1, false);
    for (int b = 10; b < 20; ++b)
        detector.process (sineBlock (300.0, b), out);
    // Switching the rotator back on, with a new filter frequency, must keep six sections, and
    // section 4's state must be exactly as it was when the rotator was switched off.
    detector.setSidechainFilter (60.0 / rate, 1, true);
    EXPECT_EQ (detector.getRotator().getSectionCount(), 6);
    EXPECT_EQ (detector.getRotator().section (4).y1, y1);
}

TEST (SidechainDetector, ResetClearsPoisonedStates)
{
    // One setup for each path: Hilbert, rotator, and filter off.
    const DetectorSetup setups[] = { { true, false, 1 }, { false, true, 1 }, { false, false, 0 } };
    // NaN, infinity, and a finite value large enough that squaring it overflows.
    const double poisons[] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300 };

    for (const auto& setup : setups)
        for (double poison : poisons)
        {
            SCOPED_TRACE (testing::Message() << "hilbert " << setup.hilbert << " rotator " << setup.rotator << " poison " << poison);
            SidechainDetector detector, fresh;
            configure (detector, setup);
            configure (fresh, setup);

            MonoBlock bad {}, out {}, reference {};
            bad.count = 32;
            for (int i = 0; i < 32; ++i)
                bad.samples[i] = (i % 2) ? poison : -poison;
            detector.process (bad, out);
            detector.reset();
            // The fresh twin is reset as well, so both detectors are compared from the reset state
            // rather than from construction.
            fresh.reset();

            for (int b = 0; b < 5; ++b)
            {
                detector.process (sineBlock (440.0, b), out);
                fresh.process (sineBlock (440.0, b), reference);
                ASSERT_TRUE (test::sameSamples (out, reference)) << "block " << b;
            }
            // Exact equality: reset must leave no trace of the poisoned block in the meter either.
            EXPECT_EQ (detector.getMeterLevel(), fresh.getMeterLevel());
        }
}

} // namespace
} // namespace kavor
