// Per-sample cost of the compressor channels and the mid EQ on 32-frame blocks of a steady,
// compressed signal. Figures: ns_per_sample.

#include "dsp/BenchmarkCounters.h"
#include "dynamics/KavorCompressor.h"
#include "dynamics/KavorCompressorFeedback.h"
#include "tone/MidEq.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace kavor
{
namespace
{

constexpr double rate = 48000.0;

using benchsupport::countSamples;

// A 220 Hz sine 12 dB above the threshold, with a slow swell, so the channels keep moving.
void fillSidechain (MonoBlock& block, int start)
{
    block.count = maxBlockFrames;

    for (int i = 0; i < maxBlockFrames; ++i)
    {
        const double t = (start + i) / rate;
        block.samples[i] = 4.0 * (1.0 + 0.5 * std::sin (6.283185307179586 * 0.7 * t)) * std::sin (6.283185307179586 * 220.0 * t);
    }
}

void configure (KavorCompressor& c, bool ratioSpecial)
{
    c.setSampleRate (rate);
    c.setTimes (0.01, 0.1, 0.0, 1.0);
    c.setCurve ({ 4.0, 0.5, 1.0, ratioSpecial, true });
    c.setSidechainFilter (60.0 / rate, 1, false);
    c.reset();
}

// mode: 0 feed-forward, 1 feedback with the power curve, 2 feedback with the model curve.
void channel (benchmark::State& state)
{
    const int mode = static_cast<int> (state.range (0));
    const bool dual = state.range (1) != 0;
    KavorCompressor feedForward;
    KavorCompressorFeedback feedback;
    KavorCompressor& c = mode == 0 ? feedForward : static_cast<KavorCompressor&> (feedback);
    configure (c, mode == 2);
    c.setDualStage (dual, 0.5, 2.0, 0.9);

    // Precomputed blocks, so only the channel is measured.
    constexpr int blockCount = 64;
    MonoBlock sidechain[blockCount];

    for (int b = 0; b < blockCount; ++b)
        fillSidechain (sidechain[b], b * maxBlockFrames);

    MonoBlock gains;
    int b = 0;

    for (auto _ : state)
    {
        gains.count = maxBlockFrames;
        c.processSidechain (sidechain[b], gains);
        benchmark::DoNotOptimize (gains.samples[0]);
        b = (b + 1) % blockCount;
    }

    countSamples (state, maxBlockFrames);
    state.SetLabel (mode == 0 ? "feed-forward" : (mode == 1 ? "feedback, power curve" : "feedback, model curve"));
}

BENCHMARK (channel)->ArgNames ({ "mode", "dual" })->ArgsProduct ({ { 0, 1, 2 }, { 0, 1 } });

// Only the gain computer, on precomputed detector levels: the feedback solve's share.
void gainComputer (benchmark::State& state)
{
    const int mode = static_cast<int> (state.range (0));
    KavorCompressor feedForward;
    KavorCompressorFeedback feedback;
    KavorCompressor& c = mode == 0 ? feedForward : static_cast<KavorCompressor&> (feedback);
    configure (c, mode == 2);

    constexpr int blockCount = 64;
    MonoBlock levels[blockCount];

    for (int b = 0; b < blockCount; ++b)
    {
        MonoBlock sidechain;
        fillSidechain (sidechain, b * maxBlockFrames);
        levels[b].count = maxBlockFrames;
        c.runDetector (sidechain, levels[b]);
    }

    c.reset();
    MonoBlock gains;
    int b = 0;

    for (auto _ : state)
    {
        gains.count = maxBlockFrames;
        c.process (levels[b], gains);
        benchmark::DoNotOptimize (gains.samples[0]);
        b = (b + 1) % blockCount;
    }

    countSamples (state, maxBlockFrames);
}

BENCHMARK (gainComputer)->ArgName ("mode")->DenseRange (0, 2);

// Mid EQ, static and dynamic, +9 dB (three boosts and one cut), shared or seeded design.
void midEq (benchmark::State& state)
{
    const bool dynamic = state.range (0) != 0;
    const bool seeded = state.range (1) != 0;
    MidEq eq;
    eq.setSampleRate (rate);

    if (seeded)
        eq.setSeed (1234567);

    eq.setGain (std::pow (10.0, 9.0 / 20.0));
    eq.reset();

    StereoBlock input, block, gains;
    input.count = gains.count = maxBlockFrames;

    for (int i = 0; i < maxBlockFrames; ++i)
    {
        input.frames[i] = { std::sin (0.05 * i), std::cos (0.031 * i) };
        gains.frames[i] = { 0.5 + 0.01 * i, 0.45 + 0.01 * i };
    }

    for (auto _ : state)
    {
        block = input;

        if (dynamic)
            eq.processDynamic (block, gains);
        else
            eq.process (block);

        benchmark::DoNotOptimize (block.frames[0].left);
    }

    countSamples (state, maxBlockFrames);
}

BENCHMARK (midEq)->ArgNames ({ "dynamic", "seeded" })->ArgsProduct ({ { 0, 1 }, { 0, 1 } });

// Redesign cost of the mid EQ (it runs on the audio thread between slices, without allocating).
void midEqDesign (benchmark::State& state)
{
    MidEq eq;
    eq.setSampleRate (rate);
    eq.setSeed (1234567);
    double gain = 1.5;

    for (auto _ : state)
    {
        eq.setGain (gain);
        gain = gain > 3.0 ? 0.4 : gain * 1.01;
        benchmark::DoNotOptimize (eq.getNormalisationGain());
    }
}

BENCHMARK (midEqDesign);

} // namespace
} // namespace kavor
