#pragma once

#include <cstdint>

namespace kavor
{

// Slices never exceed 32 frames; the 33rd frame is headroom that stages may touch
// (interpolators peek one frame ahead) without a bounds check in the hot loop.
constexpr int maxBlockFrames = 32;
constexpr int blockCapacity = 33;

struct StereoFrame
{
    double left;
    double right;
};

struct StereoBlock
{
    StereoFrame frames[blockCapacity];
    int32_t count;
};

struct MonoBlock
{
    double samples[blockCapacity];
    int32_t count;
};

} // namespace kavor
