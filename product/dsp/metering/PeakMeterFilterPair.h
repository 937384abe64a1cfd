#pragma once

#include "DspBlocks.h"
#include "filters/FirstOrderSection.h"

namespace kavor
{

// Two-channel peak meter: each channel's |x| smoothed over 500 µs, the mean of both with an
// instant attack and a 300 ms release. Inverted, it meters 1 - x (reduction from a gain signal).
class PeakMeterFilterPair
{
public:
    explicit PeakMeterFilterPair (bool inverted = false) noexcept : invert (inverted) {}

    // Smoothing and release for the given rate; states are left alone.
    void prepare (double sampleRate) noexcept;

    // Reads the block, does not change it.
    void process (const StereoBlock& block) noexcept;

    // The same as process over count copies of one frame. When one frame leaves the states
    // unchanged to the bit, so do all the others, and only that one is computed.
    void processConstant (const StereoFrame& frame, int count) noexcept;

    // An inverted meter's smoother starts at the steady state of a constant gain of 1, so it
    // shows no reduction; a plain one at 0. The release starts at 0.
    void reset() noexcept;

    double getValue() const noexcept { return release.y1; }
    bool isInverted() const noexcept { return invert; }

    StereoFirstOrderSection smoothing;
    FirstOrderSection release;

private:
    bool invert;
};

} // namespace kavor
