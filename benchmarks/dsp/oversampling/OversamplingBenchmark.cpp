// Cost of each oversampling chain, up and back down around a core that does nothing, in blocks of
// 32 base-rate frames as the engines run it. "ns_per_sample" is per base-rate frame.

#include "dsp/BenchmarkCounters.h"
#include "oversampling/HalfbandCascade.h"
#include "oversampling/HalfbandDecimator.h"
#include "oversampling/HalfbandFir.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{

using namespace kavor;

template <typename Sample>
Sample testSample (int i);

template <>
double testSample<double> (int i) { return std::sin (0.01 * i); }

template <>
StereoFrame testSample<StereoFrame> (int i) { return { std::sin (0.01 * i), std::cos (0.013 * i) }; }

template <typename Sample>
struct Buffers
{
    Sample in[32];
    Sample a[256];
    Sample b[256];
    Sample out[32];

    Buffers()
    {
        for (int i = 0; i < 32; ++i)
            in[i] = testSample<Sample> (i);
    }
};

// Factor 2 with one kernel (Eco 345, Precise 51 and Insane 23 at their rate bands).
template <typename Sample>
void twoTimes (benchmark::State& state)
{
    const int taps = static_cast<int> (state.range (0));
    BasicHalfbandFir<Sample> up (taps, 2.0);
    BasicHalfbandDecimator<Sample> down (taps);
    Buffers<Sample> buf;

    for (auto _ : state)
    {
        up.interpolate (buf.in, buf.a, 32);
        down.decimate (buf.a, buf.out, 32);
        benchmark::DoNotOptimize (buf.out);
    }

    benchsupport::countSamples (state, 32);
}

// Factor 4 (Precise 345/51 up to 48 kHz, Insane 51/23 up to 96 kHz).
template <typename Sample>
void fourTimes (benchmark::State& state)
{
    const int longer = static_cast<int> (state.range (0));
    const int shorter = static_cast<int> (state.range (1));
    BasicHalfbandFir<Sample> upA (longer, 2.0), upB (shorter, 2.0);
    BasicHalfbandCascade<Sample> down (longer, shorter);
    Buffers<Sample> buf;

    for (auto _ : state)
    {
        upA.interpolate (buf.in, buf.a, 32);
        upB.interpolate (buf.a, buf.b, 64);
        down.decimate (buf.b, buf.out, 32);
        benchmark::DoNotOptimize (buf.out);
    }

    benchsupport::countSamples (state, 32);
}

// Factor 8 (Insane up to 48 kHz): 345-tap 2x stages around the 51/23 4x chain.
template <typename Sample>
void eightTimes (benchmark::State& state)
{
    BasicHalfbandFir<Sample> up2 (345, 2.0), up4a (51, 2.0), up4b (23, 2.0);
    BasicHalfbandCascade<Sample> down4 (51, 23);
    BasicHalfbandDecimator<Sample> down2 (345);
    Buffers<Sample> buf;
    Sample held {};

    for (auto _ : state)
    {
        up2.interpolate (buf.in, buf.a, 32);
        up4a.interpolate (buf.a, buf.b, 64);
        up4b.interpolate (buf.b, buf.a, 128);
        down4.decimate (buf.a, buf.b + 1, 64);
        buf.b[0] = held;
        held = buf.b[64];
        down2.decimate (buf.b, buf.out, 32);
        benchmark::DoNotOptimize (buf.out);
    }

    benchsupport::countSamples (state, 32);
}

} // namespace

BENCHMARK_TEMPLATE (twoTimes, double)->Name ("Oversampling/Mono/2x")->Arg (345)->Arg (51)->Arg (23);
BENCHMARK_TEMPLATE (twoTimes, StereoFrame)->Name ("Oversampling/Stereo/2x")->Arg (345)->Arg (51)->Arg (23);
BENCHMARK_TEMPLATE (fourTimes, double)->Name ("Oversampling/Mono/4x")->Args ({ 345, 51 })->Args ({ 51, 23 });
BENCHMARK_TEMPLATE (fourTimes, StereoFrame)->Name ("Oversampling/Stereo/4x")->Args ({ 345, 51 })->Args ({ 51, 23 });
BENCHMARK_TEMPLATE (eightTimes, double)->Name ("Oversampling/Mono/8x");
BENCHMARK_TEMPLATE (eightTimes, StereoFrame)->Name ("Oversampling/Stereo/8x");
