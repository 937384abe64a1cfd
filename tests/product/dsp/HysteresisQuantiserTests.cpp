/*
 * Checks that the hysteresis quantiser rounds each sample onto a grid of 2^bits steps and moves
 * only by whole steps in the direction the input is going, and that the stereo version does the
 * same to both channels of a block. The table cases are fed to a mono and a stereo quantiser and
 * compared sample by sample. The other tests check the default step count, and check that reset
 * returns the state to that of a new quantiser even after NaN, infinite or huge input.
 */
#include "HysteresisQuantiser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kavor
{
namespace
{

struct QuantiserCase
{
    const char* name;
    int bits;
    std::vector<double> input;
    std::vector<double> expected;
};

TEST (HysteresisQuantiser, MovesOnlyByWholeStepsInItsDirection)
{
    // Trace of the first case with 4 steps. 0.3 rising floors to 0.25, and 0.55 gives 0.5. 0.49
    // falls, so it takes the step above and holds 0.5. 0.26 still takes the step above, which is
    // 0.5. 0.24 gives 0.25.
    const QuantiserCase cases[] = {
        { "rise, wobble, fall (N = 4)", 2, { 0.3, 0.55, 0.49, 0.26, 0.24 }, { 0.25, 0.5, 0.5, 0.5, 0.25 } },
        { "on a step passes unchanged", 2, { 0.75, 0.75, 0.75 }, { 0.75, 0.75, 0.75 } },
        { "falling below zero takes the step above", 2, { -0.1, -0.3, -0.2, -0.26 }, { 0.0, -0.25, -0.25, -0.25 } },
        { "turning up again needs a full step", 2, { -0.6, -0.4, -0.3, -0.24 }, { -0.5, -0.5, -0.5, -0.25 } },
        { "256 steps", 8, { 0.5 + 0.3 / 256.0, 0.5 + 1.2 / 256.0, 0.5 + 0.9 / 256.0 }, { 0.5, 0.5 + 1.0 / 256.0, 0.5 + 1.0 / 256.0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The stereo quantiser runs the whole block before the loop, while the mono one runs
        // inside it a sample at a time, so both see the same sequence.
        HysteresisQuantiser q;
        q.setSteps (c.bits);
        // For example, 2 bits gives 4 steps and 8 bits gives 256.
        EXPECT_EQ (q.getSteps(), std::pow (2.0, c.bits));

        StereoHysteresisQuantiser stereo;
        stereo.setSteps (c.bits);
        StereoBlock block {};
        block.count = int (c.input.size());
        for (size_t i = 0; i < c.input.size(); ++i)
            block.frames[i] = { c.input[i], c.input[i] };
        stereo.process (block);

        for (size_t i = 0; i < c.input.size(); ++i)
        {
            EXPECT_EQ (q.processSample (c.input[i]), c.expected[i]) << "sample " << i;
            EXPECT_EQ (block.frames[i].left, c.expected[i]) << "stereo sample " << i;
            EXPECT_EQ (block.frames[i].right, c.expected[i]) << "stereo sample " << i;
        }
    }
}

TEST (HysteresisQuantiser, DefaultStepsAndReset)
{
    HysteresisQuantiser q;
    // 65536 is 2^16 steps.
    EXPECT_EQ (q.getSteps(), 65536.0);

    q.setSteps (2);
    // Rising from 0, 0.9 floors to 0.75.
    q.processSample (0.9);
    q.processSample (0.6); // falling now, holds 0.75
    q.reset();
    // Rising again from 0: 0.6 rounds down.
    EXPECT_EQ (q.processSample (0.6), 0.5);
}

TEST (HysteresisQuantiser, ResetRecoversFromNanAndHugeInput)
{
    for (double poison : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -1e308 })
    {
        SCOPED_TRACE (poison);
        HysteresisQuantiser q;
        q.setSteps (8);
        q.processSample (poison);
        q.reset();
        HysteresisQuantiser fresh;
        fresh.setSteps (8);
        // The inputs both rise and fall, so any leftover level or direction would show as a
        // mismatch with the new quantiser.
        for (double x : { 0.3, 0.31, 0.2, 0.7 })
            EXPECT_EQ (q.processSample (x), fresh.processSample (x)) << x;
    }
}

} // namespace
} // namespace kavor
