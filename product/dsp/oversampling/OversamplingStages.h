#pragma once

#include "HalfbandCascade.h"
#include "HalfbandDecimator.h"
#include "HalfbandFir.h"
#include "OversamplingChoice.h"

#include <cstdint>

namespace kavor
{

// Every half-band stage set a channel engine may need, built once, and the sets in use. A change
// of quality or rate only moves the selection, so it never allocates. Sample is double for the
// mono engine and StereoFrame for the stereo one; the engines run the stages themselves.
template <typename Sample>
class BasicOversamplingStages
{
public:
    // One 2x set: audio and sidechain interpolators (separate histories) and the decimator.
    struct TwoTimes
    {
        explicit TwoTimes (int taps);
        void reset() noexcept;

        BasicHalfbandFir<Sample> up;
        BasicHalfbandFir<Sample> sidechainUp;
        BasicHalfbandDecimator<Sample> down;
    };

    // One 4x set: the longer kernel from the base rate to 2x, the shorter from 2x to 4x, and the
    // decimation cascade back.
    struct FourTimes
    {
        FourTimes (int longerTaps, int shorterTaps);
        void reset() noexcept;

        BasicHalfbandFir<Sample> upFirst;
        BasicHalfbandFir<Sample> upSecond;
        BasicHalfbandFir<Sample> sidechainUpFirst;
        BasicHalfbandFir<Sample> sidechainUpSecond;
        BasicHalfbandCascade<Sample> down;
    };

    BasicOversamplingStages() = default;
    BasicOversamplingStages (const BasicOversamplingStages&) = delete;
    BasicOversamplingStages& operator= (const BasicOversamplingStages&) = delete;

    // Selects the sets the choice uses; the others stay as they were.
    void select (const OversamplingChoice& choice) noexcept;

    // Clears the selected sets.
    void reset() noexcept;

    TwoTimes& twoTimes() noexcept { return *selectedTwoTimes; }
    FourTimes& fourTimes() noexcept { return *selectedFourTimes; }

    // Base-rate samples the selected interpolation and decimation chain delays by at a factor
    // of 2, 4 or 8; 0 at any other factor.
    int32_t latency (int factor) const noexcept
    {
        const int twoTimesDelay = selectedTwoTimes->down.getTapCount();
        const int fourTimesDelay = ((selectedFourTimes->down.getFirstStage().getTapCount() - 1) >> 1)
                                 + selectedFourTimes->down.getFinalStage().getTapCount();

        switch (factor)
        {
            case 2: return twoTimesDelay - 1;
            case 4: return fourTimesDelay;
            case 8: return (fourTimesDelay >> 1) + twoTimesDelay;
            default: return 0;
        }
    }

private:
    TwoTimes twoTimes345 { 345 };
    TwoTimes twoTimes51 { 51 };
    TwoTimes twoTimes23 { 23 };
    FourTimes fourTimes345And51 { 345, 51 };
    FourTimes fourTimes51And23 { 51, 23 };

    TwoTimes* selectedTwoTimes = &twoTimes345;
    FourTimes* selectedFourTimes = &fourTimes345And51;
};

using OversamplingStages = BasicOversamplingStages<double>;
using OversamplingStagesPair = BasicOversamplingStages<StereoFrame>;

extern template class BasicOversamplingStages<double>;
extern template class BasicOversamplingStages<StereoFrame>;

} // namespace kavor
