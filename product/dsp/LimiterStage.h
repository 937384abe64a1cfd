#pragma once

#include "DspBlocks.h"
#include "FilterCoefficients.h"
#include "FirstOrderSection.h"
#include "StereoFirstOrderSection.h"
#include "ThirdOrderSection.h"

namespace kavor
{

// The limiter holds its reduction in three stages of different speed.
constexpr int limiterStageCount = 3;

// Coefficients of stage k (0, 1, 2) at the given rate: a Bessel low-pass that smooths the gain
// in dB (33 1/3, 200, 500 Hz) and the one-pole release that lets it go (2, 8, 20 Hz).
struct LimiterStageDesign
{
    ThirdOrderCoefficients smoothing;
    FirstOrderCoefficients release;
};

LimiterStageDesign designLimiterStage (int stage, double sampleRate) noexcept;

// One release stage over left/right gains in dB: Bessel-smoothed, then a fall is taken at once
// and a rise goes through the release low-pass. Writes linear gains.
struct LimiterStage
{
    LimiterStage() noexcept;

    void setDesign (const LimiterStageDesign& design) noexcept;
    void reset() noexcept;

    // decibels and gains may not be the same block.
    void process (const StereoBlock& decibels, StereoBlock& gains) noexcept;

    StereoFirstOrderSection release;
    StereoThirdOrderSection smoothing;
};

// The one-channel form.
struct MonoLimiterStage
{
    MonoLimiterStage() noexcept;

    void setDesign (const LimiterStageDesign& design) noexcept;
    void reset() noexcept;

    void process (const MonoBlock& decibels, MonoBlock& gains) noexcept;

    FirstOrderSection release;
    ThirdOrderSection smoothing;
};

} // namespace kavor
