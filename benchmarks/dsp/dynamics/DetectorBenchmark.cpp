// Per-sample cost of the sidechain detector chain in its three modes, at 44.1 kHz in 32-frame
// blocks as the core runs it. "ns_per_sample" is the time per sample.

#include "dynamics/Ballistics.h"
#include "dsp/BenchmarkCounters.h"
#include "dynamics/DetectorStage.h"
#include "dynamics/SidechainDetector.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{

using namespace kavor;

constexpr double rate = 44100.0;

void runDetector (benchmark::State& state, bool hilbert, bool rotator)
{
    SidechainDetector detector;
    // The stages are designed once, before timing, and designDetectorStages' return value becomes
    // the detector's level gain.
    DetectorStage mainStage (0.1, 0.1, 0.1, 0.0, 1.0);
    detector.setSampleRate (rate);
    detector.setLevelGain (designDetectorStages (detector.getFastStage(), mainStage, 0.01, 0.1, 0.0, 1.0, rate));
    // The filter corner is normalised to the rate: 80 / 44100 is about 0.00181.
    detector.setSidechainFilter (80.0 / rate, 1, rotator);
    detector.setHilbertOn (hilbert);

    // 64 precomputed blocks of 32 frames give 2048 samples. The slow sine runs on the absolute
    // index, while the 0.91 term restarts at each block start.
    constexpr int blocks = 64;
    MonoBlock input[blocks];
    for (int b = 0; b < blocks; ++b)
    {
        input[b].count = maxBlockFrames;
        for (int i = 0; i < maxBlockFrames; ++i)
            input[b].samples[i] = 0.5 * std::sin (0.0713 * (b * maxBlockFrames + i)) + 0.1 * std::sin (0.91 * i);
    }

    MonoBlock output {};
    int b = 0;

    for (auto _ : state)
    {
        // The detector keeps its state from block to block while b cycles 0 to 63.
        detector.process (input[b], output);
        benchmark::DoNotOptimize (output.samples[0]);
        b = (b + 1) % blocks;
    }

    benchsupport::countSamples (state, maxBlockFrames);
}

void rectifier (benchmark::State& state) { runDetector (state, false, false); }
void rectifierWithRotator (benchmark::State& state) { runDetector (state, false, true); }
// All three variants use the same setup and signal; only the Hilbert and rotator switches differ.
void hilbert (benchmark::State& state) { runDetector (state, true, false); }

} // namespace

BENCHMARK (rectifier);
BENCHMARK (rectifierWithRotator);
BENCHMARK (hilbert);
