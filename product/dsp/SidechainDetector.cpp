/*
 * Turns a mono sidechain into a detector signal. The sidechain filter runs first. Then either the
 * hilbertPair path (sum of squares, low-pass, square root) or the rectifying path (optional
 * all-pass rotator, absolute value, fast stage, levelGain) fills the detector block. Both paths
 * end in the detector meter. setSampleRate has to come before setSidechainFilter, because the
 * lower all-passes read sampleRate.
 */
#include "SidechainDetector.h"

#include "FilterDesign.h"

#include <cmath>

namespace kavor
{

// The fast stage is built with normalised corners of 0.1, shape 0 and relax 1 until
// setSampleRate's owner redesigns it.
SidechainDetector::SidechainDetector() noexcept
    : fastStage (0.1, 0.1, 0.1, 0.0, 1.0)
{
}

void SidechainDetector::setSampleRate (double rate) noexcept
{
    sidechainFilter.setSampleRate (rate);
    firstOrderPair (detectorMeter, rate);
    // Corner of 2 kHz for the squared envelope, e.g. 2000/48000 ≈ 0.0417.
    hilbertLowpass.setCoefficients (designLowpass (2000.0 / rate, 0.5));
    sampleRate = rate;
}

void SidechainDetector::setSidechainFilter (double f, int mode, bool on) noexcept
{
    sidechainFilter.design (f, mode);
    rotatorOn = on;

    // With the rotator off, its all-pass coefficients are left unchanged.
    if (! on)
        return;

    // Three all-passes at the high-pass frequency, then three at 200 Hz.
    const BiquadCoefficients upper = designAllpass (f, std::sqrt (3.0));
    // f arrives already normalised, while the lower 200 Hz corner is normalised here with
    // sampleRate.
    const BiquadCoefficients lower = designAllpass (200.0 / sampleRate, 0.5);
    rotator.setSectionCount (6);

    for (int i = 0; i < 3; ++i)
    {
        rotator.setCoefficients (i, upper);
        rotator.setCoefficients (i + 3, lower);
    }
}

void SidechainDetector::process (const MonoBlock& sidechain, MonoBlock& detector) noexcept
{
    const int n = sidechain.count;
    MonoBlock work = sidechain;
    sidechainFilter.process (work);
    detector.count = n;

    if (hilbertOn)
    {
        double delayed[blockCapacity];
        // work.samples is both the input and one output; delayed takes the other output.
        hilbertPair.process (work.samples, work.samples, delayed, n);

        for (int i = 0; i < n; ++i)
            work.samples[i] = work.samples[i] * work.samples[i] + delayed[i] * delayed[i];

        if (n > 0)
            hilbertLowpass.processBlockTo (work.samples, work.samples, n);

        for (int i = 0; i < n; ++i)
            detector.samples[i] = std::sqrt (work.samples[i] > 0.0 ? work.samples[i] : 0.0);
    }
    else
    {
        if (rotatorOn)
            rotator.processBlock (work);

        for (int i = 0; i < n; ++i)
            detector.samples[i] = std::abs (work.samples[i]);

        fastStage.process (detector);

        for (int i = 0; i < n; ++i)
            detector.samples[i] *= levelGain;
    }

    // The meter reads detector without changing it.
    detectorMeter.process (detector);
}

void SidechainDetector::reset() noexcept
{
    fastStage.reset();
    sidechainFilter.reset();
    rotator.reset();
    hilbertPair.reset();
    hilbertLowpass.reset();
    detectorMeter.reset();
}

void SidechainDetector::copyStateFrom (const SidechainDetector& other) noexcept
{
    // Only the fast stage and meter states are copied; the filter, rotator and hilbertPair states
    // stay.
    fastStage.copyStateFrom (other.fastStage);
    detectorMeter.copyStateFrom (other.detectorMeter);
}

} // namespace kavor
