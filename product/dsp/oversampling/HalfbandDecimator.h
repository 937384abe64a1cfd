#pragma once

#include "DelayLine.h"
#include "HalfbandFir.h"

namespace kavor
{

// Half-band decimation by 2 with unit gain: the odd inputs run through the polyphase dot
// product, the even ones through a whole-sample delay to meet the centre tap. The output lags
// the input pair it belongs to by getCentreDelay() output samples.
template <typename Sample>
class BasicHalfbandDecimator
{
public:
    explicit BasicHalfbandDecimator (int kernelTaps);

    // 2 * count input samples to count output samples; out may be the same array as in.
    void decimate (const Sample* in, Sample* out, int count) noexcept;

    void reset() noexcept;

    int getKernelTaps() const noexcept { return fir.getKernelTaps(); }
    int getTapCount() const noexcept { return fir.getTapCount(); }
    int getCentreDelay() const noexcept { return static_cast<int> (centreDelay.getSize()); }
    const BasicHalfbandFir<Sample>& getFir() const noexcept { return fir; }

private:
    static constexpr int runLength = BasicHalfbandFir<Sample>::runLength;

    BasicHalfbandFir<Sample> fir;
    BasicDelayLine<Sample> centreDelay;
    double centre = 0.0;
};

using HalfbandDecimator = BasicHalfbandDecimator<double>;
using HalfbandDecimatorPair = BasicHalfbandDecimator<StereoFrame>;

extern template class BasicHalfbandDecimator<double>;
extern template class BasicHalfbandDecimator<StereoFrame>;

} // namespace kavor
