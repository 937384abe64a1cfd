// Per-sample cost of the static curves over a sweep of detector levels that visits every branch
// (below the knee, knee, polynomial or power law, tail). Prints ns per sample.

#include "dsp/BenchmarkCounters.h"
#include "Decibels.h"
#include "dynamics/ModelCurve.h"
#include "dynamics/PowerCurve.h"

#include <benchmark/benchmark.h>

#include <array>

namespace
{

// Each iteration sweeps all 1024 levels, and countSamples is given the same count, so
// ns_per_sample is the time of one curve.gain call.
constexpr int levelCount = 1024;

std::array<double, levelCount> makeLevels()
{
    std::array<double, levelCount> levels {};
    for (int i = 0; i < levelCount; ++i)
        levels[static_cast<size_t> (i)] = kavor::decibelsToGain (-60.0 + 80.0 * i / levelCount);    // -60 .. +20 dBFS
    return levels;
}

template <typename Curve>
void runCurve (benchmark::State& state, const Curve& curve)
{
    // Built once, before the timed loop, so only the gain calls are measured.
    const auto levels = makeLevels();
    for (auto _ : state)
    {
        // Summing uses every result, and DoNotOptimize on the sum keeps the compiler from dropping
        // the calls.
        double sum = 0.0;
        for (double x : levels)
            sum += curve.gain (x);
        benchmark::DoNotOptimize (sum);
    }
    benchsupport::countSamples (state, levelCount);
}

void modelCurveGain (benchmark::State& state)
{
    runCurve (state, kavor::ModelCurve (kavor::decibelsToGain (-20.0), 0.5, 4.0, true));
}

void powerCurveGain (benchmark::State& state)
{
    runCurve (state, kavor::PowerCurve (kavor::decibelsToGain (-20.0), 0.5, 4.0));
}

void modelCurveBuild (benchmark::State& state)
{
    // The ratio climbs by 0.1 from 1.1 until it is no longer below 10.8, then wraps to 1.1, so
    // construction is timed over many ratios rather than one constant design.
    double ratio = 1.1;
    for (auto _ : state)
    {
        kavor::ModelCurve curve (0.1, 0.5, ratio, true);
        benchmark::DoNotOptimize (curve);
        ratio = ratio < 10.8 ? ratio + 0.1 : 1.1;
    }
}

void powerCurveBuild (benchmark::State& state)
{
    double ratio = 1.1;
    for (auto _ : state)
    {
        kavor::PowerCurve curve (0.1, 0.5, ratio);
        benchmark::DoNotOptimize (curve);
        ratio = ratio < 10.8 ? ratio + 0.1 : 1.1;
    }
}

} // namespace

BENCHMARK (modelCurveGain);
BENCHMARK (powerCurveGain);
BENCHMARK (modelCurveBuild);
BENCHMARK (powerCurveBuild);
