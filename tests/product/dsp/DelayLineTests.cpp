/*
 * Checks DelayLine on ramps of ascending values. It covers pass-through at size zero, a delay of
 * exactly its size across split in-place calls, and resizing. When it shrinks it keeps the newest
 * samples; when it grows it puts the fill value in front of them. It also checks that size is
 * capped at the capacity, that reset keeps the size but clears the contents, and that
 * DelayLinePair delays both sides of a stereo frame.
 */
#include "DelayLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace kavor
{
namespace
{

// Returns count ascending values starting at from. For example, ramp (1, 5) gives 1, 2, 3, 4, 5.
std::vector<double> ramp (int from, int count)
{
    std::vector<double> v (static_cast<size_t> (count));

    for (int i = 0; i < count; ++i)
        v[static_cast<size_t> (i)] = from + i;

    return v;
}

TEST (DelayLine, SizeZeroCopiesItsInput)
{
    DelayLine d;
    const auto in = ramp (1, 5);
    std::vector<double> out (5, -1.0);
    d.process (in.data(), out.data(), 5);
    EXPECT_EQ (out, in);
}

TEST (DelayLine, DelaysByExactlyItsSizeInPlace)
{
    for (const uint32_t size : { 1u, 5u, 33u, 187u })
    {
        DelayLine d;
        d.resize (size, 0.0);
        auto buf = ramp (1, 400);
        // Splitting the input into 150 and 250 samples checks that the ring carries its contents
        // across calls. For size 5, samples 0 to 4 come out as 0, and sample 5 is input 0, which
        // has the value 1.
        d.process (buf.data(), buf.data(), 150);
        d.process (buf.data() + 150, buf.data() + 150, 250);

        for (uint32_t i = 0; i < 400; ++i)
            ASSERT_EQ (buf[i], i < size ? 0.0 : static_cast<double> (i - size + 1)) << "size " << size << ", sample " << i;
    }
}

TEST (DelayLine, ShrinkingKeepsTheNewestSamplesOldestFirst)
{
    DelayLine d;
    d.resize (10, 0.0);
    const auto in = ramp (1, 23); // stored now: 14 .. 23, with the ring part-way round
    std::vector<double> out (23);
    d.process (in.data(), out.data(), 23);

    // Shrinking from 10 to 4 keeps 20 to 23, the newest of 14 to 23. They come out oldest first,
    // ahead of the new input.
    d.resize (4, 0.0);
    const auto next = ramp (100, 6);
    std::vector<double> after (6);
    d.process (next.data(), after.data(), 6);
    EXPECT_EQ (after, (std::vector<double> { 20, 21, 22, 23, 100, 101 }));
}

TEST (DelayLine, GrowingFillsInFrontOfTheStoredSamples)
{
    DelayLine d;
    d.resize (3, 0.0);
    const auto in = ramp (1, 7); // stored: 5, 6, 7
    std::vector<double> out (7);
    d.process (in.data(), out.data(), 7);

    // Growing from 3 to 6 puts three fill values of -2 ahead of the stored 5, 6, 7.
    d.resize (6, -2.0);
    const auto next = ramp (100, 8);
    std::vector<double> after (8);
    d.process (next.data(), after.data(), 8);
    EXPECT_EQ (after, (std::vector<double> { -2, -2, -2, 5, 6, 7, 100, 101 }));
}

TEST (DelayLine, NeverGrowsPastItsCapacityAndResetKeepsTheSize)
{
    // Built with a capacity of 8, so the request for 500 is clamped to 8.
    DelayLine d (8);
    d.resize (500, 0.0);
    EXPECT_EQ (d.getSize(), 8u);
    EXPECT_EQ (d.getCapacity(), 8u);

    auto buf = ramp (1, 10);
    d.process (buf.data(), buf.data(), 10);
    d.reset();
    EXPECT_EQ (d.getSize(), 8u);

    std::vector<double> zeros (8, 7.0);
    // After reset, eight 7s come out as eight zeros: the size is kept, but the stored samples are
    // cleared.
    d.process (zeros.data(), zeros.data(), 8);
    EXPECT_EQ (zeros, std::vector<double> (8, 0.0));
}

TEST (DelayLinePair, DelaysBothChannels)
{
    DelayLinePair d;
    d.resize (2, { 0.0, 0.0 });
    StereoFrame f[4] = { { 1, -1 }, { 2, -2 }, { 3, -3 }, { 4, -4 } };
    // With a delay of 2, frames 0 and 1 come out as zero, and frame 2 carries frame 0's (1, -1).
    d.process (f, f, 4);
    EXPECT_EQ (f[0].left, 0.0);
    EXPECT_EQ (f[1].right, 0.0);
    EXPECT_EQ (f[2].left, 1.0);
    EXPECT_EQ (f[2].right, -1.0);
    EXPECT_EQ (f[3].left, 2.0);
    EXPECT_EQ (f[3].right, -2.0);
}

} // namespace
} // namespace kavor
