#pragma once

// Signals and measurements shared by the DSP tests.

#include "product/dsp/FilterResponse.h"

#include "DspBlocks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kavor::test
{

// A block holding one value in its first `count` samples; the rest of the storage stays zero.
inline MonoBlock constantMonoBlock (double value, int count = maxBlockFrames)
{
    MonoBlock block {};
    block.count = count;

    for (int i = 0; i < count; ++i)
        block.samples[i] = value;

    return block;
}

inline StereoBlock constantStereoBlock (StereoFrame value, int count = maxBlockFrames)
{
    StereoBlock block {};
    block.count = count;

    for (int i = 0; i < count; ++i)
        block.frames[i] = value;

    return block;
}

// Samples firstIndex .. firstIndex + count - 1 of amplitude·sin(2π·hz·n / rate), so consecutive
// blocks continue one sine.
inline MonoBlock sineMonoBlock (double amplitude, double hz, double rate, int firstIndex, int count = maxBlockFrames)
{
    MonoBlock block {};
    block.count = count;

    for (int i = 0; i < count; ++i)
        block.samples[i] = amplitude * std::sin (2.0 * testPi * hz * (firstIndex + i) / rate);

    return block;
}

// Two blocks alike to the bit: the same count and every sample equal. A failure names the first
// sample that differs, for use as ASSERT_TRUE (sameSamples (actual, expected)) << context.
inline ::testing::AssertionResult sameSamples (const MonoBlock& actual, const MonoBlock& expected)
{
    if (actual.count != expected.count)
        return ::testing::AssertionFailure() << "count " << actual.count << ", expected " << expected.count;

    for (int i = 0; i < expected.count; ++i)
        if (! (actual.samples[i] == expected.samples[i]))
            return ::testing::AssertionFailure() << "sample " << i << " is " << actual.samples[i] << ", expected "
                                                 << expected.samples[i];

    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult sameFrames (const StereoBlock& actual, const StereoBlock& expected)
{
    if (actual.count != expected.count)
        return ::testing::AssertionFailure() << "count " << actual.count << ", expected " << expected.count;

    for (int i = 0; i < expected.count; ++i)
    {
        const StereoFrame& a = actual.frames[i];
        const StereoFrame& e = expected.frames[i];

        if (! (a.left == e.left && a.right == e.right))
            return ::testing::AssertionFailure() << "frame " << i << " is (" << a.left << ", " << a.right
                                                 << "), expected (" << e.left << ", " << e.right << ")";
    }

    return ::testing::AssertionSuccess();
}

// Complex amplitude of the component at f (cycles per sample) in x[0 .. count), whose first sample
// sits at time index firstIndex: A·sin(2π·f·t + φ) over whole cycles gives A·e^(jφ), so a sine
// through a filter measures the filter's response at f as the filter really runs.
inline Complex sineAmplitude (const double* x, int count, double f, int firstIndex = 0)
{
    Complex sum (0.0, 0.0);

    for (int t = 0; t < count; ++t)
        sum += x[t] * std::polar (1.0, -2.0 * testPi * f * double (firstIndex + t));

    // sin θ = (e^(jθ) - e^(-jθ)) / 2j: the e^(jθ) part sums to count / 2j.
    return sum * Complex (0.0, 2.0 / count);
}

} // namespace kavor::test
