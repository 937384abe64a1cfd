#pragma once

#include "DspBlocks.h"
#include "filters/FilterCoefficients.h"
#include "filters/FirstOrderSection.h"
#include "filters/ThirdOrderSection.h"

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

// Until the first design the smoothing outputs 0 dB, so an unprepared stage holds no reduction.
constexpr ThirdOrderCoefficients silentLimiterSmoothing { 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0 };

// One release stage's sections: gains in dB are Bessel-smoothed, then a fall is taken at once
// and a rise goes through the release low-pass.
template <typename Release, typename Smoothing>
struct BasicLimiterStage
{
    BasicLimiterStage() noexcept { smoothing.setCoefficients (silentLimiterSmoothing); }

    void setDesign (const LimiterStageDesign& design) noexcept
    {
        smoothing.setCoefficients (design.smoothing);
        release.setCoefficients (design.release);
    }

    void reset() noexcept
    {
        smoothing.reset();
        release.reset();
    }

    Release release;
    Smoothing smoothing;
};

// Left/right: the stereo limiter runs these sections in its own pass, frame by frame.
using LimiterStage = BasicLimiterStage<StereoFirstOrderSection, StereoThirdOrderSection>;

// The one-channel form, which runs itself over a block.
struct MonoLimiterStage : BasicLimiterStage<FirstOrderSection, ThirdOrderSection>
{
    // Writes linear gains; decibels and gains may not be the same block.
    void process (const MonoBlock& decibels, MonoBlock& gains) noexcept;
};

} // namespace kavor
