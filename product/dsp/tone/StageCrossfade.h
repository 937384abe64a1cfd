#pragma once

#include "DspBlocks.h"

#include <cstdint>

namespace kavor
{

// Switches a stage in or out with a 36 ms linear fade between its input and its output. The
// owner switches by writing off; the fade moves one step per frame only while process runs.
struct StageCrossfade
{
    int32_t length = 1600;  // samples
    int32_t position = 0;   // 0 = all input, length = all output
    bool off = true;

    // length := 36 ms at the stage's rate, to the nearest sample; a running fade ends at the
    // resting point that off points at.
    void setSampleRate (double rate) noexcept;

    // Puts the position at rest (0 when off, length when on) without changing the length.
    void rest() noexcept;

    bool isRestingOff() const noexcept { return off && position == 0; }
    bool isRestingOn() const noexcept { return ! off && position == length; }

    // Rewrites processed in place from unprocessed and processed.
    void process (const StereoBlock& unprocessed, StereoBlock& processed) noexcept;
    void process (const MonoBlock& unprocessed, MonoBlock& processed) noexcept;

private:
    void step() noexcept;
};

} // namespace kavor
