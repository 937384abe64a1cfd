#pragma once

#include "HalfbandDecimator.h"

namespace kavor
{

// Decimation by 4 through two half-band stages: the first (shorter kernel) at the highest rate,
// the final (longer kernel) nearest the base rate. The intermediate stream is held back by one
// sample so the whole cascade delays by a whole number of base-rate samples.
template <typename Sample>
class BasicHalfbandCascade
{
public:
    BasicHalfbandCascade (int finalKernelTaps, int firstKernelTaps);

    // 4 * count input samples to count output samples.
    void decimate (const Sample* in, Sample* out, int count) noexcept;

    void reset() noexcept;

    const BasicHalfbandDecimator<Sample>& getFinalStage() const noexcept { return finalStage; }
    const BasicHalfbandDecimator<Sample>& getFirstStage() const noexcept { return firstStage; }

private:
    // Outputs per pass: 64 inputs, 32 intermediate samples.
    static constexpr int groupLength = 16;

    BasicHalfbandDecimator<Sample> finalStage;
    BasicHalfbandDecimator<Sample> firstStage;
    Sample held {};
    Sample intermediate[2 * groupLength + 1] {};
};

using HalfbandCascade = BasicHalfbandCascade<double>;
using HalfbandCascadePair = BasicHalfbandCascade<StereoFrame>;

extern template class BasicHalfbandCascade<double>;
extern template class BasicHalfbandCascade<StereoFrame>;

} // namespace kavor
