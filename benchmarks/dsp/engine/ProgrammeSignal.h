#pragma once

// Programme-like test material for the engine benchmarks: a modulated 110 Hz tone with noise
// from a fixed seed, the right channel a scaled tone with the noise inverted.

#include "DspBlocks.h"

#include <cmath>
#include <vector>

namespace benchsupport
{
    inline std::vector<kavor::StereoFrame> programmeSignal (int length, double rate)
    {
        std::vector<kavor::StereoFrame> input (static_cast<size_t> (length));
        unsigned seed = 12345u;

        for (int i = 0; i < length; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            const double noise = (static_cast<double> (seed >> 8) / 16777216.0 - 0.5) * 0.2;
            const double tone = 0.3 * std::sin (2.0 * 3.141592653589793 * 110.0 * i / rate) * (1.0 + std::sin (0.0003 * i));
            input[static_cast<size_t> (i)] = { tone + noise, 0.8 * tone - noise };
        }

        return input;
    }
}
