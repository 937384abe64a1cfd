#pragma once

namespace kavor
{

// Half-band stage sets an engine holds (each as audio interpolator, sidechain interpolator and
// decimation stage).
enum class TwoTimesSet
{
    taps345,
    taps51,
    taps23
};

enum class FourTimesSet
{
    taps345And51,
    taps51And23
};

// What a quality level asks for at a sample rate. Only the selections that the factor uses are
// meant to change; an engine keeps its earlier choice for the others.
struct OversamplingChoice
{
    int factor = 1;
    bool usesTwoTimes = false;       // factor 2, and the outer stages of factor 8
    TwoTimesSet twoTimes = TwoTimesSet::taps345;
    bool usesFourTimes = false;      // factor 4, and the inner stages of factor 8
    FourTimesSet fourTimes = FourTimesSet::taps345And51;
    bool live = false;               // detectors only; no half-band stage at all
    double liveEdgeHz = 0.0;         // the Live low-passes' edge
};

// Quality 0 Live, 1 Eco, 2 Precise, 3 Insane; any other value acts as Insane.
OversamplingChoice chooseOversampling (int quality, double sampleRate) noexcept;

} // namespace kavor
