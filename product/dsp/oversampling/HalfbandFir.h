#pragma once

#include "DspBlocks.h"

#include <cstddef>
#include <vector>

namespace kavor
{

template <typename Sample>
class BasicHalfbandDecimator;

// Linear-phase half-band FIR for a change of rate by 2. Built from an odd tap count (345, 51 or
// 23) of the windowed-sinc kernel and a gain: interpolators use gain 2, decimators gain 1. Only
// the taps at odd distance from the centre and the centre itself are non-zero, so the filter runs
// as two polyphase branches: a dot product over the non-zero taps and a delayed centre tap.
//
// Everything is allocated at construction; processing allocates nothing.
template <typename Sample>
class BasicHalfbandFir
{
public:
    BasicHalfbandFir (int kernelTaps, double gain);

    // count input samples to 2 * count output samples, delayed by 2 * (historyLength >> 1)
    // output samples for every tap count. out may overlap in when it begins at least count
    // samples before it.
    void interpolate (const Sample* in, Sample* out, int count) noexcept;

    void reset() noexcept;

    int getKernelTaps() const noexcept { return kernelTaps; }
    int getTapCount() const noexcept { return tapCount; }
    int getHistoryLength() const noexcept { return historyLength; }
    double getCoefficient (int k) const noexcept { return coefficients[static_cast<std::size_t> (k)]; }
    double getCentre() const noexcept { return centre; }

private:
    friend class BasicHalfbandDecimator<Sample>;

    // Longest run written into the history in one pass; the history keeps this much headroom in
    // front of its mirrored halves.
    static constexpr int runLength = 32;

    // Writes count <= runLength samples (in[0], in[stride], ...) into the history, newest last.
    void writeRun (const Sample* in, int stride, int count) noexcept;

    // The history as seen by run sample q: element j is the sample j older than it.
    const Sample* historyFor (int q) const noexcept;

    Sample branchOutput (int q) const noexcept;

    // Run samples q and q + 1 in one pass; the same values as branchOutput on each.
    void branchOutputs (int q, Sample& first, Sample& second) const noexcept;

    // Moves the write index past the run and mirrors the history when it reaches the front.
    void finishRun (int count) noexcept;

    int kernelTaps = 0;
    std::vector<double> coefficients; // zero-padded to a multiple of 8
    std::vector<double> pairedCoefficients; // each of the above twice, for left/right pairs
    int tapCount = 0;
    int paddedTapCount = 0;
    int historyLength = 0;
    double centre = 0.0;

    std::vector<Sample> history; // runLength headroom, then 2 * historyLength, then padding
    int writeIndex = 0;          // relative to the end of the headroom
};

using HalfbandFir = BasicHalfbandFir<double>;
using HalfbandFirPair = BasicHalfbandFir<StereoFrame>;

extern template class BasicHalfbandFir<double>;
extern template class BasicHalfbandFir<StereoFrame>;

} // namespace kavor
