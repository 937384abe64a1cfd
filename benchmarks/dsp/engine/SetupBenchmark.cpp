// Realtime factor (seconds of audio per second of one core) of two user setups at 48 kHz stereo,
// host blocks of 512 frames played through the router in 32-frame slices as the block loop does:
// "Program" is the default-program-like setting (feedback compressor, sidechain filter, static
// saturation, dual stage, dynamic mid EQ, limiter); "CompressorOnly" a feed-forward compressor
// with every other stage off and no dry mix. One row per quality; "realtime" is the figure.

#include "Decibels.h"
#include "dsp/engine/ProgrammeSignal.h"
#include "engine/EngineRouter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace kavor;

constexpr double rate = 48000.0;
constexpr int hostBlock = 512;
const char* const qualityNames[] = { "Live", "Eco", "Precise", "Insane" };

std::unique_ptr<EngineRouter> makeRouter (int quality, bool program)
{
    auto router = std::make_unique<EngineRouter>();
    router->setMonoInput (false);
    router->setStereoMode (EngineRouter::stereo);
    router->setQuality (quality);
    router->setSampleRate (rate);
    router->setGains (1.0, decibelsToGain (4.0), 0.0, 1.0, 1.0);
    router->setSidechainFilter (80.0 / rate, program, false);
    router->setHilbertDetector (false);
    router->setFeedbackMode (program);
    router->setTimes (0.005, 0.1, 0.5, true);
    router->setCurve ({ 4.0, 0.5, decibelsToGain (-24.0), false, false }, decibelsToGain (6.0));
    router->setDualStage (program, 0.03, 0.6, 0.9);
    router->setSeed (4711);
    router->setMidEq (decibelsToGain (3.0), program ? 2 : 0);
    router->setLimiter (decibelsToGain (-1.0), program);
    router->setLoFi (false);
    router->setSaturation (program ? 1 : 0, decibelsToGain (6.0));
    router->setStereoLink (1, 250.0 / rate);
    router->setMeterSpeed (false);
    router->setBypass (false);
    router->reset();
    return router;
}

void setup (benchmark::State& state)
{
    const int quality = static_cast<int> (state.range (0));
    const bool program = state.range (1) != 0;
    auto router = makeRouter (quality, program);

    // One second of programme-like material: a modulated tone with noise.
    const int length = static_cast<int> (rate) / hostBlock * hostBlock;
    const std::vector<StereoFrame> input = benchsupport::programmeSignal (length, rate);

    int offset = 0;

    for (auto _ : state)
    {
        for (int slice = 0; slice < hostBlock; slice += maxBlockFrames)
        {
            StereoBlock block;
            block.count = maxBlockFrames;

            for (int i = 0; i < maxBlockFrames; ++i)
                block.frames[i] = input[static_cast<size_t> (offset + slice + i)];

            router->processBlock (block, block, false);
            benchmark::DoNotOptimize (block);
        }

        offset += hostBlock;

        if (offset >= length)
            offset = 0;
    }

    state.counters["realtime"] = benchmark::Counter (static_cast<double> (state.iterations()) * hostBlock / rate,
                                                     benchmark::Counter::kIsRate);
    state.SetLabel (std::string (program ? "Program " : "CompressorOnly ") + qualityNames[quality]);
}

void allSetups (benchmark::internal::Benchmark* b)
{
    for (int program = 1; program >= 0; --program)
        for (int quality = 0; quality <= 3; ++quality)
            b->Args ({ quality, program });
}

} // namespace

BENCHMARK (setup)->Name ("Setup")->ArgNames ({ "quality", "program" })->Apply (allSetups);
