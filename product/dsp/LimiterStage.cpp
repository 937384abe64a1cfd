/*
 * Designs the limiter's three release stages and runs them. Gains in dB pass a third-order
 * smoothing section, then a one-pole release that follows falls at once and eases rises, and they
 * come out as linear gains. The stereo stage uses the sections' block routines; the mono stage
 * runs the release step inline on the section's own state.
 */
#include "LimiterStage.h"

#include "Decibels.h"
#include "FilterDesign.h"

namespace kavor
{
namespace
{

// Until the first design the smoothing outputs 0 dB, so an unprepared stage holds no reduction.
constexpr ThirdOrderCoefficients silentSmoothing { 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0 };

} // namespace

LimiterStageDesign designLimiterStage (int stage, double sampleRate) noexcept
{
    // Cutoffs are normalised to the rate: at 48 kHz, for example, stage 2's release is 20/48000
    // and stage 0's is a tenth of that.
    const double releaseBase = 20.0 / sampleRate;

    switch (stage)
    {
        case 0:
            return { designBessel3Lowpass (33.333333333333336 / sampleRate), designOnePoleLowpass (releaseBase / 10.0) };
        case 1:
            return { designBessel3Lowpass (200.0 / sampleRate), designOnePoleLowpass (releaseBase / 2.5) };
        // Any stage number other than 0 or 1 gets the fastest design.
        default:
            return { designBessel3Lowpass (500.0 / sampleRate), designOnePoleLowpass (releaseBase) };
    }
}

LimiterStage::LimiterStage() noexcept
{
    smoothing.setCoefficients (silentSmoothing);
}

void LimiterStage::setDesign (const LimiterStageDesign& design) noexcept
{
    smoothing.setCoefficients (design.smoothing);
    release.setCoefficients (design.release);
}

void LimiterStage::reset() noexcept
{
    smoothing.reset();
    release.reset();
}

void LimiterStage::process (const StereoBlock& decibels, StereoBlock& gains) noexcept
{
    gains.count = decibels.count;
    smoothing.processBlockTo (decibels.frames, gains.frames, decibels.count);
    release.processBlockFollowingFalls (gains);

    for (int i = 0; i < gains.count; ++i)
        gains.frames[i] = { decibelsToGainNearUnity (gains.frames[i].left), decibelsToGainNearUnity (gains.frames[i].right) };
}

MonoLimiterStage::MonoLimiterStage() noexcept
{
    smoothing.setCoefficients (silentSmoothing);
}

void MonoLimiterStage::setDesign (const LimiterStageDesign& design) noexcept
{
    smoothing.setCoefficients (design.smoothing);
    release.setCoefficients (design.release);
}

void MonoLimiterStage::reset() noexcept
{
    smoothing.reset();
    release.reset();
}

void MonoLimiterStage::process (const MonoBlock& decibels, MonoBlock& gains) noexcept
{
    const int n = decibels.count;
    gains.count = n;

    if (n > 0)
        smoothing.processBlockTo (decibels.samples, gains.samples, n);

    double previousInput = release.x1;
    double previousOutput = release.y1;

    for (int i = 0; i < n; ++i)
    {
        const double v = gains.samples[i];
        // A fall below the held value is taken as it is; otherwise the release section's step
        // runs. The input history advances in both cases.
        previousOutput = v < previousOutput ? v : release.b0 * v + release.b1 * previousInput + release.a1 * previousOutput;
        previousInput = v;
        gains.samples[i] = decibelsToGainNearUnity (previousOutput);
    }

    // Writing the locals back keeps the section's state continuous into the next block; with n of
    // 0 the state is rewritten unchanged.
    release.x1 = previousInput;
    release.y1 = previousOutput;
}

} // namespace kavor
