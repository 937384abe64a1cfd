#pragma once

// The figure the DSP benchmarks print beside the time per iteration: the items processed and
// "ns_per_sample", the time per sample (per base-rate frame where a stage runs oversampled).

#include <benchmark/benchmark.h>

#include <cstdint>

namespace benchsupport
{
    inline void countSamples (benchmark::State& state, int64_t samplesPerIteration)
    {
        state.SetItemsProcessed (state.iterations() * samplesPerIteration);
        state.counters["ns_per_sample"] = benchmark::Counter (static_cast<double> (samplesPerIteration),
                                                              benchmark::Counter::kIsIterationInvariantRate
                                                                  | benchmark::Counter::kInvert);
    }
}
