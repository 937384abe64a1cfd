#pragma once

#include "DspBlocks.h"

namespace kavor
{

// Reduces a signal to whole steps of 1/N and moves only once the input has passed the next step
// in its direction of travel, so small wobbles never change the output.
class HysteresisQuantiser
{
public:
    HysteresisQuantiser() noexcept = default;

    // N = 2^bits steps per unit.
    void setSteps (int bits) noexcept;
    double getSteps() const noexcept { return steps; }

    double processSample (double x) noexcept;
    void process (MonoBlock& block) noexcept;

    // Last output 0, rising.
    void reset() noexcept;

private:
    double steps = 65536.0;
    double lastOutput = 0.0;
    bool rising = true;
};

// Left and right quantisers, each with its own steps and direction.
class StereoHysteresisQuantiser
{
public:
    void setSteps (int bits) noexcept;
    void process (StereoBlock& block) noexcept;
    void reset() noexcept;

    HysteresisQuantiser& left() noexcept { return channels[0]; }
    HysteresisQuantiser& right() noexcept { return channels[1]; }

private:
    HysteresisQuantiser channels[2];
};

} // namespace kavor
