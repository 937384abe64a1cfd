/*
 * Moves a fade position one step per processed frame, toward 0 while off and toward length while
 * on, and mixes output with input in the ratio position / length.
 */
#include "StageCrossfade.h"

#include <cmath>

namespace kavor
{

void StageCrossfade::setSampleRate (double rate) noexcept
{
    // At 48 kHz this gives 1728 samples; at 44.1 kHz, 1587.6 rounds to 1588.
    length = static_cast<int32_t> (std::floor (rate * 0.036 + 0.5));
    rest();
}

void StageCrossfade::rest() noexcept
{
    position = off ? 0 : length;
}

void StageCrossfade::step() noexcept
{
    // Moving from wherever it is lets a fade reverse mid-way without a jump.
    if (off)
    {
        if (position > 0)
            --position;
    }
    else if (position < length)
    {
        ++position;
    }
}

void StageCrossfade::process (const StereoBlock& unprocessed, StereoBlock& processed) noexcept
{
    // When off and at rest the input replaces the output; when on and at rest the output stays as
    // it is.
    if (isRestingOff())
    {
        processed = unprocessed;
        return;
    }

    if (isRestingOn())
        return;

    // Not resting means length > 0, so the division is safe.
    for (int32_t i = 0; i < processed.count; ++i)
    {
        // The weight is read before step moves the position. With length 1728 and position 864,
        // output and input each get 0.5.
        const double x = static_cast<double> (position) / length;
        auto& a = processed.frames[i];
        const auto& p = unprocessed.frames[i];
        a.left = a.left * x + p.left * (1.0 - x);
        a.right = a.right * x + p.right * (1.0 - x);
        step();
    }
}

void StageCrossfade::process (const MonoBlock& unprocessed, MonoBlock& processed) noexcept
{
    if (isRestingOff())
    {
        processed = unprocessed;
        return;
    }

    if (isRestingOn())
        return;

    for (int32_t i = 0; i < processed.count; ++i)
    {
        const double x = static_cast<double> (position) / length;
        processed.samples[i] = processed.samples[i] * x + unprocessed.samples[i] * (1.0 - x);
        step();
    }
}

} // namespace kavor
