#pragma once

#include "DspBlocks.h"
#include "filters/FirstOrderSection.h"

namespace kavor
{

// The drive of a 0 dB saturation setting (0.1 / decibelsToGain (14)): saturators start with it so
// one that runs before its first setting never divides by a zero drive.
constexpr double defaultSaturatorDrive = 0.019952623149688795;

// Waveshaper between a -15 dB low-shelf pre-emphasis and the matching de-emphasis, with a bias
// that tracks the signal's slow average at 5 Hz so the asymmetric curve stays centred.
class Saturator
{
public:
    Saturator() noexcept = default;

    // Shelves, bias rate and level follower for the core rate; states are left alone.
    void prepare (double coreRate) noexcept;
    void reset() noexcept;

    // 0.1 · drive (linear) / decibelsToGain (14), written by the owner between blocks.
    void setDrive (double driveCoefficient) noexcept { drive = driveCoefficient; }
    double getDrive() const noexcept { return drive; }

    // In place; gains are the compressor's per-sample gains, read only when dynamic.
    void process (StereoBlock& audio, const StereoBlock& gains, bool dynamic) noexcept;

    // Meter level of the driven signal: a rectified, scaled one-pole follower per channel.
    const StereoFirstOrderSection& getLevel() const noexcept { return level; }

private:
    double drive = defaultSaturatorDrive;
    double biasCoefficient = 0.0;
    StereoFrame bias { 0.0, 0.0 };
    StereoFirstOrderSection preEmphasis;
    StereoFirstOrderSection deEmphasis;
    StereoFirstOrderSection level;
};

// The one-channel form used by the mono core.
class MonoSaturator
{
public:
    MonoSaturator() noexcept = default;

    void prepare (double coreRate) noexcept;
    void reset() noexcept;

    void setDrive (double driveCoefficient) noexcept { drive = driveCoefficient; }
    double getDrive() const noexcept { return drive; }

    void process (MonoBlock& audio, const MonoBlock& gains, bool dynamic) noexcept;

    // The level's y1.
    double getLevel() const noexcept { return level.y1; }

private:
    double drive = defaultSaturatorDrive;
    double biasCoefficient = 0.0;
    double bias = 0.0;
    FirstOrderSection preEmphasis;
    FirstOrderSection deEmphasis;
    FirstOrderSection level;
};

} // namespace kavor
