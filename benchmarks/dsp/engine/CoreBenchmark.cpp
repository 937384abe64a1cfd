// Per-sample cost of a compressor core at 44.1 kHz with every stage on (input gain, makeup,
// dry mix, mid EQ, limiter, saturator), in 32-frame blocks as the engine calls it. Variants:
// feed-forward or feedback pair, static or dynamic mid EQ and saturation, stereo link normal.
// "ns_per_sample" is the time per frame.

#include "dsp/BenchmarkCounters.h"
#include "Decibels.h"
#include "engine/ChannelCore.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{

using namespace kavor;

// One rate is used for both arguments of prepare and for every normalised frequency below.
constexpr double rate = 44100.0;
constexpr int blocks = 64;

// A template, so StereoCore and MonoCore get the same settings.
template <typename Core>
void configure (Core& core, bool feedback, bool dynamic)
{
    // Clearing the fades' off flags turns the limiter and saturator on before prepare.
    core.getLimiterFade().off = false;
    core.getSaturatorFade().off = false;
    // Mode 2 selects the dynamic mid EQ and 1 the static one, both at -12 dB. The setting is sent
    // again after prepare and reset, so it is the last mid EQ setting before timing.
    core.setMidEq (decibelsToGain (-12.0), dynamic ? 2 : 1);
    core.prepare (rate, rate);
    core.reset();
    core.setMidEq (decibelsToGain (-12.0), dynamic ? 2 : 1);
    // 625 Hz normalised: 625 / 44100 is about 0.0142.
    core.setStereoLink (1, 625.0 / rate);
    core.setFeedbackMode (feedback);

    // This runs after setFeedbackMode, so getActiveCompressor returns the compressor the chosen
    // mode uses, and that is the one configured.
    for (int ch = 0; ch < 2; ++ch)
    {
        KavorCompressor& c = core.getActiveCompressor (ch);
        c.setTimes (0.003, 0.12, 0.5, 1.0);
        c.setCurve ({ 4.0, 0.5, decibelsToGain (-24.0), false, true });
        c.setSidechainFilter (60.0 / rate, 1, false);
    }

    core.setInputGain (decibelsToGain (3.0));
    core.setDryMix (0.1);
    core.getLimiter().setThreshold (decibelsToGain (-1.0) / 1.006);
    // The drive is 0.1 × 10^(6/20) / 10^(14/20), which is 0.1 × 10^(-8/20), about 0.0398.
    core.getSaturator().setDrive (0.1 * decibelsToGain (6.0) / decibelsToGain (14.0));
    core.setSaturatorDynamic (dynamic);
}

// Adding channel to the phase offsets the right channel's main sine by one radian. The second term
// is a 0.91 rad/sample tone under a very slow 0.0011 envelope.
double signal (int i, int channel)
{
    return 0.5 * std::sin (0.0713 * i + channel) + 0.2 * std::sin (0.91 * i) * std::sin (0.0011 * i);
}

void stereoCore (benchmark::State& state, bool feedback, bool dynamic)
{
    auto core = std::make_unique<StereoCore>();
    core->setMakeup (0, decibelsToGain (4.0));
    core->setMakeup (1, decibelsToGain (4.0));
    configure (*core, feedback, dynamic);

    // 64 blocks of 32 frames make 2048 frames of precomputed input.
    StereoBlock input[blocks];

    for (int b = 0; b < blocks; ++b)
    {
        input[b].count = maxBlockFrames;

        for (int i = 0; i < maxBlockFrames; ++i)
            input[b].frames[i] = { signal (b * maxBlockFrames + i, 0), signal (b * maxBlockFrames + i, 1) };
    }

    int b = 0;

    for (auto _ : state)
    {
        // Processing works in place on a copy, so input[b] stays unchanged for later cycles and
        // can be passed as the second argument.
        StereoBlock audio = input[b];
        core->processBlock (audio, input[b]);
        benchmark::DoNotOptimize (audio.frames[0].left);
        b = (b + 1) % blocks;
    }

    // One count per frame: a stereo frame counts once, so ns_per_sample is per frame, not per
    // channel sample.
    benchsupport::countSamples (state, maxBlockFrames);
}

void monoCore (benchmark::State& state, bool feedback, bool dynamic)
{
    auto core = std::make_unique<MonoCore>();
    core->setMakeup (decibelsToGain (4.0));
    configure (*core, feedback, dynamic);

    MonoBlock input[blocks];

    for (int b = 0; b < blocks; ++b)
    {
        input[b].count = maxBlockFrames;

        for (int i = 0; i < maxBlockFrames; ++i)
            input[b].samples[i] = signal (b * maxBlockFrames + i, 0);
    }

    int b = 0;

    for (auto _ : state)
    {
        MonoBlock audio = input[b];
        core->processBlock (audio, input[b]);
        benchmark::DoNotOptimize (audio.samples[0]);
        b = (b + 1) % blocks;
    }

    benchsupport::countSamples (state, maxBlockFrames);
}

void stereoFeedForward (benchmark::State& state) { stereoCore (state, false, false); }
void stereoFeedForwardDynamic (benchmark::State& state) { stereoCore (state, false, true); }
void stereoFeedback (benchmark::State& state) { stereoCore (state, true, false); }
void stereoFeedbackDynamic (benchmark::State& state) { stereoCore (state, true, true); }
void monoFeedForward (benchmark::State& state) { monoCore (state, false, false); }
// Mono runs only two of the four combinations that stereo runs.
void monoFeedbackDynamic (benchmark::State& state) { monoCore (state, true, true); }

} // namespace

BENCHMARK (stereoFeedForward);
BENCHMARK (stereoFeedForwardDynamic);
BENCHMARK (stereoFeedback);
BENCHMARK (stereoFeedbackDynamic);
BENCHMARK (monoFeedForward);
BENCHMARK (monoFeedbackDynamic);
