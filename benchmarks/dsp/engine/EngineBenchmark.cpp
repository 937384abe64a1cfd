// Realtime factor of the whole engine through the router: seconds of audio per second of one
// core, with every stage on (dynamic mid EQ, limiter, static saturation), LoFi off and on, for
// each quality, feed-forward and feedback compressors, Stereo, Sum Diff and a mono bus, at 44.1,
// 48 and 96 kHz. "realtime" is the figure; targets at 48 kHz stereo: Live 200x, Eco 60x,
// Precise 40x, Insane 20x feed-forward and 5x feedback.

#include "Decibels.h"
#include "engine/EngineRouter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace kavor;

const char* const qualityNames[] = { "Live", "Eco", "Precise", "Insane" };
const char* const routeNames[] = { "Stereo", "SumDiff", "MonoBus" };
constexpr double rates[] = { 44100.0, 48000.0, 96000.0 };

std::unique_ptr<EngineRouter> makeRouter (int quality, bool feedback, int route, double rate, bool lofi)
{
    auto router = std::make_unique<EngineRouter>();
    router->setMonoInput (route == 2);
    router->setStereoMode (route == 1 ? EngineRouter::sumDiff : EngineRouter::stereo);
    router->setQuality (quality);
    router->setSampleRate (rate);

    router->setGains (1.0, decibelsToGain (4.0), 0.0, 1.0, 1.0);
    router->setSidechainFilter (80.0 / rate, true, false);
    router->setHilbertDetector (false);
    router->setFeedbackMode (feedback);
    router->setTimes (0.005, 0.1, 0.5, true);
    router->setCurve ({ 4.0, 0.5, decibelsToGain (-24.0), false, false }, decibelsToGain (6.0));
    router->setDualStage (true, 0.03, 0.6, 0.9);
    // The seed first, as the product's dispatch sends it: the mid EQ designs its left and right
    // bands when its setting arrives.
    router->setSeed (4711);
    router->setMidEq (decibelsToGain (3.0), 2);
    router->setLimiter (decibelsToGain (-1.0), true);
    router->setLoFi (lofi);
    router->setSaturation (1, decibelsToGain (6.0));
    router->setStereoLink (1, 250.0 / rate);
    router->setMeterSpeed (false);
    router->setBypass (false);
    router->reset();
    return router;
}

void engine (benchmark::State& state)
{
    const int quality = static_cast<int> (state.range (0));
    const bool feedback = state.range (1) != 0;
    const int route = static_cast<int> (state.range (2));
    const double rate = rates[state.range (3)];
    const bool lofi = state.range (4) != 0;

    auto router = makeRouter (quality, feedback, route, rate, lofi);

    // One second of programme-like material, played in 32-frame slices as the block loop does.
    const int length = static_cast<int> (rate) / 32 * 32;
    std::vector<StereoFrame> input (static_cast<size_t> (length));
    unsigned seed = 12345u;

    for (int i = 0; i < length; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const double noise = (static_cast<double> (seed >> 8) / 16777216.0 - 0.5) * 0.2;
        const double tone = 0.3 * std::sin (2.0 * 3.141592653589793 * 110.0 * i / rate) * (1.0 + std::sin (0.0003 * i));
        input[static_cast<size_t> (i)] = { tone + noise, 0.8 * tone - noise };
    }

    int offset = 0;

    for (auto _ : state)
    {
        if (route == 2)
        {
            MonoBlock block;
            block.count = 32;

            for (int i = 0; i < 32; ++i)
                block.samples[i] = input[static_cast<size_t> (offset + i)].left;

            router->processMono (block, block, false);
            benchmark::DoNotOptimize (block);
        }
        else
        {
            StereoBlock block;
            block.count = 32;

            for (int i = 0; i < 32; ++i)
                block.frames[i] = input[static_cast<size_t> (offset + i)];

            router->processBlock (block, block, false);
            benchmark::DoNotOptimize (block);
        }

        offset += 32;

        if (offset >= length)
            offset = 0;
    }

    state.counters["realtime"] = benchmark::Counter (static_cast<double> (state.iterations()) * 32.0 / rate,
                                                     benchmark::Counter::kIsRate);
    state.SetLabel (std::string (qualityNames[quality]) + (feedback ? " feedback " : " feed-forward ") + routeNames[route] + " "
                    + std::to_string (static_cast<int> (rate)) + (lofi ? " LoFi" : ""));
}

void allCases (benchmark::internal::Benchmark* b)
{
    for (int quality = 0; quality <= 3; ++quality)
        for (int feedback = 0; feedback <= 1; ++feedback)
            for (int route = 0; route <= 2; ++route)
                for (int rate = 0; rate <= 2; ++rate)
                    for (int lofi = 0; lofi <= 1; ++lofi)
                        b->Args ({ quality, feedback, route, rate, lofi });
}

} // namespace

BENCHMARK (engine)->Name ("Engine")->ArgNames ({ "quality", "feedback", "route", "rate", "lofi" })->Apply (allCases);
