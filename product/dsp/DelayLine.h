#pragma once

#include "DspBlocks.h"

#include <cstdint>
#include <vector>

namespace kavor
{

// The longest chain latency any quality reaches (Insane at base rates up to 48 kHz). Latency
// delays are built with this capacity so a change of quality or rate on the audio thread only
// moves indices and never allocates.
constexpr uint32_t maxLatencySamples = 187;

// Whole-sample ring-buffer delay. The storage is allocated once, at construction, for the given
// capacity; resize chooses a delay within it. Size 0 passes the input through.
template <typename Sample>
class BasicDelayLine
{
public:
    explicit BasicDelayLine (uint32_t capacity = maxLatencySamples);

    // in and out may be the same array.
    void process (const Sample* in, Sample* out, int count) noexcept;

    // Keeps the newest stored samples at the output end so the delayed stream continues without
    // a jump; the slots in front of them get fill. Sizes beyond the capacity are held at it.
    void resize (uint32_t newSize, Sample fill) noexcept;

    // All stored samples to zero, position to the start; the size stays.
    void reset() noexcept;

    uint32_t getSize() const noexcept { return size; }
    uint32_t getCapacity() const noexcept { return static_cast<uint32_t> (buffer.size()); }

private:
    std::vector<Sample> buffer;
    uint32_t size = 0;
    uint32_t position = 0;
};

using DelayLine = BasicDelayLine<double>;
using DelayLinePair = BasicDelayLine<StereoFrame>;

extern template class BasicDelayLine<double>;
extern template class BasicDelayLine<StereoFrame>;

} // namespace kavor
