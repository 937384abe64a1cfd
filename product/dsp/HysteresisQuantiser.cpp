/*
 * Quantises samples onto a grid of 2^bits steps per unit with hysteresis: between two grid points
 * the output stays on whichever of them it last reached. The stereo form runs one independent
 * quantiser per channel.
 */
#include "HysteresisQuantiser.h"

#include <cmath>

namespace kavor
{

void HysteresisQuantiser::setSteps (int bits) noexcept
{
    // ldexp gives 2^bits exactly, so bits 16 gives 65536, the default.
    steps = std::ldexp (1.0, bits);
}

double HysteresisQuantiser::processSample (double x) noexcept
{
    const double scaled = steps * x;
    const double lo = std::floor (scaled) / steps;
    const double hi = std::ceil (scaled) / steps;
    double output = lo;

    // On an exact grid point lo equals hi, so the output is that point and the direction is
    // unchanged. Example at 4 steps, holding 0.5 while rising: input 0.45 gives candidate 0.25,
    // which is below 0.5, so the direction flips and hi 0.5 is held.
    if (lo != hi)
    {
        const double candidate = rising ? lo : hi;

        if (candidate > lastOutput)
        {
            rising = true;
            output = lo;
        }
        else if (candidate < lastOutput)
        {
            rising = false;
            output = hi;
        }
        else
        {
            output = candidate;
        }
    }

    lastOutput = output;
    return output;
}

void HysteresisQuantiser::process (MonoBlock& block) noexcept
{
    for (int i = 0; i < block.count; ++i)
        block.samples[i] = processSample (block.samples[i]);
}

void HysteresisQuantiser::reset() noexcept
{
    lastOutput = 0.0;
    rising = true;
}

void StereoHysteresisQuantiser::setSteps (int bits) noexcept
{
    channels[0].setSteps (bits);
    channels[1].setSteps (bits);
}

void StereoHysteresisQuantiser::process (StereoBlock& block) noexcept
{
    for (int i = 0; i < block.count; ++i)
    {
        block.frames[i].left = channels[0].processSample (block.frames[i].left);
        block.frames[i].right = channels[1].processSample (block.frames[i].right);
    }
}

void StereoHysteresisQuantiser::reset() noexcept
{
    channels[0].reset();
    channels[1].reset();
}

} // namespace kavor
