/*
 * Turns times in seconds into normalised frequencies and one-pole coefficients, and picks the fast
 * detector stage's timing from the attack setting and the shape. designDetectorStages ties these
 * together: it designs both stages with a shared low-pass corner and returns the fast stage's
 * level gain for the caller to apply.
 */
#include "Ballistics.h"

#include "Decibels.h"
#include "DetectorStage.h"
#include "MathConstants.h"

#include <algorithm>
#include <cmath>

namespace kavor
{

double normalisedFrequency (double timeSeconds, double sampleRate) noexcept
{
    if (timeSeconds > 0.0)
        return (1.0 / timeSeconds) / sampleRate;

    // A zero or negative time gives 1/2π.
    return 1.0 / twoPi;
}

double onePoleCoefficient (double f) noexcept
{
    const double c = std::cos (twoPi * f);
    // With c = cos 2πf this gives the k whose -3 dB point is at f; for f = 0.25, c = 0 and k = √3
    // - 1 ≈ 0.732.
    return c - 1.0 + std::sqrt ((c - 3.0) * (c - 1.0));
}

FastStageTiming fastStageTiming (double attackSeconds, double shape) noexcept
{
    FastStageTiming t;
    double levelDb;

    // Three steps: up to 9.5 ms gives 1 ms, up to 24.5 ms gives 10 ms, and anything longer gives
    // 25 ms, each with its own level in dB.
    if (attackSeconds <= 0.0095)
    {
        t.attackTime = 0.001;
        levelDb = 0.547;
    }
    else if (attackSeconds <= 0.0245)
    {
        t.attackTime = 0.01;
        levelDb = 1.536;
    }
    else
    {
        t.attackTime = 0.025;
        levelDb = 2.237;
    }

    t.releaseTime = 0.05;
    t.levelGain = decibelsToGain (levelDb);

    // Shape 0 keeps the step values. Any other shape moves each value geometrically toward 50 µs,
    // 1 ms and 0.878 dB; shape 0.5 with a 1 ms attack gives √(0.001·5e-5) ≈ 0.224 ms.
    if (! (shape == 0.0))
    {
        const double b = shape;
        t.attackTime = std::exp ((1.0 - b) * std::log (t.attackTime) + b * std::log (5e-5));
        t.releaseTime = std::exp ((1.0 - b) * std::log (0.05) + b * std::log (0.001));
        t.levelGain = std::exp ((1.0 - b) * std::log (t.levelGain) + b * std::log (decibelsToGain (0.878)));
    }

    return t;
}

double detectorLowpassFrequency (double sampleRate) noexcept
{
    // 48 kHz gives 0.45; 32 kHz would give 0.675 and is capped at 0.49.
    return std::min (21600.0 / sampleRate, 0.49);
}

double designDetectorStages (DetectorStage& fastStage, DetectorStage& mainStage, double attackSeconds,
                             double releaseSeconds, double shape, double relax, double sampleRate) noexcept
{
    const FastStageTiming fast = fastStageTiming (attackSeconds, shape);
    const double lp = detectorLowpassFrequency (sampleRate);

    fastStage.design (normalisedFrequency (fast.attackTime, sampleRate), normalisedFrequency (fast.releaseTime, sampleRate),
                      lp, 0.0, 1.0);
    mainStage.design (normalisedFrequency (attackSeconds, sampleRate), normalisedFrequency (releaseSeconds, sampleRate),
                      lp, shape, relax);
    return fast.levelGain;
}

} // namespace kavor
