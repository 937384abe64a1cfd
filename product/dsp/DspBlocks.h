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

// Frame-generic access, so one piece of stage code serves the mono engine (frames are doubles)
// and the stereo engine (frames are StereoFrames). Each lane gets exactly the scalar operation
// written, so the mono and the stereo results match what hand-written twins compute.
template <typename Frame>
struct BlockOf;

template <>
struct BlockOf<double>
{
    using Type = MonoBlock;
};

template <>
struct BlockOf<StereoFrame>
{
    using Type = StereoBlock;
};

inline double* framesOf (MonoBlock& block) noexcept { return block.samples; }
inline const double* framesOf (const MonoBlock& block) noexcept { return block.samples; }
inline StereoFrame* framesOf (StereoBlock& block) noexcept { return block.frames; }
inline const StereoFrame* framesOf (const StereoBlock& block) noexcept { return block.frames; }

inline double scaled (double x, double g) noexcept { return x * g; }
inline StereoFrame scaled (const StereoFrame& x, double g) noexcept { return { x.left * g, x.right * g }; }

inline double sum (double a, double b) noexcept { return a + b; }

inline StereoFrame sum (const StereoFrame& a, const StereoFrame& b) noexcept
{
    return { a.left + b.left, a.right + b.right };
}

inline double difference (double a, double b) noexcept { return a - b; }

inline StereoFrame difference (const StereoFrame& a, const StereoFrame& b) noexcept
{
    return { a.left - b.left, a.right - b.right };
}

inline double product (double a, double b) noexcept { return a * b; }

inline StereoFrame product (const StereoFrame& a, const StereoFrame& b) noexcept
{
    return { a.left * b.left, a.right * b.right };
}

// Channel 0 or 1 of a frame; a mono frame answers for both.
inline double& laneOf (double& x, int) noexcept { return x; }
inline double laneOf (const double& x, int) noexcept { return x; }
inline double& laneOf (StereoFrame& f, int channel) noexcept { return (channel & 1) != 0 ? f.right : f.left; }
inline double laneOf (const StereoFrame& f, int channel) noexcept { return (channel & 1) != 0 ? f.right : f.left; }

} // namespace kavor
