#pragma once

namespace kavor
{

class DetectorStage;

// Q of the detector low-passes and of the followers' post low-pass.
constexpr double detectorLowpassQ = 0.7071067811865476;

// Times become corners of 1/time Hz; a time of 0 or less maps to rate/2π Hz.
double normalisedFrequency (double timeSeconds, double sampleRate) noexcept;

// k of y += k·(x - y) whose -3 dB point lies exactly at the normalised frequency f.
double onePoleCoefficient (double f) noexcept;

// The fast (peak) stage follows the attack setting in three steps, moved toward a 50 µs / 1 ms
// stage by the attack shape.
struct FastStageTiming
{
    double attackTime;  // s
    double releaseTime; // s
    double levelGain;   // linear, applied after the fast stage
};

FastStageTiming fastStageTiming (double attackSeconds, double shape) noexcept;

// min(21600 / rate, 0.49): 21.6 kHz at ordinary rates, kept below Nyquist at low ones.
double detectorLowpassFrequency (double sampleRate) noexcept;

// Designs a channel's fast and main stages from its times; running states are untouched, so a
// time change takes effect without a jump. Returns the fast stage's level gain.
double designDetectorStages (DetectorStage& fastStage, DetectorStage& mainStage, double attackSeconds,
                             double releaseSeconds, double shape, double relax, double sampleRate) noexcept;

} // namespace kavor
