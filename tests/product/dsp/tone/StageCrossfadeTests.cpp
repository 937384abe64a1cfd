/*
 * Tests StageCrossfade, which blends a stage's input block P into its output block A, in place in
 * A, through process for stereo or mono blocks. setSampleRate sets length to 36 ms of frames and
 * puts position at rest for the current value of the public flag off. While on, position climbs
 * one frame at a time toward length, and while off it falls toward 0, so A's side gets
 * position/length. rest() jumps straight to the resting end, and isRestingOn/isRestingOff report
 * it.
 */
#include "tone/StageCrossfade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kavor
{
namespace
{

// Every frame up to blockCapacity is filled, not just count, so frames past count also hold the
// value. The resting-off test below relies on this.
StereoBlock constantBlock (double left, double right, int count)
{
    StereoBlock b {};
    b.count = count;

    for (int i = 0; i < blockCapacity; ++i)
        b.frames[i] = { left, right };

    return b;
}

// Runs the fade for frames blocks of 32 with input P = (1, -1) and output A = (0, 0) and
// returns the gain given to A's side, frame by frame: the left output is 1 - gain.
std::vector<double> fadeGains (StageCrossfade& fade, int frames)
{
    std::vector<double> gains;

    while (static_cast<int> (gains.size()) < frames)
    {
        // The last block is cut short, so that exactly the requested number of gains is collected.
        const int n = std::min (32, frames - static_cast<int> (gains.size()));
        const StereoBlock p = constantBlock (1.0, -1.0, n);
        StereoBlock a = constantBlock (0.0, 0.0, n);
        fade.process (p, a);

        for (int i = 0; i < n; ++i)
        {
            EXPECT_EQ (a.frames[i].right, -a.frames[i].left) << "channels fade together";
            // With P = (1, -1) and A = (0, 0), the left output is (1 − g)·1 + g·0, so g = 1 −
            // left.
            gains.push_back (1.0 - a.frames[i].left);
        }
    }

    return gains;
}

TEST (StageCrossfade, LengthIs36MillisecondsToTheNearestSample)
{
    struct Case { double rate; int32_t length; };
    // Some worked values: 48000 × 0.036 = 1728, 44100 × 0.036 = 1587.6 → 1588, and 22050 × 0.036 =
    // 793.8 → 794.
    const Case cases[] = { { 48000.0, 1728 }, { 44100.0, 1588 }, { 96000.0, 3456 }, { 22050.0, 794 } };

    EXPECT_EQ (StageCrossfade {}.length, 1600) << "before the first rate";

    for (const auto& c : cases)
    {
        StageCrossfade on;
        // A stage set on before the rate is known starts at position = length, while one left at
        // its default starts at 0.
        on.off = false;
        on.setSampleRate (c.rate);
        EXPECT_EQ (on.length, c.length) << c.rate;
        EXPECT_EQ (on.position, c.length) << c.rate << ": an on stage rests on its output";

        StageCrossfade off;
        off.setSampleRate (c.rate);
        EXPECT_EQ (off.position, 0) << c.rate;
    }
}

TEST (StageCrossfade, RestingOffCopiesTheInputAndRestingOnLeavesTheOutput)
{
    StageCrossfade fade;
    fade.setSampleRate (48000.0);

    const StereoBlock p = constantBlock (0.25, 0.5, 7);
    StereoBlock a = constantBlock (3.0, 4.0, 9);
    // Resting off takes P over wholesale: count becomes 7, and frame 8, which lies past that
    // count, is copied as well.
    fade.process (p, a);
    EXPECT_EQ (a.count, 7);
    EXPECT_EQ (a.frames[6].left, 0.25);
    EXPECT_EQ (a.frames[8].right, 0.5) << "the whole block is taken over";

    fade.off = false;
    // rest() with off cleared jumps straight to resting on, so A is left as it was, including its
    // count of 9.
    fade.rest();
    StereoBlock b = constantBlock (3.0, 4.0, 9);
    fade.process (p, b);
    EXPECT_EQ (b.count, 9);
    EXPECT_EQ (b.frames[0].left, 3.0);
    EXPECT_EQ (b.frames[8].right, 4.0);
}

// Switching on passes the gains 0, 1/L, ..., (L-1)/L and then rests; switching off mirrors it.
TEST (StageCrossfade, FadesLinearlyOverItsLengthWithoutAJump)
{
    StageCrossfade fade;
    fade.setSampleRate (48000.0);
    const int length = fade.length;

    fade.off = false;
    // The first frame gets gain 0 and frame L−1 gets (L−1)/L, so the gain is applied before
    // position advances. After that the gain stays exactly 1.
    const auto on = fadeGains (fade, length + 40);

    for (int i = 0; i < length; ++i)
        ASSERT_NEAR (on[static_cast<size_t> (i)], static_cast<double> (i) / length, 1e-15) << "switching on, frame " << i;

    for (int i = length; i < length + 40; ++i)
        ASSERT_EQ (on[static_cast<size_t> (i)], 1.0) << "resting on, frame " << i;

    fade.off = true;
    // Switching off mirrors this: the first frame gets L/L = 1, and the gain then falls one step
    // per frame to exactly 0.
    const auto offGains = fadeGains (fade, length + 40);

    for (int i = 0; i < length; ++i)
        ASSERT_NEAR (offGains[static_cast<size_t> (i)], static_cast<double> (length - i) / length, 1e-15)
            << "switching off, frame " << i;

    for (int i = length; i < length + 40; ++i)
        ASSERT_EQ (offGains[static_cast<size_t> (i)], 0.0) << "resting off, frame " << i;
    EXPECT_TRUE (fade.isRestingOff());
}

TEST (StageCrossfade, TurnsBackFromWhereItIsOneStepPerFrame)
{
    StageCrossfade fade;
    fade.setSampleRate (44100.0);
    // At 44100 Hz the length is 1588, so one step is about 6.3e-4.
    const double step = 1.0 / fade.length;

    fade.off = false;
    auto gains = fadeGains (fade, 800);
    fade.off = true;
    // After 800 frames on, position is 800, so the first frame off carries 800/1588. The 900
    // frames cover the 800 steps back to 0 and then rest.
    const auto back = fadeGains (fade, 900);
    gains.insert (gains.end(), back.begin(), back.end());

    EXPECT_NEAR (back.front(), 800.0 * step, 1e-15) << "starts from the position reached";

    // Across the reversal, no two neighbouring gains may differ by more than one step.
    for (size_t i = 1; i < gains.size(); ++i)
        ASSERT_LE (std::abs (gains[i] - gains[i - 1]), step + 1e-15) << "frame " << i;

    EXPECT_EQ (gains.back(), 0.0);
}

TEST (StageCrossfade, ARateChangeEndsAFadeAtRest)
{
    StageCrossfade fade;
    fade.setSampleRate (48000.0);
    fade.off = false;
    fadeGains (fade, 100);
    ASSERT_EQ (fade.position, 100);

    // Changing the rate mid-fade (position 100 of 1728) ends the fade at rest on the side that off
    // points to.
    fade.setSampleRate (96000.0);
    EXPECT_TRUE (fade.isRestingOn());

    fade.off = true;
    fadeGains (fade, 10);
    fade.rest();
    // After 10 frames off, rest() completes the fade. The length now reflects 96000 × 0.036 =
    // 3456.
    EXPECT_EQ (fade.length, 3456);
    EXPECT_TRUE (fade.isRestingOff());
}

TEST (StageCrossfade, MonoBlocksFadeTheSameWay)
{
    StageCrossfade fade;
    // 1000 × 0.036 = 36 frames.
    fade.setSampleRate (1000.0); // 36 frames
    fade.off = false;

    MonoBlock p {}, a {};
    p.count = a.count = 32;

    for (int i = 0; i < 32; ++i)
    {
        p.samples[i] = 2.0;
        a.samples[i] = 0.0;
    }

    fade.process (p, a);

    for (int i = 0; i < 32; ++i)
        ASSERT_NEAR (a.samples[i], 2.0 * (1.0 - i / 36.0), 1e-15) << "frame " << i;

    EXPECT_EQ (fade.position, 32);
}

} // namespace
} // namespace kavor
