/*
 * Designs each limiter stage's coefficients from its index and rate, and runs a one-channel stage:
 * Bessel smoothing of the gains in dB, a release that takes falls at once, then conversion to
 * linear gains.
 */
#include "LimiterStage.h"

#include "Decibels.h"
#include "filters/FilterDesign.h"

namespace kavor
{

LimiterStageDesign designLimiterStage (int stage, double sampleRate) noexcept
{
    const double releaseBase = 20.0 / sampleRate;

    switch (stage)
    {
        case 0:
            return { designBessel3Lowpass (33.333333333333336 / sampleRate), designOnePoleLowpass (releaseBase / 10.0) };
        case 1:
            return { designBessel3Lowpass (200.0 / sampleRate), designOnePoleLowpass (releaseBase / 2.5) };
        // Any index other than 0 or 1 gets the fastest design.
        default:
            return { designBessel3Lowpass (500.0 / sampleRate), designOnePoleLowpass (releaseBase) };
    }
}

void MonoLimiterStage::process (const MonoBlock& decibels, MonoBlock& gains) noexcept
{
    const int n = decibels.count;
    gains.count = n;

    if (n > 0)
        smoothing.processBlockTo (decibels.samples, gains.samples, n);

    // The release state carries over from the previous block and is written back after the loop;
    // x1 holds the last smoothed dB value, not the release output.
    double previousInput = release.x1;
    double previousOutput = release.y1;

    for (int i = 0; i < n; ++i)
    {
        const double v = gains.samples[i];
        previousOutput = v < previousOutput ? v : release.b0 * v + release.b1 * previousInput + release.a1 * previousOutput;
        previousInput = v;
        gains.samples[i] = decibelsToGainNearUnity (previousOutput);
    }

    release.x1 = previousInput;
    release.y1 = previousOutput;
}

} // namespace kavor
