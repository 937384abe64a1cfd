/*
 * Tests the rational tanh approximation padeTanh, its two-channel form padeTanhPair, the one-pole
 * designer onePoleFromTime, and the Saturator with its one-channel twin MonoSaturator. Each
 * saturator is driven through setDrive, then an optional prepare with a sample rate, then process,
 * which works in place on an audio block with a block of per-frame gains and a flag for the
 * dynamic form. getLevel exposes the level meter's state afterwards. reset must bring that state,
 * and the rest of the processor, back to a fresh one.
 */
#include "product/dsp/DspTestSupport.h"
#include "product/dsp/FilterResponse.h"

#include "DspFunctions.h"
#include "tone/Saturator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kavor
{
namespace
{

TEST (DspFunctions, PadeTanhValues)
{
    // 0.5 appears twice: once against a literal at 1e-16 and once against std::tanh at 1e-15. At
    // 2.0 the tolerance loosens to 1e-6. The values expected at 5.187452781 and at 10 both exceed
    // 1, so beyond that point the function keeps rising slowly instead of settling at 1.
    const struct
    {
        double x;
        double expected;
        double tolerance;
    } cases[] = {
        { 0.0, 0.0, 0.0 },
        { 0.5, 0.46211715726000985, 1e-16 },
        { 0.5, std::tanh (0.5), 1e-15 },
        { 2.0, std::tanh (2.0), 1e-6 },
        { 5.187452781, 1.0000724063967288, 1e-15 },
        { 10.0, 1.0016593588061429, 1e-15 },
    };

    for (const auto& c : cases)
    {
        EXPECT_NEAR (padeTanh (c.x), c.expected, c.tolerance) << "x " << c.x;
        // Oddness is checked with exact equality, so the negative branch must give bit-identical
        // magnitudes.
        EXPECT_EQ (padeTanh (-c.x), -padeTanh (c.x)) << "odd at x " << c.x;
    }

    // The tails continue the rational form with its slope at the joint.
    const double joint = 5.187452781, h = 1e-6;
    // A backward difference of width 1e-6 just inside the joint estimates the slope there, about
    // 3.3e-4.
    const double slopeInside = (padeTanh (joint) - padeTanh (joint - h)) / h;
    EXPECT_NEAR (slopeInside, 0.0003297531093614757, 1e-8);
    // One forward step of the same width may move the value by only about slope × h ≈ 3.3e-10,
    // which is under 1e-9, so there is no jump at the joint.
    EXPECT_NEAR (padeTanh (joint + h), padeTanh (joint), 1e-9);
}

TEST (DspFunctions, PadeTanhPairMatchesSingleValues)
{
    // The pairs mix signs within a frame and put points on both sides of the joint, so each lane
    // must match the scalar function exactly.
    const StereoFrame pairs[] = { { 0.3, -0.2 }, { 6.0, 0.1 }, { -7.0, 8.0 }, { 5.187452781, -5.187452781 } };

    for (const auto& p : pairs)
    {
        const StereoFrame r = padeTanhPair (p);
        EXPECT_EQ (r.left, padeTanh (p.left)) << p.left << ", " << p.right;
        EXPECT_EQ (r.right, padeTanh (p.right)) << p.left << ", " << p.right;
    }
}

TEST (DspFunctions, OnePoleFromTimeReachesNinetyNinePercent)
{
    // A time of 0.3 s at 44100 Hz is 13230 samples, which the step loop below runs.
    const FirstOrderCoefficients c = onePoleFromTime (0.3, 44100.0);

    // Corner 0.732936 / 0.3 = 2.44312 Hz: 3 dB down there.
    EXPECT_NEAR (std::abs (test::digitalResponse1 (c.b0, c.b1, c.a1, 2.44312 / 44100.0)), std::sqrt (0.5), 1e-9);

    FirstOrderSection section;
    section.setCoefficients (c);
    double y = 0.0;
    // A unit step held for the given time must reach 0.99 within 1e-4, so the time argument is a
    // time to 99 %.
    for (int i = 0; i < 13230; ++i) // 0.3 s
        y = section.processSample (1.0);
    EXPECT_NEAR (y, 0.99, 1e-4);

    // A time of 1e-6 s, far under one sample, must give exact pass-through coefficients.
    const FirstOrderCoefficients through = onePoleFromTime (1e-6, 44100.0);
    EXPECT_EQ (through.b0, 1.0);
    EXPECT_EQ (through.b1, 0.0);
    EXPECT_EQ (through.a1, 0.0);
}

// Without prepare the shelves pass the signal and the bias stands still, which exposes the
// shaper alone: a full-scale sample loses 0.513 dB (positive) or 0.701 dB (negative) at 0 dB
// drive and about 11.43 dB at 18 dB drive.
TEST (Saturator, ShaperLossAtFullScale)
{
    // drive0 = 0.1 / 10^(14/20) ≈ 0.01995 is the drive the cases call 0 dB. drive18 is 10^(18/20)
    // ≈ 7.943 times that, about 0.1585.
    const double drive0 = 0.1 / std::pow (10.0, 14.0 / 20.0);
    const double drive18 = 0.1 * std::pow (10.0, 18.0 / 20.0) / std::pow (10.0, 14.0 / 20.0);
    const struct
    {
        const char* name;
        double drive;
        double input;
        double expectedDb;
    } cases[] = {
        { "0 dB drive, +1", drive0, 1.0, -0.513104 },
        { "0 dB drive, -1", drive0, -1.0, -0.700702 },
        { "18 dB drive, +1", drive18, 1.0, -11.431606 },
        { "18 dB drive, -1", drive18, -1.0, -11.447958 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // No prepare is called, which per the comment above leaves only the shaper acting. The
        // gains are 1 and the static form is used.
        Saturator saturator;
        saturator.setDrive (c.drive);
        StereoBlock audio = test::constantStereoBlock ({ c.input, c.input }, 1);
        const StereoBlock gains = test::constantStereoBlock ({ 1.0, 1.0 }, 1);
        saturator.process (audio, gains, false);
        EXPECT_NEAR (20.0 * std::log10 (std::abs (audio.frames[0].left)), c.expectedDb, 1e-5);
        // Both channels must come out equal with the input's sign, and the mono saturator must
        // give the identical sample.
        EXPECT_EQ (audio.frames[0].left, audio.frames[0].right);
        EXPECT_EQ (audio.frames[0].left > 0.0, c.input > 0.0);

        MonoSaturator mono;
        mono.setDrive (c.drive);
        MonoBlock block = test::constantMonoBlock (c.input, 1);
        mono.process (block, test::constantMonoBlock (1.0, 1), false);
        EXPECT_EQ (block.samples[0], audio.frames[0].left);

        // The level meter took |d · decibelsToGain (18) · π/2| through its (pass-through) one-pole.
        EXPECT_NEAR (saturator.getLevel().y1.left, std::abs (c.input * c.drive) * std::pow (10.0, 18.0 / 20.0) * test::testPi / 2.0, 1e-12);
        EXPECT_NEAR (mono.getLevel(), saturator.getLevel().y1.left, 1e-15);
    }
}

TEST (Saturator, PreparedChainIsTransparentForSmallSignals)
{
    Saturator saturator;
    saturator.prepare (48000.0);
    const StereoBlock gains = test::constantStereoBlock ({ 1.0, 1.0 });
    double worst = 0.0;

    // 3000 blocks of 32 frames at 48 kHz make 2 s. Only blocks after 2000 (about 1.33 s) are
    // measured, which leaves time to settle. The inputs are ±1e-3 sines: 1 kHz on the left and an
    // inverted 300 Hz on the right.
    for (int block = 0; block < 3000; ++block)
    {
        StereoBlock audio {};
        StereoBlock input {};
        audio.count = input.count = 32;
        for (int i = 0; i < 32; ++i)
        {
            const double t = (block * 32 + i) / 48000.0;
            input.frames[i] = { 1e-3 * std::sin (test::testPi * 2.0 * 1000.0 * t), -1e-3 * std::sin (test::testPi * 2.0 * 300.0 * t) };
        }
        // Processing a copy keeps the input untouched, so the error against it can be measured.
        audio = input;
        saturator.process (audio, gains, false);
        if (block > 2000)
            for (int i = 0; i < 32; ++i)
                worst = std::max ({ worst, std::abs (audio.frames[i].left - input.frames[i].left),
                                    std::abs (audio.frames[i].right - input.frames[i].right) });
    }

    // The shelves cancel; what is left is the tiny quadratic bend and the 5 Hz bias tracking.
    EXPECT_LT (worst, 2e-5);
}

TEST (Saturator, DynamicDriveIsFlooredAtATenthOfTheGain)
{
    const double drive = 0.05;
    // Each run builds and prepares its own Saturator, so no state carries between runs. It returns
    // frame 31 of the processed constant block.
    auto run = [&] (double gain, bool dynamic)
    {
        Saturator saturator;
        saturator.prepare (44100.0);
        saturator.setDrive (drive);
        StereoBlock audio = test::constantStereoBlock ({ 0.8, -0.6 });
        saturator.process (audio, test::constantStereoBlock ({ gain, gain }), dynamic);
        return audio.frames[31];
    };

    const StereoFrame floor = run (0.1, true);
    const StereoFrame below = run (0.05, true);
    // Gains of 0.1 and 0.05 give the same frame: in the dynamic form, gains below 0.1 act as 0.1.
    EXPECT_EQ (below.left, floor.left);
    EXPECT_EQ (below.right, floor.right);

    // The static form ignores the gains; the dynamic form at gain 1 matches it.
    EXPECT_EQ (run (0.05, false).left, run (1.0, true).left);
    // A gain of 0.5 must still change the result, so the floor leaves ordinary gains alone.
    EXPECT_NE (run (0.5, true).left, run (1.0, true).left);
}

TEST (Saturator, ResetClearsPoisonedStates)
{
    // NaN, infinity, and a finite 1e300 that is large enough to overflow once scaled.
    const double poisons[] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300 };
    StereoBlock input = test::constantStereoBlock ({ 0.0, 0.0 });
    for (int i = 0; i < 32; ++i)
        input.frames[i] = { std::sin (0.1 * i), std::cos (0.07 * i) };
    const StereoBlock gains = test::constantStereoBlock ({ 0.5, 0.7 });

    Saturator fresh;
    fresh.prepare (44100.0);
    StereoBlock expected = input;
    // The reference is a fresh prepared saturator in the dynamic form with gains (0.5, 0.7). Its
    // output and its level are both compared below.
    fresh.process (expected, gains, true);

    for (double poison : poisons)
    {
        SCOPED_TRACE (poison);
        Saturator saturator;
        saturator.prepare (44100.0);
        // The poison goes in with opposite signs on the two channels.
        StereoBlock bad = test::constantStereoBlock ({ poison, -poison });
        saturator.process (bad, gains, true);
        // After reset, the same input must give frames matching the reference and the identical
        // meter level, whatever the poison left behind.
        saturator.reset();
        StereoBlock audio = input;
        saturator.process (audio, gains, true);
        ASSERT_TRUE (test::sameFrames (audio, expected));
        EXPECT_EQ (saturator.getLevel().y1.left, fresh.getLevel().y1.left);
    }
}

} // namespace
} // namespace kavor
