#pragma once

// Signals and measurements shared by the DSP tests.

#include "DspBlocks.h"

namespace kavor::test
{

// A block holding one value in its first `count` samples; the rest of the storage stays zero.
inline MonoBlock constantMonoBlock (double value, int count = maxBlockFrames)
{
    MonoBlock block {};
    block.count = count;

    for (int i = 0; i < count; ++i)
        block.samples[i] = value;

    return block;
}

inline StereoBlock constantStereoBlock (StereoFrame value, int count = maxBlockFrames)
{
    StereoBlock block {};
    block.count = count;

    for (int i = 0; i < count; ++i)
        block.frames[i] = value;

    return block;
}

} // namespace kavor::test
