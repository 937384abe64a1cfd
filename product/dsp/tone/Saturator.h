#pragma once

#include "DspBlocks.h"
#include "filters/FirstOrderSection.h"

#include <type_traits>

namespace kavor
{

// The drive of a 0 dB saturation setting (0.1 / decibelsToGain (14)): saturators start with it so
// one that runs before its first setting never divides by a zero drive.
constexpr double defaultSaturatorDrive = 0.019952623149688795;

// Waveshaper between a -15 dB low-shelf pre-emphasis and the matching de-emphasis, with a bias
// that tracks the signal's slow average at 5 Hz so the asymmetric curve stays centred. On one
// channel (Frame double, the mono core) or on left/right pairs (Frame StereoFrame).
template <typename Frame>
class BasicSaturator
{
public:
    using Block = typename BlockOf<Frame>::Type;

    BasicSaturator() noexcept = default;

    // Shelves, bias rate and level follower for the core rate; states are left alone.
    void prepare (double coreRate) noexcept;
    void reset() noexcept;

    // 0.1 · drive (linear) / decibelsToGain (14), written by the owner between blocks.
    void setDrive (double driveCoefficient) noexcept { drive = driveCoefficient; }
    double getDrive() const noexcept { return drive; }

    // In place; gains are the compressor's per-sample gains, read only when dynamic. Apart per
    // frame type: the stereo form runs every stage per frame in one pass with the channels in one
    // register pair, where the mono form runs the shelves over the block.
    void process (Block& audio, const Block& gains, bool dynamic) noexcept;

    // Meter level of the driven signal: a rectified, scaled one-pole follower per channel. The
    // stereo form hands out the follower, the mono form its current value.
    decltype (auto) getLevel() const noexcept
    {
        if constexpr (std::is_same_v<Frame, StereoFrame>)
            return (level);
        else
            return level.y1;
    }

private:
    double drive = defaultSaturatorDrive;
    double biasCoefficient = 0.0;
    Frame bias {};
    BasicFirstOrderSection<Frame> preEmphasis;
    BasicFirstOrderSection<Frame> deEmphasis;
    BasicFirstOrderSection<Frame> level;
};

template <>
void BasicSaturator<double>::process (MonoBlock& audio, const MonoBlock& gains, bool dynamic) noexcept;

template <>
void BasicSaturator<StereoFrame>::process (StereoBlock& audio, const StereoBlock& gains, bool dynamic) noexcept;

using MonoSaturator = BasicSaturator<double>;
using Saturator = BasicSaturator<StereoFrame>;

extern template class BasicSaturator<double>;
extern template class BasicSaturator<StereoFrame>;

} // namespace kavor
